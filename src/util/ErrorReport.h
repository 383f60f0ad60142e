#pragma once

#include "util/Text.h"

namespace vorlane {

// The report of a failed conversation, the same for the mail and the time server: with whom
// (quoted as the caller quotes it), then by the step it got to either "A timeout error occured
// while" and the step's time-out phrase, or the step's failure sentence.
Text ComposeErrorReport(const Text& quotedPeer, bool timedOut, const Text& timeOutPhrase,
                        const Text& failureSentence);

} // namespace vorlane

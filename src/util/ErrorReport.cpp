/*
 * Builds the two-line report, with CRLF between the peer line and either the time-out sentence or
 * the failure sentence.
 */
#include "util/ErrorReport.h"

namespace vorlane {

Text ComposeErrorReport(const Text& quotedPeer, bool timedOut, const Text& timeOutPhrase,
                        const Text& failureSentence)
{
    return Tr("ErrorReport", "Error while communicating with %1\r\n%2")
        .Arg(quotedPeer)
        .Arg(timedOut ? Tr("ErrorReport", "A timeout error occured while  %1").Arg(timeOutPhrase)
                      : failureSentence);
}

} // namespace vorlane

#pragma once

namespace vorlane {

// The words a later start of the program hands to the one that runs (CarryOutCommand).
inline constexpr const char* kSettingsWord = "settings";
inline constexpr const char* kCheckNowWord = "check-now";
inline constexpr const char* kStopWavingWord = "stop-waving";
inline constexpr const char* kQuitWord = "quit";
// Another start signed an entry in (--sign-in): the tokens held in memory are read anew.
inline constexpr const char* kSignedInWord = "signed-in";

} // namespace vorlane

#pragma once

#include <string>

namespace vorlane {

// The C library's words for an error number (errno, std::error_code::value()) in English,
// whatever the language of the user's locale: the activity log stays English, and the files'
// failures it records (and the reports' details) say the same in every language.
std::string SystemErrorText(int errorNumber);

} // namespace vorlane

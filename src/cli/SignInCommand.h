#pragma once

#include "config/RegistryStore.h"

#include <iosfwd>
#include <string>

namespace vorlane {

class AccessTokens;

// `vorlane --sign-in NAME`: the browser sign-in of one entry from the command line, for a
// first set-up over SSH or from a script. Prints the address to open (a browser on another
// machine may open it too), opens the system browser where asked, waits for the redirect and
// hands the tokens to tokens, which keeps the refresh token in the keyring. Returns the exit
// code: 0 signed in, 1 the sign-in failed, 2 no such entry or it does not sign in in the browser.
struct SignInCommand
{
    RegistryStore& store;
    AccessTokens& tokens;
    bool openBrowser = true;

    int Run(const std::string& entryName, std::ostream& out, std::ostream& err);
};

} // namespace vorlane

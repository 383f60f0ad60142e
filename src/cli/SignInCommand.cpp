/*
 * Runs the browser sign-in of one named entry from the command line. Run finds the entry in the
 * stored settings and refuses entries that do not sign in through the browser. It then starts
 * BrowserSignIn, prints the address it returns and waits for the reply. A granted reply goes to
 * AccessTokens, which must keep it within kKeyringLimit. Guidance goes to out and failures to err.
 */
#include "cli/SignInCommand.h"

#include "auth/AccessTokens.h"
#include "auth/BrowserSignIn.h"
#include "config/SettingsStore.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace vorlane {

namespace {

// How long the keyring may take to keep the sign-in.
constexpr std::chrono::milliseconds kKeyringLimit = std::chrono::seconds(60);

} // namespace

int SignInCommand::Run(const std::string& entryName, std::ostream& out, std::ostream& err)
{
    Settings settings;
    std::vector<TMailServer> entries;
    LoadSettings(store.Read(), settings, entries, {});
    // Names are matched exactly; when two entries share a name, the first one is used.
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const TMailServer& each) {
        return each.Name == entryName;
    });
    if (entry == entries.end()) {
        err << "vorlane: There is no mailbox entry named '" << entryName << "'.\n";
        return 2;
    }
    if (entry->SignIn.Method != SignInMethod::Browser) {
        err << "vorlane: The entry '" << entryName
            << "' does not sign in through the browser; choose \"Browser\" under \"Sign in "
               "with\" in its settings first.\n";
        return 2;
    }

    BrowserSignIn signIn;
    const auto address = signIn.Start(EndpointsFor(entry->SignIn), openBrowser);
    if (!address.isEmpty()) {
        // The flush makes the address appear before Wait blocks.
        out << "To sign in to '" << entryName << "', open this address in a browser"
            << (signIn.BrowserOpened() ? " (the system browser shows it already)" : "") << ":\n\n  "
            << address.toString(QUrl::FullyEncoded).toStdString()
            << "\n\nWaiting up to five minutes for the sign-in...\n"
            << std::flush;
    }
    const auto reply = signIn.Wait();
    // Sentence carries the reason given for the refusal.
    if (!reply.Granted()) {
        err << "vorlane: The sign-in of '" << entryName << "' failed: " << reply.Sentence << '\n';
        return 1;
    }
    // A sign-in that the keyring does not keep would end with this command.
    if (const auto kept = tokens.SignedIn({entry->UserName, entry->Host}, reply, kKeyringLimit);
        !kept.empty()) {
        err << "vorlane: The sign-in of '" << entryName << "' could not be kept: " << kept << '\n';
        return 1;
    }
    out << "Signed in: '" << entryName << "' (" << entry->UserName << ").\n";
    return 0;
}

} // namespace vorlane

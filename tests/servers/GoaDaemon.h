#pragma once

#include <QProcess>
#include <string>

namespace vorlane::test {

class GnomeKeyring;

// The real GNOME Online Accounts daemon (goa-daemon) on the test's private session bus, with one
// password-based "IMAP and SMTP" account seeded in its configuration
// ($XDG_CONFIG_HOME/goa-1.0/accounts.conf) and its password in the keyring, as the desktop's
// settings would leave them. Ended, by its process id, when the object goes.
class GoaDaemon
{
public:
    struct Account
    {
        std::string id;       // account_<digits>_<digits>
        std::string imapHost; // "host:port"
        std::string user;
        std::string password;
    };

    GoaDaemon(GnomeKeyring& keyring, const Account& account);
    GoaDaemon(const GoaDaemon&) = delete;
    GoaDaemon& operator=(const GoaDaemon&) = delete;
    ~GoaDaemon();

    static bool Available(std::string& why);
    // Its name is owned on the bus.
    bool Serving() const { return serving_; }

private:
    QProcess daemon_;
    bool serving_ = false;
};

} // namespace vorlane::test

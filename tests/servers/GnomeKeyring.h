#pragma once

#include "support/TempDir.h"

#include <QProcess>
#include <QString>
#include <optional>
#include <string>

namespace vorlane::test {

// gnome-keyring-daemon's Secret Service on the session bus of the test (a private one: the test
// program runs under dbus-run-session), its login keyring created and unlocked with a known
// password below the test's temporary HOME. Ended, by its process id, when the object goes.
class GnomeKeyring
{
public:
    static constexpr const char* kKeyringPassword = "vorlane-test-keyring";

    // Unlocked: the login keyring as above. None: no keyring at all, in a data folder of its own,
    // as on a desktop where none was ever made (the first password written asks for a new one's).
    enum class Login
    {
        Unlocked,
        None,
    };

    explicit GnomeKeyring(Login login = Login::Unlocked);
    GnomeKeyring(const GnomeKeyring&) = delete;
    GnomeKeyring& operator=(const GnomeKeyring&) = delete;
    ~GnomeKeyring();

    // gnome-keyring is installed and the session bus is a private one.
    static bool Available(std::string& why);
    // True once the Secret Service's name is owned on the bus.
    bool Running() const { return running_; }

    // Locks the login keyring, as a screen lock or the user would.
    void Lock();
    // What the keyring holds for the attributes, through libsecret's own tool; empty when
    // nothing. The secret never appears on a command line.
    std::string Lookup(const std::string& service, const std::string& user) const;
    // Stores a secret under the attributes (name, value, name, value, ...) through libsecret's
    // own tool, as another program of the desktop would; the secret goes through its input.
    bool Store(const QStringList& attributes, const std::string& secret) const;
    // Ends the daemon now: the keyring is gone.
    void Stop();
    // Stops the daemon without ending it, and lets it go on: a keyring that answers slowly.
    void Pause();
    void Resume();

private:
    std::optional<TempDir> data_;
    QProcess daemon_;
    bool running_ = false;
};

} // namespace vorlane::test

// Skips the test, saying why, where gnome-keyring cannot serve.
#define REQUIRE_KEYRING()                                                                          \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!::vorlane::test::GnomeKeyring::Available(why))                                        \
            GTEST_SKIP() << why;                                                                   \
    } while (false)

/*
 * Brings up the GNOME Online Accounts daemon with one IMAP account. The constructor writes
 * accounts.conf under XDG_CONFIG_HOME, stores the account's password through the given keyring,
 * then starts the daemon and waits for its bus name. The keyring must already run, or the store
 * fails. On any failure the constructor returns early and leaves serving_ false.
 */
#include "servers/GoaDaemon.h"

#include "servers/GnomeKeyring.h"
#include "servers/NetworkManagerMock.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vorlane::test {

namespace {

constexpr const char* kDaemon = "/usr/libexec/goa-daemon";

} // namespace

// Needs the daemon executable and everything the keyring needs; why comes from whichever check
// fails.
bool GoaDaemon::Available(std::string& why)
{
    if (::access(kDaemon, X_OK) != 0) {
        why = "goa-daemon is not installed (package gnome-online-accounts)";
        return false;
    }
    return GnomeKeyring::Available(why);
}

GoaDaemon::GoaDaemon(GnomeKeyring& keyring, const Account& account)
{
    // The folder comes from XDG_CONFIG_HOME of the test environment.
    const auto folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "goa-1.0";
    std::filesystem::create_directories(folder);
    // What the desktop's settings write for such an account; its password in the keyring under
    // the daemon's own schema, as its printed GVariant (generation 0 of the provider's secrets).
    WriteFile(folder / "accounts.conf",
              "[Account " + account.id + "]\nProvider=imap_smtp\nIdentity=" + account.user +
                  "\nPresentationIdentity=" + account.user + "\nEnabled=true\nEmailAddress=" +
                  account.user + "@example.org\nName=Test\nImapHost=" + account.imapHost +
                  "\nImapUserName=" + account.user +
                  "\nImapUseSsl=false\nImapUseTls=false\nImapAcceptSslErrors=false\n"
                  "SmtpHost=127.0.0.1:25\nSmtpUseAuth=false\nSmtpUseSsl=false\nSmtpUseTls=false\n"
                  "SmtpAcceptSslErrors=false\n");
    // For account id "a1" with password "pw", the keyring gets goa-identity "imap_smtp:gen0:a1"
    // and the secret "{'imap-password': <'pw'>}". If storing fails, the daemon is never started.
    if (!keyring.Store({QStringLiteral("xdg:schema"), QStringLiteral("org.gnome.OnlineAccounts"),
                        QStringLiteral("goa-identity"),
                        QString::fromStdString("imap_smtp:gen0:" + account.id)},
                       "{'imap-password': <'" + account.password + "'>}"))
        return;
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    // --replace lets this daemon take over the bus name from one already running.
    daemon_.start(QString::fromLatin1(kDaemon), {QStringLiteral("--replace")});
    if (!daemon_.waitForStarted(20000))
        return;
    const QDeadlineTimer deadline(20000);
    auto bus = QDBusConnection::sessionBus();
    // Polls every 20 ms for up to 20 seconds while the daemon lives; serving_ turns true once the
    // name is owned.
    while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        if (bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.OnlineAccounts"))) {
            serving_ = true;
            return;
        }
        QThread::msleep(20);
    }
}

GoaDaemon::~GoaDaemon()
{
    StopProcess(daemon_);
}

} // namespace vorlane::test

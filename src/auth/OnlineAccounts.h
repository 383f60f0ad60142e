#pragma once

#include "auth/TokenReply.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace vorlane {

// A mail account of the desktop's online accounts, as the entry dialog offers it.
struct OnlineAccount
{
    std::string Id;       // what the entry keeps (OnlineAccount)
    std::string Provider; // "Google", "Microsoft", "IMAP and SMTP", ...
    std::string Identity; // what the desktop shows, such as the mail address
    std::string EmailAddress;
    std::string ImapHost;
    int ImapPort = 0;
    std::string ImapUserName;
    int Security = 0;             // kSecurityNone, kSecuritySTLS or kSecurityImplicitTls
    bool AttentionNeeded = false; // the desktop wants the user to sign in again
    bool OAuth2 = false;          // signs in with an access token
    bool PasswordBased = false;   // signs in with a password the desktop keeps
};

// GNOME Online Accounts (org.gnome.OnlineAccounts on the session bus): its mail accounts, and
// an account's access token (OAuth2Based.GetAccessToken) or IMAP password
// (PasswordBased.GetPassword "imap-password"). An account that needs attention is asked to
// ensure its credentials first (Account.EnsureCredentials); when it cannot, the user must sign
// in again in the desktop's settings. Every call is bounded by the time given and waits on the
// event loop.
class OnlineAccounts : public QObject
{
    Q_OBJECT

public:
    explicit OnlineAccounts(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);

    // The accounts with mail over IMAP; none, with failure saying why, when the service does
    // not answer.
    std::vector<OnlineAccount> MailAccounts(std::chrono::milliseconds timeLimit,
                                            std::string* failure = nullptr);
    // Asks for the account's token or password; finished tells it.
    void RequestSecret(const std::string& accountId, std::chrono::milliseconds timeLimit);

signals:
    void finished(const vorlane::TokenReply& reply);

private:
    void Call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments,
              std::function<void(const QDBusMessage& reply)> answered);
    void Listed(const QDBusMessage& reply);
    void AskSecret();
    void Finish(const TokenReply& reply);

    QDBusConnection bus_;
    QTimer limit_;
    QDBusPendingCallWatcher* pending_ = nullptr;
    std::string accountId_;
    OnlineAccount account_;
    QString accountPath_;
    bool running_ = false;
};

} // namespace vorlane

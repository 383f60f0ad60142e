/*
 * Talks to the desktop's online accounts service over D-Bus in two ways. MailAccounts lists the
 * IMAP mail accounts in one call and runs a local event loop until GetManagedObjects answers.
 * RequestSecret starts a chain of asynchronous calls instead: Listed finds the account by its id,
 * EnsureCredentials is asked first when the account needs attention, and AskSecret then fetches an
 * OAuth2 token or the IMAP password. Each step goes through Call, which keeps the one watcher in
 * flight in pending_. Each end of that chain goes through Finish, and the running_ flag with the
 * single-shot timer lets it emit finished at most once per request.
 */
#include "auth/OnlineAccounts.h"

#include "mail/MailServer.h"
#include "util/PrintableText.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

using GoaInterfaces = QMap<QString, QVariantMap>;
using GoaObjects = QMap<QDBusObjectPath, GoaInterfaces>;
// Declared as metatypes, and registered in the constructor, so that qdbus_cast can unpack the
// a{oa{sa{sv}}} answer of GetManagedObjects into these nested maps.
Q_DECLARE_METATYPE(GoaInterfaces)
Q_DECLARE_METATYPE(GoaObjects)

namespace vorlane {

namespace {

using Outcome = TokenReply::Outcome;

// The service's bus name and object root. The interfaces an object carries tell whether it is an
// account, whether it has mail settings and how it signs in.
const QString kService = QStringLiteral("org.gnome.OnlineAccounts");
const QString kRoot = QStringLiteral("/org/gnome/OnlineAccounts");
const QString kAccount = QStringLiteral("org.gnome.OnlineAccounts.Account");
const QString kMail = QStringLiteral("org.gnome.OnlineAccounts.Mail");
const QString kOAuth2 = QStringLiteral("org.gnome.OnlineAccounts.OAuth2Based");
const QString kPassword = QStringLiteral("org.gnome.OnlineAccounts.PasswordBased");

std::string Text(const QVariantMap& properties, const char* name)
{
    return properties.value(QString::fromLatin1(name)).toString().toStdString();
}

bool Flag(const QVariantMap& properties, const char* name)
{
    return properties.value(QString::fromLatin1(name)).toBool();
}

// "host", "host:port", "[v6]:port" or a bare IPv6 address; port 0 where none is named.
void SplitHostPort(const std::string& text, std::string& host, int& port)
{
    // The whole text as host with no port is the fallback every invalid form keeps: "::1" has
    // several colons and no brackets, so it stays whole with port 0.
    host = text;
    port = 0;
    std::size_t colon = std::string::npos;
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string::npos)
            return;
        // "[::1]:993" gives host "::1" with the colon right after the bracket; "[::1]" gives the
        // host alone with port 0.
        host = text.substr(1, close - 1);
        if (text.size() > close + 1 && text[close + 1] == ':')
            colon = close + 1;
    } else if (text.find(':') == text.rfind(':')) {
        // Exactly one colon: "host:143" splits into "host" and "143".
        colon = text.find(':');
        host = text.substr(0, colon);
    }
    if (colon == std::string::npos)
        return;
    const auto digits = text.substr(colon + 1);
    // The port must be one to five digits and at most 65535, or the host reverts to the whole
    // text: "host:99999" keeps that whole host with port 0.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(digits) > 65535) {
        host = text;
        return;
    }
    port = std::stoi(digits);
}

// The accounts with mail over IMAP among the service's objects, each under its object path.
std::vector<std::pair<QString, OnlineAccount>> MailAccountsOf(const GoaObjects& objects)
{
    std::vector<std::pair<QString, OnlineAccount>> accounts;
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const auto& interfaces = object.value();
        // Only objects carrying both the account and the mail interface count. Mail turned off, or
        // mail not offered over IMAP, excludes the account too.
        if (!interfaces.contains(kAccount) || !interfaces.contains(kMail))
            continue;
        const auto& account = interfaces[kAccount];
        const auto& mail = interfaces[kMail];
        if (Flag(account, "MailDisabled") || !Flag(mail, "ImapSupported"))
            continue;
        OnlineAccount found;
        found.Id = Text(account, "Id");
        found.Provider = Text(account, "ProviderName");
        found.Identity = Text(account, "PresentationIdentity");
        found.AttentionNeeded = Flag(account, "AttentionNeeded");
        found.EmailAddress = Text(mail, "EmailAddress");
        found.ImapUserName = Text(mail, "ImapUserName");
        // Implicit TLS wins when both flags are set.
        found.Security = Flag(mail, "ImapUseSsl")   ? kSecurityImplicitTls
                         : Flag(mail, "ImapUseTls") ? kSecuritySTLS
                                                    : kSecurityNone;
        SplitHostPort(Text(mail, "ImapHost"), found.ImapHost, found.ImapPort);
        // The host text named no port, so the default for the chosen security fills it in.
        if (found.ImapPort == 0)
            found.ImapPort = DefaultMailPort(found.Security, MailProtocol::Imap);
        // The sign-in kind comes from which interfaces the object carries; when both are present,
        // AskSecret prefers OAuth2.
        found.OAuth2 = interfaces.contains(kOAuth2);
        found.PasswordBased = interfaces.contains(kPassword);
        accounts.emplace_back(object.key().path(), std::move(found));
    }
    return accounts;
}

// Truncates: 1500 ms reads "1".
std::string Seconds(std::chrono::milliseconds duration)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

std::string ErrorWords(const QDBusMessage& reply)
{
    return PrintableWords(reply.errorMessage().toStdString());
}

} // namespace

OnlineAccounts::OnlineAccounts(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    qDBusRegisterMetaType<GoaInterfaces>();
    qDBusRegisterMetaType<GoaObjects>();
    limit_.setSingleShot(true);
    // Ends the request as TimedOut, and a reply arriving later finds running_ false and is
    // dropped. A 30000 ms limit reads as "30 seconds".
    connect(&limit_, &QTimer::timeout, this, [this] {
        Finish(TokenReply::Failure(Outcome::TimedOut,
                                   "The desktop's online accounts did not answer within " +
                                       Seconds(std::chrono::milliseconds(limit_.interval())) +
                                       " seconds."));
    });
}

std::vector<OnlineAccount> OnlineAccounts::MailAccounts(std::chrono::milliseconds timeLimit,
                                                        std::string* failure)
{
    auto message = QDBusMessage::createMethodCall(
        kService, kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    // On this path the D-Bus call itself carries the limit, and no timer is used.
    QDBusPendingCallWatcher watcher(bus_.asyncCall(message, static_cast<int>(timeLimit.count())));
    // A call that has already finished, such as one failing at once, skips the local loop.
    // Otherwise events are handled until the watcher reports, and only then does this method
    // return.
    if (!watcher.isFinished()) {
        QEventLoop loop;
        connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const auto reply = watcher.reply();
    // An error reply (a call that timed out among them) or a reply with no arguments gives an
    // empty list and, where asked for, the reason.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (failure != nullptr)
            *failure = "The desktop's online accounts do not answer: " + ErrorWords(reply);
        return {};
    }
    std::vector<OnlineAccount> accounts;
    for (auto& [path, account] : MailAccountsOf(qdbus_cast<GoaObjects>(reply.arguments().front())))
        accounts.push_back(std::move(account));
    return accounts;
}

void OnlineAccounts::RequestSecret(const std::string& accountId,
                                   std::chrono::milliseconds timeLimit)
{
    // Clears the state of any earlier request; the timer bounds the whole chain of calls, not each
    // call.
    accountId_ = accountId;
    account_ = {};
    accountPath_.clear();
    running_ = true;
    limit_.start(timeLimit);
    Call(kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
         QStringLiteral("GetManagedObjects"), {},
         [this](const QDBusMessage& reply) { Listed(reply); });
}

void OnlineAccounts::Call(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments,
                          std::function<void(const QDBusMessage& reply)> answered)
{
    auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // The time limit is the timer's: the call itself may take as long.
    pending_ = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    // Only the newest watcher counts. Once another call has replaced pending_, or Finish has ended
    // the request, the reply is dropped; in both cases the watcher is deleted later.
    connect(pending_, &QDBusPendingCallWatcher::finished, this,
            [this, answered = std::move(answered)](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                if (watcher != pending_ || !running_)
                    return; // ended meanwhile
                // Cleared before the handler runs, because the handler may start the next call and
                // set it again.
                pending_ = nullptr;
                answered(watcher->reply());
            });
}

void OnlineAccounts::Listed(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        Finish(TokenReply::Failure(
            Outcome::Failed, "The desktop's online accounts do not answer: " + ErrorWords(reply)));
        return;
    }
    for (auto& [path, account] :
         MailAccountsOf(qdbus_cast<GoaObjects>(reply.arguments().front()))) {
        // Matching is by Id; if several objects share it, the last one listed is kept.
        if (account.Id == accountId_) {
            accountPath_ = path;
            account_ = std::move(account);
        }
    }
    // No match means the account is gone or no longer passes MailAccountsOf's filter.
    if (accountPath_.isEmpty()) {
        Finish(TokenReply::Failure(Outcome::Failed,
                                   "The online account of this entry is no longer among the "
                                   "desktop's online accounts, or it no longer offers mail. "
                                   "Choose an account again in the entry's settings."));
        return;
    }
    // An account in good standing goes straight to its secret. One that needs attention first
    // ensures its credentials, and any non-error reply to that counts as success.
    if (!account_.AttentionNeeded) {
        AskSecret();
        return;
    }
    Call(accountPath_, kAccount, QStringLiteral("EnsureCredentials"), {},
         [this](const QDBusMessage& ensured) {
             if (ensured.type() == QDBusMessage::ReplyMessage) {
                 AskSecret();
                 return;
             }
             Finish(TokenReply::Failure(
                 Outcome::SignInNeeded,
                 "The desktop's online account " + account_.Identity +
                     " needs you to sign in again in the desktop's settings (Online "
                     "Accounts): " +
                     ErrorWords(ensured)));
         });
}

void OnlineAccounts::AskSecret()
{
    // One handler serves both kinds of secret, since each answers with the secret as its first
    // argument.
    const auto answered = [this](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // An error name ending in NotAuthorized means the user must sign in again; any other
            // error is a plain failure.
            const bool signIn = reply.errorName().endsWith(QStringLiteral("NotAuthorized"));
            Finish(TokenReply::Failure(
                signIn ? Outcome::SignInNeeded : Outcome::Failed,
                "The desktop's online account " + account_.Identity +
                    (signIn ? " needs you to sign in again in the desktop's settings (Online "
                              "Accounts): "
                            : " gave no sign-in: ") +
                    ErrorWords(reply)));
            return;
        }
        TokenReply token;
        token.Result = Outcome::Granted;
        token.AccessToken = reply.arguments().at(0).toString().toStdString();
        token.IsPassword = !account_.OAuth2;
        // For OAuth2 the second argument is the lifetime in seconds; without it, ExpiresIn stays
        // zero.
        if (account_.OAuth2 && reply.arguments().size() > 1)
            token.ExpiresIn = std::chrono::seconds(reply.arguments().at(1).toInt());
        Finish(token);
    };
    if (account_.OAuth2)
        Call(accountPath_, kOAuth2, QStringLiteral("GetAccessToken"), {}, answered);
    else if (account_.PasswordBased)
        Call(accountPath_, kPassword, QStringLiteral("GetPassword"),
             {QStringLiteral("imap-password")}, answered);
    else
        Finish(TokenReply::Failure(Outcome::Failed,
                                   "The desktop's online account " + account_.Identity +
                                       " gives neither an access token nor a password."));
}

void OnlineAccounts::Finish(const TokenReply& reply)
{
    // Whichever comes first, the timer or a final answer, ends the request; any later caller
    // returns here without emitting.
    if (!running_)
        return;
    running_ = false;
    limit_.stop();
    // A reply still in flight then fails the check in Call and is ignored.
    pending_ = nullptr;
    emit finished(reply);
}

} // namespace vorlane

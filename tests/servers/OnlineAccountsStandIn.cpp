#include "servers/OnlineAccountsStandIn.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorlane::test {

namespace {

QDBusMessage Control(const QString& method, const QVariantList& arguments)
{
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.OnlineAccounts"), QStringLiteral("/control"),
        QStringLiteral("org.vorlane.test.GoaControl"), method);
    message.setArguments(arguments);
    // The reply, an error one included, is handed back unchecked; the setters drop it.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

OnlineAccountsStandIn::OnlineAccountsStandIn(const std::vector<Account>& accounts)
{
    QJsonArray list;
    for (const auto& a : accounts)
        list.append(QJsonObject{{"id", Q(a.id)},
                                {"identity", Q(a.imapUser)},
                                {"imap_host", Q(a.imapHost)},
                                {"imap_user", Q(a.imapUser)},
                                {"oauth2", a.oauth2},
                                {"token", Q(a.token)},
                                {"token_url", Q(a.tokenUrl)},
                                {"password", Q(a.password)},
                                {"attention", a.attention},
                                {"ensure_ok", a.ensureOk},
                                {"ssl", a.ssl}});
    const auto file = dir_ / "accounts.json";
    // The file is written before the script starts, since its path is the script's only argument.
    WriteFile(file, QJsonDocument(list).toJson().toStdString());
    process_ = std::make_unique<ScriptProcess>(QStringLiteral("goa_standin.py"),
                                               QStringList{QString::fromStdString(file.string())});
}

void OnlineAccountsStandIn::SetAttention(const std::string& id, bool attention)
{
    Control(QStringLiteral("SetAttention"), {Q(id), attention});
}

void OnlineAccountsStandIn::SetEnsureResult(const std::string& id, bool ok)
{
    Control(QStringLiteral("SetEnsureResult"), {Q(id), ok});
}

void OnlineAccountsStandIn::Remove(const std::string& id)
{
    Control(QStringLiteral("Remove"), {Q(id)});
}

std::vector<std::string> OnlineAccountsStandIn::Calls()
{
    std::vector<std::string> calls;
    // Each entry is one call the script recorded; a reply without arguments gives an empty list.
    const auto reply = Control(QStringLiteral("Calls"), {});
    if (!reply.arguments().isEmpty())
        for (const auto& call : reply.arguments().front().toStringList())
            calls.push_back(call.toStdString());
    return calls;
}

int OnlineAccountsStandIn::CallsOf(const std::string& start)
{
    int count = 0;
    for (const auto& call : Calls())
        count += call.starts_with(start) ? 1 : 0;
    return count;
}

} // namespace vorlane::test

// A whole sign-in in a process of its own, so that a test can read everything it wrote: the
// browser sign-in (the browser played by a client that follows the redirects), its refresh
// token kept in the keyring and its settings in the registry file, polls of Dovecot over IMAP
// and POP3 with the token, a token the server refuses (its report) and the refresh that mends
// it; the dialogues' lines and the reports go to the log file as the program writes them.
//   sign_in_run AUTHORIZATION-SERVER-URL IMAP-PORT POP3-PORT
#include "auth/AccessTokens.h"
#include "auth/BrowserSignIn.h"
#include "config/EntryValues.h"
#include "config/RegistryStore.h"
#include "mail/LoopbackMailConnection.h"
#include "mail/MailErrorReport.h"
#include "net/KeychainPasswordStore.h"
#include "util/Log.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace vorlane;

std::string g_logFile;

void Log(const std::string& line)
{
    AppendToLogFile(EscapeLogText(line), true, g_logFile);
}

// Fetches the address as a browser would, following the redirects.
void Browse(const QUrl& url, const QByteArray& body = {})
{
    QNetworkAccessManager browser;
    QEventLoop loop;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    auto* reply = body.isNull() ? browser.get(request) : browser.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
}

// One IMAP or POP3 poll with the token; its report when it failed.
bool Poll(bool imap, int port, const std::string& token, MailFailure& failure)
{
    test::LoopbackMailConnection connection(port);
    MailMessageList messages;
    std::string detail;
    const TokenSignIn signIn{std::nullopt, "localhost", port};
    if (imap) {
        ImapDialogue dialogue(connection, Log);
        ImapOptions options;
        options.token = signIn;
        dialogue.Start("joe", token, "INBOX", messages, options);
        dialogue.MailState = ImapStep::Connected;
        connection.Run(dialogue);
        failure = dialogue.Failure;
        if (dialogue.MailFailed) {
            detail = dialogue.Detail;
            const auto report = ComposeMailErrorReport("Home", dialogue.MailState, false, detail,
                                                       {}, dialogue.Failure, dialogue.NegativeReply)
                                    .English();
            Log("Mail error: " + report);
            std::printf("%s\n", report.c_str());
        }
        return !dialogue.MailFailed;
    }
    Pop3Dialogue dialogue(connection, Log);
    Pop3Extensions extensions;
    extensions.token = signIn;
    dialogue.Start("joe", token, false, messages, false, extensions);
    dialogue.MailState = Pop3Step::Connected;
    connection.Run(dialogue);
    failure = dialogue.Failure;
    return !dialogue.MailFailed;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: sign_in_run AUTHORIZATION-SERVER-URL IMAP-PORT POP3-PORT\n");
        return 2;
    }
    const std::string server = argv[1];
    const int imapPort = std::atoi(argv[2]);
    const int pop3Port = std::atoi(argv[3]);
    // Where the program logs when its own folder is not writable: below this run's HOME.
    const auto state = std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Vorlane";
    std::filesystem::create_directories(state);
    g_logFile = LogFileNameIn(state.string());

    SignInSettings settings;
    settings.Method = SignInMethod::Browser;
    settings.Provider = OAuthProvider::Custom;
    settings.ClientId = "vorlane-test";
    settings.AuthorizeUrl = server + "/authorize";
    settings.TokenUrl = server + "/token";
    settings.Scope = "mail";
    RegistryStore(RegistryStore::DefaultPath()).Modify([&](RegistryKey& root) {
        auto& entry = root.CreateKey("Software\\Vorlane\\Home");
        entry.SetValue("Username", StringValue("joe"));
        WriteSignInSettings(entry, settings);
    });

    BrowserSignIn signIn;
    const auto url = signIn.Start(EndpointsFor(settings), false);
    std::printf("Open %s\n", url.toString().toStdString().c_str());
    Browse(url);
    const auto reply = signIn.Wait();
    Log("Sign-in: " + (reply.Granted() ? std::string("signed in") : reply.Sentence));
    if (!reply.Granted())
        return 1;

    KeychainPasswordStore keyring;
    AccessTokens tokens(&keyring);
    const PasswordKey entry{"joe", "localhost"};
    if (const auto kept = tokens.SignedIn(entry, reply, std::chrono::seconds(20)); !kept.empty())
        Log("Sign-in: " + kept);
    auto secret = tokens.SecretFor(entry, settings, std::chrono::seconds(20));
    MailFailure failure = MailFailure::None;
    const bool first =
        Poll(true, imapPort, secret.Value, failure) && Poll(false, pop3Port, secret.Value, failure);

    // The provider ends the token early: refused, refreshed, signed in again.
    Browse(QUrl(QString::fromStdString(server + "/control/expire")), "");
    const bool refused =
        !Poll(true, imapPort, secret.Value, failure) && failure == MailFailure::TokenRefused;
    tokens.Refused(entry);
    secret = tokens.SecretFor(entry, settings, std::chrono::seconds(20));
    const bool again = secret.Usable() && Poll(true, imapPort, secret.Value, failure);
    std::fprintf(stderr, "polls: %d, refused: %d, again: %d\n", first, refused, again);
    if (!first || !refused || !again)
        return 1;
    std::printf("done\n");
    return 0;
}

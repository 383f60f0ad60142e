// The dialogues' sign-in with an access token against scripted servers over a real socket: what
// no real server does on purpose with a SASL exchange.
#include "LoopbackMailConnection.h"
#include "servers/ScriptedServer.h"
#include "util/Base64.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::LoopbackMailConnection;
using test::ScriptedServer;

// What the server does once the client's first message has arrived, and with each answer of
// the client after that.
struct Behaviour
{
    // Sent as is in reply to the XOAUTH2 command that carries the initial response.
    std::string afterFirst;
    // Sent in reply to every later line, such as the client's answer to a challenge.
    std::string afterAnswer;
    bool close = false; // closes the connection after afterFirst
};

// A server that greets, announces XOAUTH2 and answers the client's first message and each
// answer after it as told. The empty line of the connection comes first, XOAUTH2's empty answer
// later: one connection each.
ScriptedServer::Script Script(bool imap, const Behaviour& b)
{
    // The lambda is not mutable, so a flag captured by value could not be changed. The shared
    // pointer also keeps one flag across copies of the script.
    auto greeted = std::make_shared<bool>(false);
    return [imap, b, greeted](ScriptedServer::Connection& connection, const std::string& line) {
        // With SASL-IR announced, the IMAP client sends its initial response on the command line
        // itself, so this prefix marks the first message in both dialogues.
        const bool first = line.starts_with(imap ? "a1 AUTHENTICATE XOAUTH2 " : "AUTH XOAUTH2 ");
        // The first call is the connection's empty line, answered by the greeting.
        if (!*greeted) {
            *greeted = true;
            connection.Send(imap ? "* OK [CAPABILITY IMAP4rev1 SASL-IR AUTH=XOAUTH2] ready\r\n"
                                 : "+OK ready\r\n");
        } else if (!imap && line == "CAPA") {
            connection.Send("+OK\r\nSASL XOAUTH2\r\n.\r\n");
        } else {
            // Any other line gets afterFirst if it is the XOAUTH2 command, otherwise afterAnswer.
            connection.Send(first ? b.afterFirst : b.afterAnswer);
        }
        // The close comes after the reply has been sent, so the client still reads the BYE or
        // nothing at all.
        if (b.close && first)
            connection.Close();
    };
}

struct Outcome
{
    MailFailure failure = MailFailure::None;
    std::string detail;
    std::vector<std::string> log;
};

// Runs one dialogue against a fresh ScriptedServer on its own port. The start callback calls Start
// and sets the step, and the run goes until the dialogue ends. Only the failure and its detail are
// kept, together with the log.
template <class Dialogue, class Options>
Outcome Converse(const ScriptedServer::Script& script,
                 const std::function<void(Dialogue&, Options&, MailMessageList&)>& start)
{
    ScriptedServer server(script);
    LoopbackMailConnection connection(server.Port());
    Outcome outcome;
    Dialogue dialogue(connection, [&](const std::string& line) { outcome.log.push_back(line); });
    Options options;
    // A default TokenSignIn wants no mechanism, so the dialogue must pick XOAUTH2, the only one
    // the script announces.
    options.token = TokenSignIn{};
    MailMessageList messages;
    start(dialogue, options, messages);
    connection.Run(dialogue);
    outcome.failure = dialogue.Failure;
    outcome.detail = dialogue.Detail;
    for (const auto& line : outcome.log)
        EXPECT_EQ(line.find("t0ken"), std::string::npos) << line;
    return outcome;
}

TEST(SaslScripted, EndsEveryStrangeExchangeWithAClearCauseAndNoLoop)
{
    // A 3 MiB challenge with no line end: the reader must stop with LineTooLong instead of
    // buffering it all.
    const auto endless = "+ " + std::string(3 * 1024 * 1024, 'A');
    const struct
    {
        const char* name;
        Behaviour imap;
        Behaviour pop3;
        MailFailure failure;
        const char* detail;
    } cases[] = {
        {"a challenge that is not base64",
         {"+ {\"status\":\"invalid_token\"}\r\n", "a1 NO denied\r\n"},
         {"+ {\"status\":\"invalid_token\"}\r\n", "-ERR denied\r\n"},
         MailFailure::TokenRefused,
         "the server refused the access token (its reason came in a challenge that is not "
         "base64)"},
        {"a challenge that is not JSON",
         {"+ " + Base64Encode("<html>401</html>") + "\r\n", "a1 NO denied\r\n"},
         {"+ " + Base64Encode("<html>401</html>") + "\r\n", "-ERR denied\r\n"},
         MailFailure::TokenRefused,
         "the server refused the access token (its reason came in a challenge that is not "
         "JSON)"},
        {"an endless challenge", {endless, ""}, {endless, ""}, MailFailure::LineTooLong, nullptr},
        {"challenge after challenge",
         {"+ " + Base64Encode("{}") + "\r\n", "+ again\r\n"},
         {"+ " + Base64Encode("{}") + "\r\n", "+ again\r\n"},
         MailFailure::MalformedReply,
         nullptr},
        {"the connection closed in answer",
         {"* BYE Not now\r\n", "", true},
         {"", "", true},
         MailFailure::ClosedByServer,
         ""},
    };
    // Each case runs over IMAP and then over POP3, and both must end with the same failure.
    for (const auto& c : cases) {
        const auto imap = Converse<ImapDialogue, ImapOptions>(
            Script(true, c.imap),
            [](ImapDialogue& dialogue, ImapOptions& options, MailMessageList& messages) {
                dialogue.Start("joe", "t0ken", "INBOX", messages, options);
                // Start leaves the step unset, so it is set to Connected as a socket would report
                // it.
                dialogue.MailState = ImapStep::Connected;
            });
        EXPECT_EQ(imap.failure, c.failure) << "IMAP, " << c.name;
        const auto pop3 = Converse<Pop3Dialogue, Pop3Extensions>(
            Script(false, c.pop3),
            [](Pop3Dialogue& dialogue, Pop3Extensions& extensions, MailMessageList& messages) {
                // The second false leaves STLS off, so the exchange stays plain.
                dialogue.Start("joe", "t0ken", false, messages, false, extensions);
                dialogue.MailState = Pop3Step::Connected;
            });
        EXPECT_EQ(pop3.failure, c.failure) << "POP3, " << c.name;
        // For challenge after challenge only the phrase must appear in the detail.
        if (c.failure == MailFailure::MalformedReply) {
            EXPECT_NE(imap.detail.find("challenge after challenge"), std::string::npos);
            EXPECT_NE(pop3.detail.find("challenge after challenge"), std::string::npos);
        } else if (c.detail != nullptr) {
            EXPECT_EQ(imap.detail, c.detail) << "IMAP, " << c.name;
            EXPECT_EQ(pop3.detail, c.detail) << "POP3, " << c.name;
        }
    }
}

} // namespace
} // namespace vorlane

// The POP3 dialogue signing in with an access token: AUTH OAUTHBEARER or XOAUTH2 from CAPA's
// SASL line, the first message on the command line or after the server's empty challenge, and
// the ways a server refuses a token.
#include "Pop3TestSupport.h"
#include "mail/DialogueLog.h"
#include "util/Base64.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// The token member is declared first and the dialogue last, so both the token and the log writer
// exist before Start runs.
struct Dialogue
{
    // When mechanism is nullopt, the choice among the mechanisms named on CAPA's SASL line is left
    // to the dialogue.
    explicit Dialogue(std::string token = "ya29.token-of-joe",
                      std::optional<SaslMechanism> mechanism = std::nullopt, bool stls = false)
        : token(std::move(token))
    {
        Pop3Extensions extensions;
        extensions.token = TokenSignIn{mechanism, "pop.example.org", 995};
        // this->token is passed here because the parameter of the same name has already been moved
        // from.
        dialogue.Start("joe@example.org", this->token, false, messages, stls, extensions);
        dialogue.MailState = Pop3Step::Connected;
    }
    void Receive(std::string_view text) { dialogue.SplitReceivedLines(text); }
    std::vector<std::string> Out() const { return log.Out("POP3 OUT: "); }
    void ExpectNoTokenLogged() const
    {
        // Nor the start of a first message in base64 ("user=j", "n,a=j").
        log.ExpectNone({"token-of-joe", "dXNlcj1q", "bixhPWpv"});
    }

    std::string token;
    test::Pop3Recorder transport;
    test::DialogueLog log;
    MailMessageList messages;
    Pop3Dialogue dialogue{transport, log.Writer()};
};

// For example, Capa("XOAUTH2") gives "+OK\r\nUSER\r\nUIDL\r\nSASL XOAUTH2\r\n.\r\n". An empty
// argument leaves out the SASL line.
std::string Capa(const std::string& sasl)
{
    return "+OK\r\nUSER\r\nUIDL\r\n" + (sasl.empty() ? "" : "SASL " + sasl + "\r\n") + ".\r\n";
}

TEST(Pop3Sasl, AsksCapaAndSignsInWithTheMechanismItsSaslLineNames)
{
    // This token makes the first message too long for the AUTH command line.
    const std::string longToken(300, 't');
    // This builds the expected first message with the same helper and the same host and port that
    // the Dialogue constructor passes.
    const auto message = [](const std::string& token, SaslMechanism mechanism) {
        return SaslInitialResponse(mechanism, "joe@example.org", token,
                                   {std::nullopt, "pop.example.org", 995});
    };
    const struct
    {
        const char* name;
        std::string token;
        std::string sasl;
        std::optional<SaslMechanism> wanted;
        std::vector<std::string> sends; // before and after the server's empty challenge
        std::vector<std::string> logged;
    } cases[] = {
        {"OAUTHBEARER on the command line",
         "ya29.token-of-joe",
         "PLAIN XOAUTH2 OAUTHBEARER",
         std::nullopt,
         {"AUTH OAUTHBEARER " + message("ya29.token-of-joe", SaslMechanism::OAuthBearer) + "\r\n"},
         {"AUTH OAUTHBEARER ********"}},
        {"XOAUTH2 in lower case",
         "ya29.token-of-joe",
         "plain xoauth2",
         std::nullopt,
         {"AUTH XOAUTH2 " + message("ya29.token-of-joe", SaslMechanism::XOAuth2) + "\r\n"},
         {"AUTH XOAUTH2 ********"}},
        {"a token too long for one command line",
         longToken,
         "XOAUTH2 OAUTHBEARER",
         SaslMechanism::XOAuth2,
         {"AUTH XOAUTH2\r\n", message(longToken, SaslMechanism::XOAuth2) + "\r\n"},
         {"AUTH XOAUTH2", "********"}},
    };
    for (const auto& c : cases) {
        Dialogue d(c.token, c.wanted);
        d.Receive("+OK ready\r\n");
        EXPECT_EQ(d.transport.sent, "CAPA\r\n") << c.name;
        d.Receive(Capa(c.sasl));
        std::string expected = "CAPA\r\n";
        for (std::size_t i = 0; i < c.sends.size(); ++i) {
            expected += c.sends[i];
            EXPECT_EQ(d.transport.sent, expected) << c.name << ", send " << i;
            // An empty challenge is fed only between sends. It is what makes the dialogue send the
            // long first message on a line of its own.
            if (i + 1 < c.sends.size())
                d.Receive("+ \r\n");
        }
        // "CAPA\r\n" ends at index 5, so subtracting 5 from the next newline's index gives the
        // length of the first AUTH line including its CRLF.
        EXPECT_LE(d.transport.sent.find('\n', 6) - 5, Pop3Dialogue::kMaxAuthCommandLength)
            << c.name;
        EXPECT_EQ(d.dialogue.MailState, Pop3Step::AuthSent) << c.name;
        // These lines answer AUTH, STAT and QUIT. No TOP is sent because headers are not
        // displayed.
        d.Receive("+OK Logged in.\r\n+OK 2 320\r\n+OK bye\r\n");
        EXPECT_EQ(d.dialogue.MailState, Pop3Step::Finished) << c.name;
        EXPECT_EQ(d.dialogue.StatCount, 2) << c.name;
        auto logged = std::vector<std::string>{"CAPA"};
        logged.insert(logged.end(), c.logged.begin(), c.logged.end());
        // Token-bearing lines are logged masked as ********.
        logged.insert(logged.end(), {"STAT", "QUIT"});
        EXPECT_EQ(d.Out(), logged) << c.name;
        d.ExpectNoTokenLogged();
    }
}

TEST(Pop3Sasl, NeverSendsTheTokenWithoutAMechanismForIt)
{
    const struct
    {
        const char* name;
        std::string capa;
    } cases[] = {
        {"CAPA refused", "-ERR Unknown command\r\n"},
        {"no SASL line", Capa("")},
        {"only PLAIN", Capa("PLAIN LOGIN")},
    };
    for (const auto& c : cases) {
        Dialogue d;
        // In every case the dialogue stops after CAPA and sends no AUTH. The state still reads
        // AuthSent.
        d.Receive("+OK ready\r\n" + c.capa);
        EXPECT_EQ(d.transport.sent, "CAPA\r\n") << c.name;
        EXPECT_TRUE(d.dialogue.MailFailed) << c.name;
        EXPECT_EQ(d.dialogue.Failure, MailFailure::Refused) << c.name;
        EXPECT_EQ(d.dialogue.MailState, Pop3Step::AuthSent) << c.name;
        EXPECT_NE(d.dialogue.Detail.find("offers no sign-in with an access token"),
                  std::string::npos)
            << c.name;
    }
}

TEST(Pop3Sasl, AnswersTheErrorChallengeAndTellsARefusedTokenFromOtherRefusals)
{
    // This is the server's reason, encoded for the error challenges below.
    const auto invalid = Base64Encode(R"({"status":"invalid_token"})");
    const struct
    {
        const char* name;
        std::optional<SaslMechanism> wanted;
        std::string replies;
        std::string answer; // what went out after the AUTH command
        MailFailure failure;
        bool busy;
        const char* detail;
    } cases[] = {
        {"OAUTHBEARER, as Dovecot refuses", std::nullopt,
         "+ " + invalid + "\r\n-ERR [AUTH] Authentication failed.\r\n", "AQ==\r\n",
         MailFailure::TokenRefused, false, "the server refused the access token: invalid_token"},
        {"XOAUTH2", SaslMechanism::XOAuth2,
         "+ " + invalid + "\r\n-ERR [AUTH] Authentication failed.\r\n", "\r\n",
         MailFailure::TokenRefused, false, "the server refused the access token: invalid_token"},
        {"a challenge that is not base64", std::nullopt, "+ ###\r\n-ERR no\r\n", "AQ==\r\n",
         MailFailure::TokenRefused, false,
         "the server refused the access token (its reason came in a challenge that is not "
         "base64)"},
        {"-ERR at once", std::nullopt, "-ERR [AUTH] Authentication failed.\r\n", "",
         MailFailure::TokenRefused, false, "the server refused the access token"},
        {"a server in trouble", std::nullopt, "-ERR [SYS/TEMP] Try again later\r\n", "",
         MailFailure::Refused, false, ""},
        {"a locked mailbox", std::nullopt, "-ERR [IN-USE] Mailbox is locked\r\n", "",
         MailFailure::Refused, true, ""},
        {"challenge after challenge", std::nullopt, "+ " + invalid + "\r\n+ \r\n+ \r\n+ \r\n",
         "AQ==\r\n*\r\n", MailFailure::MalformedReply, false,
         "the server sent challenge after challenge during the sign-in"},
    };
    // Between them, the cases cover the following. OAUTHBEARER answers the error challenge with
    // "AQ==" and XOAUTH2 with an empty line. A plain -ERR counts as a token refusal unless it
    // carries [SYS/TEMP] or [IN-USE], and only [IN-USE] sets MailBusy. A second challenge gets
    // "*", and any further challenge gets nothing.
    for (const auto& c : cases) {
        Dialogue d("ya29.token-of-joe", c.wanted);
        d.Receive("+OK ready\r\n" + Capa("XOAUTH2 OAUTHBEARER"));
        const auto first = d.transport.sent;
        d.Receive(c.replies);
        EXPECT_TRUE(d.dialogue.MailFailed) << c.name;
        EXPECT_EQ(d.dialogue.Failure, c.failure) << c.name;
        EXPECT_EQ(d.dialogue.MailBusy, c.busy) << c.name;
        EXPECT_EQ(d.dialogue.MailState, Pop3Step::AuthSent) << c.name;
        EXPECT_EQ(d.transport.sent.substr(first.size()), c.answer) << c.name;
        EXPECT_EQ(d.dialogue.Detail, c.detail) << c.name;
        d.ExpectNoTokenLogged();
    }
}

TEST(Pop3Sasl, TheTokenGoesOutOnlyAfterTheTlsHandshake)
{
    Dialogue d("ya29.token-of-joe", std::nullopt, true);
    d.Receive("+OK ready\r\n");
    EXPECT_EQ(d.transport.sent, "STLS\r\n");
    d.Receive("+OK Begin TLS\r\n");
    // A single handshake starts on "+OK Begin TLS", before TlsEstablished is called.
    EXPECT_EQ(d.transport.handshakes, 1);
    d.dialogue.TlsEstablished();
    EXPECT_EQ(d.transport.sent, "STLS\r\nCAPA\r\n");
    d.Receive(Capa("XOAUTH2"));
    // The AUTH command carrying the token appears only after CAPA has been answered over TLS.
    EXPECT_TRUE(d.transport.sent.starts_with("STLS\r\nCAPA\r\nAUTH XOAUTH2 "));
}

} // namespace
} // namespace vorlane

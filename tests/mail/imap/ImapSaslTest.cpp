// The IMAP dialogue signing in with an access token: AUTHENTICATE OAUTHBEARER or XOAUTH2, with
// and without SASL-IR, and the ways a server refuses a token.
#include "mail/DialogueLog.h"
#include "mail/TransportRecorder.h"
#include "mail/imap/ImapDialogue.h"
#include "util/Base64.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// The access token the fixture signs in with; ExpectNoTokenLogged searches the log for its tail,
// so no logged line may contain it.
const std::string kToken = "ya29.token-of-joe";

// Builds a dialogue set up for token sign-in and puts it straight into Connected, so the first
// bytes received are handled as the server's greeting.
struct Fixture
{
    // With no mechanism given, the dialogue picks one from the server's capabilities; the first
    // case below shows OAUTHBEARER winning when both are offered.
    explicit Fixture(std::optional<SaslMechanism> mechanism = std::nullopt)
    {
        ImapOptions options;
        // The host and port given here must match the ones OAuthBearer() passes, because the
        // expected first message is built from them.
        options.token = TokenSignIn{mechanism, "imap.example.org", 993};
        // The token goes where a password would go; TokenSignIn in the options makes the dialogue
        // use it for AUTHENTICATE.
        dialogue.Start("joe@example.org", kToken, "INBOX", messages, options);
        // Setting the state directly skips resolving and connecting, which these tests have no
        // transport for.
        dialogue.MailState = ImapStep::Connected;
    }
    void Receive(std::string_view bytes) { dialogue.SplitReceived(bytes); }
    // The tests compare this with lines that lack the prefix, so only the text after "IMAP OUT: "
    // comes back.
    std::vector<std::string> Out() const { return log.Out("IMAP OUT: "); }
    void ExpectNoTokenLogged() const
    {
        // Nor the start of a first message in base64 ("user=j", "n,a=j").
        log.ExpectNone({"token-of-joe", "dXNlcj1q", "bixhPWpv"});
    }

    // Records what the dialogue sends (sent) and how often it closes the connection (closes), in
    // place of a socket.
    test::TransportRecorder<ImapTransport> transport;
    test::DialogueLog log;
    MailMessageList messages;
    // Declared last on purpose: members are built in declaration order, so transport and log exist
    // before the dialogue is built with them.
    ImapDialogue dialogue{transport, log.Writer()};
};

std::string Greeting(const std::string& capabilities)
{
    // Putting the capabilities in the greeting's response code lets the dialogue choose its login
    // without a CAPABILITY round trip.
    return "* OK [CAPABILITY IMAP4rev1 " + capabilities + "] ready\r\n";
}

std::string XOAuth2()
{
    // The expected XOAUTH2 first message, built from the fixture's user and token so the test need
    // not spell out its base64.
    return SaslInitialResponse(SaslMechanism::XOAuth2, "joe@example.org", kToken);
}

std::string OAuthBearer()
{
    // OAUTHBEARER also carries the host and port, hence the extra argument that XOAuth2() does not
    // need.
    return SaslInitialResponse(SaslMechanism::OAuthBearer, "joe@example.org", kToken,
                               {std::nullopt, "imap.example.org", 993});
}

TEST(ImapSasl, SignsInWithTheTokenOnTheCommandLineOrAfterTheServersContinuation)
{
    const struct
    {
        const char* name;
        std::string capabilities;
        std::optional<SaslMechanism> wanted;
        // The bytes expected on the wire after each step, in order; with SASL-IR there is one
        // step, without it a second after the "+" continuation.
        std::vector<std::string> sends; // before and after each continuation request
        // In every case the log shows the first message as "********", whether it went on the
        // command line or on its own.
        std::vector<std::string> logged;
    } cases[] = {
        {"OAUTHBEARER with SASL-IR",
         "SASL-IR AUTH=PLAIN AUTH=XOAUTH2 AUTH=OAUTHBEARER",
         std::nullopt,
         {"a1 AUTHENTICATE OAUTHBEARER " + OAuthBearer() + "\r\n"},
         {"a1 AUTHENTICATE OAUTHBEARER ********"}},
        {"XOAUTH2 with SASL-IR",
         "SASL-IR AUTH=XOAUTH2",
         std::nullopt,
         {"a1 AUTHENTICATE XOAUTH2 " + XOAuth2() + "\r\n"},
         {"a1 AUTHENTICATE XOAUTH2 ********"}},
        {"XOAUTH2 asked for, without SASL-IR",
         "AUTH=XOAUTH2 AUTH=OAUTHBEARER",
         SaslMechanism::XOAuth2,
         {"a1 AUTHENTICATE XOAUTH2\r\n", XOAuth2() + "\r\n"},
         {"a1 AUTHENTICATE XOAUTH2", "********"}},
        {"OAUTHBEARER without SASL-IR, even where LOGINDISABLED",
         "LOGINDISABLED AUTH=OAUTHBEARER",
         std::nullopt,
         {"a1 AUTHENTICATE OAUTHBEARER\r\n", OAuthBearer() + "\r\n"},
         {"a1 AUTHENTICATE OAUTHBEARER", "********"}},
    };
    // Each case gets a fresh fixture, since a dialogue that has signed in cannot be started over.
    for (const auto& c : cases) {
        Fixture f(c.wanted);
        f.Receive(Greeting(c.capabilities));
        std::string expected;
        for (std::size_t i = 0; i < c.sends.size(); ++i) {
            // The expected output accumulates, because transport.sent keeps everything sent so
            // far.
            expected += c.sends[i];
            EXPECT_EQ(f.transport.sent, expected) << c.name << ", send " << i;
            // A continuation is fed only while another send is still expected, so the SASL-IR
            // cases never see a "+".
            if (i + 1 < c.sends.size())
                f.Receive("+ \r\n");
        }
        EXPECT_EQ(f.dialogue.MailState, ImapStep::LoginSent) << c.name;
        // The tagged OK to a1 ends the login; its own CAPABILITY code replaces the greeting's.
        f.Receive("a1 OK [CAPABILITY IMAP4rev1 IDLE] Logged in\r\n");
        EXPECT_EQ(f.dialogue.MailState, ImapStep::ExamineSent) << c.name;
        // A successful token login must leave no failure behind, even though the state has moved
        // on.
        EXPECT_FALSE(f.dialogue.MailFailed) << c.name;
        // The folder and its search go out together once the login is accepted.
        auto logged = c.logged;
        logged.push_back("a2 EXAMINE INBOX");
        logged.push_back("a3 UID SEARCH UNSEEN");
        EXPECT_EQ(f.Out(), logged) << c.name;
        f.ExpectNoTokenLogged();
    }
}

TEST(ImapSasl, NeverSendsTheTokenWhereTheServerOffersNoTokenMechanism)
{
    // "SASL-IR" alone advertises the initial-response form but no AUTH= mechanism, so it is
    // refused like AUTH=PLAIN.
    for (const char* capabilities : {"AUTH=PLAIN", "LOGINDISABLED AUTH=PLAIN", "SASL-IR"}) {
        Fixture f;
        f.Receive(Greeting(capabilities));
        EXPECT_TRUE(f.dialogue.MailFailed) << capabilities;
        EXPECT_EQ(f.dialogue.Failure, MailFailure::Refused) << capabilities;
        // The state is LoginSent although nothing was sent: the failure is decided where the login
        // would have gone out.
        EXPECT_EQ(f.dialogue.MailState, ImapStep::LoginSent) << capabilities;
        EXPECT_EQ(f.transport.sent, "") << capabilities;
        EXPECT_NE(f.dialogue.Detail.find("offers no sign-in with an access token"),
                  std::string::npos);
    }
    // A mechanism asked for by name is not swapped for another the server offers.
    Fixture wanted(SaslMechanism::OAuthBearer);
    wanted.Receive(Greeting("AUTH=XOAUTH2"));
    EXPECT_EQ(wanted.transport.sent, "") << "only the mechanism asked for";
}

TEST(ImapSasl, AnswersTheErrorChallengeAsTheMechanismWantsAndEndsWithTheTokenRefused)
{
    // OAUTHBEARER-style error challenge: base64 of a JSON object whose status the failure detail
    // repeats.
    const auto invalid = Base64Encode(R"({"status":"invalid_token"})");
    // XOAUTH2-style error challenge with a numeric status and a scope; both show up in the
    // expected detail text.
    const auto google =
        Base64Encode(R"({"status":"401","schemes":"bearer","scope":"https://mail.google.com/"})");
    const struct
    {
        const char* name;
        std::string capabilities;
        std::string replies; // after the first message went out
        // OAUTHBEARER answers an error challenge with "AQ==", XOAUTH2 with an empty line; the
        // server's NO follows either answer.
        std::string answer;  // what the client sent after its first message
        MailFailure failure;
        const char* detail;
    } cases[] = {
        {"OAUTHBEARER, as Dovecot refuses", "SASL-IR AUTH=OAUTHBEARER",
         "+ " + invalid + "\r\na1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n", "AQ==\r\n",
         MailFailure::TokenRefused, "the server refused the access token: invalid_token"},
        {"XOAUTH2, as Gmail refuses", "SASL-IR AUTH=XOAUTH2",
         "+ " + google + "\r\na1 NO [AUTHENTICATIONFAILED] Invalid credentials (Failure)\r\n",
         "\r\n", MailFailure::TokenRefused,
         "the server refused the access token: 401 (the token is invalid or has expired) (the "
         "server asks for the scope https://mail.google.com/)"},
        {"a challenge that is not base64", "SASL-IR AUTH=XOAUTH2",
         "+ {\"status\":\"invalid_token\"}\r\na1 NO denied\r\n", "\r\n", MailFailure::TokenRefused,
         "the server refused the access token (its reason came in a challenge that is not "
         "base64)"},
        {"a challenge that is not JSON", "SASL-IR AUTH=XOAUTH2",
         "+ " + Base64Encode("invalid_token") + "\r\na1 NO denied\r\n", "\r\n",
         MailFailure::TokenRefused,
         "the server refused the access token (its reason came in a challenge that is not "
         "JSON)"},
        {"NO without a challenge", "SASL-IR AUTH=XOAUTH2",
         "a1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n", "", MailFailure::TokenRefused,
         "the server refused the access token"},
        {"a server that is unavailable", "SASL-IR AUTH=XOAUTH2",
         "a1 NO [UNAVAILABLE] Try again later\r\n", "", MailFailure::Refused, ""},
        {"BAD", "SASL-IR AUTH=XOAUTH2", "a1 BAD Unknown mechanism\r\n", "", MailFailure::Refused,
         ""},
        {"BYE", "SASL-IR AUTH=XOAUTH2", "* BYE Go away\r\n", "", MailFailure::ClosedByServer, ""},
        {"challenge after challenge", "SASL-IR AUTH=OAUTHBEARER",
         "+ " + invalid + "\r\n+ " + invalid + "\r\n+ " + invalid + "\r\n+ more\r\n",
         "AQ==\r\n*\r\n", MailFailure::MalformedReply,
         "the server sent challenge after challenge during the login"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Receive(Greeting(c.capabilities));
        // What the greeting made the dialogue send; cutting it off below leaves only the answers
        // to c.replies.
        const auto first = f.transport.sent;
        f.Receive(c.replies);
        EXPECT_TRUE(f.dialogue.MailFailed) << c.name;
        EXPECT_EQ(f.dialogue.Failure, c.failure) << c.name;
        // Every failure here, token refused or not, is reported from LoginSent.
        EXPECT_EQ(f.dialogue.MailState, ImapStep::LoginSent) << c.name;
        EXPECT_EQ(f.transport.sent.substr(first.size()), c.answer) << c.name;
        EXPECT_EQ(f.dialogue.Detail, c.detail) << c.name;
        // Each failure closes the connection exactly once.
        EXPECT_EQ(f.transport.closes, 1) << c.name;
        f.ExpectNoTokenLogged();
    }
}

TEST(ImapSasl, TheTokenGoesOutOnlyAfterTheTlsHandshake)
{
    ImapOptions options;
    options.useStartTls = true;
    options.token = TokenSignIn{};
    // The fixture's own Start is overridden by the Start below, which adds STARTTLS to the token
    // options.
    Fixture f;
    f.dialogue.Start("joe@example.org", kToken, "INBOX", f.messages, options);
    // Start again resets the state, so Connected must be set a second time.
    f.dialogue.MailState = ImapStep::Connected;
    f.Receive(Greeting("STARTTLS SASL-IR AUTH=XOAUTH2"));
    // The OK to STARTTLS sends nothing more; the dialogue waits for TlsEstablished.
    f.Receive("a1 OK Begin TLS negotiation now.\r\n");
    EXPECT_EQ(f.transport.sent, "a1 STARTTLS\r\n");
    f.dialogue.TlsEstablished();
    // The capabilities asked for after the handshake lack SASL-IR, so the token waits for a
    // continuation even though the greeting offered SASL-IR.
    f.Receive("* CAPABILITY IMAP4rev1 AUTH=XOAUTH2\r\na2 OK\r\n");
    EXPECT_EQ(f.transport.sent, "a1 STARTTLS\r\na2 CAPABILITY\r\na3 AUTHENTICATE XOAUTH2\r\n")
        << "SASL-IR announced before the handshake is not trusted";
}

} // namespace
} // namespace vorlane

/*
 * Starts a Dovecot whose oauth2 passdb checks tokens against the tests' AuthorizationServer, with
 * TLS on both its plain and implicit ports, a user joe and two messages. Poll then runs one full
 * IMAP or POP3 dialogue over a LoopbackMailConnection, copies the dialogue's result into a
 * TokenPollOutcome, and fails the test if the token shows up in any log line. Members are built in
 * declaration order, so authorization and certificates exist before server. They are destroyed in
 * reverse, so server goes first.
 */
#pragma once

#include "LoopbackMailConnection.h"
#include "servers/AuthorizationServer.h"
#include "servers/Dovecot.h"
#include "servers/TestCertificates.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::test {

// Picks the dialogue type and which pair of Dovecot ports PortOf returns.
enum class Protocol
{
    Imap,
    Pop3,
};

// None and Upgrade both connect to the plain port. Only Implicit uses the TLS port and does the
// handshake before the first byte.
enum class Tls
{
    None,
    Upgrade, // STARTTLS or STLS
    Implicit,
};

// What one poll with a token ended with.
struct TokenPollOutcome
{
    // True only when the dialogue reached its Finished step with no failure flagged.
    bool finished = false;
    MailFailure failure = MailFailure::None;
    std::string detail;
    std::string negativeReply;
    // For IMAP the unseen count, for POP3 the STAT count. The server holds two messages for joe.
    int count = 0;
    // Read from the connection after the run, so Upgrade only counts if the STARTTLS or STLS
    // handshake really happened.
    bool encrypted = false;
    std::vector<std::string> log;
};

// Dovecot on 127.0.0.1 whose oauth2 passdb asks the tests' own authorization server about each
// token, plain and over TLS, with the user joe and two messages; and a poll of it by either
// dialogue with a token, as the program's poll would run it.
class OAuthDovecot
{
public:
    // The && short-circuits, so `why` holds the reason of the first check that fails, ready for
    // GTEST_SKIP.
    static bool Available(std::string& why)
    {
        return Dovecot::Available(why) && TestCertificates::Available(why);
    }

    // Access tokens live `lifetime` seconds.
    explicit OAuthDovecot(int lifetime = 3600) : authorization("joe", lifetime)
    {
        // One certificate serves both the STARTTLS upgrade and the implicit-TLS ports.
        server.EnableTls(certificates.Good(), TestCertificates::KeyOf(certificates.Good()));
        server.EnableOAuth(authorization.Url("/introspect"));
        // A password distinct from the tokens the polls send.
        server.AddUser("joe", "not-the-token");
        server.AddMessage("joe", "Ann <ann@example.org>", "Hello");
        server.AddMessage("joe", "Bob <bob@example.org>", "Again");
        // Started only after all users, messages and settings are in place.
        server.Start();
    }

    // Upgrade shares the plain port with None; only Implicit switches to the TLS port.
    int PortOf(Protocol protocol, Tls tls) const
    {
        if (protocol == Protocol::Imap)
            return tls == Tls::Implicit ? server.ImapTlsPort() : server.ImapPort();
        return tls == Tls::Implicit ? server.TlsPort() : server.Port();
    }

    // from: the loopback address to connect from.
    TokenPollOutcome Poll(Protocol protocol, Tls tls, const std::string& token,
                          std::optional<SaslMechanism> mechanism, const std::string& from = {})
    {
        TokenPollOutcome outcome;
        // TLS starts at once only for Implicit. For Upgrade the dialogue asks for the handshake
        // itself. `from` picks the local loopback address.
        LoopbackMailConnection connection(PortOf(protocol, tls), tls == Tls::Implicit,
                                          certificates.Authority(), from);
        const auto log = [&](const std::string& line) { outcome.log.push_back(line); };
        // A mechanism of nullopt leaves the choice to the dialogue, from what the server
        // announces. Host and port are what OAUTHBEARER's first message carries.
        const TokenSignIn signIn{mechanism, "localhost", PortOf(protocol, tls)};
        MailMessageList messages;
        if (protocol == Protocol::Imap) {
            ImapDialogue dialogue(connection, log);
            ImapOptions options;
            options.useStartTls = tls == Tls::Upgrade;
            options.token = signIn;
            // The token goes where a password would, with options.token switching the sign-in to
            // SASL.
            dialogue.Start("joe", token, "INBOX", messages, options);
            // Start does not set the step; it is set to Connected as a socket's connect would, and
            // Run then drives the dialogue to its end.
            dialogue.MailState = ImapStep::Connected;
            connection.Run(dialogue);
            outcome.finished = dialogue.MailState == ImapStep::Finished && !dialogue.MailFailed;
            outcome.failure = dialogue.Failure;
            outcome.detail = dialogue.Detail;
            outcome.negativeReply = dialogue.NegativeReply;
            outcome.count = dialogue.UnseenCount();
        } else {
            Pop3Dialogue dialogue(connection, log);
            Pop3Extensions extensions;
            extensions.token = signIn;
            // The Upgrade case turns on STLS.
            dialogue.Start("joe", token, false, messages, tls == Tls::Upgrade, extensions);
            dialogue.MailState = Pop3Step::Connected;
            connection.Run(dialogue);
            outcome.finished = dialogue.MailState == Pop3Step::Finished && !dialogue.MailFailed;
            outcome.failure = dialogue.Failure;
            outcome.detail = dialogue.Detail;
            outcome.negativeReply = dialogue.NegativeReply;
            outcome.count = dialogue.StatCount;
        }
        outcome.encrypted = connection.Encrypted();
        // Every logged line is scanned, so a token leaked in any command or reply fails the
        // calling test.
        for (const auto& line : outcome.log)
            EXPECT_EQ(line.find(token), std::string::npos) << "the token in the log: " << line;
        return outcome;
    }

    AuthorizationServer authorization;
    TestCertificates certificates;
    Dovecot server;
};

} // namespace vorlane::test

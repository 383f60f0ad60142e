// POP3 over TLS against Dovecot with certificates made for the test, trusted only by it.
#include "app/ControllerFixture.h"
#include "config/RegistryValue.h"
#include "mail/CertificateTrust.h"
#include "servers/Dovecot.h"
#include "servers/ScriptedServer.h"
#include "servers/TestCertificates.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::Dovecot;
using test::TestCertificates;

// Tests TLS for mail polling against a local mail server that uses certificates made by the test.
// The cases cover implicit TLS and STLS/STARTTLS for POP3 and IMAP, verification failures with
// their reasons, a server that offers no TLS, and certificates the user pins by SHA-256
// fingerprint. Each test stores mailbox rows in a ControllerFixture and creates a controller whose
// FormCreate runs the first poll, then reads the desktop messages and the log. The helpers add the
// test authority to the controller's trusted list, so the good certificate verifies without the
// system store. Tests skip when the server or the certificates are unavailable.
#define REQUIRE_TLS_PEERS()                                                                        \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!Dovecot::Available(why) || !TestCertificates::Available(why))                         \
            GTEST_SKIP() << why;                                                                   \
    } while (false)

// Loads the authority certificate from the path the test certificates give. fromPath returns an
// empty list when nothing loads, which would leave only the system authorities trusted.
QList<QSslCertificate> Trusted(const TestCertificates& certificates)
{
    return QSslCertificate::fromPath(QString::fromStdString(certificates.Authority()));
}

// A controller that trusts the test's authority besides the system's.
TProtocolForm& CreateTrusting(ControllerFixture& f, const TestCertificates& certificates,
                              int mailPort)
{
    // The test authority goes in as the last field of the environment, beside the usual store,
    // desktop, clock, log path and ports.
    f.controller = std::make_unique<TProtocolForm>(
        TProtocolForm::Environment{f.store, f.desktop, f.clock, (f.dir / "Vorlane.log").string(),
                                   mailPort, 0, Trusted(certificates)});
    // FormCreate runs the first poll before it returns, so callers inspect its results right away.
    f.controller->FormCreate();
    return *f.controller;
}

MailboxEntry SecureRow(int security, int port, const std::string& host = "localhost")
{
    MailboxEntry row{"Home", "joe", host, 10, "secret"};
    row.Security = security;
    row.Port = port;
    return row;
}

TEST(Tls, ImplicitTlsAndStlsPollSuccessfully)
{
    REQUIRE_TLS_PEERS();
    const TestCertificates certificates;
    Dovecot server;
    // TLS uses the good certificate, signed by the test authority, together with its own key.
    server.EnableTls(certificates.Good(), TestCertificates::KeyOf(certificates.Good()));
    server.AddUser("joe", "secret");
    server.AddMessage("joe", "Ann", "Hello");
    server.Start();

    // Each row names the protocol, the security mode, the port that mode connects to, and the
    // ending of the logged command that upgrades a plain connection. That ending is null for
    // implicit TLS, where no upgrade is sent.
    const struct
    {
        const char* name;
        MailProtocol protocol;
        int security;
        int port;
        const char* upgrade; // the command that asks for TLS, when one does
    } cases[] = {
        {"POP3, implicit TLS on its own port", MailProtocol::Pop3, kSecurityImplicitTls,
         server.TlsPort(), nullptr},
        {"POP3, STLS on the plain port", MailProtocol::Pop3, kSecuritySTLS, server.Port(),
         "POP3 OUT: STLS"},
        {"IMAP, implicit TLS", MailProtocol::Imap, kSecurityImplicitTls, server.ImapTlsPort(),
         nullptr},
        {"IMAP, STARTTLS", MailProtocol::Imap, kSecuritySTLS, server.ImapPort(), " STARTTLS"},
    };
    for (const auto& c : cases) {
        ControllerFixture f;
        auto row = SecureRow(c.security, c.port);
        row.Protocol = c.protocol;
        f.Store({row});
        auto& controller = CreateTrusting(f, certificates, server.Port());
        // Streaming the first message makes a failure show why the poll was refused.
        EXPECT_TRUE(f.desktop.messages.empty())
            << c.name << ": " << (f.desktop.messages.empty() ? "" : f.desktop.messages[0]);
        EXPECT_EQ(controller.MailServers()[0].MessageCount, 1) << c.name;
        const auto log = f.Log();
        // Finds the first log line a predicate matches. Comparing the returned iterators then
        // tells the order of events in the log.
        const auto first = [&](const std::function<bool(const std::string&)>& match) {
            return std::find_if(log.begin(), log.end(), match);
        };
        const auto established = first([](const std::string& line) {
            return line.starts_with("Socket: TLS established, TLSv1.");
        });
        const auto login = first([](const std::string& line) {
            // The IMAP login line is matched by its prefix and suffix, leaving the middle free.
            // The password appears only as asterisks.
            return line == "POP3 OUT: USER joe" ||
                   (line.starts_with("IMAP OUT: ") && line.ends_with(" LOGIN joe ********"));
        });
        ASSERT_NE(established, log.end()) << c.name;
        ASSERT_NE(login, log.end()) << c.name;
        EXPECT_LT(established, login) << c.name << ": the login only after the handshake";
        const auto upgrade = first([&](const std::string& line) {
            // When no upgrade is expected the predicate never matches, so the search ends at
            // log.end(), which is exactly what the check below requires.
            return c.upgrade != nullptr && line.ends_with(c.upgrade);
        });
        EXPECT_EQ(upgrade != log.end(), c.upgrade != nullptr) << c.name;
        // The password must not appear anywhere in the log file.
        EXPECT_FALSE(test::ReadFile(f.dir / "Vorlane.log").find("secret") != std::string::npos)
            << c.name;
    }
}

TEST(Tls, ACertificateThatCannotBeVerifiedFailsThePollWithItsReason)
{
    REQUIRE_TLS_PEERS();
    const TestCertificates certificates;
    // Each row gives a certificate that fails verification, a fragment the desktop report must
    // contain, and the log text expected for that failure.
    const struct
    {
        const char* name;
        std::string certificate;
        const char* reason;
        const char* logged;
    } cases[] = {
        {"another host", certificates.OtherHost(), "The host name did not match",
         "Socket error 0x800B010F"},
        {"expired", certificates.Expired(), "The certificate has expired",
         "Socket error 0x800B0101"},
        {"unknown authority", certificates.Untrusted(), "certificate", "Socket error 0x800B0109"},
    };
    // A new server for each certificate. Both security modes are then tried against it: implicit
    // TLS on the TLS port and STLS on the plain port.
    for (const auto& c : cases) {
        Dovecot server;
        server.EnableTls(c.certificate, TestCertificates::KeyOf(c.certificate));
        server.AddUser("joe", "secret");
        server.Start();
        for (const int security : {kSecurityImplicitTls, kSecuritySTLS}) {
            ControllerFixture f;
            f.Store({SecureRow(security, security == kSecurityImplicitTls ? server.TlsPort()
                                                                          : server.Port())});
            auto& controller = CreateTrusting(f, certificates, server.Port());
            // A failed poll produces exactly one report.
            ASSERT_EQ(f.desktop.messages.size(), 1u) << c.name;
            const auto& report = f.desktop.messages[0];
            EXPECT_NE(report.find("The secure connection could not be established: "),
                      std::string::npos)
                << c.name << "\n"
                << report;
            EXPECT_NE(report.find(c.reason), std::string::npos) << c.name << "\n" << report;
            EXPECT_TRUE(f.Logged(c.logged)) << c.name;
            // After a failed handshake no USER command may be sent.
            EXPECT_FALSE(f.Logged("POP3 OUT: USER joe")) << c.name;
            EXPECT_TRUE(controller.MailServers()[0].Failed) << c.name;
        }
    }
}

TEST(Tls, AReportNeverCarriesTheReasonsOfTheEntryBefore)
{
    REQUIRE_TLS_PEERS();
    const TestCertificates certificates;
    Dovecot server;
    server.EnableTls(certificates.Untrusted(), TestCertificates::KeyOf(certificates.Untrusted()));
    server.AddUser("joe", "secret");
    server.Start();
    ControllerFixture f;
    // An entry with an empty host fails before any connection, so its report has nothing to do
    // with TLS.
    MailboxEntry noHost{"A", "joe", "", 10, "secret"};
    f.Store({noHost, SecureRow(kSecurityImplicitTls, server.TlsPort())}); // "Home" is polled first
    CreateTrusting(f, certificates, server.Port());
    ASSERT_EQ(f.desktop.messages.size(), 2u);
    EXPECT_NE(f.desktop.messages[0].find("The secure connection could not be established"),
              std::string::npos);
    // The second report must match the no-host text exactly. Any TLS reason left over from the
    // first entry would show up appended here.
    EXPECT_EQ(f.desktop.messages[1],
              "Error while communicating with 'A'\r\nThe connection to the mail server could not "
              "be opened.\r\nDetailed error message: no mail server is set for this entry");
}

TEST(Tls, AServerWithoutStlsNeverSeesTheLogin)
{
    // A server that offers no TLS: it refuses STLS. Nothing else may follow on the wire.
    test::ScriptedServer server(
        [](test::ScriptedServer::Connection& connection, const std::string& line) {
            // An empty line marks the connection opening. The server greets it, then rejects every
            // command.
            if (line.empty())
                connection.Send("+OK ready\r\n");
            else
                connection.Send("-ERR Unknown command\r\n");
        });
    ControllerFixture f;
    f.Store({SecureRow(kSecuritySTLS, server.Port(), "127.0.0.1")});
    auto& controller = f.Create(test::UnusedPort());
    // Only STLS reached the server: after the refusal the controller sent nothing else, not even a
    // closing command.
    EXPECT_EQ(server.Received(), std::vector<std::string>{"STLS"});
    EXPECT_EQ(f.desktop.messages,
              std::vector<std::string>{"Error while communicating with 'Home'\r\nThe mail server "
                                       "does not offer a secure connection (STLS).\r\nThe "
                                       "server said: Unknown command"});
    EXPECT_TRUE(controller.MailServers()[0].Failed);

    // Dovecot without TLS says the same in its own words.
    std::string why;
    // Only the second half needs the real server, so the scripted half above still runs when it is
    // missing.
    if (!Dovecot::Available(why))
        GTEST_SKIP() << why;
    Dovecot plain;
    plain.AddUser("joe", "secret");
    plain.Start();
    ControllerFixture g;
    g.Store({SecureRow(kSecuritySTLS, plain.Port())});
    g.Create(test::UnusedPort());
    ASSERT_EQ(g.desktop.messages.size(), 1u);
    EXPECT_NE(g.desktop.messages[0].find("does not offer a secure connection"), std::string::npos);
    EXPECT_FALSE(g.Logged("POP3 OUT: USER joe"));
}

} // namespace
} // namespace vorlane

namespace vorlane {
namespace {

// Reads the fingerprint the controller stored under the "Home" entry. A missing key or value gives
// an empty string, which fails the caller's size check.
std::string StoredFingerprint(test::ControllerFixture& f)
{
    const auto root = f.store.Read();
    const auto* entry = root.OpenKey("SOFTWARE\\Mirvo\\Vorlane\\Home");
    const auto* value = entry != nullptr ? entry->FindValue("CertificateSha256") : nullptr;
    return value != nullptr ? ReadString(*value, "CertificateSha256") : std::string();
}

TEST(Tls, ATrustedCertificateIsPolledAndAnotherOneOnTheSameServerFails)
{
    REQUIRE_TLS_PEERS();
    const TestCertificates certificates;
    // Both servers use one port, so the second one looks like the same mail server showing a
    // changed certificate.
    const int port = test::UnusedPort();
    ControllerFixture f;
    f.Store({SecureRow(kSecuritySTLS, port)});
    {
        // A certificate that no authority the program knows has signed.
        Dovecot server(port);
        // This server lives only inside the block, which frees the port for the second server
        // below.
        server.EnableTls(certificates.Untrusted(),
                         TestCertificates::KeyOf(certificates.Untrusted()));
        server.AddUser("joe", "secret");
        server.AddMessage("joe", "Ann", "Hello");
        server.Start();
        f.desktop.trustCertificates = true; // the user chooses "Trust this certificate"
        auto& controller = f.Create(server.Port());
        // The trust dialog was shown once, with the subject, issuer, validity and fingerprint.
        ASSERT_EQ(f.desktop.certificates.size(), 1u);
        const auto& shown = f.desktop.certificates[0];
        EXPECT_NE(shown.find("Subject: localhost"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Issuer: Vorlane test rogue"), std::string::npos) << shown;
        EXPECT_NE(shown.find("\r\nValid from 20"), std::string::npos) << shown;
        EXPECT_NE(shown.find("SHA-256 fingerprint: "), std::string::npos) << shown;
        const auto fingerprint = StoredFingerprint(f);
        // 64 hex digits: the 32 bytes of a SHA-256 digest at two digits each.
        ASSERT_EQ(fingerprint.size(), 64u);
        // The dialog shows the fingerprint in its display form, not as the raw stored string.
        EXPECT_NE(shown.find(FingerprintForDisplay(fingerprint)), std::string::npos);
        EXPECT_FALSE(f.Logged("POP3 OUT: USER joe")) << "no login before the user trusted it";
        EXPECT_FALSE(controller.MailServers()[0].Failed);

        // Trust is no longer offered, so the next poll has to succeed on the stored fingerprint
        // alone.
        f.desktop.trustCertificates = false;
        controller.ChecknowMenuItemClick(-1);
        EXPECT_EQ(f.desktop.messages.size(), 1u) << f.desktop.messages.back();
        EXPECT_EQ(controller.MailServers()[0].MessageCount, 1);
        EXPECT_TRUE(f.Logged("POP3 OUT: PASS ********"));
        // A restart reads the trusted certificate from the file.
        f.controller.reset();
        f.desktop.messages.clear();
        // The new controller reads the pinned fingerprint back from the store. No report means it
        // was accepted.
        f.Create(server.Port());
        EXPECT_TRUE(f.desktop.messages.empty());
        EXPECT_EQ(f.controller->MailServers()[0].MessageCount, 1);
    }
    // The same server with another certificate, one that even verifies: refused, and said so.
    Dovecot server(port);
    server.EnableTls(certificates.Good(), TestCertificates::KeyOf(certificates.Good()));
    server.AddUser("joe", "secret");
    server.Start();
    f.controller.reset();
    f.desktop.messages.clear();
    // Keeps the log as it is now, so the later search looks only at what this run appends.
    const auto before = test::ReadFile(f.dir / "Vorlane.log");
    // The test authority is trusted here, yet a pinned fingerprint that does not match must still
    // refuse the connection.
    auto& controller = CreateTrusting(f, certificates, server.Port());
    ASSERT_EQ(f.desktop.messages.size(), 1u);
    EXPECT_NE(f.desktop.messages[0].find("presented another certificate than the one you trusted"),
              std::string::npos)
        << f.desktop.messages[0];
    EXPECT_TRUE(controller.MailServers()[0].Failed);
    EXPECT_EQ(test::ReadFile(f.dir / "Vorlane.log").find("POP3 OUT: USER joe", before.size()),
              std::string::npos)
        << "no login to the changed server";
}

TEST(Tls, AFingerprintThatIsNotOneIsIgnoredAndTheCertificateVerifiedAsUsual)
{
    REQUIRE_TLS_PEERS();
    const TestCertificates certificates;
    Dovecot server;
    server.EnableTls(certificates.Good(), TestCertificates::KeyOf(certificates.Good()));
    server.AddUser("joe", "secret");
    server.Start();
    ControllerFixture f;
    auto row = SecureRow(kSecurityImplicitTls, server.TlsPort());
    // A value that is not 64 hex digits counts as no pin. Ordinary verification applies instead,
    // the good certificate passes it, and a log line says so.
    row.CertificateSha256 = "not a fingerprint";
    f.Store({row});
    auto& controller = CreateTrusting(f, certificates, server.Port());
    EXPECT_TRUE(f.desktop.messages.empty());
    EXPECT_FALSE(controller.MailServers()[0].Failed);
    EXPECT_TRUE(f.Logged("Mailserver [Home]: CertificateSha256 is not 64 hex digits and is "
                         "ignored: the certificate is verified as usual"));
}

} // namespace
} // namespace vorlane

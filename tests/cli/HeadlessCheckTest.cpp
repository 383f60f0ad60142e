// `vorlane --check` against a real Dovecot: what it prints and how it exits.
#include "cli/HeadlessCheck.h"

#include "config/SettingsStore.h"
#include "servers/Dovecot.h"
#include "servers/OtherMailProgram.h"
#include "servers/ScriptedServer.h"
#include "support/MailboxEntries.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace vorlane {
namespace {

using test::Dovecot;

// The exit code of one check and everything it wrote to its stream.
struct CheckRun
{
    int code;
    std::string output;
};

TEST(HeadlessCheck, PrintsEveryMailboxAndExitsByWhatItFound)
{
    std::string why;
    // Without a Dovecot on the machine the test is skipped, not failed.
    if (!Dovecot::Available(why))
        GTEST_SKIP() << why;
    Dovecot server;
    server.AddUser("joe", "secret");
    // AddMessage returns the message's size, which the expected output must carry.
    const int size = server.AddMessage("joe", "Ann <ann@example.org>", "Hello");
    server.Start();

    const test::TempDir dir("check");
    RegistryStore store(dir / "registry.reg", SettingsFileOptions());
    Settings settings;
    settings.ConnectionTimeout = 10;
    // Two mailboxes on the same account, one with the right password and one with a wrong one, so
    // the first check has both a success and a failure.
    WriteSettings(store, settings,
                  {{"Home", "joe", "127.0.0.1", 10, "secret"},
                   {"Wrong", "joe", "127.0.0.1", 10, "not the password"}});
    // Each call builds a new HeadlessCheck on the same registry and last-check.reg, so the only
    // memory carried from one run to the next is what those files hold. Passing rows rewrites the
    // mailbox list first. The server's port goes to every check, while the rows name port 10.
    const auto run = [&](bool json, const std::vector<MailboxEntry>* rows = nullptr) {
        if (rows != nullptr)
            WriteSettings(store, settings, *rows);
        std::ostringstream out;
        HeadlessCheck check{store, (dir / "Vorlane.log").string(), dir / "last-check.reg",
                            server.Port()};
        const int code = check.Run(json, out);
        return CheckRun{code, out.str()};
    };

    const auto first = run(true);
    // A failed mailbox makes the exit code 2, even though Home has new mail.
    EXPECT_EQ(first.code, 2) << "a check failed";
    // The JSON record has its keys in alphabetical order: Home with one message of that size, new,
    // and a null error.
    EXPECT_NE(first.output.find("{\"count\":1,\"error\":null,\"name\":\"Home\",\"new\":true,"
                                "\"size\":" +
                                std::to_string(size) + "}"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("\"name\":\"Wrong\",\"new\":false"), std::string::npos)
        << first.output;
    // The wrong password's error text is printed with its mailbox.
    EXPECT_NE(first.output.find("The specified password is incorrect."), std::string::npos)
        << first.output;

    const std::vector<MailboxEntry> home = {{"Home", "joe", "127.0.0.1", 10, "secret"}};
    // With Wrong dropped, the same single message is seen again. The line is name, count, size,
    // "old" and an empty error field, separated by tabs.
    const auto second = run(false, &home);
    EXPECT_EQ(second.code, 0) << "the same mail is not new again";
    EXPECT_EQ(second.output, "Home\t1\t" + std::to_string(size) + "\told\t\n");

    server.AddMessage("joe", "Bob <bob@example.org>", "Lunch?");
    const auto third = run(false);
    // A message no earlier check found makes the exit code 1.
    EXPECT_EQ(third.code, 1) << third.output;
    EXPECT_TRUE(third.output.starts_with("Home\t2\t")) << third.output;
}

// The check judges an IMAP folder as the tray program does: new are the unseen messages no
// earlier check found, not a changed count.
TEST(HeadlessCheck, AnImapFolderIsJudgedByItsUnseenMessages)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    const int size = server.AddMessage("joe", "Ann <ann@example.org>", "One");
    server.AddMessage("joe", "Ann <ann@example.org>", "Two");
    server.Start();

    const test::TempDir dir("check");
    RegistryStore store(dir / "registry.reg", SettingsFileOptions());
    Settings settings;
    settings.ConnectionTimeout = 10;
    WriteSettings(store, settings, {test::ImapEntry("Cloud", server.ImapPort())});
    const auto run = [&] {
        std::ostringstream out;
        // No port is passed here, so the IMAP entry's own port is the one checked.
        HeadlessCheck check{store, (dir / "Vorlane.log").string(), dir / "last-check.reg"};
        const int code = check.Run(false, out);
        return CheckRun{code, out.str()};
    };

    const auto first = run();
    EXPECT_EQ(first.code, 1);
    // Both unseen messages count, and their sizes are summed.
    EXPECT_EQ(first.output, "Cloud\t2\t" + std::to_string(2 * size) + "\tnew\t\n")
        << "the unseen messages' size";
    EXPECT_EQ(run().output, "Cloud\t2\t" + std::to_string(2 * size) + "\told\t\n");

    // One is read elsewhere and one of the same size arrives: count and size stay, but the new
    // one is news.
    ASSERT_EQ(test::ReadElsewhere(server.ImapPort(), "joe", "secret", "One"), 1);
    // After "One" is read elsewhere and another message arrives, the unseen count stays 2 and the
    // size stays the same. Still, one unseen message was never found before, so the result is
    // "new".
    server.AddMessage("joe", "Ann <ann@example.org>", "Two");
    const auto third = run();
    EXPECT_EQ(third.code, 1);
    EXPECT_EQ(third.output, "Cloud\t2\t" + std::to_string(2 * size) + "\tnew\t\n");
}

TEST(HeadlessCheck, AMailboxOverTwoGibibytesIsCountedAsItIs)
{
    // The scripted POP3 server reports 3000000000 octets, above 2147483647, the largest signed
    // 32-bit value.
    test::ScriptedServer server(test::ScriptedServer::Pop3("+OK 2 3000000000"));
    const test::TempDir dir("check");
    RegistryStore store(dir / "registry.reg", SettingsFileOptions());
    Settings settings;
    settings.ConnectionTimeout = 10;
    WriteSettings(store, settings, {{"Big", "joe", "127.0.0.1", 10, "secret"}});
    // The first run reports the size as new. The second reads the stored size back from
    // last-check.reg and must find it equal to the full value to print "old".
    for (const char* expected : {"Big\t2\t3000000000\tnew\t\n", "Big\t2\t3000000000\told\t\n"}) {
        std::ostringstream out;
        HeadlessCheck check{store, (dir / "Vorlane.log").string(), dir / "last-check.reg",
                            server.Port()};
        check.Run(false, out);
        EXPECT_EQ(out.str(), expected) << "kept and read back whole";
    }
}

} // namespace
} // namespace vorlane

// Mail read in another program: an IMAP folder's count follows the server (the watch hears the
// flags change), a POP3 mailbox keeps its count, and the icon stops waving when nothing waits.
#include "app/ControllerFixture.h"
#include "servers/Dovecot.h"
#include "servers/OtherMailProgram.h"
#include "support/MailboxEntries.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::Dovecot;

// Runs one Dovecot user, joe, with three waiting messages for both tests. Members are built in
// declaration order and destroyed in reverse, so the server exists before the controller fixture
// and outlives it.
struct ReadElsewhereFixture
{
    ReadElsewhereFixture()
    {
        server.AddUser("joe", "secret");
        for (const char* subject : {"One", "Two", "Three"})
            server.AddMessage("joe", "Ann <ann@example.org>", subject);
        server.Start();
    }

    // Stores the rows, makes the controller and waits up to 10 s until the IMAP watch on "Cloud"
    // is open, so the tests start only once server-side flag changes can be heard. EXPECT_TRUE
    // rather than ASSERT_TRUE is used because gtest's ASSERT macros only work in functions
    // returning void.
    TProtocolForm& Create(const std::vector<MailboxEntry>& rows)
    {
        f.Store(rows);
        auto& c = f.Create(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
        return c;
    }

    // The tray's latest picture and tip. It needs at least one tray update, which the first poll
    // in Create provides.
    const std::string& Tip() const { return f.desktop.tray.back().tip; }

    Dovecot server;
    ControllerFixture f;
};

TEST(ReadElsewhere, TheCountOfAnImapFolderFollowsTheServerAndTheWavingStopsAtNone)
{
    REQUIRE_DOVECOT();
    ReadElsewhereFixture r;
    // The three messages joe holds are all counted as new.
    auto& c = r.Create({test::ImapEntry("Cloud", r.server.ImapPort())});
    ASSERT_EQ(r.f.desktop.newMail.size(), 1u);
    EXPECT_TRUE(c.Waving());
    EXPECT_EQ(r.Tip(), "You have 3 new mail messages");

    // Marks the message with subject "One" as read from a separate client, which reports how many
    // messages it marked. The count drops from 3 to 2 with no poll by the controller.
    ASSERT_EQ(test::ReadElsewhere(r.server.ImapPort(), "joe", "secret", "One"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Tip() == "You have 2 new mail messages"; }, 5000))
        << "at once: the watch hears the flags change";
    EXPECT_TRUE(c.Waving()) << "mail still waits";
    EXPECT_EQ(r.f.desktop.newMail.size(), 1u) << "nothing new is announced";

    // Without a subject, the remaining two unread messages are marked.
    ASSERT_EQ(test::ReadElsewhere(r.server.ImapPort(), "joe", "secret"), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Tip() == "No new mail"; }, 5000));
    EXPECT_FALSE(c.Waving());
    EXPECT_EQ(r.f.desktop.tray.back().image, 0) << "no waiting mail shown";
    // The entry's own count follows the server down to zero, not just the tip.
    EXPECT_EQ(c.MailServers()[0].MessageCount, 0);
    EXPECT_TRUE(r.f.desktop.messages.empty());
}

TEST(ReadElsewhere, AWavingTheUserStoppedStaysStoppedAndAPop3MailboxKeepsItsCount)
{
    REQUIRE_DOVECOT();
    ReadElsewhereFixture r;
    // The same Dovecot user reached over POP3, so the tip adds both entries: 3 + 3 = 6.
    MailboxEntry pop3{"Home", "joe", "127.0.0.1", 10, "secret"};
    pop3.Port = r.server.Port();
    auto& c = r.Create({test::ImapEntry("Cloud", r.server.ImapPort()), pop3});
    ASSERT_EQ(c.MailServers()[1].MessageCount, 3);
    EXPECT_EQ(r.Tip(), "You have 6 new mail messages");
    // After the user stops the waving, each later drop in the count must leave it stopped.
    c.StopWavingMenuItemClick();

    ASSERT_EQ(test::ReadElsewhere(r.server.ImapPort(), "joe", "secret", "Two"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Tip() == "You have 5 new mail messages"; }, 5000));
    EXPECT_FALSE(c.Waving()) << "reading mail is no reason to wave again";

    ASSERT_EQ(test::ReadElsewhere(r.server.ImapPort(), "joe", "secret"), 2);
    // Waits for the IMAP entry to reach zero before the manual check, so the check sees the final
    // state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.MailServers()[0].MessageCount == 0; }, 5000));
    c.ChecknowMenuItemClick(-1); // the POP3 mailbox is checked again too
    // The IMAP count is 0 and POP3 still reports 3, so the tip shows 0 + 3 = 3.
    EXPECT_EQ(c.MailServers()[1].MessageCount, 3) << "POP3 counts all its mail, read or not";
    EXPECT_EQ(r.Tip(), "You have 3 new mail messages");
}

} // namespace
} // namespace vorlane

// A laptop's day against a real Dovecot behind a relay that plays the link: dropped
// connections, a dead link that closes nothing, and mail that arrives meanwhile.
#include "app/ControllerFixture.h"
#include "servers/DelayingProxy.h"
#include "servers/Dovecot.h"
#include "support/MailboxEntries.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::ControllerFixture;
using test::DelayingProxy;
using test::Dovecot;

// A real Dovecot with the user joe, reached only through a relay that starts with no delay.
struct LinkFixture
{
    LinkFixture()
    {
        server.AddUser("joe", "secret");
        server.Start();
        // The relay is built after the server has started, because it needs the server's IMAP
        // port.
        relay = std::make_unique<DelayingProxy>(server.ImapPort(), 0ms);
    }

    // heartbeat: the IdleHeartbeat value in the file, which no dialog writes (0: none).
    TProtocolForm& Create(int heartbeat = 0)
    {
        // The entry points at the relay's port, so Freeze, Cut and Resume act on the watch's
        // connection.
        f.Store({test::ImapEntry("Cloud", relay->Port())});
        if (heartbeat != 0)
            f.store.Modify([heartbeat](RegistryKey& root) {
                root.OpenKey("SOFTWARE\\Mirvo\\Vorlane")
                    ->SetValue("IdleHeartbeat", IntegerValue(heartbeat));
            });
        auto& c = f.Create(0);
        // Create returns only once the folder is watched, so each test begins with the watch in
        // IDLE.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
        return c;
    }

    // server comes before relay, so the server is constructed first and destroyed after the relay.
    Dovecot server;
    std::unique_ptr<DelayingProxy> relay;
    ControllerFixture f;
};

TEST(Link, MailThatCameWhileTheConnectionWasGoneIsAnnouncedAsSoonAsItIsBack)
{
    REQUIRE_DOVECOT();
    LinkFixture l;
    auto& c = l.Create();
    ASSERT_TRUE(l.f.desktop.newMail.empty());

    // The link dies, mail arrives, and the connection is reset: the server's word of the new
    // message is lost with it.
    l.relay->Freeze();
    l.server.AddMessage("joe", "Ann <ann@example.org>", "While you were away");
    QTest::qWait(300);
    // Cutting after the freeze resets the connection, so the watch takes it as a drop and reopens
    // it at once.
    l.relay->Cut();
    QTest::qWait(300);
    QElapsedTimer back;
    back.start();
    l.relay->Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.f.desktop.newMail.empty(); }, 10000));
    std::printf("announced %lld ms after the link came back\n",
                static_cast<long long>(back.elapsed()));
    EXPECT_EQ(l.f.desktop.newMail[0].text, "A new mail message has arrived at 'Cloud'");
    EXPECT_TRUE(l.f.Logged("IMAP watch [Cloud]: the connection ended; opening it again now."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 5000));
    QTest::qWait(500);
    // Another half second with a single announcement shows that the reconnection reports the mail
    // only once.
    EXPECT_EQ(l.f.desktop.newMail.size(), 1u) << "announced once";
    EXPECT_TRUE(l.f.desktop.messages.empty()) << "a dropped watch is never a window";
}

TEST(Link, ADeadLinkIsNoticedByTheHeartbeatAndItsMailAnnouncedOnceTheLinkIsBack)
{
    REQUIRE_DOVECOT();
    LinkFixture l;
    // A heartbeat of 2 is what the 2 s in the expected log line reflects.
    auto& c = l.Create(2);
    QElapsedTimer dead;
    dead.start();
    l.relay->Freeze(); // nothing closes: only silence tells
    l.server.AddMessage("joe", "Ann <ann@example.org>", "Into the void");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A silent link ends with an unanswered DONE, which counts as a failure rather than a
            // drop, so the usual 5 s pause follows.
            return l.f.Logged("IMAP watch [Cloud]: no answer to DONE within 2 s; the link is taken "
                              "for dead; the connection is closed.");
        },
        15000));
    std::printf("dead link noticed after %lld ms\n", static_cast<long long>(dead.elapsed()));
    EXPECT_FALSE(c.WatchingFolderOf("Cloud"));
    EXPECT_TRUE(l.f.Logged("IMAP watch [Cloud]: the connection ended; trying again in 5 s."));

    QElapsedTimer back;
    back.start();
    l.relay->Resume();
    // The 15 s wait covers the 5 s pause before the new connection reports the mail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.f.desktop.newMail.empty(); }, 15000));
    std::printf("announced %lld ms after the link came back\n",
                static_cast<long long>(back.elapsed()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 5000));
    EXPECT_EQ(l.f.desktop.newMail.size(), 1u);
    EXPECT_TRUE(l.f.desktop.messages.empty());
}

} // namespace
} // namespace vorlane

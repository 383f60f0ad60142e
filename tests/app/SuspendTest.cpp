// Suspend, resume and network changes, told by python3-dbusmock's logind and NetworkManager on a
// private system bus, with a real Dovecot behind the entries.
#include "app/ControllerFixture.h"
#include "servers/Dovecot.h"
#include "servers/LogindMock.h"
#include "servers/NetworkManagerMock.h"
#include "support/MailboxEntries.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::Dovecot;
using test::LogindMock;
using test::NetworkManagerMock;
using test::PrivateBus;

// NetworkManager's global state numbers as its D-Bus API defines them, passed to the mock's
// SetState.
constexpr std::uint32_t kDisconnected = 20;
constexpr std::uint32_t kAsleep = 10;
constexpr std::uint32_t kConnected = 70;

// Dovecot with an IMAP and a POP3 entry of one user, and logind and NetworkManager on a bus that
// stands in for the system bus while the controller is made.
class SuspendTest : public testing::Test
{
protected:
    // Skips when the mock services or Dovecot cannot run. It then starts the private bus, both
    // mock services and the server, and points the system bus address at the private bus so the
    // controller made later uses it.
    void SetUp() override
    {
        std::string why;
        if (!NetworkManagerMock::Available(why) || !Dovecot::Available(why))
            GTEST_SKIP() << why;
        bus_ = std::make_unique<PrivateBus>();
        ASSERT_FALSE(bus_->Address().isEmpty());
        logind_ = std::make_unique<LogindMock>(bus_->Address());
        network_ = std::make_unique<NetworkManagerMock>(bus_->Address());
        ASSERT_TRUE(logind_->Running() && network_->Running());
        server_.AddUser("joe", "secret");
        server_.Start();
        saved_ = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->Address().toLocal8Bit().constData(), 1);
    }

    void TearDown() override
    {
        // Ends the controller before the bus address is restored and before the mocks and server
        // are destroyed.
        f_.controller.reset();
        // The variable is set back only when it held a value before SetUp.
        if (!saved_.empty())
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", saved_.c_str(), 1);
    }

    // Both entries use the same Dovecot user, one over IMAP and one over POP3. Returning only
    // after the IMAP watch is open gives each test a settled start.
    TProtocolForm& Create()
    {
        const auto imap = test::ImapEntry("Cloud", server_.ImapPort());
        MailboxEntry pop3{"Home", "joe", "127.0.0.1", 10, "secret"};
        pop3.Port = server_.Port();
        f_.Store({imap, pop3});
        auto& c = f_.Create(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
        return c;
    }

    // How often an entry was polled so far.
    long Polls() const
    {
        const auto lines = f_.Log();
        return std::count(lines.begin(), lines.end(), "Checking 127.0.0.1 for new mail.");
    }

    // The delay inhibitor the controller takes from logind is listed under the name "Vorlane".
    bool Locked() { return logind_->Inhibitors().contains(QStringLiteral("Vorlane")); }

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<LogindMock> logind_;
    std::unique_ptr<NetworkManagerMock> network_;
    Dovecot server_;
    ControllerFixture f_;
    std::string saved_;
};

TEST_F(SuspendTest, TheWatchesCloseBeforeASuspendAndEveryEntryIsCheckedOnceAfterTheResume)
{
    auto& c = Create();
    // The lock must be held before the sleep signal, or the controller could not delay the suspend
    // to close its watch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Locked(); }, 5000)) << "a delay lock is held";
    const auto polls = Polls();

    // Announces the coming sleep. The controller must close the IMAP watch and then let the lock
    // go.
    logind_->PrepareForSleep(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Locked(); }, 5000))
        << "the lock goes once the watches are closed";
    EXPECT_FALSE(c.WatchingFolderOf("Cloud"));
    EXPECT_TRUE(f_.Logged("IMAP OUT: DONE")) << "closed cleanly";
    network_->SetState(kAsleep); // NetworkManager sleeps too

    server_.AddMessage("joe", "Ann <ann@example.org>", "While the lid was shut");
    // Resume comes while NetworkManager still reports sleep, so checks must wait for the network.
    logind_->PrepareForSleep(false);
    QTest::qWait(500);
    EXPECT_EQ(Polls(), polls) << "nothing is checked before the network is up";
    EXPECT_EQ(f_.desktop.tray.back().tip, TrayStatus::kWaitingForNetworkTip);

    QElapsedTimer clock;
    clock.start();
    network_->SetState(kConnected);
    // The message added while asleep opens the second new-mail window once the network is
    // connected. The printed delay is only for the log.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f_.desktop.newMail.size() >= 2; }, 10000));
    std::printf("first check %lld ms after the network came up\n",
                static_cast<long long>(clock.elapsed()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 5000));
    QTest::qWait(1000);
    // After an extra second, exactly one check per entry (polls + 2) shows that the resume and the
    // network change did not each start a pass.
    EXPECT_EQ(Polls(), polls + 2) << "one pass over both entries, not a storm";
    EXPECT_TRUE(f_.desktop.messages.empty());
    // The delay lock is taken again for the next suspend.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Locked(); }, 5000)) << "the lock is taken again";
}

TEST_F(SuspendTest, WhileTheNetworkIsDownNothingFailsInAWindowAndWorkResumesByItself)
{
    auto& c = Create();
    const auto polls = Polls();
    // Disconnecting the network closes the IMAP watch and shows the waiting-for-network tip.
    network_->SetState(kDisconnected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.WatchingFolderOf("Cloud"); }, 5000));
    EXPECT_EQ(f_.desktop.tray.back().tip, TrayStatus::kWaitingForNetworkTip);
    // Neither the timer nor the menu command may poll while the network is down, and no error
    // window appears.
    c.IntervalTimerTimer();
    c.ChecknowMenuItemClick(-1);
    EXPECT_EQ(Polls(), polls);
    EXPECT_TRUE(f_.desktop.messages.empty());

    server_.AddMessage("joe", "Bob <bob@example.org>", "Offline");
    network_->SetState(kConnected);
    // Reconnecting starts a check by itself, and the new message opens a second window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f_.desktop.newMail.size() >= 2; }, 10000));
    EXPECT_NE(f_.desktop.tray.back().tip, TrayStatus::kWaitingForNetworkTip);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 5000));
}

TEST_F(SuspendTest, AnotherPrimaryConnectionOpensTheWatchesAgainAndChecksOnce)
{
    // A primary connection set before the controller is made, so the later change is a switch
    // rather than the first connection.
    network_->SetPrimaryConnection(QStringLiteral("/org/freedesktop/NetworkManager/Active/1"));
    auto& c = Create();
    const auto polls = Polls();
    const auto idles = [&] {
        const auto lines = f_.Log();
        return std::count(lines.begin(), lines.end(),
                          "IMAP watch [Cloud]: waiting for news of INBOX.");
    };
    const auto before = idles();
    // A different primary connection means a new route, so the watch is opened again.
    network_->SetPrimaryConnection(QStringLiteral("/org/freedesktop/NetworkManager/Active/2"));
    // One more "waiting for news" line marks the reopened IDLE, and two more polls mark one pass
    // over both entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idles() == before + 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Polls() == polls + 2; }, 5000));
    EXPECT_TRUE(c.WatchingFolderOf("Cloud"));
}

} // namespace
} // namespace vorlane

// Polls that build on the ones before: headers fetched once and kept across restarts and
// failures, "Announce only messages not seen before", against Dovecot and scripted servers.
#include "app/ControllerFixture.h"
#include "servers/DelayingProxy.h"
#include "servers/Dovecot.h"
#include "servers/ScriptedServer.h"
#include "ui/HeaderLines.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::DelayingProxy;
using test::Dovecot;
using test::ScriptedServer;
using Commands = std::vector<std::string>;

// Settings with header display on, so each poll also fetches every new message's header lines with
// TOP n 0.
Settings HeadersOn()
{
    auto settings = ControllerFixture::LoggingSettings();
    settings.DisplayHeaders = true;
    return settings;
}

// A POP3 entry for joe on the local host with an interval of 10. The port is supplied when the
// fixture creates the controller.
MailboxEntry Home()
{
    return {"Home", "joe", "127.0.0.1", 10, "secret"};
}

// Turns a header list into "number: subject" strings in the list's own order, so tests compare
// both order and content. For example, the pair ("2", message with Subject "Two") gives "2: Two".
std::vector<std::string> Subjects(const MailMessageList& headers)
{
    std::vector<std::string> subjects;
    for (const auto& [number, message] : headers)
        subjects.push_back(number + ": " + message.Subject);
    return subjects;
}

TEST(RepeatPoll, OnlyNewMessagesHeadersAreFetchedAlsoAfterARestart)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    for (const char* subject : {"One", "Two", "Three"})
        server.AddMessage("joe", "Ann <ann@example.org>", subject);
    server.Start();
    // A proxy with no delay, placed between controller and server only to record the commands
    // sent. Each Take below is expected to hold just the poll since the previous Take.
    DelayingProxy wire(server.Port(), std::chrono::milliseconds(0));

    ControllerFixture f;
    f.Store({Home()}, HeadersOn());
    auto* c = &f.Create(wire.Port());
    // The first poll fetches headers for all three messages.
    EXPECT_EQ(wire.Take().commands, (Commands{"CAPA", "USER joe", "PASS secret", "STAT", "UIDL",
                                              "TOP 1 0", "TOP 2 0", "TOP 3 0", "QUIT"}));

    server.AddMessage("joe", "Bob <bob@example.org>", "Four");
    // A fourth message arrives. Its header is the only one fetched, because UIDL lets the
    // controller match the first three to headers it already holds.
    c->ChecknowMenuItemClick(-1);
    EXPECT_EQ(wire.Take().commands,
              (Commands{"CAPA", "USER joe", "PASS secret", "STAT", "UIDL", "TOP 4 0", "QUIT"}));
    ASSERT_EQ(f.desktop.newMail.size(), 2u);
    const auto& window = f.desktop.newMail.back();
    EXPECT_EQ(window.text, "4 new mail messages have arrived at 'Home'");
    // Four announced, while only one header was fetched on this poll.
    EXPECT_EQ(Subjects(window.headers),
              (std::vector<std::string>{"1: One", "2: Two", "3: Three", "4: Four"}))
        << "every waiting message, in the server's order: the window opens on the newest";
    // Each list element pairs the message number with the header data, so index 3 is the fourth
    // message.
    EXPECT_EQ(window.headers[3].second.From, "Bob <bob@example.org>");

    // The header cache outlives the controller, so the restarted program needs no TOP at all.
    f.controller.reset(); // the program ends and starts again
    c = &f.Create(wire.Port());
    EXPECT_EQ(wire.Take().commands,
              (Commands{"CAPA", "USER joe", "PASS secret", "STAT", "UIDL", "QUIT"}));
    // After the restart the four waiting messages are announced again, with all headers taken from
    // the cache.
    ASSERT_EQ(f.desktop.newMail.size(), 3u);
    EXPECT_EQ(Subjects(f.desktop.newMail.back().headers),
              (std::vector<std::string>{"1: One", "2: Two", "3: Three", "4: Four"}));
}

TEST(RepeatPoll, AnnouncesOnlyMessagesNotSeenBeforeAlsoAfterARestart)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    server.AddMessage("joe", "Ann", "One");
    server.AddMessage("joe", "Ann", "Two");
    server.Start();

    ControllerFixture f;
    auto settings = ControllerFixture::LoggingSettings();
    // Only ids never announced before trigger a window. The ids are remembered across restarts
    // too.
    settings.AnnounceUnseenOnly = true;
    f.Store({Home()}, settings);
    f.Create(server.Port());
    ASSERT_EQ(f.desktop.newMail.size(), 1u) << "nothing was seen before the first poll";
    EXPECT_EQ(f.desktop.newMail[0].text, "2 new mail messages have arrived at 'Home'");
    EXPECT_TRUE(f.Logged("POP3 OUT: UIDL"));
    // DisplayHeaders is off here, so UIDL is sent only to learn the ids.
    EXPECT_FALSE(f.Logged("POP3 OUT: TOP 1 0")) << "the listing alone, without headers";

    f.controller.reset();
    auto* c = &f.Create(server.Port());
    // The restart finds the same two ids and opens no window.
    EXPECT_EQ(f.desktop.newMail.size(), 1u) << "the same two messages, seen before the restart";

    server.AddMessage("joe", "Bob", "Three");
    c->ChecknowMenuItemClick(-1);
    ASSERT_EQ(f.desktop.newMail.size(), 2u);
    // Only "Three" is unseen, so the text speaks of a single message.
    EXPECT_EQ(f.desktop.newMail[1].text, "A new mail message has arrived at 'Home'");
    EXPECT_EQ(f.desktop.tray.back(),
              (test::RecordingDesktop::Tray{2, "You have 3 new mail messages"}))
        << "the tray still counts every waiting message";

    // Nothing new since the last poll, so no third window.
    c->ChecknowMenuItemClick(-1);
    EXPECT_EQ(f.desktop.newMail.size(), 2u);
}

TEST(RepeatPoll, EncodedSendersAndSubjectsAreShownDecoded)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    // Each row pairs a raw From and Subject as stored on the server with the text the window must
    // show. The second subject is folded over a line break and must come out as one line, and the
    // last row's words that cannot be decoded are shown exactly as they came.
    const struct
    {
        const char* from;
        const char* subject;
        const char* shownFrom;
        const char* shownSubject;
    } messages[] = {
        {"=?UTF-8?Q?Bj=C3=B6rn?= <bjorn@example.org>", "=?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=",
         "Bj\u00F6rn <bjorn@example.org>", "Gr\u00FC\u00DFe aus K\u00F6ln"},
        {"=?KOI8-R?B?8NLJ18XU?= <ivan@example.org>",
         "=?ISO-8859-15?Q?Preis_=A4_10,?=\r\n =?ISO-8859-15?Q?_gefaltet?=",
         "\u041F\u0440\u0438\u0432\u0435\u0442 <ivan@example.org>", "Preis \u20AC 10, gefaltet"},
        {"=?windows-1252?Q?=93Quotes=94?= <q@example.org>", "Caf\xE9 cr\xE8me",
         "\u201CQuotes\u201D <q@example.org>", "Caf\u00E9 cr\u00E8me"},
        {"=?UTF-8?B?broken!?= <b@example.org>",
         "=?x-unknown?Q?abc?=", "=?UTF-8?B?broken!?= <b@example.org>", "=?x-unknown?Q?abc?="},
    };
    for (const auto& m : messages)
        server.AddMessage("joe", m.from, m.subject);
    server.Start();

    ControllerFixture f;
    f.Store({Home()}, HeadersOn());
    f.Create(server.Port());
    ASSERT_EQ(f.desktop.newMail.size(), 1u);
    const auto& headers = f.desktop.newMail[0].headers;
    ASSERT_EQ(headers.size(), std::size(messages));
    for (std::size_t i = 0; i < std::size(messages); ++i) {
        // Compares the window's two header lines for message i. The row index is streamed so that
        // a failure names the row.
        EXPECT_EQ(HeaderLinesAt(&headers, static_cast<int>(i)),
                  (HeaderLines{std::string("From: ") + messages[i].shownFrom,
                               std::string("Subject: ") + messages[i].shownSubject}))
            << i;
    }
    // Decoding applies to what is shown; the log line keeps the bytes the server sent.
    EXPECT_TRUE(f.Logged("POP3 IN : Subject: Caf\xE9 cr\xE8me")) << "the log keeps the raw line";
}

TEST(RepeatPoll, HeadersFetchedBeforeAFailureAreNotFetchedAgain)
{
    std::vector<ScriptedServer::Message> mailbox;
    for (int i = 1; i <= 4; ++i)
        mailbox.push_back({"id" + std::to_string(i), "Ann", "S" + std::to_string(i)});
    // Captured by reference in the script below, so the test can mend the link between polls.
    bool breakAtThree = true;
    const auto mailboxScript = ScriptedServer::Pop3Mailbox(mailbox, false);
    // Behaves like the normal mailbox except that it drops the connection on the third header
    // request. By then the headers of messages 1 and 2 have been received.
    ScriptedServer server([&](ScriptedServer::Connection& c, const std::string& line) {
        if (breakAtThree && line == "TOP 3 0")
            c.Close(); // the link breaks half-way through the first poll
        else
            mailboxScript(c, line);
    });
    ControllerFixture f;
    f.Store({Home()}, HeadersOn());
    auto& c = f.Create(server.Port());
    ASSERT_EQ(f.desktop.messages.size(), 1u);
    EXPECT_EQ(f.desktop.messages[0], "Error while communicating with 'Home'\r\nThe mail server "
                                     "closed the connection while waiting for the mail headers.");

    breakAtThree = false;
    // The count of commands received so far, so only the second poll's commands are compared.
    const auto before = server.Received().size();
    c.ChecknowMenuItemClick(-1);
    // Only messages 3 and 4 are asked for, since the headers fetched before the break were kept.
    EXPECT_EQ(
        Commands(server.Received().begin() + static_cast<long>(before), server.Received().end()),
        (Commands{"CAPA", "USER joe", "PASS secret", "STAT", "UIDL", "TOP 3 0", "TOP 4 0", "QUIT"}))
        << "one at a time: the server does not announce PIPELINING";
    ASSERT_EQ(f.desktop.newMail.size(), 1u);
    EXPECT_EQ(Subjects(f.desktop.newMail[0].headers),
              (std::vector<std::string>{"1: S1", "2: S2", "3: S3", "4: S4"}));
}

TEST(RepeatPoll, TheCacheGoesWhenTheEntrysHostOrUserChanges)
{
    std::vector<ScriptedServer::Message> mailbox = {{"id1", "Ann", "S1"}};
    ScriptedServer server(ScriptedServer::Pop3Mailbox(mailbox));
    ControllerFixture f;
    f.Store({Home()}, HeadersOn());
    auto& c = f.Create(server.Port());
    // Counts the entries in the header cache folder. The first poll leaves one file for this
    // mailbox.
    const auto files = [&] {
        return std::distance(std::filesystem::directory_iterator(f.CacheFolder()), {});
    };
    ASSERT_EQ(files(), 1);

    // RecordingDesktop runs onSettings and then closes the dialog, after which the controller
    // works with the newly stored entry.
    f.desktop.onSettings = [&] {
        f.Store({{"Home", "joe", "127.0.0.1", 5, "secret"}}, HeadersOn());
    };
    c.SettingsMenuItemClick();
    // Only the interval changed (10 to 5); host and user are the same, so the cached headers stay.
    EXPECT_EQ(files(), 1) << "another interval is the same mailbox";

    f.desktop.onSettings = [&] {
        f.Store({{"Home", "ann", "127.0.0.1", 5, "secret"}}, HeadersOn());
    };
    c.SettingsMenuItemClick();
    // A different user name drops the cached file.
    EXPECT_EQ(files(), 0) << "another user is another mailbox";
}

TEST(RepeatPoll, WithoutUniqueIdsUnseenOnlyKeepsTheCountAndSizeRule)
{
    // The server answers STAT with two messages totalling 300 bytes and offers no unique ids.
    // Unseen-only then falls back to comparing count and size.
    ScriptedServer server(ScriptedServer::Pop3("+OK 2 300"));
    ControllerFixture f;
    auto settings = ControllerFixture::LoggingSettings();
    settings.AnnounceUnseenOnly = true;
    f.Store({Home()}, settings);
    auto& c = f.Create(server.Port());
    ASSERT_EQ(f.desktop.newMail.size(), 1u);
    EXPECT_EQ(f.desktop.newMail[0].text, "2 new mail messages have arrived at 'Home'");
    // The poll starts by asking for the server's capabilities.
    EXPECT_EQ(server.Received().front(), "CAPA");
    c.ChecknowMenuItemClick(-1);
    // Count and size are unchanged (2 and 300), so nothing is announced again.
    EXPECT_EQ(f.desktop.newMail.size(), 1u);
}

} // namespace
} // namespace vorlane

// The dialogue as one connection that stays: commands on their way together, SEARCHRES and
// checks from IDLE. Servers that answer pipelined commands badly are among the refusals in
// ImapDialogueTest.
#include "mail/TransportRecorder.h"
#include "mail/imap/ImapDialogue.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using Recorder = test::TransportRecorder<ImapTransport>;

// A password-login dialogue with optional IDLE and other folders; when news is given, both change
// callbacks record into it so tests can see what was reported and when.
struct Session
{
    explicit Session(bool idle, std::vector<std::string>* news = nullptr,
                     std::vector<std::string> otherFolders = {})
    {
        ImapOptions options;
        options.idle = idle;
        options.otherFolders = std::move(otherFolders);
        // Without header fetching, the only FETCH after the search is for the sizes, which keeps
        // the expected commands short.
        options.fetchHeaders = false;
        if (news != nullptr) {
            // The test below expects "EXISTS 12" here, the name of the untagged response and its
            // number.
            options.mailboxChanged = [news](const std::string& name, std::uint32_t number) {
                news->push_back(name + " " + std::to_string(number));
            };
            options.messagesChanged = [news] { news->push_back("changed"); };
        }
        // A password rather than a token: the dialogue logs in with a plain LOGIN command.
        dialogue.Start("joe", "s3cret", "INBOX", messages, options);
        dialogue.MailState = ImapStep::Connected;
    }
    // What went out since the last call.
    std::string Sent() { return std::exchange(transport.sent, {}).substr(0); }
    void Receive(std::string_view bytes) { dialogue.SplitReceived(bytes); }

    Recorder transport;
    MailMessageList messages;
    // Log lines are dropped; these tests look only at the wire.
    ImapDialogue dialogue{transport, [](const std::string&) {}};
};

// IDLE but neither SEARCHRES nor ENABLE, so neither the saved search nor QRESYNC comes into play.
const std::string kGreeting = "* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n";
// Answers a1 LOGIN and a2 EXAMINE in one piece; the tests that use it rely on login and folder
// taking these two tags.
const std::string kOpened = "a1 OK Logged in\r\n* 9 EXISTS\r\n* OK [UIDVALIDITY 5] ok\r\n"
                            "a2 OK [READ-ONLY] done\r\n";

TEST(ImapSession, ThreeRoundTripsAPollAndTheSizesWithTheSearchWhereTheResultIsSaved)
{
    Session plain(false);
    plain.Receive(kGreeting);
    // Login, folder and search go out together before any answer arrives.
    EXPECT_EQ(plain.Sent(), "a1 LOGIN joe s3cret\r\na2 EXAMINE INBOX\r\na3 UID SEARCH UNSEEN\r\n");
    plain.Receive(kOpened + "* SEARCH 2 7\r\na3 OK\r\n");
    // Without IDLE the LOGOUT goes out with the size fetch, since nothing else will follow.
    EXPECT_EQ(plain.Sent(), "a4 UID FETCH 2,7 (RFC822.SIZE)\r\na5 LOGOUT\r\n");
    plain.Receive("* 1 FETCH (UID 2 RFC822.SIZE 100)\r\n* 2 FETCH (UID 7 RFC822.SIZE 20)\r\n"
                  "a4 OK\r\n* BYE\r\na5 OK\r\n");
    EXPECT_TRUE(plain.dialogue.Findings().succeeded);
    // Worked number: UID 2 at 100 bytes plus UID 7 at 20 bytes gives 120.
    EXPECT_EQ(plain.dialogue.UnseenSize, 120);

    Session saved(false);
    saved.Receive("* OK [CAPABILITY IMAP4rev1 IDLE SEARCHRES] ready\r\n");
    EXPECT_EQ(saved.Sent(),
              "a1 LOGIN joe s3cret\r\na2 EXAMINE INBOX\r\n"
              "a3 UID SEARCH RETURN (SAVE) UNSEEN\r\na4 UID FETCH $ (UID RFC822.SIZE)\r\n");
    // The second FETCH lists the size before the UID, so the items must be read by name, not by
    // position.
    saved.Receive(kOpened + "a3 OK\r\n* 1 FETCH (UID 2 RFC822.SIZE 100)\r\n"
                            "* 2 FETCH (RFC822.SIZE 20 UID 7)\r\na4 OK\r\n");
    EXPECT_EQ(saved.Sent(), "a5 LOGOUT\r\n") << "nothing more to fetch";
    saved.Receive("a5 OK\r\n");
    EXPECT_TRUE(saved.dialogue.Findings().succeeded);
    // No SEARCH response comes with a saved search; the unseen UIDs are gathered from the FETCH
    // answers.
    EXPECT_EQ(saved.dialogue.UnseenUids, (std::vector<std::uint32_t>{2, 7}));
    EXPECT_EQ(saved.dialogue.UnseenSize, 120);

    // SEARCHRES announced only in the login's answer (as Dovecot does): the search went out
    // plain, so the sizes are still fetched.
    Session late(false);
    late.Receive(kGreeting);
    // The login, EXAMINE and plain search sent on the greeting are discarded here; only what
    // follows matters.
    late.Sent();
    late.Receive("a1 OK [CAPABILITY IMAP4rev1 IDLE SEARCHRES] in\r\na2 OK done\r\n"
                 "* SEARCH 2\r\na3 OK\r\n");
    EXPECT_EQ(late.Sent(), "a4 UID FETCH 2 (RFC822.SIZE)\r\na5 LOGOUT\r\n");
}

TEST(ImapSession, ACheckFromIdleSendsDoneWithItsSearchAndIdlesAgain)
{
    std::vector<std::string> news;
    Session s(true, &news);
    s.Receive(kGreeting + kOpened + "* SEARCH\r\na3 OK\r\n");
    // With IDLE the dialogue idles once the opening check is done; ChecksDone counts that opening
    // as the first check.
    EXPECT_TRUE(s.Sent().ends_with("a4 IDLE\r\n"));
    EXPECT_EQ(s.dialogue.ChecksDone(), 1);
    s.dialogue.Check(false, nullptr, s.messages); // before IDLE is accepted: DONE waits
    EXPECT_EQ(s.Sent(), "");
    s.Receive("+ idling\r\n");
    // DONE and the NOOP go out together once the server has accepted IDLE.
    EXPECT_EQ(s.Sent(), "DONE\r\na5 NOOP\r\n");
    s.dialogue.Check(false, nullptr, s.messages); // its search is not answered: the same check
    s.Receive("* 10 EXISTS\r\na4 OK IDLE done\r\n* 11 EXISTS\r\na5 OK\r\n");
    // The search waits for both a4 and a5 to be answered, so EXISTS responses that arrive on the
    // way are covered by it.
    EXPECT_EQ(s.Sent(), "a6 UID SEARCH UNSEEN\r\n")
        << "searched once the NOOP brought in what the server had not told yet";
    EXPECT_TRUE(news.empty()) << "what comes before the search's answer, the search finds";
    s.Receive("* SEARCH 8\r\na6 OK\r\n");
    // The size fetch and the next IDLE go out together.
    EXPECT_EQ(s.Sent(), "a7 UID FETCH 8 (RFC822.SIZE)\r\na8 IDLE\r\n");
    s.Receive("* 12 EXISTS\r\n* 10 FETCH (UID 8 RFC822.SIZE 42)\r\na7 OK\r\n");
    EXPECT_EQ(news, std::vector<std::string>{"EXISTS 12"}) << "what comes after it is news";
    // Worked count: the opening, then the check asked for at 291 and again at 295, which were
    // merged, gives 2.
    EXPECT_EQ(s.dialogue.ChecksDone(), 2);
    EXPECT_EQ(s.dialogue.UnseenSize, 42);
    EXPECT_TRUE(s.dialogue.Findings().succeeded);
    s.Receive("+ idling\r\n* 10 FETCH (FLAGS (\\Seen))\r\n");
    EXPECT_TRUE(s.dialogue.Idling());
    // A FLAGS change during IDLE is reported through messagesChanged, not mailboxChanged.
    EXPECT_EQ(news.back(), "changed") << "mail read elsewhere";

    s.dialogue.Heartbeat();
    EXPECT_EQ(s.Sent(), "DONE\r\n");
    // Until a8's OK arrives, the dialogue is waiting on the DONE it sent.
    EXPECT_TRUE(s.dialogue.AwaitingDoneAnswer());
    s.Receive("a8 OK\r\n");
    EXPECT_EQ(s.Sent(), "a9 IDLE\r\n") << "a heartbeat idles again";
    s.Receive("+ idling\r\n");
    s.dialogue.Check(false, nullptr, s.messages);
    // Done while a check runs does not cut it short: the check's search still goes out, and LOGOUT
    // replaces the next IDLE.
    s.dialogue.Done(); // a renewal during the check: LOGOUT follows the check
    s.Receive("a9 OK\r\na10 OK\r\n");
    // DONE and a10 NOOP went out at the Check; the search followed the OKs to a9 and a10.
    EXPECT_EQ(s.Sent(), "DONE\r\na10 NOOP\r\na11 UID SEARCH UNSEEN\r\n");
    s.Receive("* SEARCH\r\na11 OK\r\n");
    EXPECT_EQ(s.Sent(), "a12 LOGOUT\r\n");
    EXPECT_EQ(s.dialogue.ChecksDone(), 3);
    s.Receive("* BYE\r\na12 OK\r\n");
    // Finished only after both the BYE and the tagged OK to LOGOUT.
    EXPECT_EQ(s.dialogue.MailState, ImapStep::Finished);
    EXPECT_FALSE(s.dialogue.MailFailed);
}

// Announces ENABLE but not QRESYNC; the dialogue still sends ENABLE QRESYNC once it sees ENABLE.
const std::string kQresyncGreeting = "* OK [CAPABILITY IMAP4rev1 IDLE ENABLE] ready\r\n";

TEST(ImapSession, WithQresyncARepeatCheckAsksOnlyForTheChanges)
{
    Session s(true);
    s.Receive(kQresyncGreeting);
    // ENABLE sits between LOGIN and EXAMINE, so QRESYNC is on before the folder opens.
    EXPECT_EQ(s.Sent(), "a1 LOGIN joe s3cret\r\na2 ENABLE QRESYNC\r\na3 EXAMINE INBOX\r\n"
                        "a4 UID SEARCH UNSEEN\r\n");
    s.Receive("a1 OK in\r\n* ENABLED QRESYNC\r\na2 OK\r\n* 9 EXISTS\r\n"
              "* OK [UIDVALIDITY 5] ok\r\n* OK [HIGHESTMODSEQ 100] ok\r\na3 OK\r\n"
              "* SEARCH 3 5 7 9\r\na4 OK\r\n");
    EXPECT_EQ(s.Sent(), "a5 UID FETCH 3,5,7,9 (RFC822.SIZE)\r\na6 IDLE\r\n");
    s.Receive("* 1 FETCH (UID 3 RFC822.SIZE 10 MODSEQ (90))\r\n* 2 FETCH (UID 5 RFC822.SIZE 20)\r\n"
              "* 3 FETCH (UID 7 RFC822.SIZE 30)\r\n* 4 FETCH (UID 9 RFC822.SIZE 40)\r\na5 OK\r\n"
              "+ idling\r\n");
    ASSERT_TRUE(s.dialogue.FolderState());
    // The mod-sequence kept is the EXAMINE's HIGHESTMODSEQ (100), not the 90 in the FETCH answer.
    EXPECT_EQ(s.dialogue.FolderState()->modSeq, 100u);

    s.dialogue.Check(false, nullptr, s.messages);
    s.Receive("a6 OK\r\na7 OK\r\n");
    EXPECT_EQ(s.Sent(),
              "DONE\r\na7 NOOP\r\na8 UID FETCH 1:* (UID FLAGS) (CHANGEDSINCE 100 VANISHED)\r\n");
    // 3 read elsewhere, 5 and 7 gone (in a range wider than what was known), 11 new, 12 new
    // but read already.
    s.Receive("* VANISHED (EARLIER) 4:8\r\n* 1 FETCH (UID 3 FLAGS (\\Seen) MODSEQ (101))\r\n"
              "* 5 FETCH (UID 11 FLAGS () MODSEQ (104))\r\n"
              "* 6 FETCH (UID 12 FLAGS (\\Seen \\Answered) MODSEQ (103))\r\na8 OK\r\n");
    // 11 is new and unseen, so its size is needed; 12 is already read and is left out; 3 turned
    // read.
    EXPECT_EQ(s.Sent(), "a9 UID FETCH 11 (RFC822.SIZE)\r\na10 IDLE\r\n")
        << "only the new message's size";
    s.Receive("* 5 FETCH (UID 11 RFC822.SIZE 5 MODSEQ (104))\r\na9 OK\r\n");
    // Worked numbers: of 3, 5, 7, 9 (sizes 10, 20, 30, 40), 3 was read and 5 and 7 vanished,
    // leaving 9 (40); adding 11 (5) gives 45.
    EXPECT_EQ(s.dialogue.UnseenUids, (std::vector<std::uint32_t>{9, 11}));
    EXPECT_EQ(s.dialogue.UnseenSize, 45);
    // The highest MODSEQ among the changes (101, 104, 103) becomes the folder's new mod-sequence.
    EXPECT_EQ(s.dialogue.FolderState()->modSeq, 104u);
}

TEST(ImapSession, AResumedCheckFallsBackToASearchWhereTheChangesCannotBeHad)
{
    // UIDVALIDITY 5, mod-sequence 100 and two known unseen UIDs, 3 and 7, each with a number
    // beside it.
    ImapFolderState known{5, 100, {{3, 10}, {7, 30}}};
    const auto resumed = [&](const std::string& greeting) {
        auto s = std::make_unique<Session>(false);
        // ResumeFrom is called before the greeting so that the EXAMINE can carry the known state.
        s->dialogue.ResumeFrom(known);
        s->Receive(greeting);
        return s;
    };

    // The changes come with the folder: no search.
    auto s = resumed(kQresyncGreeting);
    EXPECT_EQ(s->Sent(), "a1 LOGIN joe s3cret\r\na2 ENABLE QRESYNC\r\n"
                         "a3 EXAMINE INBOX (QRESYNC (5 100))\r\n");
    s->Receive("a1 OK\r\n* ENABLED QRESYNC\r\na2 OK\r\n* OK [UIDVALIDITY 5] ok\r\n"
               "* OK [HIGHESTMODSEQ 120] ok\r\n* VANISHED (EARLIER) 3\r\na3 OK\r\n");
    EXPECT_EQ(s->Sent(), "a4 LOGOUT\r\n");
    s->Receive("a4 OK\r\n");
    // VANISHED 3 removes 3 from the known UIDs, leaving 7.
    EXPECT_EQ(s->dialogue.UnseenUids, (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(s->dialogue.FolderState()->modSeq, 120u);

    // Another UIDVALIDITY: the folder is searched anew.
    s = resumed(kQresyncGreeting);
    s->Sent();
    s->Receive("a1 OK\r\n* ENABLED QRESYNC\r\na2 OK\r\n* OK [UIDVALIDITY 6] ok\r\n"
               "* OK [HIGHESTMODSEQ 7] ok\r\na3 OK\r\n");
    // The known state belongs to UIDVALIDITY 5, so with 6 it is dropped and the folder is
    // searched.
    EXPECT_EQ(s->Sent(), "a4 UID SEARCH UNSEEN\r\n");
    s->Receive("* SEARCH 1\r\na4 OK\r\n");
    EXPECT_EQ(s->Sent(), "a5 UID FETCH 1 (RFC822.SIZE)\r\na6 LOGOUT\r\n");

    // A server that no longer enables QRESYNC, and refuses the EXAMINE that asks for it: the
    // folder is opened plainly.
    s = resumed(kQresyncGreeting);
    s->Sent();
    // ENABLED without QRESYNC, a NO to ENABLE and a BAD to the QRESYNC EXAMINE: the BAD does not
    // fail the dialogue.
    s->Receive("a1 OK\r\n* ENABLED\r\na2 NO not here\r\na3 BAD what QRESYNC\r\n");
    EXPECT_EQ(s->Sent(), "a4 EXAMINE INBOX\r\na5 UID SEARCH UNSEEN\r\n");
    s->Receive("* OK [UIDVALIDITY 5] ok\r\na4 OK\r\n* SEARCH 7\r\na5 OK\r\n");
    EXPECT_EQ(s->Sent(), "a6 UID FETCH 7 (RFC822.SIZE)\r\na7 LOGOUT\r\n");
    s->Receive("* 1 FETCH (UID 7 RFC822.SIZE 30)\r\na6 OK\r\na7 OK\r\n");
    EXPECT_FALSE(s->dialogue.MailFailed);
    EXPECT_TRUE(s->dialogue.Findings().succeeded);
    // The folder was opened without QRESYNC, so no state is kept for the next resume.
    EXPECT_FALSE(s->dialogue.FolderState()) << "nothing to resume from without QRESYNC";

    // Without ENABLE the server has no QRESYNC to offer: as ever.
    s = resumed(kGreeting);
    // Without ENABLE, ResumeFrom has no effect on the commands.
    EXPECT_EQ(s->Sent(), "a1 LOGIN joe s3cret\r\na2 EXAMINE INBOX\r\na3 UID SEARCH UNSEEN\r\n");
}

TEST(ImapSession, ACheckAskedForWhileTheFolderOpensIsTheOpeningsOwn)
{
    Session s(true);
    // A check asked for before the greeting, and another after it, add no commands of their own.
    s.dialogue.Check(false, nullptr, s.messages);
    s.Receive(kGreeting);
    s.dialogue.Check(false, nullptr, s.messages);
    EXPECT_EQ(s.Sent(), "a1 LOGIN joe s3cret\r\na2 EXAMINE INBOX\r\na3 UID SEARCH UNSEEN\r\n");
    s.Receive(kOpened + "* SEARCH\r\na3 OK\r\n");
    // Both were satisfied by the opening's search, so IDLE follows at once.
    EXPECT_EQ(s.Sent(), "a4 IDLE\r\n");
    // The opening counts as one check, however many Check calls were made while it ran.
    EXPECT_EQ(s.dialogue.ChecksDone(), 1);
    EXPECT_FALSE(s.dialogue.Checking());
}

// The entry's other folders are served by the same connection: every check asks for their
// status before its own folder's search or changes, so their answers are in when it ends.
TEST(ImapSession, EveryCheckAsksForTheOtherFoldersStatus)
{
    const std::string items = " (UIDVALIDITY UIDNEXT UNSEEN)";
    std::vector<std::string> news;
    // The third name has bytes outside ASCII, so it would need a literal; it is left out of the
    // STATUS commands, while "2024" goes out as it is.
    Session s(true, &news, {"Lists", "Gone", "Caf\xc3\xa9", "2024"});
    s.Receive(kGreeting);
    // The STATUS commands go out in the order of otherFolders, after EXAMINE and before the
    // search.
    EXPECT_EQ(s.Sent(), "a1 LOGIN joe s3cret\r\na2 EXAMINE INBOX\r\na3 STATUS Lists" + items +
                            "\r\na4 STATUS Gone" + items + "\r\na5 STATUS 2024" + items +
                            "\r\na6 UID SEARCH UNSEEN\r\n")
        << "a name that needs a literal would hold up the commands behind it";
    // A folder deleted meanwhile is refused; one not asked about is no concern of this entry.
    s.Receive(kOpened + "* STATUS Lists (UIDVALIDITY 7 UIDNEXT 12 UNSEEN 2 MESSAGES 9)\r\n"
                        "a3 OK\r\na4 NO [NONEXISTENT] no such folder\r\n"
                        "* STATUS Spam (UIDNEXT 4 UNSEEN 4)\r\n"
                        "* STATUS 2024 (UIDNEXT 4294967296 UNSEEN 0)\r\na5 OK\r\n"
                        "* SEARCH\r\na6 OK\r\n");
    EXPECT_EQ(s.Sent(), "a7 IDLE\r\n");
    EXPECT_FALSE(s.dialogue.MailFailed);
    EXPECT_TRUE(s.dialogue.Findings().succeeded);
    const std::map<std::string, FolderStatus> first{{"Lists", {7, 12, 2, 0}},
                                                    {"2024", {0, std::nullopt, 0, 0}}};
    // "2024" reports a UIDNEXT beyond 32 bits, so that number is dropped, and its missing
    // UIDVALIDITY shows as 0; "Gone" (NO) and "Spam" (never asked) are absent.
    EXPECT_EQ(s.dialogue.FolderStatuses(), first) << "a number out of range is left out";
    EXPECT_EQ(s.dialogue.Findings().folderStatuses, first);
    // "2024" lacks a UIDNEXT, so its status is not complete.
    EXPECT_FALSE(s.dialogue.FolderStatuses().at("2024").Complete());
    EXPECT_TRUE(news.empty());

    // In IDLE a status is news of the folder (NOTIFY), but for a folder not watched.
    s.Receive("+ idling\r\n* STATUS Spam (UNSEEN 5)\r\n");
    EXPECT_TRUE(news.empty());
    s.Receive("* STATUS Lists (UIDNEXT 13 UNSEEN 3)\r\n");
    // A status for a watched folder during IDLE is reported as a change; one for an unwatched
    // folder is ignored.
    EXPECT_EQ(news, std::vector<std::string>{"changed"});

    s.dialogue.Check(false, nullptr, s.messages);
    s.Receive("a7 OK\r\na8 OK\r\n");
    // A repeat check asks for every other folder's status again, including "Gone", which was
    // refused last time.
    EXPECT_EQ(s.Sent(), "DONE\r\na8 NOOP\r\na9 STATUS Lists" + items + "\r\na10 STATUS Gone" +
                            items + "\r\na11 STATUS 2024" + items +
                            "\r\na12 UID SEARCH UNSEEN\r\n");
    s.Receive("* STATUS Lists (UIDVALIDITY 7 UIDNEXT 13 UNSEEN 3)\r\na9 OK\r\na10 NO no\r\n"
              "a11 OK\r\n* SEARCH\r\na12 OK\r\n");
    EXPECT_EQ(s.dialogue.ChecksDone(), 2);
    // Statuses are replaced on each check, not merged: "Gone" was refused and "2024" answered
    // without a STATUS response.
    EXPECT_EQ(s.dialogue.FolderStatuses(),
              (std::map<std::string, FolderStatus>{{"Lists", {7, 13, 3, 0}}}))
        << "a folder not answered this time is not known this time";

    // With modification sequences, and before a folder opened with its changes since the
    // last check: its check may end with the opening.
    Session resumed(false, nullptr, {"Lists"});
    resumed.dialogue.ResumeFrom({5, 100, {}});
    resumed.Receive(kQresyncGreeting);
    // With a resumed folder the STATUS goes before the EXAMINE, since the opening may end the
    // check and the status answers must be in by then.
    EXPECT_EQ(resumed.Sent(), "a1 LOGIN joe s3cret\r\na2 ENABLE QRESYNC\r\n"
                              "a3 STATUS Lists (UIDVALIDITY UIDNEXT UNSEEN)\r\n"
                              "a4 EXAMINE INBOX (QRESYNC (5 100))\r\n");
    Session modSeq(false, nullptr, {"Lists"});
    modSeq.Receive("* OK [CAPABILITY IMAP4rev1 CONDSTORE] ready\r\n");
    // With CONDSTORE each STATUS also asks for HIGHESTMODSEQ.
    EXPECT_EQ(modSeq.Sent(), "a1 LOGIN joe s3cret\r\na2 EXAMINE INBOX\r\n"
                             "a3 STATUS Lists (UIDVALIDITY UIDNEXT UNSEEN HIGHESTMODSEQ)\r\n"
                             "a4 UID SEARCH UNSEEN\r\n");
}

} // namespace
} // namespace vorlane

// The dialogue with what today's servers announce in their answer to CAPA: UIDL with the
// header cache, PIPELINING; and with servers that announce nothing.
#include "Pop3TestSupport.h"
#include "mail/HeaderCache.h"
#include "mail/pop3/Pop3Dialogue.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

// A dialogue that asks CAPA (unless told otherwise), after the socket reported the connection.
struct Dialogue
{
    // The dialogue member is constructed before this body runs, because it is declared after
    // transport, log and messages. It is therefore safe to call Start here.
    explicit Dialogue(bool displayHeaders = true, bool askCapabilities = true,
                      const HeaderCache* cache = nullptr)
    {
        // The fifth argument is false here and true in the STLS test, where it makes the greeting
        // answer with STLS. The last argument carries whether to ask CAPA and which header cache
        // to consult, with nullptr meaning no cache.
        dialogue.Start("joe", "s3cret", displayHeaders, messages, false, {askCapabilities, cache});
        // The state is set directly, with no socket, so the next received line is read as the
        // server's greeting.
        dialogue.MailState = Pop3Step::Connected;
    }
    void Receive(std::string_view text) { dialogue.SplitReceivedLines(text); }
    // This counts TOP commands in everything sent so far, not replies. With 200 messages it
    // returns 200 once all the requests have gone out.
    int TopRequests() const
    {
        int count = 0;
        // Searching on from at + 1 finds each "TOP " once, since the pattern cannot overlap
        // itself.
        for (auto at = transport.sent.find("TOP "); at != std::string::npos;
             at = transport.sent.find("TOP ", at + 1))
            ++count;
        return count;
    }

    test::Pop3Recorder transport;
    std::vector<std::string> log;
    MailMessageList messages;
    // Each line the dialogue logs is appended to log, so tests can compare the logs of two
    // dialogues or pick out the "POP3 OUT" lines.
    Pop3Dialogue dialogue{transport, [this](const std::string& line) { log.push_back(line); }};
};

const std::string kLogin = "+OK ready\r\n";
// This is a multi-line CAPA answer ending in a lone full stop. It announces TOP, UIDL, PIPELINING
// and USER, so the tests that use it expect batched writes and a UIDL listing.
const std::string kCapabilities = "+OK\r\nTOP\r\nUIDL\r\nPIPELINING\r\nUSER\r\n.\r\n";

// This builds a complete multi-line TOP answer. For example, TopReply(2) carries From "Sender 2"
// and Subject "Subject 2", then the blank line ending the headers, then the full stop.
std::string TopReply(int n)
{
    return "+OK\r\nFrom: Sender " + std::to_string(n) + "\r\nSubject: Subject " +
           std::to_string(n) + "\r\n\r\n.\r\n";
}

// UidlReply(2) is "+OK\r\n1 uid-1\r\n2 uid-2\r\n.\r\n": each message number from 1 to count is
// paired with "uid-" and that number.
std::string UidlReply(int count)
{
    std::string reply = "+OK\r\n";
    for (int n = 1; n <= count; ++n)
        reply += std::to_string(n) + " uid-" + std::to_string(n) + "\r\n";
    return reply + ".\r\n";
}

TEST(Pop3Extensions, AServerThatRefusesCapaGetsTodaysDialogueByteForByte)
{
    // The same server, once without CAPA asked and once with it refused: after "CAPA" and its
    // refusal, the wire and the log are the same to the byte.
    const struct
    {
        const char* name;
        bool headers;
        std::string stream; // the server's replies after its answer to CAPA
    } cases[] = {
        {"with headers", true,
         "+OK\r\n+OK Logged in.\r\n+OK 2 320\r\n" + TopReply(1) + TopReply(2) + "+OK bye\r\n"},
        {"without headers", false, "+OK\r\n+OK Logged in.\r\n+OK 2 320\r\n+OK bye\r\n"},
        {"refusing TOP", true, "+OK\r\n+OK Logged in.\r\n+OK 2 320\r\n-ERR no TOP\r\n"},
    };
    for (const auto& c : cases) {
        Dialogue today(c.headers, false);
        today.Receive(kLogin + c.stream);
        Dialogue refused(c.headers, true);
        refused.Receive(kLogin + "-ERR Unknown command: CAPA\r\n" + c.stream);

        // The refused dialogue must send exactly CAPA and then the same bytes as a dialogue that
        // never asked.
        EXPECT_EQ(refused.transport.sent, "CAPA\r\n" + today.transport.sent) << c.name;
        auto log = refused.log;
        ASSERT_GE(log.size(), 3u) << c.name;
        EXPECT_EQ(log[1], "POP3 OUT: CAPA") << c.name;
        EXPECT_EQ(log[2], "POP3 IN : -ERR Unknown command: CAPA") << c.name;
        // This drops log entries 1 and 2, the CAPA request and its refusal, so the rest can be
        // compared entry by entry with the dialogue that never asked.
        log.erase(log.begin() + 1, log.begin() + 3);
        EXPECT_EQ(log, today.log) << c.name;
        EXPECT_EQ(refused.messages, today.messages) << c.name;
        EXPECT_EQ(refused.dialogue.MailState, today.dialogue.MailState) << c.name;
        EXPECT_EQ(refused.dialogue.MailFailed, today.dialogue.MailFailed) << c.name;
        // UniqueIds holds no value at all after a refusal of CAPA, not even an empty list.
        EXPECT_FALSE(refused.dialogue.UniqueIds) << c.name;
    }
    // With CAPA not asked, the greeting alone is answered with USER.
    Dialogue today(true, false);
    today.Receive(kLogin);
    EXPECT_EQ(today.transport.sent, "USER joe\r\n") << "nothing asked without extensions";
}

TEST(Pop3Extensions, CachedHeadersAreNotFetchedAndEveryMessageIsListedInOrder)
{
    HeaderCache cache;
    cache.Add("uid-2", {"Cached <c@example.org>", "Known before"});
    Dialogue d(true, true, &cache);
    // The three "+OK" lines answer USER, PASS and STAT. STAT reports 3 messages, and the listing
    // names uid-1 to uid-3.
    d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 3 999\r\n" + UidlReply(3));
    // With PIPELINING both missing headers are requested in one go, and QUIT follows them at once.
    // Message 2 gets no TOP because uid-2 is in the cache.
    EXPECT_EQ(d.transport.sent, "CAPA\r\nUSER joe\r\nPASS s3cret\r\nSTAT\r\nUIDL\r\n"
                                "TOP 1 0\r\nTOP 3 0\r\nQUIT\r\n")
        << "both requests go out at once";
    // Two requests are outstanding, the TOP for messages 1 and 3.
    EXPECT_EQ(d.dialogue.HeaderRequestsInFlight(), 2u);
    d.Receive(TopReply(1) + TopReply(3) + "+OK bye\r\n");
    EXPECT_TRUE(d.transport.sent.ends_with("TOP 3 0\r\nQUIT\r\n"));
    EXPECT_EQ(d.dialogue.MailState, Pop3Step::Finished);

    ASSERT_EQ(d.messages.size(), 3u);
    const std::vector<std::string> from = {"Sender 1", "Cached <c@example.org>", "Sender 3"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The list keeps message-number order even though message 2 came from the cache and not
        // from the wire.
        EXPECT_EQ(d.messages[i].first, std::to_string(i + 1));
        EXPECT_EQ(d.messages[i].second.From, from[i]);
        // HeaderRecordIds pairs each record with its UIDL id in the same order as messages.
        EXPECT_EQ(d.dialogue.HeaderRecordIds().at(i), "uid-" + std::to_string(i + 1));
    }
    EXPECT_EQ(d.dialogue.UniqueIds, (std::vector<std::string>{"uid-1", "uid-2", "uid-3"}));
    const std::vector<std::string> out = {
        "POP3 OUT: CAPA", "POP3 OUT: USER joe", "POP3 OUT: PASS ********", "POP3 OUT: STAT",
        "POP3 OUT: UIDL", "POP3 OUT: TOP 1 0",  "POP3 OUT: TOP 3 0",       "POP3 OUT: QUIT"};
    std::vector<std::string> logged;
    for (const auto& line : d.log)
        if (line.starts_with("POP3 OUT"))
            logged.push_back(line);
    EXPECT_EQ(logged, out);
}

TEST(Pop3Extensions, AFullyCachedMailboxNeedsNoTopAtAll)
{
    HeaderCache cache;
    // Every one of the three ids is cached, so no TOP should be sent.
    for (int n = 1; n <= 3; ++n)
        cache.Add("uid-" + std::to_string(n), {"From " + std::to_string(n), ""});
    Dialogue d(true, true, &cache);
    d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 3 999\r\n" + UidlReply(3));
    // QUIT follows UIDL directly because no header is missing.
    EXPECT_TRUE(d.transport.sent.ends_with("STAT\r\nUIDL\r\nQUIT\r\n")) << d.transport.sent;
    ASSERT_EQ(d.messages.size(), 3u);
    EXPECT_EQ(d.messages[2].second.From, "From 3");
    // All three records count as complete without any TOP answer.
    EXPECT_EQ(d.dialogue.CompleteHeaderRecords(), 3u);
}

TEST(Pop3Extensions, PipelinedRequestsStayWithinTheWindowAndRepliesFillTheirRecords)
{
    constexpr int kCount = 200;
    Dialogue d;
    d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK " + std::to_string(kCount) +
              " 99999\r\n" + UidlReply(kCount));
    // Two hundred short requests fit within kPipelineWindowBytes, so all of them go out before the
    // first reply arrives.
    EXPECT_EQ(d.TopRequests(), kCount) << "the requests of the poll fit the window at once";
    EXPECT_EQ(d.transport.writes.back().find("TOP 1 0\r\n"), 0u) << "in one write";
    EXPECT_TRUE(d.transport.writes.back().ends_with("TOP 200 0\r\nQUIT\r\n"))
        << "QUIT goes with the last request";
    for (int n = 1; n <= kCount; ++n) {
        // Before each reply, the bytes still outstanding stay within the window, n - 1 records are
        // complete, and TopIndex names the reply awaited next.
        ASSERT_LE(d.dialogue.HeaderRequestBytesInFlight(), Pop3Dialogue::kPipelineWindowBytes);
        ASSERT_EQ(d.dialogue.CompleteHeaderRecords(), static_cast<std::size_t>(n - 1));
        ASSERT_EQ(d.dialogue.TopIndex, n) << "the reply awaited first";
        // Each reply cut in two, so that the record being filled changes between reads.
        const auto reply = TopReply(n);
        // The first 9 bytes are "+OK\r\nFrom", so the cut falls inside the From header name.
        d.Receive(reply.substr(0, 9));
        d.Receive(reply.substr(9));
    }
    EXPECT_EQ(d.TopRequests(), kCount);
    EXPECT_TRUE(d.transport.sent.ends_with("TOP 200 0\r\nQUIT\r\n"));
    ASSERT_EQ(d.messages.size(), static_cast<std::size_t>(kCount));
    for (int n = 1; n <= kCount; ++n)
        ASSERT_EQ(d.messages[static_cast<std::size_t>(n - 1)].second.Subject,
                  "Subject " + std::to_string(n));
}

TEST(Pop3Extensions, WithPipeliningTheCountAndTheListingGoWithThePassword)
{
    Dialogue d(true, true);
    // The trailing "+OK" answers USER. The writes show that USER, PASS, STAT and UIDL all left in
    // the single write after the CAPA answer.
    d.Receive(kLogin + kCapabilities + "+OK\r\n");
    EXPECT_EQ(d.transport.writes,
              (std::vector<std::string>{"CAPA\r\n", "USER joe\r\nPASS s3cret\r\nSTAT\r\nUIDL\r\n"}))
        << "the login in one write";
    // These lines answer PASS, STAT and UIDL. After them, both TOP requests and QUIT go out in one
    // write.
    d.Receive("+OK Logged in.\r\n+OK 2 20\r\n" + UidlReply(2));
    EXPECT_EQ(d.transport.writes.back(), "TOP 1 0\r\nTOP 2 0\r\nQUIT\r\n");
    d.Receive(TopReply(1) + TopReply(2) + "+OK\r\n");
    EXPECT_EQ(d.dialogue.MailState, Pop3Step::Finished);
    EXPECT_EQ(d.messages.size(), 2u);

    // A user name refused although the password went with it: the report names the user name.
    Dialogue unknown(true, true);
    // Both USER and PASS are refused. The failure stays at UserSent and keeps the first refusal,
    // so the later one is ignored.
    unknown.Receive(kLogin + kCapabilities + "-ERR no such user\r\n-ERR not logged in\r\n");
    EXPECT_TRUE(unknown.dialogue.MailFailed);
    EXPECT_EQ(unknown.dialogue.MailState, Pop3Step::UserSent);
    EXPECT_EQ(unknown.dialogue.NegativeReply, "-ERR no such user");

    // A refused password fails the poll where it stands; the answers of the rest change nothing.
    Dialogue refused(true, true);
    // USER is accepted and PASS refused. The later refusals of STAT and UIDL change neither the
    // state nor NegativeReply.
    refused.Receive(kLogin + kCapabilities +
                    "+OK\r\n-ERR [AUTH] Authentication failed.\r\n"
                    "-ERR not logged in\r\n-ERR not logged in\r\n");
    EXPECT_TRUE(refused.dialogue.MailFailed);
    EXPECT_EQ(refused.dialogue.MailState, Pop3Step::PasswordSent);
    EXPECT_EQ(refused.dialogue.NegativeReply, "-ERR [AUTH] Authentication failed.");
    // Nothing follows the batch that was already written before the refusal arrived.
    EXPECT_TRUE(refused.transport.sent.ends_with("STAT\r\nUIDL\r\n")) << "and nothing after it";
}

// The window is counted in bytes: message numbers of ten digits make longer requests, and the
// first write holds as many of them as it fits; each reply makes room for the next.
TEST(Pop3Extensions, TheWindowOfRequestsIsCountedInBytes)
{
    Dialogue d;
    // PIPELINING is announced without UIDL, so no listing is asked. STAT reports 2147483647
    // messages, the largest 32-bit int.
    d.Receive(kLogin + "+OK\r\nPIPELINING\r\n.\r\n+OK\r\n+OK\r\n+OK 2147483647 1\r\n");
    // The first request is "TOP 2147478648 0\r\n", which is 18 bytes long. Its number is the
    // lowest of the kMaxHeaderRecords messages ending at 2147483647.
    const std::size_t request = std::string("TOP 2147478648 0\r\n").size();
    // This is the number of whole 18-byte requests that fit in the window.
    const std::size_t first = Pop3Dialogue::kPipelineWindowBytes / request;
    // The last write holds exactly that many requests, with no partial request and no QUIT.
    EXPECT_EQ(d.transport.writes.back().size(), first * request) << "one write, as full as fits";
    EXPECT_EQ(d.dialogue.HeaderRequestsInFlight(), first);
    // One reply frees 18 bytes, so exactly one more request is written, numbered right after the
    // first batch.
    d.Receive(TopReply(1));
    EXPECT_EQ(d.transport.writes.back(), "TOP " + std::to_string(2147478648 + first) + " 0\r\n");
    // Together with the reply above, this loop feeds kMaxHeaderRecords replies in total. The
    // numbers inside TopReply do not matter to the dialogue.
    for (int n = 1; n < Pop3Dialogue::kMaxHeaderRecords; ++n) {
        ASSERT_LE(d.dialogue.HeaderRequestBytesInFlight(), Pop3Dialogue::kPipelineWindowBytes);
        d.Receive(TopReply(n));
    }
    EXPECT_EQ(d.TopRequests(), Pop3Dialogue::kMaxHeaderRecords);
    // The last request is for the highest message number, and QUIT goes with it.
    EXPECT_TRUE(d.transport.sent.ends_with("TOP 2147483647 0\r\nQUIT\r\n"));
}

TEST(Pop3Extensions, WithoutPipeliningEachRequestWaitsForTheReplyBeforeIt)
{
    HeaderCache cache;
    cache.Add("uid-2", {"Cached", ""});
    Dialogue d(true, true, &cache);
    // UIDL is announced without PIPELINING. The replies answer USER, PASS and STAT, followed by
    // the listing.
    d.Receive(kLogin + "+OK\r\nUIDL\r\n.\r\n+OK\r\n+OK\r\n+OK 3 999\r\n" + UidlReply(3));
    EXPECT_TRUE(d.transport.sent.ends_with("UIDL\r\nTOP 1 0\r\n"));
    d.Receive(TopReply(1));
    // Each TOP is sent only after the reply before it has arrived. Message 2 is skipped because
    // uid-2 is cached.
    EXPECT_TRUE(d.transport.sent.ends_with("TOP 1 0\r\nTOP 3 0\r\n")) << "the cached one skipped";
    d.Receive(TopReply(3));
    EXPECT_TRUE(d.transport.sent.ends_with("TOP 3 0\r\nQUIT\r\n"));
    EXPECT_EQ(d.messages.size(), 3u);
}

TEST(Pop3Extensions, AListingThatCannotBeTrustedFetchesEveryHeader)
{
    HeaderCache cache;
    cache.Add("a", {"Cached a", ""});
    cache.Add("b", {"Cached b", ""});
    const struct
    {
        const char* name;
        std::string listing;
    } cases[] = {
        {"UIDL refused", "-ERR not now\r\n"},
        {"one id for two messages", "+OK\r\n1 a\r\n2 a\r\n.\r\n"},
        {"one message listed twice", "+OK\r\n1 a\r\n1 b\r\n2 b\r\n.\r\n"},
    };
    for (const auto& c : cases) {
        Dialogue d(true, true, &cache);
        d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 2 20\r\n" + c.listing);
        EXPECT_FALSE(d.dialogue.MailFailed) << c.name;
        // Each of these listings leaves UniqueIds without a value, so even the cached ids "a" and
        // "b" are ignored and both messages are fetched. The poll does not fail.
        EXPECT_FALSE(d.dialogue.UniqueIds) << c.name;
        EXPECT_TRUE(d.transport.sent.ends_with("UIDL\r\nTOP 1 0\r\nTOP 2 0\r\nQUIT\r\n")) << c.name;
    }
    // Lines of another form, ids of other characters or messages out of range are passed over:
    // those messages have no id and are fetched, the others come from the cache.
    Dialogue d(true, true, &cache);
    // The lines are read as follows. "2" has no id, "4 c" lies beyond STAT's count of 3, and "x d"
    // has no number.
    d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 3 30\r\n" +
              "+OK\r\n1 a\r\n2\r\n3 b\r\n4 c\r\nx d\r\n.\r\n");
    // Message 2 keeps a slot holding an empty id, and the out-of-range and malformed lines leave
    // no entry.
    EXPECT_EQ(d.dialogue.UniqueIds, (std::vector<std::string>{"a", "", "b"}));
    // Messages 1 and 3 are found in the cache as "a" and "b", so only message 2 is fetched.
    EXPECT_TRUE(d.transport.sent.ends_with("UIDL\r\nTOP 2 0\r\nQUIT\r\n")) << d.transport.sent;
}

TEST(Pop3Extensions, WithoutHeadersTheListingAloneIsAsked)
{
    // With displayHeaders false, the listing is still asked but no TOP is sent and no messages are
    // recorded.
    Dialogue d(false);
    d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 2 20\r\n" + UidlReply(2) + "+OK\r\n");
    EXPECT_EQ(d.transport.sent, "CAPA\r\nUSER joe\r\nPASS s3cret\r\nSTAT\r\nUIDL\r\nQUIT\r\n");
    EXPECT_EQ(d.dialogue.UniqueIds, (std::vector<std::string>{"uid-1", "uid-2"}));
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(d.dialogue.MailState, Pop3Step::Finished);

    // A server that takes one command at a time is asked for no listing of an empty mailbox;
    // one that pipelines got UIDL with STAT already, and its empty listing ends the poll.
    Dialogue empty(false);
    // Without PIPELINING, STAT reporting 0 leads straight to QUIT.
    empty.Receive(kLogin + "+OK\r\nUIDL\r\n.\r\n+OK\r\n+OK\r\n+OK 0 0\r\n");
    EXPECT_TRUE(empty.transport.sent.ends_with("STAT\r\nQUIT\r\n")) << "nothing to list";
    // The listing was never asked, yet UniqueIds holds an empty list rather than no value.
    EXPECT_EQ(empty.dialogue.UniqueIds, std::vector<std::string>{});
    Dialogue pipelined(false);
    // Here UIDL already left with STAT, so its empty answer "+OK\r\n.\r\n" is read before the QUIT
    // reply.
    pipelined.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 0 0\r\n+OK\r\n.\r\n+OK\r\n");
    EXPECT_TRUE(pipelined.transport.sent.ends_with("STAT\r\nUIDL\r\nQUIT\r\n"));
    EXPECT_EQ(pipelined.dialogue.UniqueIds, std::vector<std::string>{});
    EXPECT_EQ(pipelined.dialogue.MailState, Pop3Step::Finished);
}

TEST(Pop3Extensions, TheListingCoversOnlyTheMessagesWhoseHeadersMayBeFetched)
{
    Dialogue d;
    // The listing answer begins, and its lines then arrive one read at a time.
    d.Receive(kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 2147483647 1\r\n+OK\r\n");
    for (int i = 0; i < 1000; ++i)
        d.Receive(std::to_string(2147483647 - i) + " id" + std::to_string(i) + "\r\n");
    // Message 1 lies below the fetched range, so its id is dropped.
    d.Receive("1 oldest\r\n.\r\n");
    ASSERT_TRUE(d.dialogue.UniqueIds);
    // The list is sized by the kMaxHeaderRecords messages whose headers may be fetched, not by the
    // number of lines received.
    EXPECT_EQ(d.dialogue.UniqueIds->size(),
              static_cast<std::size_t>(Pop3Dialogue::kMaxHeaderRecords));
    // The last slot belongs to message 2147483647, which was listed as id0.
    EXPECT_EQ(d.dialogue.UniqueIds->back(), "id0");
    EXPECT_NE(d.transport.sent.find("TOP 2147478648 0\r\n"), std::string::npos);
}

TEST(Pop3Extensions, StlsAsksCapaOnlyOnceEncrypted)
{
    test::Pop3Recorder transport;
    MailMessageList messages;
    Pop3Dialogue dialogue(transport, [](const std::string&) {});
    // The true before the extensions argument makes the greeting answer with STLS instead of CAPA.
    dialogue.Start("joe", "s3cret", true, messages, true, {true, nullptr});
    dialogue.MailState = Pop3Step::Connected;
    // After "+OK Begin TLS", nothing more is sent until TlsEstablished is called.
    dialogue.SplitReceivedLines("+OK ready\r\n+OK Begin TLS\r\n");
    EXPECT_EQ(transport.sent, "STLS\r\n");
    // CAPA is asked only from here on, so the capabilities come over the encrypted connection.
    dialogue.TlsEstablished();
    dialogue.SplitReceivedLines(kCapabilities);
    EXPECT_EQ(transport.sent, "STLS\r\nCAPA\r\nUSER joe\r\nPASS s3cret\r\nSTAT\r\nUIDL\r\n");
    EXPECT_TRUE(dialogue.Capabilities.Uidl);
    EXPECT_TRUE(dialogue.Capabilities.Pipelining);
}

TEST(Pop3Extensions, FullStopsBeforeAnAnswerEndNothingAndRefusalsAfterItFail)
{
    Dialogue early;
    // These full stops arrive before any answer to CAPA, so they close nothing and are ignored.
    early.Receive(kLogin + ".\r\n.\r\n" + kCapabilities);
    EXPECT_EQ(early.transport.sent, "CAPA\r\nUSER joe\r\nPASS s3cret\r\nSTAT\r\nUIDL\r\n")
        << "the full stops belonged to nothing";

    const struct
    {
        const char* name;
        std::string stream;
        Pop3Step state;
    } cases[] = {
        {"inside the capabilities", kLogin + "+OK\r\nUIDL\r\n-ERR gone\r\n", Pop3Step::CapaSent},
        {"inside the listing",
         kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 1 1\r\n+OK\r\n-ERR x\r\n", Pop3Step::UidlSent},
        {"a pipelined TOP",
         kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 2 1\r\n" + UidlReply(2) + TopReply(1) +
             "-ERR no such message\r\n",
         Pop3Step::ReceivingHeaders},
    };
    for (const auto& c : cases) {
        Dialogue d;
        d.Receive(c.stream);
        EXPECT_TRUE(d.dialogue.MailFailed) << c.name;
        EXPECT_EQ(d.dialogue.Failure, MailFailure::Refused) << c.name;
        EXPECT_EQ(d.dialogue.MailState, c.state) << c.name;
    }
}

TEST(Pop3Extensions, FoldedHeaderLinesAreKeptWithTheirLineBreaks)
{
    Dialogue d(true, false);
    // The continuation lines of Subject start with a space or a tab. The X-Other continuation must
    // not leak into Subject.
    d.Receive(kLogin + "+OK\r\n+OK\r\n+OK 1 10\r\n+OK\r\nSubject: =?UTF-8?Q?first?=\r\n"
                       " =?UTF-8?Q?second?=\r\n\tthird\r\nX-Other: x\r\n continued other\r\n"
                       "From: Ann\r\n <ann@example.org>\r\n\r\n.\r\n");
    ASSERT_EQ(d.messages.size(), 1u);
    // Each folded line is kept with its CRLF and its leading whitespace.
    EXPECT_EQ(d.messages[0].second.Subject, "=?UTF-8?Q?first?=\r\n =?UTF-8?Q?second?=\r\n\tthird");
    EXPECT_EQ(d.messages[0].second.From, "Ann\r\n <ann@example.org>");

    Dialogue endless(true, false);
    // The Subject value keeps growing fold by fold, and no terminating full stop arrives.
    endless.Receive(kLogin + "+OK\r\n+OK\r\n+OK 1 10\r\n+OK\r\nSubject: s\r\n");
    for (int i = 0; i < 500; ++i)
        endless.Receive(" more folded text\r\n");
    // Five hundred folds of 19 bytes each push the value to the cap, and it is held there exactly.
    EXPECT_EQ(endless.messages[0].second.Subject.size(), Pop3Dialogue::kMaxHeaderValueLength);
}

// What one whole stream gives, to compare with the same stream cut into reads.
std::tuple<std::string, Pop3Step, bool, MailMessageList, std::vector<std::string>>
Play(const std::vector<std::string>& reads, const HeaderCache& cache)
{
    // This returns the sent bytes, the state, the failure flag, the messages and the log, so a
    // whole stream and a cut one can be compared in one equality.
    Dialogue d(true, true, &cache);
    for (const auto& read : reads)
        d.Receive(read);
    return {d.transport.sent, d.dialogue.MailState, d.dialogue.MailFailed, d.messages, d.log};
}

TEST(Pop3Extensions, OneStreamGivesOneResultHoweverItIsCut)
{
    HeaderCache cache;
    cache.Add("uid-2", {"Cached", ""});
    // The first stream is pipelined with one cached id. In the second, CAPA is refused. The third
    // mixes stray full stops, a lower-case capability and a refused listing, and it ends without
    // any QUIT reply.
    const std::string streams[] = {
        kLogin + kCapabilities + "+OK\r\n+OK\r\n+OK 3 30\r\n" + UidlReply(3) + TopReply(1) +
            TopReply(3) + "+OK\r\n",
        kLogin + "-ERR\r\n+OK\r\n+OK\r\n+OK 1 3\r\n" + TopReply(1) + "+OK\r\n",
        kLogin + ".\r\n+OK\r\nuidl\r\n.\r\n+OK\r\n+OK\r\n+OK 2 3\r\n.\r\n-ERR\r\n" + TopReply(1),
    };
    for (const auto& stream : streams) {
        const auto whole = Play({stream}, cache);
        // Every way of cutting the stream that the helper produces must give a tuple equal to the
        // one from the whole stream.
        test::ForEveryTwoCuts(stream, 3, [&](const auto& reads, const std::string& where) {
            ASSERT_EQ(Play(reads, cache), whole) << where << " of " << stream;
        });
    }
}

} // namespace
} // namespace vorlane

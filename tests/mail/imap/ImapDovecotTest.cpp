// The IMAP dialogue against a real Dovecot on 127.0.0.1, over a plain blocking socket.
#include "mail/HeaderCache.h"
#include "mail/HeaderText.h"
#include "mail/imap/ImapDialogue.h"
#include "servers/Dovecot.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlane {
namespace {

using test::Dovecot;

// A loopback connection that hands the dialogue what the server sends until the dialogue ends.
class BlockingConnection : public ImapTransport
{
public:
    explicit BlockingConnection(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Only a guard against a test that would hang: a healthy run never waits this long.
        timeval guard{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is only recorded here; Run asserts on it before reading, so a test with
        // no server fails there rather than waiting on a dead socket.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BlockingConnection() override { ::close(fd_); }

    void Send(const std::string& text) override
    {
        // MSG_NOSIGNAL makes a send to a peer that has gone away return an error instead of
        // raising SIGPIPE, so the mismatch shows up as a failed expectation.
        EXPECT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    // shutdown rather than close keeps the descriptor valid until the destructor closes it, so a
    // later recv in Run sees 0 instead of reading a closed descriptor.
    void Close() override { ::shutdown(fd_, SHUT_RDWR); }
    void StartTls() override { ADD_FAILURE() << "no TLS asked for"; }

    // Reads until the dialogue has ended, or `until` holds.
    void Run(
        ImapDialogue& dialogue, const std::function<bool()>& until = [] { return false; })
    {
        ASSERT_TRUE(connected_);
        char buffer[4096];
        // The optional `until` lets a caller stop between chunks before the dialogue has ended; by
        // default only the dialogue's end stops the loop.
        while (!dialogue.Ended() && !until()) {
            const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
            // recv returns -1 when the 60-second receive timeout set in the constructor runs out,
            // so a silent server fails the test here.
            ASSERT_GE(got, 0) << "no answer from the server";
            // Zero bytes means the server closed its side; the dialogue is told so it can finish
            // or fail, and reading stops.
            if (got == 0) {
                dialogue.ConnectionClosed();
                break;
            }
            dialogue.SplitReceived(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// One poll's connection, log and results; the members are built in the order declared, so the
// connection and log exist before the dialogue that holds a reference to the one and appends to
// the other.
struct Poll
{
    explicit Poll(int port) : connection(port) {}

    BlockingConnection connection;
    std::vector<std::string> log;
    MailMessageList messages;
    ImapDialogue dialogue{connection, [this](const std::string& line) { log.push_back(line); }};
};

class ImapDovecot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DOVECOT();
        server = std::make_unique<Dovecot>();
        // The space and the double quote force the dialogue to quote and escape the password in
        // LOGIN; the test below also checks it never reaches the log.
        server->AddUser("joe", "pa ss\"word");
        // The last argument holds Maildir flag letters; only the messages without S, the second
        // and the fourth, count as unseen.
        server->AddFlaggedMessage("joe", "Old <old@example.org>", "Read long ago", "S");
        server->AddFlaggedMessage("joe", "Ann <ann@example.org>",
                                  "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?=", "");
        server->AddFlaggedMessage("joe", "Also Read <r@example.org>", "Seen and answered", "RS");
        server->AddFlaggedMessage("joe", "=?ISO-8859-1?Q?J=F6rg?= <j@example.org>", "Flagged", "F");
        server->Start();
        // Maildir keeps a message's flags in its file name, so an unchanged list of file names
        // shows that the dialogue changed no flag.
        before = server->MaildirFiles("joe");
    }
    void TearDown() override
    {
        // server stays null when SetUp returned before creating it, and then there is nothing to
        // compare.
        if (server) {
            EXPECT_EQ(server->MaildirFiles("joe"), before) << "no flag changed on the server";
        }
    }

    std::unique_ptr<Dovecot> server;
    std::vector<std::string> before;
};

TEST_F(ImapDovecot, FindsTheUnseenMessagesAndTheirHeadersWithoutChangingAFlag)
{
    Poll first(server->ImapPort());
    first.dialogue.Start("joe", "pa ss\"word", "INBOX", first.messages);
    // The socket already connected in the constructor, so the dialogue starts at Connected and the
    // first thing Run feeds it is the server's greeting.
    first.dialogue.MailState = ImapStep::Connected;
    first.connection.Run(first.dialogue);

    ASSERT_FALSE(first.dialogue.MailFailed)
        << first.dialogue.NegativeReply << first.dialogue.Detail;
    EXPECT_EQ(first.dialogue.MailState, ImapStep::Finished);
    // Exists counts all four messages in INBOX, seen or not.
    EXPECT_EQ(first.dialogue.Exists, 4u);
    ASSERT_EQ(first.dialogue.UnseenCount(), 2);
    ASSERT_EQ(first.messages.size(), 2u);
    std::vector<std::string> from, subjects;
    for (std::size_t i = 0; i < first.messages.size(); ++i) {
        // Each message's key is the string form of its UID, in the same order as UnseenUids.
        EXPECT_EQ(first.messages[i].first, std::to_string(first.dialogue.UnseenUids[i]));
        from.push_back(DecodeHeaderText(first.messages[i].second.From, DecodeCommonCharset));
        subjects.push_back(DecodeHeaderText(first.messages[i].second.Subject, DecodeCommonCharset));
    }
    // The two messages may arrive in either order, so senders and subjects are compared as sorted
    // lists.
    std::sort(from.begin(), from.end());
    std::sort(subjects.begin(), subjects.end());
    EXPECT_EQ(from,
              (std::vector<std::string>{"Ann <ann@example.org>", "J\xc3\xb6rg <j@example.org>"}));
    EXPECT_EQ(subjects, (std::vector<std::string>{"Flagged", "Gr\xc3\xbc\xc3\x9f"
                                                             "e"}));
    for (const auto& line : first.log)
        EXPECT_EQ(line.find("pa ss"), std::string::npos) << line;

    EXPECT_GT(first.dialogue.UnseenSize, 0) << "the unseen messages' RFC822.SIZE";

    // A second poll takes the headers from the cache: the same UIDs, no header fetched (only
    // the sizes, which are not kept).
    HeaderCache cache;
    // The cache is filled under HeaderRecordIds, whose entries line up index by index with the
    // messages of the first poll.
    for (std::size_t i = 0; i < first.messages.size(); ++i)
        cache.Add(first.dialogue.HeaderRecordIds()[i], first.messages[i].second);
    Poll second(server->ImapPort());
    ImapOptions options;
    options.cache = &cache;
    second.dialogue.Start("joe", "pa ss\"word", "INBOX", second.messages, options);
    second.dialogue.MailState = ImapStep::Connected;
    second.connection.Run(second.dialogue);
    ASSERT_FALSE(second.dialogue.MailFailed) << second.dialogue.NegativeReply;
    EXPECT_EQ(second.dialogue.UnseenUids, first.dialogue.UnseenUids);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(second.dialogue.UnseenSize, first.dialogue.UnseenSize);
    // No logged line with BODY shows that no header was fetched; the sizes still are, which is why
    // UnseenSize matches the first poll.
    for (const auto& line : second.log)
        EXPECT_EQ(line.find("BODY"), std::string::npos) << line;
}

// Where the server offers QRESYNC, a check that knows what an earlier one found asks only for
// what changed since: no search, and only the sizes of messages it did not know; it finds what
// a full check finds.
TEST_F(ImapDovecot, AsksOnlyForWhatChangedSinceTheLastCheck)
{
    // Two more unseen messages make four unseen in all before anything changes.
    const auto soonRead = server->AddFlaggedMessage("joe", "A <a@example.org>", "Soon read", "");
    const auto soonGone = server->AddFlaggedMessage("joe", "B <b@example.org>", "Soon gone", "");
    // Each run lives on the heap: the dialogue holds a reference to the connection and a lambda
    // that captures the Poll's own address, so a Poll cannot be moved out of the lambda.
    const auto poll = [this](const std::optional<ImapFolderState>& from) {
        auto run = std::make_unique<Poll>(server->ImapPort());
        run->dialogue.Start("joe", "pa ss\"word", "INBOX", run->messages);
        if (from)
            run->dialogue.ResumeFrom(*from);
        run->dialogue.MailState = ImapStep::Connected;
        run->connection.Run(run->dialogue);
        EXPECT_FALSE(run->dialogue.MailFailed) << run->dialogue.NegativeReply;
        return run;
    };
    // Counts the logged lines that contain `text`, so a test can say how many times a command was
    // sent.
    const auto logged = [](const Poll& run, const std::string& text) {
        return std::count_if(run.log.begin(), run.log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };

    const auto first = poll(std::nullopt);
    ASSERT_TRUE(first->dialogue.FolderState());
    const auto state = *first->dialogue.FolderState();
    EXPECT_TRUE(state.Usable());
    EXPECT_EQ(state.unseen.size(), 4u);

    // After these three changes the unseen messages are the two from SetUp and the new one, three
    // in all, as checked below.
    server->SetMessageFlags("joe", soonRead, "S");
    server->RemoveMessage("joe", "cur/" + soonGone);
    server->AddFlaggedMessage("joe", "C <c@example.org>", "New", "");
    // These changes are the test's own, so the snapshot is taken again and TearDown checks only
    // what the dialogues did.
    before = server->MaildirFiles("joe");

    const auto resumed = poll(state);
    // Exactly one logged line carries the QRESYNC parameters, so the earlier state was handed to
    // the server once.
    EXPECT_EQ(logged(*resumed, " (QRESYNC ("), 1);
    EXPECT_EQ(logged(*resumed, "UID SEARCH"), 0) << "the changes came with the folder";
    EXPECT_EQ(logged(*resumed, "RFC822.SIZE)"), 1) << "only the new message's size";
    const auto full = poll(std::nullopt);
    // The resumed check must agree with a full one on UIDs, count, size and the state it leaves
    // for the next check.
    EXPECT_EQ(resumed->dialogue.UnseenUids, full->dialogue.UnseenUids);
    EXPECT_EQ(resumed->dialogue.UnseenCount(), 3);
    EXPECT_EQ(resumed->dialogue.UnseenSize, full->dialogue.UnseenSize);
    EXPECT_EQ(resumed->dialogue.FolderState(), full->dialogue.FolderState());

    // Nothing changed since: no size to fetch (the headers are, without a cache here).
    const auto quiet = poll(resumed->dialogue.FolderState());
    // The previous state already knows every unseen message's size, so neither a size fetch nor a
    // search is sent.
    EXPECT_EQ(logged(*quiet, "RFC822.SIZE"), 0);
    EXPECT_EQ(logged(*quiet, "UID SEARCH"), 0);
    EXPECT_EQ(quiet->dialogue.UnseenUids, full->dialogue.UnseenUids);
}

TEST_F(ImapDovecot, EndsWithAClearFailureWhenRefused)
{
    const struct
    {
        const char* name;
        const char* password;
        const char* folder;
        ImapStep step;
        const char* negativeReply;
    } cases[] = {
        {"a folder that does not exist", "pa ss\"word", "Nowhere", ImapStep::ExamineSent, "a3 NO "},
        {"a wrong password", "wrong", "INBOX", ImapStep::LoginSent,
         "a1 NO [AUTHENTICATIONFAILED] "},
    };
    // Each case uses its own connection and dialogue, so a refusal in one cannot affect the other.
    for (const auto& c : cases) {
        Poll poll(server->ImapPort());
        poll.dialogue.Start("joe", c.password, c.folder, poll.messages);
        poll.dialogue.MailState = ImapStep::Connected;
        poll.connection.Run(poll.dialogue);
        EXPECT_TRUE(poll.dialogue.MailFailed) << c.name;
        // MailState stays at the step whose command was refused: EXAMINE for the missing folder,
        // LOGIN for the wrong password.
        EXPECT_EQ(poll.dialogue.MailState, c.step) << c.name;
        EXPECT_EQ(poll.dialogue.Failure, MailFailure::Refused) << c.name;
        // The expected prefix includes the tag, which shows which command the server answered with
        // NO.
        EXPECT_TRUE(poll.dialogue.NegativeReply.starts_with(c.negativeReply))
            << c.name << ": " << poll.dialogue.NegativeReply;
    }
}

} // namespace
} // namespace vorlane

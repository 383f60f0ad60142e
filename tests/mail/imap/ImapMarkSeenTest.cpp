// The commands of "Mark as read" and what decides them, without a server: the folder as the
// command names it, the UIDVALIDITY check, and STOREs that stay short however many UIDs.
#include "mail/imap/ImapMarkSeen.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Builds an untagged response with only a name and an optional response code with its arguments;
// every other field keeps its default.
ImapResponse Untagged(std::string name, std::string code = {}, std::string arguments = {})
{
    ImapResponse response;
    response.name = std::move(name);
    response.code = std::move(code);
    response.codeArguments = std::move(arguments);
    return response;
}

// A tagged completion is the same response marked Tagged, with `text` holding the server's words.
ImapResponse Tagged(std::string name, std::string text = {})
{
    auto response = Untagged(std::move(name));
    response.kind = ImapResponse::Kind::Tagged;
    response.text = std::move(text);
    return response;
}

std::vector<std::string> Texts(const std::vector<ImapTask::Command>& commands)
{
    std::vector<std::string> texts;
    for (const auto& command : commands)
        texts.push_back(command.text);
    return texts;
}

AnnouncedMessages Announced(std::string folder, std::vector<std::uint32_t> uids)
{
    // 77 is the UIDVALIDITY recorded with the announcement; the tests below answer with 77 to
    // match it and with 78 for a changed folder.
    return {"Home", {}, std::move(folder), 77, std::move(uids)};
}

TEST(ImapMarkSeen, SelectsChecksTheUidValidityAndStoresTheUidsInShortCommands)
{
    std::vector<std::uint32_t> many;
    for (std::uint32_t uid = 1; uid <= 1200; ++uid)
        many.push_back(uid * 2); // no runs: each UID written out
    const struct
    {
        const char* name;
        AnnouncedMessages announced;
        std::string select;
        std::vector<std::string> stores;
    } cases[] = {
        {"runs as ranges",
         Announced("INBOX", {3, 4, 5, 9}),
         "SELECT INBOX",
         {"UID STORE 3:5,9 +FLAGS.SILENT (\\Seen)"}},
        {"a folder name that needs quotes",
         Announced("Lists/\"Vorlane\" news", {1}),
         "SELECT \"Lists/\\\"Vorlane\\\" news\"",
         {"UID STORE 1 +FLAGS.SILENT (\\Seen)"}},
        {"many UIDs", Announced("INBOX", many), "SELECT INBOX", {}},
    };
    for (const auto& c : cases) {
        ImapMarkSeen task(c.announced);
        const auto select = task.Next({});
        ASSERT_EQ(select.size(), 1u) << c.name;
        EXPECT_EQ(select[0].text, c.select) << c.name;
        // The SELECT is sent under the ExamineSent step, the same step the checking dialogue uses
        // for opening a folder.
        EXPECT_EQ(select[0].step, ImapStep::ExamineSent) << c.name;
        std::string why;
        EXPECT_TRUE(task.Take(Untagged("FLAGS"), why));
        // The UIDVALIDITY code must match the announced 77 before any STORE is produced.
        EXPECT_TRUE(task.Take(Untagged("OK", "UIDVALIDITY", "77"), why));
        EXPECT_TRUE(task.Answered(Tagged("OK")));
        const auto stores = Texts(task.Next({}));
        if (!c.stores.empty()) {
            EXPECT_EQ(stores, c.stores) << c.name;
        }
        std::size_t uids = 0;
        for (const auto& store : stores) {
            // A UID has at most 10 digits, so each costs at most 11 characters with its comma; 40
            // more covers the command words.
            EXPECT_LE(store.size(), ImapMarkSeen::kStoreBatch * 11 + 40) << c.name;
            // Each command holds one more UID than it has commas, so the sum over all commands
            // must come to 1200.
            uids += static_cast<std::size_t>(std::count(store.begin(), store.end(), ',')) + 1;
        }
        if (c.stores.empty()) {
            EXPECT_EQ(uids, many.size())
                << c.name << ": every UID, in " << stores.size() << " commands";
        }
        // The task counts as marked only once every STORE has been answered.
        EXPECT_EQ(task.Result(), ImapMarkSeen::Outcome::NotDone) << "not answered yet";
        for (std::size_t i = 0; i < stores.size(); ++i)
            EXPECT_TRUE(task.Answered(Tagged("OK")));
        EXPECT_TRUE(task.Next({}).empty()) << c.name << ": LOGOUT follows";
        EXPECT_EQ(task.Result(), ImapMarkSeen::Outcome::Marked) << c.name;
    }
}

TEST(ImapMarkSeen, MarksNothingInAnotherFolderOrOneThatIsGone)
{
    const struct
    {
        const char* name;
        std::vector<ImapResponse> untagged;
        ImapResponse answer;
        // goesOn is what Answered returns: true lets the task go on and log out, false ends the
        // session at once.
        bool goesOn; // the session logs out as it should, the task having said why
        ImapMarkSeen::Outcome outcome;
    } cases[] = {
        {"another UIDVALIDITY",
         {Untagged("OK", "UIDVALIDITY", "78")},
         Tagged("OK"),
         true,
         ImapMarkSeen::Outcome::FolderChanged},
        {"no UIDVALIDITY", {}, Tagged("OK"), true, ImapMarkSeen::Outcome::FolderChanged},
        {"no such folder",
         {},
         Tagged("NO", "Mailbox doesn't exist: Gone"),
         true,
         ImapMarkSeen::Outcome::FolderGone},
        {"a command the server does not take",
         {},
         Tagged("BAD"),
         false,
         ImapMarkSeen::Outcome::NotDone},
    };
    for (const auto& c : cases) {
        ImapMarkSeen task(Announced("Gone", {5}));
        ASSERT_EQ(task.Next({}).size(), 1u);
        std::string why;
        for (const auto& response : c.untagged)
            EXPECT_TRUE(task.Take(response, why));
        EXPECT_EQ(task.Answered(c.answer), c.goesOn) << c.name;
        if (c.goesOn) {
            EXPECT_TRUE(task.Next({}).empty()) << c.name << ": no STORE";
        }
        EXPECT_EQ(task.Result(), c.outcome) << c.name;
    }
    ImapMarkSeen task(Announced("Gone", {5}));
    ASSERT_EQ(task.Next({}).size(), 1u);
    (void)task.Answered(Tagged("NO", "Mailbox doesn't exist: Gone"));
    (void)task.Next({});
    EXPECT_EQ(task.ServerWords(), "Mailbox doesn't exist: Gone");

    // A CR LF cannot go in a quoted string, and the task does not send literals, so it sends
    // nothing and reports the name as unnamable.
    ImapMarkSeen unnamable(Announced("Line\r\nbreak", {5}));
    EXPECT_TRUE(unnamable.Next({}).empty()) << "a literal is not for a task";
    EXPECT_EQ(unnamable.Result(), ImapMarkSeen::Outcome::Unnamable);
}

} // namespace
} // namespace vorlane

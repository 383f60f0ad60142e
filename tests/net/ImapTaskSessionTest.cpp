// A short session with a task of its own against a real Dovecot: the task's commands after the
// login, its answers, LOGOUT; and the reports of the ways it fails.
#include "net/ImapTaskSession.h"

#include "servers/Dovecot.h"
#include "support/MailboxEntries.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

// STATUS of one folder: how many messages it holds.
class MessageCount : public ImapTask
{
public:
    explicit MessageCount(std::string folder) : folder_(std::move(folder)) {}

    // Records the capabilities the server has on each call. It gives the STATUS command on the
    // first call and nothing from the second call on, since std::exchange returns the old flag.
    std::vector<Command> Next(const std::set<std::string>& capabilities) override
    {
        capabilities_ = capabilities;
        if (std::exchange(asked_, true))
            return {};
        return {{"STATUS " + folder_ + " (MESSAGES)"}};
    }
    bool Take(const ImapResponse& response, std::string&) override
    {
        // For "* STATUS INBOX (MESSAGES 2)" the second value is the list (MESSAGES 2), whose
        // second item is the number 2; any other response is accepted and ignored.
        if (response.name == "STATUS" && response.values.size() == 2 &&
            response.values[1].items.size() == 2)
            messages = static_cast<int>(response.values[1].items[1].number);
        return true;
    }

    // Stays -1 until a STATUS answer of that shape arrives.
    int messages = -1;
    std::set<std::string> capabilities_;

private:
    std::string folder_;
    bool asked_ = false;
};

struct Run
{
    bool succeeded = false;
    std::string report;
    std::vector<std::string> log;
};

Run RunSession(const MailboxEntry& entry, const std::string& password, ImapTask& task)
{
    Run run;
    ImapTaskSession session(TMailServer(entry), 143, {password}, task,
                            [&run](const std::string& line) { run.log.push_back(line); });
    QSignalSpy finished(&session, &ImapTaskSession::finished);
    session.Start();
    EXPECT_TRUE(finished.wait(20000));
    // finished must come exactly once, on success and on failure alike.
    EXPECT_EQ(finished.count(), 1);
    if (!finished.isEmpty())
        run.succeeded = finished.front().front().toBool();
    run.report = session.Report().English();
    return run;
}

TEST(ImapTaskSession, DoesItsTaskAfterTheLoginAndLogsOut)
{
    REQUIRE_DOVECOT();
    test::Dovecot dovecot;
    dovecot.AddUser("joe", "secret");
    dovecot.Start();
    dovecot.AddMessage("joe", "ann@example.org", "One");
    dovecot.AddMessage("joe", "bob@example.org", "Two");

    MessageCount count("INBOX");
    const auto run = RunSession(test::ImapEntry("Home", dovecot.ImapPort()), "secret", count);
    EXPECT_TRUE(run.succeeded) << run.report;
    EXPECT_EQ(count.messages, 2);
    EXPECT_TRUE(count.capabilities_.count("IMAP4REV1")) << "the task learns what the server has";
    // The exact line pins both the log prefix and the tag, so any change in the number of tagged
    // commands before LOGOUT changes a3.
    EXPECT_NE(std::find(run.log.begin(), run.log.end(), "IMAP OUT: a3 LOGOUT"), run.log.end());
    // The password is looked for anywhere in each line, echoes of the server included.
    EXPECT_EQ(std::count_if(run.log.begin(), run.log.end(),
                            [](const std::string& line) { return line.find("secret") != line.npos; }),
              0)
        << "the password never reaches the log";
}

TEST(ImapTaskSession, ReportsARefusedLoginARefusedTaskAndNoServer)
{
    REQUIRE_DOVECOT();
    test::Dovecot dovecot;
    dovecot.AddUser("joe", "secret");
    dovecot.Start();
    const auto entry = test::ImapEntry("Home", dovecot.ImapPort());

    MessageCount wrongPassword("INBOX");
    auto run = RunSession(entry, "wrong", wrongPassword);
    EXPECT_FALSE(run.succeeded);
    EXPECT_NE(run.report.find("refused the login"), std::string::npos) << run.report;
    // The task got no STATUS answer after the refused login.
    EXPECT_EQ(wrongPassword.messages, -1);

    MessageCount noFolder("Nowhere");
    // Same server and password: only the STATUS of a folder that does not exist fails.
    run = RunSession(entry, "secret", noFolder);
    EXPECT_FALSE(run.succeeded);
    EXPECT_NE(run.report.find("The mail server refused the request."), std::string::npos)
        << run.report;

    MessageCount nobody("INBOX");
    // Port 1 on the loopback address, where no server is expected to listen.
    run = RunSession(test::ImapEntry("Home", 1), "secret", nobody);
    EXPECT_FALSE(run.succeeded);
    EXPECT_FALSE(run.report.empty());
}

} // namespace
} // namespace vorlane

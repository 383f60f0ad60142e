#pragma once

#include "mail/imap/ImapResponse.h"
#include "mail/imap/ImapStep.h"

#include <set>
#include <string>
#include <vector>

namespace vorlane {

// Work other than the check of a folder that a short session does once logged in: listing the
// folders for the user to choose from, marking the messages a notification announced as read.
// The dialogue sends what the task asks for, hands it what the server answers, and logs out once
// the task asks for nothing more.
class ImapTask
{
public:
    struct Command
    {
        std::string text; // without tag and line end; an astring in it must be quoted already
        // The step a failure reports: ExamineSent for opening a folder, TaskSent for the rest.
        ImapStep step = ImapStep::TaskSent;
    };

    virtual ~ImapTask() = default;

    // The commands to send now, together; none: the task is over and LOGOUT follows. Asked once
    // the login is answered (capabilities: what the server announced, in upper case) and again
    // whenever all the task's commands have been answered.
    virtual std::vector<Command> Next(const std::set<std::string>& capabilities) = 0;
    // An untagged response while a command of the task waits for its answer. False ends the
    // dialogue as failed, with why for the log and the report (a response the task cannot take).
    virtual bool Take(const ImapResponse& response, std::string& why) = 0;
    // The tagged answer to one of its commands, in the order they went out. False ends the
    // dialogue as refused at that command's step; the server's reply is the report's.
    virtual bool Answered(const ImapResponse& answer) { return answer.name == "OK"; }
};

} // namespace vorlane

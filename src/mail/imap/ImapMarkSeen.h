#pragma once

#include "mail/imap/AnnouncedMessages.h"
#include "mail/imap/ImapTask.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlane {

// "Mark as read": the one change the program makes on a server. It opens the folder read-write
// (SELECT), makes sure it is still the folder whose messages were announced (the same
// UIDVALIDITY), sets \Seen on exactly the announced UIDs (UID STORE +FLAGS.SILENT) and nothing
// else. A UID no longer there is passed over by the server: mail deleted meanwhile is no fault.
// No CLOSE: that would expunge messages marked deleted; LOGOUT leaves them as they are.
class ImapMarkSeen : public ImapTask
{
public:
    // UIDs set in one UID STORE, so that no command line grows long.
    static constexpr std::size_t kStoreBatch = 500;

    enum class Outcome
    {
        NotDone,       // the session ended before the task did
        Marked,        // every STORE was answered OK
        FolderGone,    // the folder could not be opened (deleted, renamed): nothing marked
        FolderChanged, // another UIDVALIDITY: the UIDs name other messages, nothing marked
        Unnamable,     // the folder's name cannot go into a command here: nothing marked
    };

    explicit ImapMarkSeen(AnnouncedMessages announced);

    std::vector<Command> Next(const std::set<std::string>& capabilities) override;
    bool Take(const ImapResponse& response, std::string& why) override;
    bool Answered(const ImapResponse& answer) override;

    Outcome Result() const { return outcome_; }
    const AnnouncedMessages& Announced() const { return announced_; }
    // The folder's UIDVALIDITY as the server gave it now (0: none), and the server's words when
    // it would not open the folder.
    std::uint32_t FoundUidValidity() const { return foundUidValidity_; }
    const std::string& ServerWords() const { return serverWords_; }

private:
    enum class Stage
    {
        Select,
        Selecting,
        Storing,
        Done,
    };

    AnnouncedMessages announced_;
    Stage stage_ = Stage::Select;
    Outcome outcome_ = Outcome::NotDone;
    std::uint32_t foundUidValidity_ = 0;
    bool selected_ = false;
    std::string serverWords_;
};

} // namespace vorlane

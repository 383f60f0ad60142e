#include "mail/imap/ImapMarkSeen.h"

#include "mail/imap/ImapCommandText.h"
#include "mail/imap/ImapSyntax.h"

#include <algorithm>
#include <utility>

namespace vorlane {

ImapMarkSeen::ImapMarkSeen(AnnouncedMessages announced) : announced_(std::move(announced)) {}

std::vector<ImapTask::Command> ImapMarkSeen::Next(const std::set<std::string>&)
{
    switch (stage_) {
    case Stage::Select: {
        std::vector<std::string> pieces{"SELECT "};
        AddAstring(pieces, announced_.folder);
        stage_ = Stage::Done;
        if (pieces.size() != 1) { // it would need a literal, which a task cannot send
            outcome_ = Outcome::Unnamable;
            return {};
        }
        stage_ = Stage::Selecting;
        return {{pieces.front(), ImapStep::ExamineSent}};
    }
    case Stage::Selecting: {
        stage_ = Stage::Done;
        if (!selected_) {
            outcome_ = Outcome::FolderGone;
            return {};
        }
        if (foundUidValidity_ != announced_.uidValidity) {
            outcome_ = Outcome::FolderChanged;
            return {};
        }
        std::vector<Command> stores;
        const auto& uids = announced_.uids;
        for (std::size_t begin = 0; begin < uids.size(); begin += kStoreBatch) {
            const auto end = std::min(uids.size(), begin + kStoreBatch);
            stores.push_back({"UID STORE " +
                              UidSet({uids.begin() + static_cast<std::ptrdiff_t>(begin),
                                      uids.begin() + static_cast<std::ptrdiff_t>(end)}) +
                              " +FLAGS.SILENT (\\Seen)"});
        }
        stage_ = stores.empty() ? Stage::Done : Stage::Storing;
        if (stores.empty())
            outcome_ = Outcome::Marked;
        return stores;
    }
    case Stage::Storing:
        outcome_ = Outcome::Marked; // every STORE was answered OK
        stage_ = Stage::Done;
        return {};
    case Stage::Done:
        break;
    }
    return {};
}

bool ImapMarkSeen::Take(const ImapResponse& response, std::string&)
{
    // Of what the server tells meanwhile (FLAGS, EXISTS, other sessions' changes), only the
    // folder's UIDVALIDITY matters.
    if (stage_ == Stage::Selecting && response.name == "OK" && response.code == "UIDVALIDITY")
        foundUidValidity_ = Number32(response.codeArguments);
    return true;
}

bool ImapMarkSeen::Answered(const ImapResponse& answer)
{
    if (stage_ != Stage::Selecting)
        return answer.name == "OK";
    // A NO to SELECT: the folder is not there (any more); the task ends without marking.
    selected_ = answer.name == "OK";
    if (!selected_)
        serverWords_ = answer.text;
    return answer.name != "BAD";
}

} // namespace vorlane

#pragma once

#include "mail/imap/ImapStep.h"

#include <deque>
#include <string>
#include <vector>

namespace vorlane {

// The commands of one IMAP dialogue that the server has not answered yet, by their tags, in the
// order they went out; several may be on their way at once.
class ImapCommands
{
public:
    struct Sent
    {
        std::string tag;
        ImapStep step;
        bool savedResult = false; // the fetch of a saved search result
        bool sync = false;        // the NOOP before a repeat check's search
        bool task = false;        // a command of the session's task (ImapTask)
        bool optional = false;    // its refusal changes nothing (ENABLE)
        bool resumes = false;     // EXAMINE with the changes since a check before (QRESYNC)
        bool status = false;      // STATUS of another folder
    };

    // How a tagged answer matches the commands on their way.
    enum class Match
    {
        NotOurs,    // no command of this dialogue has the tag
        OutOfOrder, // it answers a command behind an older one that still waits
        Oldest,     // it answers the oldest one, which is taken off the list
    };

    // Numbers the command (a1, a2, ...) and keeps it until its answer. Returns its text cut where
    // the server's continuation requests come: pieces alternate between text and literals (text,
    // literal, text, ...); with LITERAL+ a literal needs no request and the command is one part.
    std::vector<std::string> Add(ImapStep step, const std::vector<std::string>& pieces,
                                 bool literalPlus);
    Match Take(const std::string& tag, Sent& answered);

    bool Empty() const { return sent_.empty(); }
    const Sent& Oldest() const { return sent_.front(); }
    Sent& Newest() { return sent_.back(); }
    const Sent& Newest() const { return sent_.back(); }
    bool Any(ImapStep step) const;

private:
    int number_ = 0;
    std::deque<Sent> sent_;
};

} // namespace vorlane

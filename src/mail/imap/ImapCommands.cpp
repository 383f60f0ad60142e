/*
 * Tags outgoing commands, splits their text where literals need a continuation request, and
 * matches tagged answers against the queue of commands still waiting, oldest first.
 */
#include "mail/imap/ImapCommands.h"

#include <algorithm>
#include <utility>

namespace vorlane {

std::vector<std::string> ImapCommands::Add(ImapStep step, const std::vector<std::string>& pieces,
                                           bool literalPlus)
{
    // Appended, not "a" + ...: GCC 12 at -O3 warns of an overlapping copy there (a false one).
    std::string tag(1, 'a');
    tag += std::to_string(++number_);
    std::vector<std::string> segments{tag + " "};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Even pieces are text and odd pieces are literals. For {"LOGIN u ", "p\"w", ""}, the
        // result is "a1 LOGIN u {3}\r\n" and then "p\"w\r\n"; with LITERAL+ it is a single
        // segment, "a1 LOGIN u {3+}\r\np\"w\r\n".
        if (i % 2 == 0) {
            segments.back() += pieces[i];
            continue;
        }
        auto& segment = segments.back();
        segment += '{';
        segment += std::to_string(pieces[i].size());
        segment += literalPlus ? "+}\r\n" : "}\r\n";
        if (literalPlus)
            segments.back() += pieces[i];
        else
            segments.push_back(pieces[i]);
    }
    segments.back() += "\r\n";
    sent_.push_back({tag, step});
    return segments;
}

ImapCommands::Match ImapCommands::Take(const std::string& tag, Sent& answered)
{
    // The whole queue is searched so that an answer to a later command can be told apart from an
    // unknown tag.
    const auto found =
        std::find_if(sent_.begin(), sent_.end(), [&](const Sent& sent) { return sent.tag == tag; });
    if (found == sent_.end())
        return Match::NotOurs;
    if (found != sent_.begin())
        return Match::OutOfOrder;
    // answered is written only on a match with the oldest command; for the other two results it is
    // left untouched.
    answered = std::move(sent_.front());
    sent_.pop_front();
    return Match::Oldest;
}

bool ImapCommands::Any(ImapStep step) const
{
    return std::any_of(sent_.begin(), sent_.end(),
                       [step](const Sent& sent) { return sent.step == step; });
}

} // namespace vorlane

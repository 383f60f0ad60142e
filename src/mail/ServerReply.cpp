/*
 * Prepares a server's negative reply for showing to the user, and maps a response code at its
 * start to advice. ServerReplyText strips the status word and one space, then cuts and escapes the
 * rest. ResponseCodeAdvice matches only at the very start of its text, so it fits text whose code
 * comes first, as ServerReplyText leaves it.
 */
#include "mail/ServerReply.h"

#include "util/AsciiCase.h"
#include "util/Log.h"
#include "util/Text.h"

#include <array>
#include <utility>

namespace vorlane {

std::string ServerReplyText(std::string_view negativeReply)
{
    auto text = negativeReply;
    // "-ERR" is removed in any letter case, then a single space, so "-ERR [AUTH] bad login" leaves
    // "[AUTH] bad login".
    if (text.size() >= 4 && EqualsIgnoringCase(text.substr(0, 4), "-ERR"))
        text.remove_prefix(4);
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // Escaped after the cut, so that a cut never splits an escape; the CR LF the escaping keeps
    // cannot occur here, as a reply is one line.
    return EscapeLogText(text.substr(0, kMaxServerReplyLength));
}

std::string_view ResponseCodeAdvice(std::string_view replyText)
{
    // The advice is translated where the report is shown, under the report's context.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> advice = {{
        {"[AUTH]", VORLANE_TR_NOOP("MailErrorReport",
                                   "The server refused the login itself: check the user name and "
                                   "the password. Some providers want an application-specific "
                                   "password, or POP3 switched on in the account's settings.")},
        {"[SYS/TEMP]", VORLANE_TR_NOOP("MailErrorReport", "The server has a passing problem of its "
                                                          "own: a later check will likely "
                                                          "succeed.")},
        {"[SYS/PERM]", VORLANE_TR_NOOP("MailErrorReport", "The server has a lasting problem that "
                                                          "waiting will not cure: ask your "
                                                          "provider.")},
        {"[LOGIN-DELAY]", VORLANE_TR_NOOP("MailErrorReport", "The server allows a login only every "
                                                             "so often: give this entry a longer "
                                                             "interval.")},
        {"[IN-USE]", VORLANE_TR_NOOP("MailErrorReport", "Another program is reading this mailbox "
                                                        "right now: the next check tries again.")},
    }};
    // Codes match without regard to case and only as a prefix: "[auth] denied" finds the login
    // advice, while "denied [AUTH]" finds none.
    for (const auto& [code, line] : advice)
        if (replyText.size() >= code.size() &&
            EqualsIgnoringCase(replyText.substr(0, code.size()), code))
            return line;
    // An empty view means no advice, for replies that start with none of the listed codes.
    return {};
}

} // namespace vorlane

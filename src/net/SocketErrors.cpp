/*
 * Maps Windows Sockets error numbers to translatable sentences for poll reports, picks out the
 * numbers that mean the network failed, and formats a log line. Both SocketErrorSentence overloads
 * read the one table, so a number gets the same sentence whether it comes as a number or inside a
 * failure text.
 */
#include "net/SocketErrors.h"

#include "util/Text.h"

#include <cstdio>
#include <utility>

namespace vorlane {

namespace {

// Searched in this order; the words are kept exactly, misspellings included, because users and
// their logs know them. A sentence is a poll report's detail, translated where the report is.
constexpr std::pair<int, const char*> kSentences[] = {
    {10050, VORLANE_TR_NOOP("MailErrorReport", "the network was down (10050)")},
    {10051, VORLANE_TR_NOOP("MailErrorReport", "the network was unreachable (10051)")},
    {10052, VORLANE_TR_NOOP("MailErrorReport", "the connection was reset (10052)")},
    {10053, VORLANE_TR_NOOP("MailErrorReport", "the connection was aborted (10053)")},
    {10054, VORLANE_TR_NOOP("MailErrorReport", "the connection was refused (10054)")},
    {10055, VORLANE_TR_NOOP("MailErrorReport", "the systems buffers were full (10055)")},
    {10056, VORLANE_TR_NOOP("MailErrorReport", "the connection was already established (10056)")},
    {10057,
     VORLANE_TR_NOOP("MailErrorReport",
                     "data could not be send because the connection was not established (10057)")},
    {10058,
     VORLANE_TR_NOOP("MailErrorReport",
                     "data could not be send because the connection was not established (10058)")},
    {10059, VORLANE_TR_NOOP("MailErrorReport",
                            "there are too many references to a kernel object (10059)")},
    {10060, VORLANE_TR_NOOP("MailErrorReport",
                            "the network connection timed out (10060), does the host exist?")},
    {10061, VORLANE_TR_NOOP("MailErrorReport", "the connection was refused (10061)")},
    {10062, VORLANE_TR_NOOP("MailErrorReport", "the name could not be translated (10062)")},
    {10063, VORLANE_TR_NOOP("MailErrorReport", "the name of the opponent was to long (10063)")},
    {10064, VORLANE_TR_NOOP("MailErrorReport", "the remote host is down (10064)")},
    {10065, VORLANE_TR_NOOP("MailErrorReport", "the remote host is unreachable (10065)")},
};

} // namespace

// Linear search of the sixteen entries; 11001 has no entry, so it gives an empty string even
// though IsNetworkError accepts it.
std::string SocketErrorSentence(int errorNumber)
{
    for (const auto& [number, sentence] : kSentences)
        if (number == errorNumber)
            return sentence;
    return {};
}

std::string SocketErrorSentence(std::string_view failureText)
{
    // The first table number found as a substring wins, in table order: a text holding "10061"
    // gives the 10061 sentence. Digits are matched anywhere, so a longer run of digits that
    // contains a table number matches too.
    for (const auto& [number, sentence] : kSentences)
        if (failureText.find(std::to_string(number)) != std::string_view::npos)
            return sentence;
    return {};
}

// Ten numbers count as network failures; every other number, including the buffer,
// connection-state and name-length ones, gives false.
bool IsNetworkError(int errorNumber)
{
    switch (errorNumber) {
    case WSAENETDOWN:
    case WSAENETUNREACH:
    case WSAENETRESET:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAETIMEDOUT:
    case WSAECONNREFUSED:
    case WSAEHOSTDOWN:
    case WSAEHOSTUNREACH:
    case WSAHOST_NOT_FOUND:
        return true;
    default:
        return false;
    }
}

std::string SocketErrorLogLine(int errorNumber)
{
    // "Socket error 0x" is 15 characters and eight hex digits follow for a 32-bit unsigned, so 24
    // bytes with the terminator fit in 32.
    char line[32];
    // The cast makes a negative number print as its unsigned value, so -1 gives FFFFFFFF.
    std::snprintf(line, sizeof line, "Socket error 0x%08X", static_cast<unsigned>(errorNumber));
    return line;
}

} // namespace vorlane

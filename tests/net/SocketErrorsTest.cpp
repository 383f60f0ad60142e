/*
 * Checks the sentences and log lines made from Windows socket error numbers: a number found in
 * free text, a number given on its own, and the hexadecimal form written to the log.
 */
#include "net/SocketErrors.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(SocketErrorSentence, TakesTheFirstRowWhoseNumberOccursInTheText)
{
    // When several table numbers occur, the table's order decides and the text's order does not,
    // so 10054 wins over 10061 although it comes later. Text holding only numbers outside the
    // table gives an empty sentence.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Windows socket error: Connection refused (10061), on API 'connect'",
         "the connection was refused (10061)"},
        {"10060", "the network connection timed out (10060), does the host exist?"},
        {"codes 10061 and 10054", "the connection was refused (10054)"},
        {"10057", "data could not be send because the connection was not established (10057)"},
        {"10063", "the name of the opponent was to long (10063)"},
        {"Windows socket error: (10049), on API 'connect'", ""},
        {"Invalid data type for 'Interval'", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocketErrorSentence(c.text), c.expected) << c.text;
}

TEST(SocketErrorSentence, OfANumberIsItsOwnRow)
{
    EXPECT_EQ(SocketErrorSentence(10054), "the connection was refused (10054)");
    EXPECT_EQ(SocketErrorSentence(10065), "the remote host is unreachable (10065)");
    EXPECT_EQ(SocketErrorSentence(10049), "") << "not in the table";
    EXPECT_EQ(SocketErrorSentence(0), "");
}

TEST(SocketErrorLogLine, WritesEightUpperCaseHexDigits)
{
    // 10061 is 0x274D and 11001 is 0x2AF9, padded to eight digits; -1 shows as its 32-bit two's
    // complement.
    EXPECT_EQ(SocketErrorLogLine(10061), "Socket error 0x0000274D");
    EXPECT_EQ(SocketErrorLogLine(11001), "Socket error 0x00002AF9");
    EXPECT_EQ(SocketErrorLogLine(-1), "Socket error 0xFFFFFFFF");
}

} // namespace
} // namespace vorlane

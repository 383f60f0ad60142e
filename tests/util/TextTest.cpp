/*
 * Checks that a Text gives its English wording through English() and string comparison, and its
 * translated wording through Render with a lookup function. Arguments fill numbered placeholders
 * in whatever order the translation uses them. TextError keeps its Text, so what() gives the
 * English wording and MessageOf hands the Text back for rendering.
 */
#include "util/Text.h"

#include "util/TextError.h"

#include <gtest/gtest.h>
#include <map>

namespace vorlane {
namespace {

// A catalogue of two contexts; what it does not know stays as it is.
std::string German(const char* context, const std::string& source)
{
    // Keys pair a context with the source text, so the same English under another context is left
    // untranslated.
    static const std::map<std::pair<std::string, std::string>, std::string> catalogue = {
        {{"Report", "Error while communicating with %1\r\n%2"},
         "Fehler bei der Verbindung mit %1\r\n%2"},
        {{"Report", "%1 of %2"}, "%2 hat %1"},
        {{"Report", "Connecting failed."}, "Verbinden fehlgeschlagen."},
        {{"Detail", "the connection was refused (10061)"},
         "die Verbindung wurde abgelehnt (10061)"},
    };
    const auto found = catalogue.find({context, source});
    return found != catalogue.end() ? found->second : source;
}

// The "%2" argument case shows substitution in one pass: text inserted for %1 is not scanned again
// for %2. A Text made by Text() with nothing inside is empty and renders to an empty string.
TEST(Text, RendersEnglishAndTranslatedAlike)
{
    const struct
    {
        const char* name;
        Text text;
        std::string english;
        std::string german;
    } cases[] = {
        {"verbatim, placeholders and all", Text("50% of %1"), "50% of %1", "50% of %1"},
        {"a sentence with a nested one",
         Tr("Report", "Error while communicating with %1\r\n%2")
             .Arg("'Home'")
             .Arg(Tr("Report", "Connecting failed.")),
         "Error while communicating with 'Home'\r\nConnecting failed.",
         "Fehler bei der Verbindung mit 'Home'\r\nVerbinden fehlgeschlagen."},
        {"arguments in the translation's order", Tr("Report", "%1 of %2").Arg(3).Arg("Home"),
         "3 of Home", "Home hat 3"},
        {"an argument's own placeholder stays", Tr("Report", "%1 of %2").Arg("%2").Arg("x"),
         "%2 of x", "x hat %2"},
        {"a placeholder without its argument stays", Tr("Report", "%1 of %2").Arg(7), "7 of %2",
         "%2 hat 7"},
        {"a table's text known only at run time",
         Text::Translatable("Detail", std::string("the connection was refused (10061)")),
         "the connection was refused (10061)", "die Verbindung wurde abgelehnt (10061)"},
        {"a text the catalogue does not know", Text::Translatable("Detail", "no such row"),
         "no such row", "no such row"},
        {"pieces one after the other", Tr("Report", "Connecting failed.") + "\r\n" + "[AUTH] no",
         "Connecting failed.\r\n[AUTH] no", "Verbinden fehlgeschlagen.\r\n[AUTH] no"},
        {"nothing", Text(), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.English(), c.english) << c.name;
        EXPECT_EQ(c.text.Render(German), c.german) << c.name;
        // Comparing a Text with a std::string compares its English form.
        EXPECT_EQ(c.text, c.english) << c.name;
        // Empty() must agree with whether the English form is empty.
        EXPECT_EQ(c.text.Empty(), c.english.empty()) << c.name;
    }
}

TEST(TextError, CarriesItsTextAndTellsItInEnglish)
{
    try {
        // Arg(1) inserts the integer as "1".
        throw TextError(Tr("Report", "%1 of %2").Arg(1).Arg("Home"));
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), "1 of Home");
        // MessageOf recovers the Text from the TextError, so it can still be rendered in German.
        EXPECT_EQ(MessageOf(failure).Render(German), "Home hat 1");
    }
    // A std::exception that is not a TextError still yields a Text carrying its what() wording,
    // which the catalogue does not know, so it stays unchanged.
    EXPECT_EQ(MessageOf(std::runtime_error("plain")).Render(German), "plain");
}

} // namespace
} // namespace vorlane

/*
 * Checks the settings dialog's rules as plain functions, with no widgets: how typed numbers,
 * names, intervals, auto-hide times, connection lists, file filters and port and security choices
 * are read, shown and stored. Each rule is fed a table of inputs and expected results, and the
 * failing input is streamed into the message. Some tests pair a rule with its inverse: the
 * connection list is written and read back to the same ticks, and a port is shown and then stored
 * against the same security. One test covers which browser sign-ins are taken back once the
 * dialog's entries are known.
 */
#include "ui/SettingsRules.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Only digits with a value from 1 up to the int32 maximum pass. Zero, a sign, a fraction, trailing
// letters, empty text and 99999999999 (beyond 2147483647) all give no value.
TEST(SettingsRules, NumberFieldsKeepWholeNumbersAboveZeroOnLeaving)
{
    const struct
    {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"45", 45},  {"45000", 45000}, {"1", 1},    {"0", {}},     {"-5", {}},
        {"abc", {}}, {"", {}},         {"4.5", {}}, {"12abc", {}}, {"99999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumberAboveZero(c.text), c.expected) << c.text;
}

// Entering is laxer than leaving: 0 and -3 come back unchanged, and only text that is no whole
// number falls back to 10.
TEST(SettingsRules, EnteringTheIntervalTakesAnyWholeNumberElseTen)
{
    EXPECT_EQ(AcceptedIntervalOnEntering("25"), 25);
    EXPECT_EQ(AcceptedIntervalOnEntering("0"), 0);
    EXPECT_EQ(AcceptedIntervalOnEntering("-3"), -3);
    EXPECT_EQ(AcceptedIntervalOnEntering("abc"), 10);
    EXPECT_EQ(AcceptedIntervalOnEntering(""), 10);
}

TEST(SettingsRules, AnEntryIsCompleteWithNameUserAndServerBlanksCounting)
{
    EXPECT_TRUE(EntryComplete("Home", "ann", "pop.example.org"));
    // A single blank counts as filled, so completeness tests only for empty text and trims
    // nothing.
    EXPECT_TRUE(EntryComplete(" ", " ", " "));
    EXPECT_FALSE(EntryComplete("", "ann", "pop.example.org"));
    EXPECT_FALSE(EntryComplete("Home", "", "pop.example.org"));
    EXPECT_FALSE(EntryComplete("Home", "ann", ""));
}

TEST(SettingsRules, AutoHideTimeShowsTheStoredNumberOrThree)
{
    const struct
    {
        std::int32_t stored;
        int shown;
    } cases[] = {{1, 1},  {3, 3}, {10, 10}, {15, 15}, {30, 30},
                 {11, 3}, {0, 3}, {-1, 3},  {31, 3},  {16, 3}};
    // The index picks a slot in kAutoHideTimes. A stored 1, 3, 10, 15 or 30 finds its own slot,
    // and any other value, such as 11 between them or 31 beyond them, lands on the slot that holds
    // 3.
    for (const auto& c : cases)
        EXPECT_EQ(kAutoHideTimes[static_cast<std::size_t>(AutoHideTimeIndex(c.stored))], c.shown)
            << c.stored;
}

TEST(SettingsRules, NewEntryNamesAreTrimmedAndChecked)
{
    EXPECT_EQ(TrimBlanks("  Home \t"), "Home");
    EXPECT_EQ(TrimBlanks("   "), "");
    // Only the ends are trimmed, of both spaces and tabs; the double space inside stays.
    EXPECT_EQ(TrimBlanks("My  box"), "My  box");

    const std::vector<std::string> existing = {"HOME", "Office"};
    const struct
    {
        const char* name;
        EntryNameProblem expected;
    } cases[] = {
        {"home2", EntryNameProblem::None},       {"Home", EntryNameProblem::Duplicate},
        {"oFFICE", EntryNameProblem::Duplicate}, {"", EntryNameProblem::Empty},
        {"a\\b", EntryNameProblem::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNewEntryName(c.name, existing), c.expected) << c.name;
}

TEST(SettingsRules, IntervalsShowAtLeastOneAndTenWhenAbsent)
{
    // A default entry carries 10, which is how an absent interval reads.
    EXPECT_EQ(MailboxEntry().Interval, 10) << "absent";
    // Shown intervals are clamped up to 1 from below and never capped above.
    EXPECT_EQ(IntervalShown(0), 1);
    EXPECT_EQ(IntervalShown(-7), 1);
    EXPECT_EQ(IntervalShown(45000), 45000);
}

TEST(SettingsRules, RasConnectionTicksRowsByFieldWithoutLetterCase)
{
    // Each stored field is led by "|". Fields are matched to rows without letter case, and fields
    // that match no row tick nothing.
    const std::vector<std::string> rows = {"Office", "Home", "Spare"};
    const struct
    {
        const char* stored;
        std::vector<bool> ticks;
    } cases[] = {
        {"|Office|Home", {true, true, false}}, {"|home", {false, true, false}},
        {"Office", {false, false, false}}, // no "|": no fields
        {"", {false, false, false}},           {"|Elsewhere|SPARE", {false, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasConnectionTicks(c.stored, rows), c.ticks) << c.stored;
}

TEST(SettingsRules, SelectedRasConnectionsPutsABarBeforeEachTickedRow)
{
    const std::vector<std::string> rows = {"Office", "Home", "Spare"};
    // With no row ticked the text is empty, not a lone bar.
    EXPECT_EQ(SelectedRasConnections(rows, {true, false, true}), "|Office|Spare");
    EXPECT_EQ(SelectedRasConnections(rows, {false, false, false}), "");
    // Read back, the text ticks the same rows.
    EXPECT_EQ(RasConnectionTicks(SelectedRasConnections(rows, {false, true, true}), rows),
              (std::vector<bool>{false, true, true}));
}

TEST(SettingsRules, TimeServerRuleNeedsAServerOnlyWhenSynchronizing)
{
    // The rule fails only when synchronizing with an empty server name.
    EXPECT_TRUE(TimeServerRuleBroken(true, ""));
    EXPECT_FALSE(TimeServerRuleBroken(true, "time.nist.gov"));
    EXPECT_FALSE(TimeServerRuleBroken(false, ""));
}

TEST(SettingsRules, FileFiltersBecomeNameFilters)
{
    // The filter text alternates description and pattern, split by "|". Each pair becomes
    // "description (pattern)", and "*.*" is turned into "*".
    EXPECT_EQ(NameFilters("Wave files|*.wav|All Files|*.*"),
              (std::vector<std::string>{"Wave files (*.wav)", "All Files (*)"}));
    EXPECT_EQ(NameFilters(""), std::vector<std::string>{});
}

// A browser sign-in made in the settings dialog stays only where an entry in effect signs in
// with it; one an entry may use is never taken back.
TEST(SettingsRules, SignInsThatNoEntryKeepsAreTakenBack)
{
    // The user name has blanks around it, yet the key without them still counts as kept, so the
    // match trims the entry's name.
    MailboxEntry browser{"Cloud", " joe ", "imap.example.org", 10, ""};
    browser.SignIn.Method = SignInMethod::Browser;
    MailboxEntry password = browser;
    password.UserName = "ann";
    password.SignIn.Method = SignInMethod::Password;
    const PasswordKey joe{"joe", "imap.example.org"};
    const PasswordKey ann{"ann", "imap.example.org"};
    const PasswordKey bob{"bob", "mail.example.org"};
    // The result keeps the input order and names a repeated key only once: the password entry
    // keeps nothing, and the third key has no entry at all.
    EXPECT_EQ(SignInsNotKept({joe, ann, bob, ann}, {browser, password}),
              (std::vector<PasswordKey>{ann, bob}))
        << "joe's entry signs in so (its blanks aside); ann's signs in with a password";
    EXPECT_EQ(SignInsNotKept({joe}, {}), std::vector<PasswordKey>{joe}) << "cancelled";
    EXPECT_TRUE(SignInsNotKept({}, {browser}).empty());
}

TEST(SettingsRules, SecurityAndPortRules)
{
    // With nothing stored the choice is 0. The values 0 to 2 show as stored, and any other value
    // shows as 1.
    EXPECT_EQ(SecurityShown(std::nullopt), 0);
    for (const auto& [stored, shown] :
         {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 1}, {-1, 1}, {1000, 1}})
        EXPECT_EQ(SecurityShown(stored), shown) << stored;

    const struct
    {
        const char* text;
        std::optional<int> port;
    } ports[] = {{"1", 1},      {"110", 110}, {"65535", 65535}, {" 995", 995}, {"0", {}},
                 {"65536", {}}, {"-110", {}}, {"", {}},         {"11O", {}},   {"4294967406", {}}};
    for (const auto& c : ports)
        EXPECT_EQ(ParsePort(c.text), c.port) << c.text;

    // Shown and stored: 0 and what is no port number mean the usual port, which is not kept.
    const struct
    {
        // The usual port is 995 for security 2 and 110 otherwise. Shown, a stored 0 or
        // out-of-range value becomes the usual port; stored, the usual port becomes 0. So 995 is
        // kept under security 0 but dropped under 2.
        int security, stored, shown, kept;
    } entries[] = {{0, 0, 110, 0},     {1, 0, 110, 0},     {2, 0, 995, 0},
                   {2, 995, 995, 0},   {0, 995, 995, 995}, {2, 110, 110, 110},
                   {1, 70000, 110, 0}, {0, -5, 110, 0},    {1, 2110, 2110, 2110}};
    for (const auto& c : entries) {
        EXPECT_EQ(PortShown(c.security, c.stored), c.shown) << c.security << "/" << c.stored;
        EXPECT_EQ(PortStored(c.security, c.stored), c.kept) << c.security << "/" << c.stored;
    }

    // The port follows the security only when its text is blank or is the usual port for the
    // current choice.
    EXPECT_TRUE(PortFollowsSecurity("110", 0));
    EXPECT_TRUE(PortFollowsSecurity("110", 1));
    EXPECT_TRUE(PortFollowsSecurity("995", 2));
    EXPECT_TRUE(PortFollowsSecurity("", 2));
    EXPECT_TRUE(PortFollowsSecurity("  ", 0));
    EXPECT_FALSE(PortFollowsSecurity("995", 0));
    EXPECT_FALSE(PortFollowsSecurity("110", 2));
    EXPECT_FALSE(PortFollowsSecurity("2110", 1));
    // Text that is no number is never treated as following, so a change of security leaves it
    // alone.
    EXPECT_FALSE(PortFollowsSecurity("pop", 0)) << "text the user typed is his";

    EXPECT_STREQ(SecurityColumnText(0), "None");
    EXPECT_STREQ(SecurityColumnText(1), "STLS");
    EXPECT_STREQ(SecurityColumnText(2), "TLS");
}

} // namespace
} // namespace vorlane

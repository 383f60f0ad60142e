#include "cli/CommandLine.h"

#include "support/TempDir.h"
#include "util/Version.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace vorlane {
namespace {

using Action = StartCommand::Action;

TEST(CommandLine, EachCommandItsActionAndMistakesExitWithTwo)
{
    const struct
    {
        std::vector<std::string> arguments;
        Action action;
        bool json;
        int exitCode;
        const char* word;
    } cases[] = {
        {{"vorlane"}, Action::Run, false, 0, "settings"},
        {{"vorlane", "--settings"}, Action::Settings, false, 0, "settings"},
        {{"vorlane", "--check-now"}, Action::CheckNow, false, 0, "check-now"},
        {{"vorlane", "--stop-waving"}, Action::StopWaving, false, 0, "stop-waving"},
        {{"vorlane", "--quit"}, Action::Quit, false, 0, "quit"},
        {{"vorlane", "--check"}, Action::Check, false, 0, ""},
        {{"vorlane", "--check", "--json"}, Action::Check, true, 0, ""},
        {{"vorlane", "--version"}, Action::Exit, false, 0, ""},
        {{"vorlane", "-h"}, Action::Exit, false, 0, ""},
        {{"vorlane", "--bogus"}, Action::Exit, false, 2, ""},
        {{"vorlane", "stray"}, Action::Exit, false, 2, ""},
        {{"vorlane", "--json"}, Action::Exit, false, 2, ""},
        {{"vorlane", "--quit", "--check-now"}, Action::Exit, false, 2, ""},
    };
    for (const auto& c : cases) {
        const auto command = ParseCommandLine(c.arguments);
        const auto name = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
        EXPECT_EQ(command.action, c.action) << name;
        EXPECT_EQ(command.json, c.json) << name;
        EXPECT_EQ(command.exitCode, c.exitCode) << name;
        EXPECT_EQ(command.InstanceWord(), c.word) << name;
    }
    EXPECT_TRUE(ParseCommandLine({"vorlane", "--help"}).output.starts_with("Usage: vorlane"));
    EXPECT_TRUE(ParseCommandLine({"vorlane", "--bogus"}).outputIsError);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every option the pattern's groups capture in the text, roff's "\-" read as "-".
std::set<std::string> OptionsIn(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> options;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        for (std::size_t group = 1; group < it->size(); ++group)
            if ((*it)[group].matched)
                options.insert(std::regex_replace((*it)[group].str(), std::regex(R"(\\-)"), "-"));
    return options;
}

std::set<std::string> TakenOptions()
{
    const auto names = CommandLineOptionNames();
    return {names.begin(), names.end()};
}

// The GNU coding standards: --version names the program, its package and version on the first
// line, then the copyright and the terms; --help gives the usage, every option, and where to
// report bugs; a mistake names the program and points to --help.
TEST(CommandLine, HelpVersionAndMistakesFollowTheGnuConventions)
{
    const auto version = Lines(ParseCommandLine({"vorlane", "--version"}).output);
    ASSERT_GE(version.size(), 3u);
    EXPECT_EQ(version[0], "vorlane (Vorlane) " + GetVersionString());
    EXPECT_TRUE(version[1].starts_with("Copyright (C) 20")) << version[1];
    EXPECT_EQ(ParseCommandLine({"vorlane", "-v"}).output,
              ParseCommandLine({"vorlane", "--version"}).output);

    const auto help = ParseCommandLine({"vorlane", "--help"});
    EXPECT_FALSE(help.outputIsError) << "help goes to standard output";
    EXPECT_EQ(ParseCommandLine({"vorlane", "-h"}).output, help.output);
    const auto lines = Lines(help.output);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Usage: vorlane [OPTION]...");
    EXPECT_EQ(lines[lines.size() - 2], "Report bugs to: <vorlane@users.noreply.invalid>");
    EXPECT_EQ(lines.back(), "Vorlane home page: <https://vorlane.invalid/>");
    for (const auto& line : lines)
        EXPECT_LE(line.size(), 79u) << "fits a terminal: " << line;
    // The option lines ("  -h, --help  ...", "      --check  ...") list exactly what is taken.
    EXPECT_EQ(OptionsIn(help.output, std::regex(R"((?:^|\n)  (?:(-[a-z]), |    )(--[a-z-]+)[= ])")),
              TakenOptions());

    EXPECT_EQ(ParseCommandLine({"vorlane", "--bogus"}).output,
              "vorlane: Unknown option 'bogus'.\nTry 'vorlane --help' for more information.\n");
}

// What is installed beside the program knows every option it takes, and no other: the man page
// (its OPTIONS section) and the completions for bash, zsh and fish, read from data/.
TEST(CommandLine, TheManPageAndTheShellCompletionsKnowEveryOption)
{
    const auto data =
        std::filesystem::path(VORLANE_TEST_FIXTURES).parent_path().parent_path() / "data";
    const auto page = test::ReadFile(data / "vorlane.1");
    EXPECT_NE(page.find("\n.TH VORLANE 1 "), std::string::npos);
    EXPECT_NE(page.find(" \"Vorlane " + GetVersionString() + "\" "), std::string::npos)
        << "the man page is of another version";
    const auto options = page.find("\n.SH OPTIONS\n");
    ASSERT_NE(options, std::string::npos);
    const auto section = page.substr(options, page.find("\n.SH ", options + 1) - options);
    // The tags of the list: ".TP" then ".B \-\-quit", ".BR \-h \", \" \-\-help" or, with a
    // value, ".BI \-\-sign\-in \" NAME\"".
    EXPECT_EQ(
        OptionsIn(
            section,
            std::regex(
                R"(\n\.TP\n\.B[RI]? ((?:\\-)+[a-z\\-]+)(?: ", " ((?:\\-)+[a-z\\-]+))?(?: " [A-Z]+")?\n)")),
        TakenOptions());

    // How each completion spells an option: bash as a word of its list, zsh as the name of an
    // _arguments spec, fish by its -l and -s flags.
    const struct
    {
        const char* file;
        std::string (*spelling)(const std::string& name);
    } completions[] = {
        {"completions/vorlane.bash",
         [](const std::string& name) { return "[ \"]" + name + "[ \"]"; }},
        {"completions/_vorlane", [](const std::string& name) { return "[)']" + name + "\\["; }},
        {"completions/vorlane.fish",
         [](const std::string& name) {
             return name.starts_with("--") ? " -l " + name.substr(2) + " "
                                           : " -s " + name.substr(1) + " ";
         }},
    };
    for (const auto& completion : completions) {
        const auto text = test::ReadFile(data / completion.file);
        for (const auto& name : TakenOptions())
            EXPECT_TRUE(std::regex_search(text, std::regex(completion.spelling(name))))
                << name << " is missing in " << completion.file;
    }
}

} // namespace
} // namespace vorlane

/*
 * Turns the program's arguments into a StartCommand and builds the texts for --help and --version.
 * Every option comes from the one table kOptions: ParseCommandLine registers each row with
 * QCommandLineParser, HelpText lays the rows out in aligned columns, and CommandLineOptionNames
 * lists them as typed. Parsing gives either an action for the rest of the program or an Exit
 * command that carries the text to print and its exit code, and Mistake builds the error form of
 * it. InstanceWord maps the actions that a running instance carries out to their command words.
 */
#include "cli/CommandLine.h"

#include "ui/AboutForm.h"
#include "util/Version.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <sstream>

namespace vorlane {

namespace {

// One row of --help. A description may run over several lines ('\n').
struct OptionRow
{
    // Must point at a string and never be null, because the code tests its first character.
    const char* shortName; // empty when there is none
    const char* longName;
    const char* description;
    // Likewise never null. An empty name leaves the option a plain switch, because the parser
    // reads only a non-empty value name as taking a value.
    const char* valueName = ""; // the option takes a value: its name in --help
};

// The one table of options: the parser, --help and CommandLineOptionNames all read it.
constexpr OptionRow kOptions[] = {
    {"", "settings", "open the settings"},
    {"", "check-now", "check every mailbox now"},
    {"", "stop-waving", "stop the waving of the tray icon"},
    {"", "quit", "end the running Vorlane"},
    {"", "check",
     "check every mailbox once without any window, print one\n"
     "line a mailbox (name, messages, size, new or old,\n"
     "error) and exit"},
    {"", "json", "with --check, print a JSON array instead"},
    {"", "sign-in",
     "sign the mailbox entry NAME in through the browser:\n"
     "print the address to open (also for a browser on\n"
     "another machine), wait for the sign-in and keep it\n"
     "in the keyring",
     "NAME"},
    {"h", "help", "display this help and exit"},
    {"v", "version", "output version information and exit"},
};

// The year of the newest copyright, as --version states it.
constexpr const char* kCopyrightYear = "2026";

// The left column of a --help row. It is "-h, --help" when there is a short name, or four spaces
// in its place so that long names line up, and "=NAME" is added for an option with a value. For
// example, the sign-in row becomes two spaces, four spaces of padding and "--sign-in=NAME".
std::string OptionColumn(const OptionRow& row)
{
    const std::string shortPart = *row.shortName ? std::string("-") + row.shortName + ", " : "    ";
    const std::string value = *row.valueName ? std::string("=") + row.valueName : "";
    return "  " + shortPart + "--" + row.longName + value;
}

// The help in the GNU manner: usage, what the program does, the options, the exit codes, and
// where to report bugs.
std::string HelpText()
{
    // The description column starts two spaces after the widest option column, so every row lines
    // up with the longest option.
    std::size_t width = 0;
    for (const auto& row : kOptions)
        width = std::max(width, OptionColumn(row).size());
    width += 2;
    std::ostringstream text;
    text << "Usage: vorlane [OPTION]...\n"
            "Check POP3 and IMAP mailboxes for new mail and set the clock from a time\n"
            "server, from an icon in the tray. Started while Vorlane runs, it hands its\n"
            "command to the running Vorlane; started without a command, it opens the\n"
            "settings there.\n\n";
    for (const auto& row : kOptions) {
        std::string column = OptionColumn(row);
        // resize only pads with spaces here and never cuts, because width is larger than every
        // column.
        column.resize(width, ' ');
        std::istringstream lines(row.description);
        std::string line;
        bool first = true;
        // A description's first line follows its option. Later lines start two spaces further in,
        // at width + 2, so they stand indented under it.
        while (std::getline(lines, line)) {
            text << (first ? column : std::string(width + 2, ' ')) << line << '\n';
            first = false;
        }
    }
    text << "\nExit status of --check: 0 no new mail, 1 new mail, 2 a mailbox could not be\n"
            "checked. A mistake on the command line exits with 2.\n\n"
            "The settings are in $XDG_CONFIG_HOME/Vorlane/registry.reg; see vorlane(1).\n\n"
            "Report bugs to: <"
         << ContactAddress() << ">\nVorlane home page: <" << kWebAddress << ">\n";
    return text.str();
}

std::string VersionText()
{
    return "vorlane (Vorlane) " + GetVersionString() + "\nCopyright (C) " + kCopyrightYear + " " +
           MakerCredit() +
           ".\n"
           "Vorlane is distributed free of charge and comes without any warranty.\n"
           "You may use it and pass it on unchanged.\n";
}

// The answer to a wrong command line: the text goes to standard error, the exit code is 2 as
// --help states, and the user is pointed at --help.
StartCommand Mistake(const std::string& what)
{
    StartCommand command;
    command.action = StartCommand::Action::Exit;
    command.exitCode = 2;
    command.outputIsError = true;
    command.output = "vorlane: " + what + "\nTry 'vorlane --help' for more information.\n";
    return command;
}

} // namespace

// Run and Settings both send the settings word, so a plain start while another instance runs opens
// that instance's settings. Check, SignIn and Exit are carried out by this process and get an
// empty word.
std::string StartCommand::InstanceWord() const
{
    switch (action) {
    case Action::Run:
    case Action::Settings:
        return kSettingsWord;
    case Action::CheckNow:
        return kCheckNowWord;
    case Action::StopWaving:
        return kStopWavingWord;
    case Action::Quit:
        return kQuitWord;
    case Action::Check:
    case Action::SignIn:
    case Action::Exit:
        break;
    }
    return {};
}

// Each short name comes just before its long one, row by row in table order.
std::vector<std::string> CommandLineOptionNames()
{
    std::vector<std::string> names;
    for (const auto& row : kOptions) {
        if (*row.shortName)
            names.push_back(std::string("-") + row.shortName);
        names.push_back(std::string("--") + row.longName);
    }
    return names;
}

StartCommand ParseCommandLine(const std::vector<std::string>& arguments)
{
    QCommandLineParser parser;
    for (const auto& row : kOptions) {
        QStringList names;
        if (*row.shortName)
            names << QString::fromLatin1(row.shortName);
        names << QString::fromLatin1(row.longName);
        QCommandLineOption option(names);
        option.setValueName(QString::fromLatin1(row.valueName)); // a value name: takes a value
        parser.addOption(option);                                // HelpText lists them
    }

    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromLocal8Bit(argument.c_str());
    // Unknown options and missing values make parse fail, and its own message is passed on.
    if (!parser.parse(list))
        return Mistake(parser.errorText().toStdString());
    // Only the first stray argument is named.
    if (!parser.positionalArguments().isEmpty())
        return Mistake("Unexpected argument: " +
                       parser.positionalArguments().value(0).toStdString());

    StartCommand command;
    // Help and version come before every other option and every check below, so "--help --quit"
    // prints the help. When both are given, the help wins.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
        command.action = StartCommand::Action::Exit;
        command.output = parser.isSet(QStringLiteral("help")) ? HelpText() : VersionText();
        return command;
    }
    // json, help and version are not actions, so they are handled apart from this table.
    const std::pair<const char*, StartCommand::Action> actions[] = {
        {"settings", StartCommand::Action::Settings},
        {"check-now", StartCommand::Action::CheckNow},
        {"stop-waving", StartCommand::Action::StopWaving},
        {"quit", StartCommand::Action::Quit},
        {"check", StartCommand::Action::Check},
        {"sign-in", StartCommand::Action::SignIn},
    };
    // Each action that is set overwrites the one before, so the count catches two commands. For
    // example, "--quit --check" gives chosen 2 and a mistake.
    int chosen = 0;
    for (const auto& [name, action] : actions)
        if (parser.isSet(QString::fromLatin1(name))) {
            command.action = action;
            ++chosen;
        }
    command.json = parser.isSet(QStringLiteral("json"));
    // The value is empty both when --sign-in is absent and when it is given an empty name, such as
    // "--sign-in=". The next check refuses the second case.
    command.entryName = parser.value(QStringLiteral("sign-in")).toStdString();
    if (command.action == StartCommand::Action::SignIn && command.entryName.empty())
        return Mistake("--sign-in needs the name of a mailbox entry.");
    // A lone --json leaves the action at Run and is refused here. A bare start returns Run with
    // nothing chosen.
    if (chosen > 1 || (command.json && command.action != StartCommand::Action::Check))
        return Mistake("Give one command at a time (--json goes with --check).");
    return command;
}

} // namespace vorlane

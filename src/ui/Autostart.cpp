/*
 * Writes, checks and removes the user's freedesktop.org autostart entry for the program, and
 * builds the entry's text. The folder comes from XDG_CONFIG_HOME or HOME. Enable writes a
 * temporary file beside the entry and renames it over the entry, and every failure becomes a
 * TextError naming the file and the system's reason. DesktopExecArgument quotes and escapes the
 * program path in two layers: first the Exec rules, then the string-value escapes.
 */
#include "ui/Autostart.h"

#include "util/BackslashEscapes.h"
#include "util/SystemErrorText.h"
#include "util/TextError.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace vorlane {

namespace {

// Any of these characters forces an Exec argument into quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

std::filesystem::path ConfigHome()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An empty value is not an absolute path either, so it falls back just as an unset one does.
    if (configHome != nullptr && std::filesystem::path(configHome).is_absolute())
        return configHome;
    const char* home = std::getenv("HOME");
    // With HOME unset as well, the result is the relative path .config.
    return std::filesystem::path(home != nullptr ? home : "") / ".config";
}

// The escapes of a desktop entry string value.
std::string StringValue(std::string_view text)
{
    return EscapeWithBackslashes(text);
}

// sentence names the file as %1 and the system's reason as %2.
TextError Failure(Text sentence, const std::filesystem::path& file, const std::error_code& error)
{
    return TextError(sentence.Arg(file.string()).Arg(SystemErrorText(error.value())));
}

} // namespace

Autostart::Autostart(std::filesystem::path folder)
    : entryFile_(std::move(folder) / "vorlane.desktop")
{}

Autostart Autostart::ForCurrentUser()
{
    return Autostart(ConfigHome() / "autostart");
}

bool Autostart::Enabled() const
{
    std::error_code error;
    // Any error, such as an unreadable folder, answers false rather than throwing.
    return std::filesystem::exists(entryFile_, error);
}

void Autostart::Enable(const std::string& executable) const
{
    std::error_code error;
    // An existing folder is no error; only a failure to create one throws.
    std::filesystem::create_directories(entryFile_.parent_path(), error);
    if (error)
        throw Failure(Tr("Autostart", "Cannot create the folder of %1: %2"), entryFile_, error);
    auto temporary = entryFile_;
    // Placed beside the entry, in the same folder, so the rename below stays on one file system
    // and replaces the entry in one step.
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << AutostartEntryText(executable);
        // Closed before the check, so an error while flushing on close is caught as well.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            throw TextError(Tr("Autostart", "Cannot write %1").Arg(temporary.string()));
        }
    }
    // Replaces an existing entry.
    std::filesystem::rename(temporary, entryFile_, error);
    if (error) {
        std::error_code ignored;
        // A separate code keeps the rename's reason as the one reported.
        std::filesystem::remove(temporary, ignored);
        throw Failure(Tr("Autostart", "Cannot write %1: %2"), entryFile_, error);
    }
}

void Autostart::Disable() const
{
    std::error_code error;
    // A missing entry is removed without an error, so disabling twice does not throw.
    std::filesystem::remove(entryFile_, error);
    if (error)
        throw Failure(Tr("Autostart", "Cannot remove %1: %2"), entryFile_, error);
}

std::string AutostartEntryText(const std::string& executable)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vorlane\n"
           "Comment=Checks POP3 mailboxes for new mail and synchronizes the clock\n"
           "Exec=" +
           DesktopExecArgument(executable) +
           "\n"
           "Icon=vorlane\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string DesktopExecArgument(std::string_view argument)
{
    // An empty argument is quoted too, giving "" rather than nothing.
    const bool quoted =
        argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
    std::string result;
    if (quoted)
        result += '"';
    for (const char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            result += '\\';
        // Doubled both inside and outside quotes: 50% becomes 50%%, which stays unquoted because %
        // is not reserved.
        if (c == '%')
            result += '%';
        result += c;
    }
    if (quoted)
        result += '"';
    // a\b is quoted as "a\\b", and the string escapes then double each backslash again.
    return StringValue(result);
}

} // namespace vorlane

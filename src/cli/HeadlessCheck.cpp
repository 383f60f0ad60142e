/*
 * Polls every configured mailbox once for the command line, without any window, and judges new
 * mail against the counts and sizes kept from the previous check. Run reads the settings and gives
 * each entry its stored count and size. It then polls the entry through a MailPoll whose tray
 * draws on a NoDesktop, so nothing is shown. Afterwards it rewrites the record of the last check
 * and prints the results as tab-separated lines or as one JSON array. The exit code ranks a failed
 * mailbox above new mail.
 */
#include "cli/HeadlessCheck.h"

#include "app/ActivityLog.h"
#include "app/MailPoll.h"
#include "app/NetworkWait.h"
#include "config/RegistryError.h"
#include "config/RegistryValue.h"
#include "config/SettingsStore.h"
#include "desktop/Desktop.h"
#include "desktop/TrayStatus.h"
#include "mail/NewMail.h"
#include "util/Log.h"
#include "util/WholeNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <ostream>

namespace vorlane {

namespace {

// What the last check found of each mailbox, in the subkey of its entry's name.
constexpr std::string_view kCountValue = "Count";
// Written as decimal text. ReadStoredSize also accepts the DWORD form.
constexpr std::string_view kSizeValue = "Size";

// Nothing is shown: the check has no desktop.
class NoDesktop : public Desktop
{
public:
    void AddTrayIcon(int, const std::string&) override {}
    void UpdateTrayIcon(int, const std::string&) override {}
    void RemoveTrayIcon() override {}
    void UpdateMenu(const PopupMenuState&) override {}
    void ShowMessage(const std::string&) override {}
    void ShowNewMailMessage(const std::string&, const MailMessageList*, bool, int) override {}
    void ShowNewMailNotification(const std::vector<EntryWithNewMail>&, NoticeDetail, bool) override
    {}
    void ShowFailureNotification(const std::string&, const std::string&) override {}
    // No window ever opens: the closing callbacks run at once, and the settings callback gets
    // false.
    void OpenSettings(bool, std::function<void(bool)> closed) override { closed(false); }
    void RaiseOpenWindow() override {}
    void OpenAbout(std::function<void()> closed) override { closed(); }
    void CloseWindows() override {}
    // Nobody can be asked, so an unknown certificate is always refused.
    bool OfferCertificateTrust(const std::string&, const std::string&) override { return false; }
    void Beep() override {}
    void PlayWaveFile(const std::string&) override {}
    void StartProcess(const std::string&) override {}
};

// One mailbox's result. error stays empty when the poll succeeded.
struct Result
{
    std::string name;
    int count = 0;
    std::int64_t size = 0;
    bool hasNew = false;
    std::string error;
};

// The size a check kept: a number, or the DWORD of older checks.
std::int64_t ReadStoredSize(const RegistryValue& value)
{
    if (value.type == REG_DWORD)
        return ReadInteger(value, kSizeValue);
    // A text that does not parse as a size counts as 0.
    return ParseSize(ReadString(value, kSizeValue)).value_or(0);
}

// The report on one line.
std::string OneLine(const std::string& report)
{
    // Carriage returns are dropped and newlines and tabs become spaces, so a report cannot break
    // the tab-separated line. For example, "a\r\nb\tc" becomes "a b c".
    std::string line;
    for (const char c : report) {
        if (c == '\r')
            continue;
        line.push_back(c == '\n' || c == '\t' ? ' ' : c);
    }
    return line;
}

void PrintLines(const std::vector<Result>& results, std::ostream& out)
{
    // The fields are name, count, size, new or old, and error, separated by tabs. On success the
    // error field is empty, which leaves a trailing tab.
    for (const auto& r : results)
        out << r.name << '\t' << r.count << '\t' << r.size << '\t' << (r.hasNew ? "new" : "old")
            << '\t' << r.error << '\n';
}

void PrintJson(const std::vector<Result>& results, std::ostream& out)
{
    QJsonArray array;
    for (const auto& r : results)
        array.append(QJsonObject{
            {"name", QString::fromStdString(r.name)},
            {"count", r.count},
            {"size", static_cast<qint64>(r.size)},
            {"new", r.hasNew},
            {"error", r.error.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(r.error))},
        });
    // Compact form, so the whole array is one line.
    out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

} // namespace

std::filesystem::path HeadlessCheck::DefaultLastCheckFile()
{
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    return std::filesystem::path(ChooseLogDirectory({}, false, stateHome, home)) / "last-check.reg";
}

int HeadlessCheck::Run(bool json, std::ostream& out)
{
    Settings settings;
    std::vector<TMailServer> entries;
    const auto root = store.Read(); // a file that cannot be read ends the check with its reason
    LoadSettings(root, settings, entries, {});

    RegistryStore lastCheck(lastCheckFile);
    RegistryKey previous("HKEY_CURRENT_USER");
    try {
        // When reading fails, previous stays the bare root built above.
        previous = lastCheck.Read();
    } catch (const RegistryError&) {
        // A damaged record of the last check only makes every mailbox count as new once.
    }

    ClientSocket socket;
    NetworkWait wait(socket);
    wait.SetConnectionTimeout(settings.ConnectionTimeout);
    const ActivityLog log(settings, logFileName);
    NoDesktop desktop;
    TrayStatus tray(desktop);
    // What the checks have seen, apart from what the tray program has: neither takes the
    // other's news.
    MailPoll poll(socket, wait, log, tray, mailPort, passwords,
                  lastCheckFile.parent_path() / "last-check-headers", tokens);

    std::vector<Result> results;
    for (auto& entry : entries) {
        Result result;
        result.name = entry.Name;
        // Seeding the entry with the last check's count and size lets the poll compare against
        // them. An entry missing from the record keeps what LoadSettings gave it.
        if (const auto* last = previous.OpenKey(entry.Name)) {
            if (const auto* count = last->FindValue(kCountValue))
                entry.SetMessageCount(ReadInteger(*count, kCountValue));
            if (const auto* size = last->FindValue(kSizeValue))
                entry.SetMailboxSize(ReadStoredSize(*size));
        }
        log.LogMessage("Checking " + entry.Host + " for new mail.");
        const auto polled = poll.Poll(entry, false, settings.AnnounceUnseenOnly);
        if (polled.Succeeded())
            result.hasNew = TakePollResult(entry, polled, settings.AnnounceUnseenOnly).announce;
        else
            result.error = OneLine(polled.report.English()); // the command line speaks English
        result.count = entry.MessageCount;
        result.size = entry.MailboxSize;
        results.push_back(result);
    }

    // The record is rebuilt from scratch. Every old subkey is deleted first, so entries removed
    // from the settings vanish, and then each entry gets its count and size as they stand after
    // this run.
    lastCheck.Modify([&](RegistryKey& root) {
        for (const auto& name : root.SubkeyNames())
            root.DeleteKey(name);
        for (const auto& entry : entries) {
            auto& key = root.CreateKey(entry.Name);
            key.SetValue(kCountValue, IntegerValue(entry.MessageCount));
            // A text: a size may be beyond what a DWORD holds.
            key.SetValue(kSizeValue, StringValue(std::to_string(entry.MailboxSize)));
        }
    });

    // Printing comes after the record is saved.
    if (json)
        PrintJson(results, out);
    else
        PrintLines(results, out);
    // A failure outranks new mail. The first failed result returns 2 at once; otherwise any new
    // mail gives 1, and none gives 0. For example, the results [new, failed] give 2.
    int code = 0;
    for (const auto& r : results) {
        if (!r.error.empty())
            return 2;
        if (r.hasNew)
            code = 1;
    }
    return code;
}

} // namespace vorlane

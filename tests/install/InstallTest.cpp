// `cmake --install` into a temporary prefix: the program, its desktop entry (valid for
// desktop-file-validate), its icon in the hicolor theme at every size, and what the Debian
// package ships besides: metainfo, man page, shell completions and the autostart entry.
#include "support/TempDir.h"
#include "ui/Autostart.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Each size gets its own folder, so 48 gives share/icons/hicolor/48x48/apps/vorlane.png.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct ProgramRun
{
    // Stays -1 when the program did not finish in time or did not exit normally.
    int exitCode = -1;
    std::string output;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merging the channels puts error messages in the output that the assertions print.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun run;
    // After two minutes the process is killed and awaited, so the QProcess is not destroyed while
    // it still runs.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.output = "did not finish: " + process.errorString().toStdString();
        return run;
    }
    run.output = process.readAll().toStdString();
    // A crash yields -1 instead of whatever exit code Qt reports for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

std::string IconFile(int size)
{
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return "share/icons/hicolor/" + folder + "/apps/vorlane.png";
}

// The keys of the main group of a desktop entry.
std::map<std::string, std::string> DesktopEntryKeys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        // Any line starting with '[' switches group, so only keys under "[Desktop Entry]" count. A
        // key that repeats keeps its last value. Nothing is trimmed, so "Name = x" gives the key
        // "Name ", and "Name[de]" stays a key of its own.
        if (line.starts_with('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (const auto equals = line.find('='); inMainGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

class InstallTest : public testing::Test
{
protected:
    // One installation for every test of the program.
    static void SetUpTestSuite()
    {
        // The install runs once for the whole suite and is kept in static pointers, which live
        // across the tests until TearDownTestSuite deletes them.
        prefix_ = new TempDir("install");
        install_ = new ProgramRun(
            RunProgram(VORLANE_CMAKE_COMMAND, {"--install", VORLANE_BUILD_DIR, "--prefix",
                                               QString::fromStdString(prefix_->Path().string())}));
    }
    static void TearDownTestSuite()
    {
        delete install_;
        delete prefix_;
    }

    // A failed install fails every test at its start, with the install's output.
    void SetUp() override { ASSERT_EQ(install_->exitCode, 0) << install_->output; }

    static fs::path Installed(const std::string& relative) { return prefix_->Path() / relative; }

    static TempDir* prefix_;
    static ProgramRun* install_;
};

TempDir* InstallTest::prefix_ = nullptr;
ProgramRun* InstallTest::install_ = nullptr;

TEST_F(InstallTest, LaysOutTheProgramTheDesktopEntryTheIconsTheirCompanionsAndNothingElse)
{
    // Compared as whole sets, so an extra installed file fails just as a missing one does.
    std::set<std::string> expected = {"bin/vorlane",
                                      "share/applications/vorlane.desktop",
                                      "share/icons/hicolor/scalable/apps/vorlane.svg",
                                      "share/metainfo/invalid.vorlane.Vorlane.metainfo.xml",
                                      "share/man/man1/vorlane.1",
                                      "share/bash-completion/completions/vorlane",
                                      "share/zsh/site-functions/_vorlane",
                                      "share/fish/vendor_completions.d/vorlane.fish",
                                      "share/vorlane/autostart/vorlane.desktop"};
    for (const int size : kIconSizes)
        expected.insert(IconFile(size));
    std::set<std::string> found;
    // Directories are skipped and paths are taken relative to the prefix, to match the expected
    // names.
    for (const auto& entry : fs::recursive_directory_iterator(prefix_->Path()))
        if (!entry.is_directory())
            found.insert(fs::relative(entry.path(), prefix_->Path()).string());
    EXPECT_EQ(found, expected);

    // fs::status follows links, so the path must lead to a regular file that others may execute.
    const auto program = fs::status(Installed("bin/vorlane"));
    EXPECT_EQ(program.type(), fs::file_type::regular);
    EXPECT_NE(program.permissions() & fs::perms::others_exec, fs::perms::none)
        << "every user may run it";
}

TEST_F(InstallTest, TheDesktopEntryStartsTheProgramWithItsIcon)
{
    const auto keys =
        DesktopEntryKeys(test::ReadFile(Installed("share/applications/vorlane.desktop")));
    const std::map<std::string, std::string> required = {
        {"Type", "Application"}, {"Name", "Vorlane"},   {"Exec", "vorlane"},
        {"Icon", "vorlane"},     {"Terminal", "false"}, {"Categories", "Network;Email;"},
    };
    // These values must match exactly. Comment must merely be present and not empty.
    for (const auto& [key, value] : required) {
        ASSERT_TRUE(keys.contains(key)) << key;
        EXPECT_EQ(keys.at(key), value) << key;
    }
    ASSERT_TRUE(keys.contains("Comment"));
    EXPECT_FALSE(keys.at("Comment").empty());
}

// The copy of the autostart entry is what "Start Vorlane when I log in" writes for the installed
// program, to the byte.
TEST_F(InstallTest, TheAutostartEntryIsTheOneTheSettingWrites)
{
    // Both are built from the same installed path, so the texts must agree byte for byte.
    EXPECT_EQ(test::ReadFile(Installed("share/vorlane/autostart/vorlane.desktop")),
              AutostartEntryText(Installed("bin/vorlane").string()));
}

TEST_F(InstallTest, TheDesktopEntriesPassDesktopFileValidate)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // The validator must be found on the search path, or the test fails instead of passing without
    // checking.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    for (const char* entry :
         {"share/applications/vorlane.desktop", "share/vorlane/autostart/vorlane.desktop"}) {
        const ProgramRun check =
            RunProgram(validator, {QString::fromStdString(Installed(entry).string())});
        EXPECT_EQ(check.exitCode, 0) << entry << check.output;
        // Empty output is required besides exit code 0, so hints and warnings fail the test too.
        EXPECT_EQ(check.output, "") << entry << ": no errors, warnings or hints";
    }
}

TEST_F(InstallTest, EveryIconIsAPictureOfItsSizeWithATransparentBackground)
{
    for (const int size : kIconSizes) {
        const QImage icon(QString::fromStdString(Installed(IconFile(size)).string()), "PNG");
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel()) << size;
        // Something is drawn, and not over the whole square.
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(icon.pixel(x, y)) == 255;
        // At 16 pixels, more than 64 of the 256 pixels must be fully opaque, but not all of them,
        // and the top-left corner must be fully transparent.
        EXPECT_GT(opaque, size * size / 4) << size;
        EXPECT_LT(opaque, size * size) << size;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
    }
}

} // namespace
} // namespace vorlane

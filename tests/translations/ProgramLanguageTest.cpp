// The program itself in the user's language: started under a locale, at its very first start
// (when it opens its settings), on an X server of its own with a StatusNotifierItem panel on a
// private session bus. The panel reads the tray menu over D-Bus as a desktop's panel does; the X
// server names the settings window.
#include "servers/NetworkManagerMock.h"
#include "servers/SniHost.h"
#include "servers/XDesktop.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace vorlane::test {
namespace {

struct Language
{
    const char* locale;
    std::vector<std::string> menu; // the tray menu's labels, "_" before the access key
    std::string settingsTitle;
    friend void PrintTo(const Language& language, std::ostream* out) { *out << language.locale; }
};

class ProgramLanguageTest : public testing::TestWithParam<Language>
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!XDesktop::Available(why) || !PrivateBus::Available(why) || !SniHost::Available(why))
            GTEST_SKIP() << why;
    }
};

// The labels of the menu as the panel printed it: "menu [{"label": ...}, ...]".
std::vector<std::string> Labels(const std::string& printed)
{
    std::vector<std::string> labels;
    const auto items = QJsonDocument::fromJson(
                           QByteArray::fromStdString(printed.substr(std::string("menu ").size())))
                           .array();
    for (const auto& item : items)
        labels.push_back(item.toObject().value("label").toString().toStdString());
    return labels;
}

TEST_P(ProgramLanguageTest, TheTrayMenuAndTheSettingsSpeakTheLocalesLanguage)
{
    const Language& language = GetParam();
    TempDir home("language");
    XDesktop desktop;
    PrivateBus bus;
    ASSERT_FALSE(desktop.Display().empty());
    ASSERT_FALSE(bus.Address().isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8()); // the panel's bus
    SniHost panel;
    ASSERT_TRUE(panel.Ready());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "XDG_CONFIG_HOME",
                             "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", QString::fromStdString(home.Path().string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.Path().string()));
    environment.insert("DISPLAY", QString::fromStdString(desktop.Display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    environment.insert("LANG", language.locale);
    environment.insert("LOCPATH", VORLANE_TEST_LOCALES);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(VORLANE_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    ASSERT_TRUE(panel.WaitForItem(20000)) << "no tray icon came";
    EXPECT_EQ(Labels(panel.Command("menu")), language.menu) << language.locale;
    const std::string title = "\"" + language.settingsTitle + "\"";
    EXPECT_TRUE(
        WaitFor([&] { return desktop.Windows("-root -tree").find(title) != std::string::npos; },
                std::chrono::seconds(10)))
        << "no window " << title << " under " << language.locale << ":\n"
        << desktop.Windows("-root -tree");
    const std::filesystem::path pictures = VORLANE_ARTIFACTS "/translations";
    std::filesystem::create_directories(pictures);
    desktop.Grab(pictures / (std::string("program-") + language.locale + ".png"));

    program.terminate(); // by its process id
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

const std::vector<std::string> kEnglishMenu = {
    "_About",       "_Settings", "Check _now", "Synchronize _time", "Start _Mail client",
    "Stop _Waving", "E_xit"};

INSTANTIATE_TEST_SUITE_P(
    Locales, ProgramLanguageTest,
    testing::Values(Language{"de_DE.UTF-8",
                             {"Ü_ber Vorlane", "_Einstellungen", "_Jetzt prüfen",
                              "_Uhrzeit abgleichen", "E-_Mail-Programm starten", "_Winken beenden",
                              "Be_enden"},
                             "Vorlane: Einstellungen"},
                    Language{"C", kEnglishMenu, "Vorlane: Settings"},
                    Language{"en_US.UTF-8", kEnglishMenu, "Vorlane: Settings"},
                    // No catalogue: English.
                    Language{"fr_FR.UTF-8", kEnglishMenu, "Vorlane: Settings"}),
    [](const testing::TestParamInfo<Language>& info) {
        std::string name = info.param.locale;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

} // namespace
} // namespace vorlane::test

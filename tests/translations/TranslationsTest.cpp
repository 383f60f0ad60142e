// The program's windows in the language of the locale this test program runs under: CTest starts
// it once under LANG=de_DE.UTF-8 (InGerman), under C and en_US.UTF-8 (InEnglish), and under
// locales without a catalogue (WithoutCatalogue), each time a process of its own with the
// translations loaded as the program loads them at its start.
#include "ui/Translations.h"

#include "app/ControllerFixture.h"
#include "desktop/QtDesktop.h"
#include "desktop/TrayStatus.h"
#include "servers/ScriptedServer.h"
#include "ui/AboutForm.h"
#include "ui/CertificateTrustBox.h"
#include "ui/MailServerSettingsForm.h"
#include "ui/MessageForm.h"
#include "ui/QtText.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsRules.h"
#include "ui/gradbtn/GradBtn.h"
#include "util/ErrorReport.h"
#include "util/SystemErrorText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace vorlane {
namespace {

// The language the program's start loads for this process's locale.
const QString& Language()
{
    static const QString language = LoadTranslations(*QCoreApplication::instance());
    return language;
}

// The German catalogue of the tree: its English sources and their translations.
struct Catalogue
{
    std::set<QString> sources;
    std::set<QString> translations;
};

const Catalogue& TheCatalogue()
{
    static const Catalogue catalogue = [] {
        Catalogue read;
        QFile file(QStringLiteral(VORLANE_CATALOGUE));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VORLANE_CATALOGUE;
        QXmlStreamReader xml(&file);
        QString* text = nullptr;
        QString source;
        QString translation;
        while (!xml.atEnd()) {
            xml.readNext();
            const auto name = xml.name();
            if (xml.isStartElement() && name == QLatin1String("source"))
                text = &(source = QString());
            else if (xml.isStartElement() && name == QLatin1String("translation"))
                text = &(translation = QString());
            else if (xml.isStartElement() && name == QLatin1String("byte") && text != nullptr)
                text->append(
                    QChar(xml.attributes().value(QLatin1String("value")).toInt(nullptr, 16)));
            else if (xml.isCharacters() && text != nullptr)
                text->append(xml.text());
            else if (xml.isEndElement() &&
                     (name == QLatin1String("source") || name == QLatin1String("translation")))
                text = nullptr;
            else if (xml.isEndElement() && name == QLatin1String("message")) {
                read.sources.insert(source);
                read.translations.insert(translation);
            }
        }
        return read;
    }();
    return catalogue;
}

// Every text a window shows or holds for showing: its title, the texts of its labels, buttons,
// group boxes, tabs, list headings and choices, tool tips and placeholders, hidden ones included.
std::vector<QString> ShownTexts(const QWidget& window)
{
    std::vector<QString> texts{window.windowTitle()};
    auto widgets = window.findChildren<const QWidget*>();
    widgets.prepend(&window);
    for (const QWidget* widget : widgets) {
        texts.push_back(widget->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts.push_back(label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.push_back(button->text());
        else if (const auto* gradient = qobject_cast<const TGradBtn*>(widget))
            texts.push_back(Q(gradient->Caption()));
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts.push_back(group->title());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            texts.push_back(edit->placeholderText());
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts.push_back(tabs->tabText(i));
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i) {
                texts.push_back(combo->itemText(i));
                texts.push_back(combo->itemData(i, Qt::ToolTipRole).toString());
            }
        if (const auto* tree = qobject_cast<const QTreeWidget*>(widget))
            for (int i = 0; i < tree->columnCount(); ++i)
                texts.push_back(tree->headerItem()->text(i));
    }
    std::erase_if(texts, [](const QString& text) { return text.isEmpty(); });
    return texts;
}

// What a window shows that is no text of the program's own: numbers, and what the test gave it.
bool IsData(const QString& text, const std::set<QString>& data)
{
    return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) || data.count(text) > 0;
}

// Every text of the window is one of the catalogue's in the language expected (its German
// translations, or its English sources), or data.
void ExpectSpoken(const QWidget& window, const std::set<QString>& language,
                  const std::set<QString>& data = {})
{
    for (const QString& text : ShownTexts(window))
        EXPECT_TRUE(language.count(text) > 0 || IsData(text, data))
            << window.metaObject()->className() << " shows \"" << text.toStdString()
            << "\", which is not in the catalogue in this language";
}

// A picture of the window for the eye, among the test's artefacts.
void Keep(QWidget& window, const QString& name)
{
    QDir().mkpath(QStringLiteral(VORLANE_ARTIFACTS "/translations"));
    window.grab().save(QStringLiteral(VORLANE_ARTIFACTS "/translations/") + name + ".png");
}

std::vector<QString> MenuTexts(const QMenu& menu)
{
    std::vector<QString> texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts.push_back(action->text());
    return texts;
}

// The windows of the program, each as the user first sees it: the settings at the very first
// start (every page), a new entry (with every note), the about box, a report and a certificate
// offer.
struct Windows
{
    test::TempDir dir{"translations"};
    RegistryStore store{dir / "registry.reg", SettingsFileOptions()};
    SettingsFormServices SettingsServices()
    {
        SettingsFormServices services;
        services.firstStart = true;
        services.logFileName = (dir / "Vorlane.log").string();
        services.autostartFolder = dir / "autostart";
        services.listPhoneBookEntries = [] { return std::vector<std::string>{"Home"}; };
        return services;
    }
    std::set<QString> Data() const
    {
        std::set<QString> data{
            QStringLiteral("Vorlane"), QStringLiteral("POP3"), QStringLiteral("IMAP"),
            QStringLiteral("INBOX"),   QStringLiteral("Home"), Q((dir / "Vorlane.log").string()),
            Q(MakerCredit()),          Q(ContactAddress()),    QLatin1String(kWebAddress)};
        for (const char* host : kDefaultTimeServers)
            data.insert(QLatin1String(host));
        return data;
    }
};

void ExpectWindowsSpeak(const std::set<QString>& language, const QString& suffix)
{
    Windows w;
    TSettingsForm settings(w.store, w.SettingsServices());
    settings.show();
    ExpectSpoken(settings, language, w.Data());
    auto* pages = settings.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        Keep(settings, QStringLiteral("settings-%1-%2").arg(page + 1).arg(suffix));
    }

    TMailServerSettingsForm entry;
    entry.ResetFields();
    entry.SetPasswordKeptScrambled(true);
    entry.SetKeyringToBeMade(true);
    entry.SetSecurity(kSecurityNone);
    entry.POP3ServerEdit()->setText(QStringLiteral("mail.example.org"));
    entry.SetPassword("secret");
    entry.SetTrustedCertificate(std::string(64, 'a'));
    entry.POP3ServerEdit()->setText(QStringLiteral("other.example.org"));
    entry.show();
    ExpectSpoken(entry, language, w.Data());
    Keep(entry, QStringLiteral("entry-") + suffix);

    TAboutForm about;
    about.show();
    ExpectSpoken(about, language, w.Data());
    Keep(about, QStringLiteral("about-") + suffix);
}

TEST(InGerman, TheTrayMenuSpeaksGerman)
{
    ASSERT_EQ(Language(), QStringLiteral("de"));
    QtDesktop desktop;
    PopupMenuState menu;
    menu.checkNowEntries = {"Home", "Work"};
    desktop.UpdateMenu(menu);
    EXPECT_EQ(MenuTexts(desktop.Menu()),
              (std::vector<QString>{"Ü&ber Vorlane", "&Einstellungen", "&Jetzt prüfen",
                                    "&Uhrzeit abgleichen", "E-&Mail-Programm starten",
                                    "&Winken beenden", "Be&enden"}));
    ASSERT_NE(desktop.Action(MenuCommand::Checknow)->menu(), nullptr);
    EXPECT_EQ(MenuTexts(*desktop.Action(MenuCommand::Checknow)->menu()),
              (std::vector<QString>{"&Alle", "Home", "Work"}));
    EXPECT_EQ(Q(QtDesktop::NoTrayNotice(true)).left(39),
              QStringLiteral("Vorlane kann sein Symbol nicht anzeigen"));
}

TEST(InGerman, TheWindowsSpeakGermanToTheLastTooltip)
{
    ASSERT_EQ(Language(), QStringLiteral("de"));
    Windows w;
    TSettingsForm settings(w.store, w.SettingsServices());
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Vorlane: Einstellungen"));
    auto* pages = settings.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    std::vector<QString> tabs;
    for (int page = 0; page < pages->count(); ++page)
        tabs.push_back(pages->tabText(page));
    EXPECT_EQ(tabs, (std::vector<QString>{"&Neue E-Mails", "&Uhrzeitabgleich", "&Verbindung",
                                          "&Erweitert"}));
    ExpectWindowsSpeak(TheCatalogue().translations, QStringLiteral("de"));
}

TEST(InGerman, ReportsAndQtsOwnButtonsSpeakGerman)
{
    ASSERT_EQ(Language(), QStringLiteral("de"));
    const Text report =
        ComposeErrorReport("'Home'", true, Tr("ErrorReport", "resolving the hostname."), {});
    EXPECT_EQ(Translated(report),
              QStringLiteral("Fehler bei der Verbindung mit 'Home'\r\n"
                             "Zeitüberschreitung beim Auflösen des Rechnernamens."));

    TMessageForm message;
    message.SetMessage(S(Translated(report)));
    ExpectSpoken(message, TheCatalogue().translations, {Translated(report)});
    Keep(message, QStringLiteral("message-de"));

    // The certificate offer's own button, and Qt's standard one in Qt's German.
    CertificateTrustBox box(S(Translated(report)), "Inhaber: CN=mail.example.org");
    EXPECT_EQ(box.buttons().size(), 2);
    EXPECT_NE(box.button(QMessageBox::Close), nullptr);
    EXPECT_EQ(box.button(QMessageBox::Close)->text(), QStringLiteral("Schließen"))
        << "Qt's own German (Debian's qt6-translations-l10n)";
    ExpectSpoken(box, TheCatalogue().translations,
                 {Translated(report), QStringLiteral("Vorlane"),
                  QStringLiteral("Inhaber: CN=mail.example.org"), QStringLiteral("Schließen")});

    QMessageBox question(QMessageBox::Warning, QString(), QString(),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

// What a window shows is German, what the log writes about it stays English.
TEST(InGerman, TheLogStaysEnglish)
{
    ASSERT_EQ(Language(), QStringLiteral("de"));
    test::ControllerFixture f;
    MailboxEntry refused{"Home", "joe", "127.0.0.1", 10, "secret"};
    MailboxEntry hostless{"Work", "joe", "", 10, "secret"};
    f.Store({refused, hostless});
    f.Create(test::UnusedPort());

    EXPECT_EQ(f.desktop.messages,
              (std::vector<std::string>{
                  "Fehler bei der Verbindung mit 'Work'\r\nDie Verbindung zum Mailserver konnte "
                  "nicht geöffnet werden.\r\nGenaue Fehlermeldung: für diesen Eintrag ist kein "
                  "Mailserver angegeben",
                  "Fehler bei der Verbindung mit 'Home'\r\nDie Verbindung zum entfernten Rechner "
                  "ist fehlgeschlagen."}));
    // A refused connection is the network's failure: the entry is tried again, and the tip says so.
    EXPECT_EQ(f.desktop.tray.back().tip, "Keine neuen E-Mails; neuer Versuch für 'Home' in 1 min");
    const auto log = test::ReadFile(f.dir / "Vorlane.log");
    for (const char* english :
         {" Mail error: Error while communicating with 'Home'\r\nConnecting to the remote host "
          "failed.\r\n",
          " Mail error: Error while communicating with 'Work'\r\nThe connection to the mail "
          "server could not be opened.\r\nDetailed error message: no mail server is set for "
          "this entry\r\n"})
        EXPECT_NE(log.find(english), std::string::npos) << english << " not in the log:\n" << log;
    for (const char* german : {"Fehler", "Verbindung", "Rechner", "ä", "ö", "ü"})
        EXPECT_EQ(log.find(german), std::string::npos) << german << " in the log:\n" << log;
}

// The C library speaks the locale's language too (Debian's libc-l10n); the failures of files that
// the log records keep its English words.
TEST(InGerman, TheSystemsWordsInTheLogStayEnglish)
{
    ASSERT_EQ(Language(), QStringLiteral("de"));
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied")
        << "the C library's own words here: " << std::strerror(EACCES);
}

TEST(InEnglish, EverythingIsAsItWas)
{
    ASSERT_EQ(Language(), QString()) << "no catalogue for English";
    QtDesktop desktop;
    std::vector<QString> captions;
    for (std::size_t i = 0; i < kMenuCommandCount; ++i)
        captions.push_back(QLatin1String(MenuCaption(static_cast<MenuCommand>(i))));
    EXPECT_EQ(MenuTexts(desktop.Menu()), captions);
    EXPECT_EQ(captions.front(), QStringLiteral("&About"));
    Windows w;
    TSettingsForm settings(w.store, w.SettingsServices());
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Vorlane: Settings"));
    ExpectWindowsSpeak(TheCatalogue().sources, QStringLiteral("en"));
    QMessageBox question(QMessageBox::Warning, QString(), QString(),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// A locale nobody translated yet speaks English, also in Qt's own buttons where the system has
// Qt's translation for it: no window mixes two languages.
TEST(WithoutCatalogue, EverythingSpeaksEnglish)
{
    ASSERT_EQ(Language(), QString());
    QtDesktop desktop;
    EXPECT_EQ(desktop.Action(MenuCommand::Settings)->text(), QStringLiteral("&Settings"));
    Windows w;
    TSettingsForm settings(w.store, w.SettingsServices());
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Vorlane: Settings"));
    ExpectSpoken(settings, TheCatalogue().sources, w.Data());
    QMessageBox question(QMessageBox::Warning, QString(), QString(),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace vorlane

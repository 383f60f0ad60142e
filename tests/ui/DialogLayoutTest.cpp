// Every window laid out with the desktop's text at 8, 11 and 14 points: no control overlaps
// another, none reaches out of its parent, and every caption fits its control. The same program
// runs once more at scale factor 2, and once more in German (tests/ui/CMakeLists.txt).
#include "config/SettingsStore.h"
#include "mail/MailServer.h"
#include "support/TempDir.h"
#include "ui/AboutForm.h"
#include "ui/FolderChoiceDialog.h"
#include "ui/MailServerSettingsForm.h"
#include "ui/MessageForm.h"
#include "ui/SettingsForm.h"
#include "ui/Translations.h"
#include "ui/gradbtn/GradBtn.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::test {
namespace {

// Builds the one-line name used in fault messages: class name, object name if set, label text cut
// to 40 characters or the button caption, then the geometry in the parent's coordinates.
std::string Describe(const QWidget* widget)
{
    std::ostringstream text;
    text << widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
        text << " " << widget->objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text << " \"" << label->text().left(40).toStdString() << "\"";
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text << " \"" << button->text().toStdString() << "\"";
    else if (const auto* grad = qobject_cast<const TGradBtn*>(widget))
        text << " \"" << grad->Caption() << "\"";
    const QRect r = widget->geometry();
    text << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return text.str();
}

QString WithoutMnemonic(QString text)
{
    // A doubled ampersand is a literal "&", so it is parked as \x01 while single mnemonic markers
    // are removed. For example "Save && &Quit" becomes "Save & Quit".
    return text.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

// Widgets whose own children are their business (a combo box's list, a scroll area's viewport).
bool IsComposite(const QWidget* widget)
{
    // The children of these widgets are placed by Qt itself, so CheckChildren does not descend
    // into them.
    return qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QScrollBar*>(widget);
}

// A bare frame is a bevel line: drawn under its neighbours by design, and harmless when cut.
bool IsDecoration(const QWidget* widget)
{
    // The class name must match exactly: a QLabel derives from QFrame and must not count. A frame
    // that holds widgets is also kept.
    return std::string_view(widget->metaObject()->className()) == "QFrame" &&
           widget->findChildren<QWidget*>().isEmpty();
}

bool IsPlainLabel(const QLabel* label)
{
    // Rich text, or text starting with '<' that Qt may render as rich text, is left out, because
    // measuring the raw string would not match what is drawn.
    return !label->text().isEmpty() && label->textFormat() != Qt::RichText &&
           !label->text().startsWith('<');
}

// Where a widget shows something in its parent. A label's box is often taller than its text
// (designers stack label boxes a pixel into each other); what must not overlap is the text: the
// ink of a line, the lines of a wrapped text.
QRect Occupied(const QWidget* widget)
{
    // Anything other than a plain label occupies its whole geometry.
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr || !IsPlainLabel(label))
        return widget->geometry();
    // contentsRect is in the label's own coordinates; moving it by pos() puts it in the parent's,
    // like geometry().
    const QRect contents = label->contentsRect().translated(label->pos());
    const QFontMetrics metrics = label->fontMetrics();
    const QString text = WithoutMnemonic(label->text());
    // A wrapped text is measured at the contents width with a height of 100000, so no line is
    // clipped. The resulting block is then placed within the contents according to the label's
    // alignment.
    if (label->wordWrap()) {
        const QRect lines =
            metrics.boundingRect(QRect(0, 0, contents.width(), 100000), Qt::TextWordWrap, text);
        return QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                   QSize(contents.width(), lines.height()), contents);
    }
    // One line is as wide as its advance and as tall as the font's line height, placed by the
    // label's alignment.
    const QRect line =
        QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                            QSize(metrics.horizontalAdvance(text), metrics.height()), contents);
    // tightBoundingRect is relative to the baseline, with negative y above it. Adding the ascent
    // moves it from the line's top to the baseline, and the intersection keeps the ink inside the
    // line box.
    const QRect ink = metrics.tightBoundingRect(text);
    return ink.translated(line.x(), line.y() + metrics.ascent()).intersected(line);
}

// What does not fit its own control: a caption wider than its button or label, a wrapped text
// taller than its label.
void CheckCaption(const QWidget* widget, std::vector<std::string>& faults)
{
    // Only plain labels are measured; rich text has no width that font metrics can predict.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!IsPlainLabel(label))
            return;
        const QFontMetrics metrics = label->fontMetrics();
        if (label->wordWrap()) {
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                     Qt::TextWordWrap, WithoutMnemonic(label->text()));
            // The label is too short when the wrapped lines need more height than its contents
            // area gives.
            if (needed.height() > label->contentsRect().height())
                faults.push_back("wrapped text cut off: " + Describe(widget) + ", needs " +
                                 std::to_string(needed.height()));
        } else if (metrics.horizontalAdvance(WithoutMnemonic(label->text())) >
                   label->contentsRect().width()) {
            faults.push_back("text wider than its label: " + Describe(widget));
        }
    } else if (const auto* box = qobject_cast<const QAbstractButton*>(widget)) {
        // Only check boxes and radio buttons are compared with their size hint; other button types
        // are not checked here.
        if ((qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box)) &&
            box->sizeHint().width() > box->width())
            faults.push_back("caption wider than its button: " + Describe(widget) + ", needs " +
                             std::to_string(box->sizeHint().width()));
    } else if (const auto* grad = qobject_cast<const TGradBtn*>(widget)) {
        // The caption's width plus the frame on both sides plus 4 pixels. A 50-pixel caption with
        // a 2-pixel frame needs 58 pixels.
        const int needed =
            QFontMetrics(grad->font())
                .horizontalAdvance(WithoutMnemonic(QString::fromStdString(grad->Caption()))) +
            2 * grad->BtnFrameSize() + 4;
        if (needed > grad->width())
            faults.push_back("caption wider than its button: " + Describe(widget));
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        // 16 pixels are allowed for the frame and indent around a group's title.
        if (group->fontMetrics().horizontalAdvance(WithoutMnemonic(group->title())) + 16 >
            group->width())
            faults.push_back("title wider than its group: " + Describe(widget));
    }
}

// The visible children of parent: each inside it, none over another; then the same within each.
void CheckChildren(const QWidget* parent, std::vector<std::string>& faults)
{
    // The children are collected first so that each pair can be compared once.
    std::vector<const QWidget*> children;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        // Child windows are dialogs of their own, and hidden widgets take no room, so both are
        // skipped. Bevel lines may overlap by design.
        if (child == nullptr || child->isWindow() || !child->isVisible() || IsDecoration(child))
            continue;
        children.push_back(child);
    }
    // A parent whose contentsRect is invalid gets a null rectangle, which contains nothing, so
    // every visible child is reported as outside. Otherwise the whole rect of the parent is the
    // bound, margins included.
    const QRect inside = parent->contentsRect().isValid() ? parent->rect() : QRect();
    // Starting j after i compares each pair once, so n children give n(n-1)/2 checks and each
    // overlap is reported once.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QWidget* child = children[i];
        if (!inside.contains(Occupied(child)))
            faults.push_back("outside " + Describe(parent) + ": " + Describe(child));
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (Occupied(child).intersects(Occupied(children[j])))
                faults.push_back("overlap: " + Describe(child) + " and " + Describe(children[j]));
        }
        CheckCaption(child, faults);
        // Pages that are not current are hidden, so they would fail the isVisible filter and never
        // be checked.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(child)) {
            // Every page, not only the one that shows.
            auto* switchable = const_cast<QTabWidget*>(tabs);
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                switchable->setCurrentIndex(page);
                // Lets the newly shown page lay itself out before its geometry is read.
                QApplication::processEvents();
                CheckChildren(tabs->widget(page), faults);
            }
            // Puts the page the user saw back, so later checks and grabs find the window as it
            // was.
            switchable->setCurrentIndex(shown);
        } else if (!IsComposite(child)) {
            CheckChildren(child, faults);
        }
    }
}

std::vector<std::string> LayoutFaults(QWidget& window)
{
    // Showing the window makes isVisible true and runs its layout; processEvents applies pending
    // geometry before the walk.
    window.show();
    QApplication::processEvents();
    std::vector<std::string> faults;
    CheckChildren(&window, faults);
    window.hide();
    return faults;
}

class DialogLayoutTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The font is saved so TearDown can restore it, letting the next font size and other
        // suites start from the desktop's font.
        saved_ = QApplication::font();
        QApplication::setFont(QFont("DejaVu Sans", GetParam()));
    }
    void TearDown() override { QApplication::setFont(saved_); }

    // Gathers every fault into a single failure, with the font size and device pixel ratio, so one
    // run shows all problems of a window.
    static void ExpectNoFaults(QWidget& window, const char* name)
    {
        const auto faults = LayoutFaults(window);
        std::ostringstream all;
        for (const auto& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty())
            << name << " at " << QApplication::font().pointSize() << " pt, scale "
            << window.devicePixelRatioF() << ":" << all.str();
    }

private:
    QFont saved_;
};

TEST_P(DialogLayoutTest, SettingsDialogEveryPage)
{
    TempDir folder("layout");
    RegistryStore store(folder / "registry.reg", SettingsFileOptions());
    // One mail entry gives the entry list a row to lay out.
    store.Modify([](RegistryKey& root) {
        auto& entry = root.CreateKey(kSettingsKey).CreateKey("Home");
        entry.SetValue("Username", StringValue("ann"));
        entry.SetValue("Server", StringValue("pop.example.org"));
        entry.SetValue("Interval", IntegerValue(10));
    });
    SettingsFormServices services;
    services.listPhoneBookEntries = [] {
        return std::optional<std::vector<std::string>>({"Office", "Home", "Mobile"});
    };
    services.autostartFolder = folder / "autostart";
    services.executablePath = "/usr/local/bin/vorlane";
    services.logFileName = "/home/ann/.local/state/Vorlane/Vorlane.log";
    TSettingsForm form(store, services);
    ExpectNoFaults(form, "Settings");

    // The same store and services, now as at the first start, which the form may lay out
    // differently.
    services.firstStart = true;
    TSettingsForm first(store, services);
    ExpectNoFaults(first, "Settings at the first start");
}

TEST_P(DialogLayoutTest, MailServerEntryDialogPlainAndWithItsWarnings)
{
    // ResetFields gives the empty entry a new form shows.
    TMailServerSettingsForm plain;
    plain.ResetFields();
    ExpectNoFaults(plain, "entry");

    TMailServerSettingsForm warned;
    warned.ServerNameEdit()->setText("Club");
    warned.POP3ServerEdit()->setText("pop.example.org");
    // An entry without transport security, which may bring up a warning.
    warned.SetSecurity(kSecurityNone);
    ExpectNoFaults(warned, "entry without TLS");

    TMailServerSettingsForm noted;
    noted.POP3ServerEdit()->setText("pop.example.org");
    // The server name is changed after a certificate is stored; together with the password, no
    // security and the keyring setting, this is the case reported as the entry with its notes.
    noted.SetTrustedCertificate(std::string(64, 'a'));
    noted.POP3ServerEdit()->setText("mail.example.org");
    noted.PasswordEdit()->setText("secret");
    noted.SetSecurity(kSecurityNone);
    noted.SetKeyringToBeMade(true);
    ExpectNoFaults(noted, "entry with its notes");

    // The browser sign-in's rows, its note on the client ID and a state of two lines.
    TMailServerSettingsForm browser;
    SignInSettings google;
    google.Method = SignInMethod::Browser;
    google.Provider = OAuthProvider::Google;
    browser.SignIn()->SetSettings(google);
    browser.SignIn()->AddressEdit()->setText("https://accounts.google.com/o/oauth2/v2/auth");
    // Clicking sign-in brings the sign-in rows into the state the comment above names.
    QTest::mouseClick(browser.SignIn()->SignInButton(), Qt::LeftButton);
    ExpectNoFaults(browser, "entry signing in in the browser");
}

// An IMAP entry watching several folders, and the list of folders with a failure's report in its
// place (nothing listens on the port).
TEST_P(DialogLayoutTest, ImapEntryWithItsFoldersAndTheirChoice)
{
    TMailServerSettingsForm imap;
    imap.SetProtocol(MailProtocol::Imap);
    imap.SetWatchedFolders({"INBOX", "Entw&APw-rfe", "Sent", "Lists.Qt"});
    ExpectNoFaults(imap, "IMAP entry watching four folders");

    MailboxEntry entry{"Home", "joe", "127.0.0.1", 10, "secret"};
    entry.Protocol = MailProtocol::Imap;
    entry.Port = 1;
    FolderChoiceDialog choice(nullptr, entry, {"INBOX"},
                              [](Text&) { return std::optional(MailCredential{"secret"}); });
    choice.show();
    // Waits up to 20 s until the dialog reports its listing as finished, here with a failure.
    // ASSERT stops the test if it never does, since the layout would otherwise be checked
    // half-built.
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice.Listed(); }, 20000));
    ExpectNoFaults(choice, "folders not listed");
}

TEST_P(DialogLayoutTest, AboutBox)
{
    TAboutForm form(nullptr, [](const QUrl&) {});
    ExpectNoFaults(form, "About");
}

TEST_P(DialogLayoutTest, MessageWindowShowsALongReportWhole)
{
    TMessageForm form;
    form.SetMessage(
        "Mail error: The connection with the mail server could not be established: the "
        "connection was refused (111) while connecting to pop.example.org for the mailbox "
        "\"Home\". The mail server said: [SYS/TEMP] Too many connections from your address, "
        "try again later.\r\nAdvice: the mail server has a passing problem; the next check "
        "will try again.");
    ExpectNoFaults(form, "message");

    TMessageForm headers;
    headers.SetMessage("3 new mail messages have arrived at 'Home'");
    // The second header has an empty subject, so an empty cell is part of the layout checked.
    headers.ShowHeaders({{"1", {"Ann Example <ann@example.org>", "Minutes of Monday's meeting"}},
                         {"2", {"Bob <bob@example.org>", ""}}});
    ExpectNoFaults(headers, "message with headers");
}

// The buttons of a window keep off its edges: each a pixel or more inside it.
std::vector<std::string> ButtonsOnTheEdge(QWidget& window)
{
    window.show();
    QApplication::processEvents();
    std::vector<std::string> faults;
    // The window's rect shrunk by one pixel on each side. For a window 359 wide, a button must lie
    // between x 1 and 357.
    const QRect inside = window.rect().adjusted(1, 1, -1, -1);
    for (const auto* button : window.findChildren<TGradBtn*>()) {
        // isVisibleTo skips buttons hidden on purpose, such as those on tab pages that are not
        // current.
        if (!button->isVisibleTo(&window))
            continue;
        // mapTo gives the position in window coordinates however deeply the button is nested.
        const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (!inside.contains(place))
            faults.push_back("touches the edge: " + Describe(button));
    }
    window.hide();
    return faults;
}

TEST_P(DialogLayoutTest, NoButtonTouchesAWindowsEdge)
{
    TempDir folder("edges");
    RegistryStore store(folder / "registry.reg", SettingsFileOptions());
    SettingsFormServices services;
    // An empty optional stands for a phone book that lists nothing.
    services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
    services.autostartFolder = folder / "autostart";
    services.firstStart = true;
    TSettingsForm settings(store, services);
    TMailServerSettingsForm entry;
    entry.POP3ServerEdit()->setText("pop.example.org");
    entry.SetSecurity(kSecurityNone);
    entry.SetPasswordKeptScrambled(true);
    TAboutForm about(nullptr, [](const QUrl&) {});
    // Each window is checked on its own, and only its first fault is printed with its title.
    for (QWidget* window : std::initializer_list<QWidget*>{&settings, &entry, &about}) {
        const auto faults = ButtonsOnTheEdge(*window);
        EXPECT_TRUE(faults.empty()) << window->windowTitle().toStdString() << " at " << GetParam()
                                    << " pt: " << (faults.empty() ? "" : faults.front());
    }
}

TEST_P(DialogLayoutTest, TheEntryListsColumnsFitTheirTexts)
{
    TempDir folder("columns");
    RegistryStore store(folder / "registry.reg", SettingsFileOptions());
    store.Modify([](RegistryKey& root) {
        auto& key = root.CreateKey(kSettingsKey);
        const struct
        {
            const char* name;
            const char* user;
            const char* server;
            int security;
            const char* protocol;
        } entries[] = {
            {"Club", "secretary", "192.0.2.17", kSecurityNone, "POP3"},
            {"Home", "ann", "pop.example.org", kSecurityImplicitTls, "POP3"},
            {"Cloud storage", "ann.example", "imap.mail.example.com", kSecuritySTLS, "IMAP"}};
        for (const auto& e : entries) {
            auto& entry = key.CreateKey(e.name);
            entry.SetValue("Username", StringValue(e.user));
            entry.SetValue("Server", StringValue(e.server));
            entry.SetValue("Interval", IntegerValue(1440));
            entry.SetValue("Security", IntegerValue(e.security));
            entry.SetValue("Protocol", StringValue(e.protocol));
        }
    });
    SettingsFormServices services;
    services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
    services.autostartFolder = folder / "autostart";
    TSettingsForm form(store, services);
    form.show();
    QApplication::processEvents();
    const QTreeWidget* list = form.MailServersListView();
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < list->columnCount(); ++column) {
        const QString heading = list->headerItem()->text(column);
        // EXPECT_LT is strict: a text exactly as wide as its column fails.
        EXPECT_LT(metrics.horizontalAdvance(heading), list->columnWidth(column))
            << heading.toStdString() << " at " << GetParam() << " pt";
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            // Room for the row's icon is counted only in the first column.
            const int icon = column == 0 ? list->iconSize().width() : 0;
            EXPECT_LT(metrics.horizontalAdvance(text) + icon, list->columnWidth(column))
                << text.toStdString() << " at " << GetParam() << " pt";
        }
    }
}

// The windows in the language of the test's locale, loaded as the program loads it.
class TranslationsEnvironment : public testing::Environment
{
public:
    // The translations are loaded once, before any test, so a run under a German locale lays out
    // the German texts.
    void SetUp() override { LoadTranslations(*QCoreApplication::instance()); }
};
// The environment is registered during static initialisation, before main runs the tests;
// googletest owns it from then on.
testing::Environment* const translations =
    testing::AddGlobalTestEnvironment(new TranslationsEnvironment);

// Every layout test runs at 8, 11 and 14 points, named for example "8pt".
INSTANTIATE_TEST_SUITE_P(FontSizes, DialogLayoutTest, testing::Values(8, 11, 14),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "pt";
                         });

} // namespace
} // namespace vorlane::test

// The settings dialog (every page), the mail server entry dialog and the about box, as a user
// sees them when they open, with a few entries (plain and secured) and dial-up connections filled
// in.
#include "Gallery.h"
#include "config/SettingsStore.h"
#include "mail/MailServer.h"
#include "ui/AboutForm.h"
#include "ui/MailServerSettingsForm.h"
#include "ui/SettingsForm.h"
#include "ui/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

namespace vorlane::gallery {

namespace {

QImage Opened(QDialog& dialog)
{
    // Events are processed between show and grab so the layout and painting are done. The hide
    // lets the same form be shown again for the next shot, as the settings pages loop does.
    dialog.show();
    QApplication::processEvents();
    QImage image = Grab(dialog);
    dialog.hide();
    return image;
}

void SeedSettings(RegistryStore& store)
{
    // Everything goes under kSettingsKey. Each mail entry is a subkey named after the entry,
    // holding its user name, server, interval and, where set, security.
    store.Modify([](RegistryKey& root) {
        auto& key = root.CreateKey(kSettingsKey);
        key.SetValue("PlaySound", BooleanValue(true));
        key.SetValue("WaveFile", StringValue("/usr/share/sounds/freedesktop/stereo/message.oga"));
        key.SetValue("SyncronizeTime", BooleanValue(true));
        key.SetValue("TimeServer", StringValue("time.nist.gov"));
        key.SetValue("ConnectionType", IntegerValue(1));
        key.SetValue("RASConnection", StringValue("|Mobile"));
        const struct
        {
            const char* name;
            const char* user;
            const char* server;
            int interval;
            int security;
        } entries[] = {{"Home", "ann", "pop.example.org", 10, kSecurityImplicitTls},
                       {"work", "ann.example", "mail.example.com", 5, kSecuritySTLS},
                       {"Club", "secretary", "192.0.2.17", 60, kSecurityNone}};
        for (const auto& e : entries) {
            auto& entry = key.CreateKey(e.name);
            entry.SetValue("Username", StringValue(e.user));
            entry.SetValue("Server", StringValue(e.server));
            entry.SetValue("Interval", IntegerValue(e.interval));
            // The Club entry is stored with no Security value at all, unlike the two secured ones.
            if (e.security != kSecurityNone)
                entry.SetValue("Security", IntegerValue(e.security));
        }
    });
}

} // namespace

void AddDialogShots(Shots& shots)
{
    {
        TMailServerSettingsForm form;
        // A freshly built form is reset so that the first shot shows the empty state of a new
        // entry.
        form.ResetFields();
        shots.push_back({"MailServerSettingsForm-new", Opened(form)});
    }
    {
        TMailServerSettingsForm form;
        form.ServerNameEdit()->setText("Home");
        form.UserNameEdit()->setText("ann");
        form.PasswordEdit()->setText("secret");
        form.POP3ServerEdit()->setText("pop.example.org");
        form.IntervalUpDown()->SetPosition(15);
        // Both edit shots show the name field read-only, with the other fields filled in as for an
        // existing entry.
        form.SetServerNameReadOnly(true);
        shots.push_back({"MailServerSettingsForm-edit", Opened(form)});
    }
    {
        TMailServerSettingsForm form;
        form.ServerNameEdit()->setText("work");
        form.UserNameEdit()->setText("ann.example");
        form.PasswordEdit()->setText("secret");
        form.POP3ServerEdit()->setText("mail.example.com");
        form.SetSecurity(kSecurityImplicitTls);
        form.IntervalUpDown()->SetPosition(5);
        form.SetServerNameReadOnly(true);
        shots.push_back({"MailServerSettingsForm-edit-tls", Opened(form)});
    }
    {
        // Every note below the buttons: no security to a remote host, a keyring that the desktop
        // has yet to make, and a host other than the one whose certificate was trusted.
        TMailServerSettingsForm form;
        form.ServerNameEdit()->setText("Club");
        form.UserNameEdit()->setText("secretary");
        form.POP3ServerEdit()->setText("pop.club.example.org");
        // The certificate is trusted while the server field still holds pop.club.example.org, and
        // the server changes afterwards. In the other order the trusted host and the current host
        // would be the same, and that note would not show.
        form.SetTrustedCertificate(std::string(64, 'a'));
        form.POP3ServerEdit()->setText("mail.club.example.org");
        form.PasswordEdit()->setText("secret");
        form.SetSecurity(kSecurityNone);
        form.SetKeyringToBeMade(true);
        form.SetServerNameReadOnly(true);
        shots.push_back({"MailServerSettingsForm-notes", Opened(form)});
    }
    {
        // Signing in in the browser: the provider's preset, the address to open and the state.
        TMailServerSettingsForm form;
        form.ServerNameEdit()->setText("Gmail");
        form.UserNameEdit()->setText("ann@gmail.com");
        form.POP3ServerEdit()->setText("imap.gmail.com");
        form.SetProtocol(MailProtocol::Imap);
        form.SetSecurity(kSecurityImplicitTls);
        SignInSettings google;
        google.Method = SignInMethod::Browser;
        google.Provider = OAuthProvider::Google;
        google.ClientId = "123-abc.apps.googleusercontent.com";
        form.SignIn()->SetSettings(google);
        form.SignIn()->AddressEdit()->setText(
            "https://accounts.google.com/o/oauth2/v2/auth?client_id=123-abc.apps.googleusercontent."
            "com&response_type=code");
        form.SignIn()->StateLabel()->setText("Signed in as ann@gmail.com.");
        // Chosen again: the rows of the address and the state show now that they say something.
        form.SignIn()->MethodComboBox()->setCurrentIndex(int(SignInMethod::Password));
        form.SignIn()->MethodComboBox()->setCurrentIndex(int(SignInMethod::Browser));
        form.SetServerNameReadOnly(true);
        shots.push_back({"MailServerSettingsForm-browser-sign-in", Opened(form)});
    }
    {
        // The temporary folder holds both the settings file and the autostart folder, and removes
        // them when the block ends.
        QTemporaryDir folder;
        RegistryStore store((folder.path() + "/registry.reg").toStdString(), SettingsFileOptions());
        SeedSettings(store);
        SettingsFormServices services;
        // The connection page is offered three phone book entries in this shot.
        services.listPhoneBookEntries = [] {
            return std::optional<std::vector<std::string>>({"Office", "Home", "Mobile"});
        };
        services.autostartFolder = (folder.path() + "/autostart").toStdString();
        services.executablePath = "/usr/local/bin/vorlane";
        TSettingsForm form(store, services);
        form.StartAtLoginCheckBox()->setChecked(true);
        // Selects the second row of the list, one of the three seeded entries.
        form.MailServersListView()->topLevelItem(1)->setSelected(true);
        const char* pages[] = {"new-mail", "time", "connection", "advanced"};
        // Each page is shot under its 1-based number and the name at the same index, so page index
        // 2 gives "SettingsForm-3-connection".
        for (int page = 0; page < form.PageControl()->count(); ++page) {
            form.PageControl()->setCurrentIndex(page);
            shots.push_back(
                {QString("SettingsForm-%1-%2").arg(page + 1).arg(pages[page]), Opened(form)});
        }
        // The list scrolled to its right end, where each entry's security shows.
        form.PageControl()->setCurrentIndex(TSettingsForm::NewMailPage);
        // The form is shown and laid out first, so the scroll bar's maximum is known before it is
        // read. Opened then shows it again and grabs.
        form.show();
        QApplication::processEvents();
        auto* scroll = form.MailServersListView()->horizontalScrollBar();
        scroll->setValue(scroll->maximum());
        shots.push_back({"SettingsForm-1-new-mail-security", Opened(form)});
    }
    {
        // With an IMAP entry among them: each entry says its protocol and security in words.
        QTemporaryDir folder;
        RegistryStore store((folder.path() + "/registry.reg").toStdString(), SettingsFileOptions());
        SeedSettings(store);
        // Adds a fourth entry beside the three seeded ones, the only one carrying a Protocol
        // value.
        store.Modify([](RegistryKey& root) {
            auto& entry = root.CreateKey(kSettingsKey).CreateKey("Cloud");
            entry.SetValue("Username", StringValue("ann@example.com"));
            entry.SetValue("Server", StringValue("imap.example.com"));
            entry.SetValue("Interval", IntegerValue(15));
            entry.SetValue("Security", IntegerValue(kSecurityImplicitTls));
            entry.SetValue("Protocol", StringValue("IMAP"));
        });
        SettingsFormServices services;
        // An empty optional, rather than an empty list, means no phone book entries could be
        // listed at all.
        services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
        services.autostartFolder = (folder.path() + "/autostart").toStdString();
        TSettingsForm form(store, services);
        form.show();
        QApplication::processEvents();
        auto* scroll = form.MailServersListView()->horizontalScrollBar();
        scroll->setValue(scroll->maximum());
        shots.push_back({"SettingsForm-1-new-mail-imap", Opened(form)});
    }
    {
        QTemporaryDir folder;
        // This store is not seeded, so the connection page shows with no entries and no list of
        // connections.
        RegistryStore store((folder.path() + "/registry.reg").toStdString(), SettingsFileOptions());
        SettingsFormServices services;
        services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
        services.autostartFolder = (folder.path() + "/autostart").toStdString();
        TSettingsForm form(store, services);
        form.PageControl()->setCurrentIndex(TSettingsForm::ConnectionPage);
        shots.push_back({"SettingsForm-connection-without-networkmanager", Opened(form)});
    }
    {
        // The very first start: no settings file yet.
        QTemporaryDir folder;
        RegistryStore store((folder.path() + "/registry.reg").toStdString(), SettingsFileOptions());
        SettingsFormServices services;
        services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
        services.autostartFolder = (folder.path() + "/autostart").toStdString();
        // The same empty store as above, but marked as the first start.
        services.firstStart = true;
        TSettingsForm form(store, services);
        shots.push_back({"SettingsForm-first-start", Opened(form)});
    }
    {
        // The link handler does nothing, so no link opens while the box is shown.
        TAboutForm form(nullptr, [](const QUrl&) {});
        shots.push_back({"AboutForm", Opened(form)});
    }
}

} // namespace vorlane::gallery

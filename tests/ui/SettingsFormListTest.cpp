// The settings dialog's entry list: how it names each entry's protocol and security, and what
// Edit keeps of the certificate trusted for an entry's server.
#include "SettingsFormFixture.h"
#include "ui/EntryNotes.h"

namespace vorlane::test {
namespace {

// With only POP3 entries the Security column shows bare security names under the old header; once
// an IMAP entry exists, the server header and every row name the protocol too, and removing the
// IMAP entry restores both the old texts and the old width.
TEST_F(SettingsFormTest, TheListNamesProtocolAndSecurityInPlainWordsOnceItHoldsImapEntries)
{
    // The two POP3 entries differ only in security, so the column has to tell no encryption apart
    // from implicit TLS.
    Seed([](RegistryKey& key) {
        for (const auto& [name, security] :
             {std::pair{"Home", kSecurityNone}, std::pair{"Work", kSecurityImplicitTls}}) {
            auto& pop = key.CreateKey(name);
            pop.SetValue("Username", StringValue("ann"));
            pop.SetValue("Server", StringValue("pop.example.org"));
            pop.SetValue("Security", IntegerValue(security));
        }
    });
    auto form = Open();
    const auto* list = form->MailServersListView();
    // shown() returns the header of column 2 followed by each row's column 4, so one comparison
    // checks the server header's wording and every row's security text together.
    const auto shown = [&] {
        std::vector<std::string> lines{list->headerItem()->text(2).toStdString()};
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            lines.push_back(list->topLevelItem(i)->text(4).toStdString());
        return lines;
    };
    // POP3 entries only: as the list always looked.
    EXPECT_EQ(shown(), (std::vector<std::string>{"POP3 Server", "None", "TLS"}));

    // This step answers the entry dialog that New opens: it picks IMAP and STARTTLS first, then
    // lets TypeEntry fill the common fields and returns that result as the dialog's answer.
    answers_.steps = {[](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        entry.ProtocolComboBox()->setCurrentIndex(static_cast<int>(MailProtocol::Imap));
        entry.SecurityComboBox()->setCurrentIndex(kSecuritySTLS);
        return TypeEntry("Cloud", "ann", "imap.example.org")(dialog);
    }};
    form->NewGradBtnClick();
    // The new Cloud row comes first, ahead of Home and Work, even though those two were seeded
    // before it.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Server", "IMAP, STARTTLS", "POP3, no encryption",
                                                 "POP3, SSL/TLS"}));
    // The tooltip adds the port that the shown code pairs with IMAP and STARTTLS, 143.
    EXPECT_EQ(list->topLevelItem(0)->toolTip(4), "IMAP, STARTTLS, port 143");
    // The column is as wide as its words.
    const QFontMetrics metrics(list->font());
    // The width is checked against the longest text as this list's font draws it, not against a
    // fixed number.
    EXPECT_GT(list->columnWidth(4), metrics.horizontalAdvance("POP3, no encryption"));

    // Without the IMAP entry the list looks as before.
    Select(*form, {0});
    // Row 0 is the IMAP entry Cloud, so this leaves only the POP3 entries.
    form->RemoveGradBtnClick();
    EXPECT_EQ(shown(), (std::vector<std::string>{"POP3 Server", "None", "TLS"}));
    // 60 is the Security column's initial width, the same one the opening-state test expects.
    EXPECT_EQ(list->columnWidth(4), 60);
}

// All three entries trust one certificate digest; after Edit the digest survives only when the
// host ends up as it was stored, even if another host was typed on the way, and it is gone from
// the stored entry once OK saves.
TEST_F(SettingsFormTest, EditingTheHostDropsTheTrustedCertificateChangingItBackKeepsIt)
{
    // 64 characters, the length of a SHA-256 digest in hex; only its equality is checked.
    const std::string sha256(64, 'c');
    const struct
    {
        const char* name;
        std::vector<const char*> hosts; // typed one after the other
        bool kept;
    } cases[] = {
        // In the list's order.
        {"back", {"mail.back.example.org", "pop.back.example.org"}, true},
        {"moved", {"mail.moved.example.org"}, false},
        {"same", {}, true},
    };
    Seed([&](RegistryKey& key) {
        for (const auto& c : cases) {
            auto& entry = key.CreateKey(c.name);
            entry.SetValue("Username", StringValue("ann"));
            // Each stored server is pop.<name>.example.org, so "back" returns to its own host,
            // "moved" ends on a different one and "same" never touches the field.
            entry.SetValue("Server", StringValue(std::string("pop.") + c.name + ".example.org"));
            entry.SetValue("Interval", IntegerValue(10));
            entry.SetValue("Security", IntegerValue(kSecurityImplicitTls));
            entry.SetValue("CertificateSha256", StringValue(sha256));
        }
    });
    auto form = Open();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Row i matches cases[i] because the cases are written in the list's order.
        Select(*form, {static_cast<int>(i)});
        bool noteShown = false;
        answers_.steps = {[&](QDialog& dialog) {
            auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
            // The user name changes in every case, so only the host decides whether the trust is
            // dropped.
            entry.UserNameEdit()->setText("bob");
            for (const char* host : c.hosts)
                entry.POP3ServerEdit()->setText(host);
            // The note is read while the dialog is still open, before the step accepts it.
            noteShown = entry.Notes()->CertificateNote()->isVisibleTo(&entry);
            return int(QDialog::Accepted);
        }};
        form->EditGradBtnClick();
        EXPECT_EQ(noteShown, !c.kept) << c.name;
        // The form's row shows the outcome right after Edit, before anything is stored.
        EXPECT_EQ(form->Rows()[i].CertificateSha256, c.kept ? sha256 : "") << c.name;
    }
    // After OK a dropped digest is missing from the stored entry altogether; it is not stored as
    // an empty text.
    form->OKGradBtnClick();
    const RegistryKey key = Stored();
    for (const auto& c : cases) {
        const auto* stored = key.OpenKey(c.name)->FindValue("CertificateSha256");
        EXPECT_EQ(stored != nullptr, c.kept) << c.name;
        if (stored != nullptr) {
            EXPECT_EQ(ReadString(*stored, "CertificateSha256"), sha256);
        }
    }
}

// A keyring that answers and holds nothing; whether it has yet to be made is the test's.
struct EmptyKeyring : PasswordStore
{
    // What NeedsNewKeyring answers; each loop pass of the test below sets it.
    bool toBeMade = false;
    // Counts NeedsNewKeyring calls, so the test can tell when, and how often, the form asks.
    int asked = 0;

    KeyringResult Read(const PasswordKey&, std::chrono::milliseconds) override
    {
        // Every read reports NotFound, so no entry has a saved password.
        return {KeyringStatus::NotFound, {}, {}};
    }
    KeyringResult Write(const PasswordKey&, const std::string&, std::chrono::milliseconds) override
    {
        return {KeyringStatus::Done, {}, {}};
    }
    KeyringResult Remove(const PasswordKey&, std::chrono::milliseconds) override
    {
        return {KeyringStatus::Done, {}, {}};
    }
    bool NeedsNewKeyring(std::chrono::milliseconds) override
    {
        ++asked;
        return toBeMade;
    }
};

// The loop runs once with a keyring still to be made and once without; the note must appear in
// both the New and the Edit dialog exactly when the keyring is to be made, and the question is
// asked once for both dialogs.
TEST_F(SettingsFormTest, TheEntryDialogSaysWhyAKeyringPasswordWillBeAskedForWhenNoneExistsYet)
{
    for (const bool toBeMade : {true, false}) {
        EmptyKeyring keyring;
        keyring.toBeMade = toBeMade;
        SettingsFormServices services;
        services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
        // Every modal dialog goes to answers_, so the steps set below stand in for the user.
        services.runModal = [this](QDialog& dialog) { return answers_(dialog); };
        services.autostartFolder = autostartFolder_;
        services.passwords = &keyring;
        TSettingsForm form(store_, services);
        EXPECT_EQ(keyring.asked, 0) << "asked only when an entry dialog needs it";
        std::vector<bool> shown;
        const auto typeAndLook = [&](QDialog& dialog) {
            auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
            const int result = TypeEntry("Home")(dialog); // with a password
            shown.push_back(entry.Notes()->NewKeyringNote()->isVisibleTo(&entry));
            return result;
        };
        answers_.steps = {typeAndLook};
        form.NewGradBtnClick();
        // Row 0 is the entry New just added, so Edit opens that same entry.
        Select(form, {0});
        answers_.steps = {typeAndLook};
        form.EditGradBtnClick();
        EXPECT_EQ(shown, std::vector<bool>(2, toBeMade));
        // Two dialogs opened, yet the keyring was asked once: the second dialog uses the first
        // answer.
        EXPECT_EQ(keyring.asked, 1) << "once for the dialog";
    }
}

} // namespace
} // namespace vorlane::test

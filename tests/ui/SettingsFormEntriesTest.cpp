// The settings dialog's mail server entries: New, Edit, Remove and what they keep.
#include "SettingsFormFixture.h"

namespace vorlane::test {
namespace {

// Home and Gone are listed when the form opens, but Later is written to storage only after Open,
// so the form never shows it. OK must delete only an entry that the user removed from the list.
TEST_F(SettingsFormTest, OkNeverDeletesAnEntryTheDialogDidNotShow)
{
    SeedEntry("Home", "ann", 10);
    SeedEntry("Gone", "ann", 10);
    auto form = Open();
    SeedEntry("Later", "bob", 5); // written meanwhile, by hand or by another program
    // Rows are sorted by name, so row 0 is Gone and not Home. Gone is therefore the only entry
    // that OK may delete.
    Select(*form, {0});
    form->RemoveGradBtnClick();
    form->OKGradBtnClick();
    // Later is still stored after OK, even though no row ever held it. Gone is the only name that
    // disappears.
    EXPECT_EQ(Stored().SubkeyNames(), (std::vector<std::string>{"Home", "Later"}));
}

// The names are seeded unsorted and in mixed case. All four entries get the user "u" and an
// interval of 10.
TEST_F(SettingsFormTest, RowsAreSortedAndRemovedOrRenamedEntriesLeaveNothingBehind)
{
    for (const char* name : {"beta", "Alpha", "gamma", "Delta"})
        SeedEntry(name, "u", 10);
    auto form = Open();
    // The order ignores case. Plain byte order would give Alpha, Delta, beta, gamma, because
    // upper-case letters sort before lower-case ones.
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    // Host and password are not passed to SeedEntry. The expected values show that the fixture
    // builds them from the entry name.
    const auto alpha = form->Rows().front();
    EXPECT_EQ(alpha.UserName, "u");
    EXPECT_EQ(alpha.Host, "pop.Alpha.example.org");
    EXPECT_EQ(alpha.Password, "pw-Alpha");
    EXPECT_EQ(alpha.Interval, 10);

    // Rename Delta by removing it and adding it under a new name.
    Select(*form, {2});
    // After sorting, row 2 is Delta, so Delta is the entry removed here.
    form->RemoveGradBtnClick();
    // Each step answers the next dialog the form opens. TypeEntry fills the entry dialog with the
    // given name and accepts it.
    answers_.steps = {TypeEntry("Epsilon")};
    form->NewGradBtnClick();
    // Epsilon falls between beta and gamma, so the list is sorted again after New adds a row.
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"Alpha", "beta", "Epsilon", "gamma"}));
    form->OKGradBtnClick();
    // Delta is no longer stored. A rename done as Remove plus New leaves no key under the old
    // name.
    EXPECT_EQ(Stored().SubkeyNames(),
              (std::vector<std::string>{"Alpha", "beta", "Epsilon", "gamma"}));
}

TEST_F(SettingsFormTest, NewRefusesADuplicateNameWithAQuestion)
{
    // The stored name is all upper case. This lets the check below show that the duplicate test
    // ignores case.
    SeedEntry("HOME", "ann", 10);
    auto form = Open();

    // Cancel in the question adds nothing.
    answers_.steps = {TypeEntry(" Home "), Answer(QMessageBox::Cancel)};
    form->NewGradBtnClick();
    EXPECT_EQ(Names(*form), std::vector<std::string>{"HOME"});
    // Each dialog shown is logged by kind: "entry" for the entry dialog, and "question: " followed
    // by its text for the warning.
    EXPECT_EQ(answers_.shown,
              (std::vector<std::string>{"entry", std::string("question: ") + kDuplicateEntryText}));

    // OK reopens the entry dialog holding what was typed; home2 is then added, trimmed.
    answers_.shown.clear();
    std::string reopenedWith;
    // Three dialogs are expected here. The first is the entry dialog with the duplicate name, the
    // second is the question answered with OK, and the third is the entry dialog opened again,
    // which records its fields and then types " home2 ".
    answers_.steps = {TypeEntry(" Home ", "bob", "pop.b", "20", "pw"),
                      [](QDialog& dialog) {
                          auto& box = dynamic_cast<QMessageBox&>(dialog);
                          EXPECT_EQ(box.windowTitle(), "Warning");
                          EXPECT_EQ(box.icon(), QMessageBox::Warning);
                          // The question offers both OK and Cancel. OK means "go back and change
                          // the name", and Cancel drops the new entry.
                          EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
                          return int(QMessageBox::Ok);
                      },
                      [&](QDialog& dialog) {
                          auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
                          reopenedWith = entry.ServerNameEdit()->text().toStdString() + "/" +
                                         entry.UserNameEdit()->text().toStdString() + "/" +
                                         entry.IntervalEdit()->text().toStdString();
                          return TypeEntry(" home2 ", "bob", "pop.b", "20", "pw")(dialog);
                      }};
    form->NewGradBtnClick();
    // The entry dialog opens again with exactly what was typed, including the untrimmed name. The
    // user name and interval are kept as well.
    EXPECT_EQ(reopenedWith, " Home /bob/20");
    // The spaces are trimmed from " home2 ". It sorts after HOME because the two names share their
    // first four letters and HOME is shorter.
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"HOME", "home2"}));
    // home2 sorts last, so back() is the row that was just added.
    const auto added = form->Rows().back();
    EXPECT_EQ(added.UserName, "bob");
    EXPECT_EQ(added.Host, "pop.b");
    EXPECT_EQ(added.Interval, 20);
    EXPECT_EQ(added.Password, "pw");
}

TEST_F(SettingsFormTest, NewRefusesNamesThatCannotBeStored)
{
    const struct
    {
        const char* typed;
        const char* message;
    } cases[] = {{"   ", kEmptyEntryNameText}, {"home\\work", kInvalidEntryNameText}};
    for (const auto& c : cases) {
        // Nothing is seeded, so each case opens a form with no rows. shown is cleared so that only
        // this case's dialogs are compared.
        auto form = Open();
        answers_.shown.clear();
        // After the message is accepted, the entry dialog opens again. Rejecting it ends New
        // without adding a row.
        answers_.steps = {TypeEntry(c.typed), Answer(QDialog::Accepted), Answer(QDialog::Rejected)};
        form->NewGradBtnClick();
        EXPECT_EQ(answers_.shown, (std::vector<std::string>{
                                      "entry", std::string("message: ") + c.message, "entry"}))
            << c.typed;
        EXPECT_TRUE(form->Rows().empty());
    }
}

TEST_F(SettingsFormTest, CancelInTheEntryDialogAddsNothing)
{
    auto form = Open();
    // Rejecting the first entry dialog ends New at once, and no duplicate or name checks run.
    answers_.steps = {Answer(QDialog::Rejected)};
    form->NewGradBtnClick();
    EXPECT_TRUE(form->Rows().empty());
}

TEST_F(SettingsFormTest, RemoveTakesEverySelectedRowWithoutAQuestion)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        SeedEntry(name, "u", 10);
    auto form = Open();
    // Rows 0, 2 and 3 are a, c and d, which leaves b and e.
    Select(*form, {0, 2, 3});
    EXPECT_TRUE(form->RemoveGradBtn()->isEnabled());
    // Edit stays enabled when several rows are selected. The next test shows that it acts on the
    // top-most one.
    EXPECT_TRUE(form->EditGradBtn()->isEnabled());
    form->RemoveGradBtnClick();
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"b", "e"}));
    // shown is empty, so Remove opened no dialog at all, not even a confirmation.
    EXPECT_TRUE(answers_.shown.empty());
    // Removing the selected rows leaves no selection, and that disables Remove.
    EXPECT_FALSE(form->RemoveGradBtn()->isEnabled()) << "nothing is selected any more";
}

TEST_F(SettingsFormTest, EditChangesTheFirstSelectedRowButNotItsName)
{
    for (const char* name : {"a", "b", "c"})
        SeedEntry(name, "u", 10);
    auto form = Open();
    // Selected last to first: still the top-most selected row is edited.
    form->MailServersListView()->topLevelItem(2)->setSelected(true);
    // Row c is selected first and row b second. Edit still opens b, the top-most selected row,
    // rather than the most recently selected one.
    form->MailServersListView()->topLevelItem(1)->setSelected(true);
    bool nameLocked = false;
    QString nameShown;
    answers_.steps = {[&](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        // The name field is read-only in Edit. A rename can only be done by Remove and New, as the
        // second test does.
        nameLocked = entry.ServerNameEdit()->isReadOnly();
        nameShown = entry.ServerNameEdit()->text();
        EXPECT_EQ(entry.PasswordEdit()->text(), "pw-b");
        EXPECT_EQ(entry.IntervalUpDown()->Position(), 10);
        // The same name "b" is typed back. The interval is typed as the text "45" and is read back
        // as the integer 45.
        return TypeEntry("b", "carol", "pop.c", "45", "new")(dialog);
    }};
    form->EditGradBtnClick();
    EXPECT_TRUE(nameLocked);
    EXPECT_EQ(nameShown, "b");
    const auto rows = form->Rows();
    EXPECT_EQ(rows[1].Name, "b");
    EXPECT_EQ(rows[1].UserName, "carol");
    EXPECT_EQ(rows[1].Interval, 45);
    EXPECT_EQ(rows[1].Password, "new");
    // Row c was also selected, but Edit leaves it unchanged because only one row is edited.
    EXPECT_EQ(rows[2].UserName, "u");

    // Cancel changes nothing.
    answers_.steps = {[](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        entry.UserNameEdit()->setText("dropped");
        // The user name is changed in the field, but the dialog is rejected. The row must keep
        // "carol", so changes are applied only when the dialog is accepted.
        return QDialog::Rejected;
    }};
    form->EditGradBtnClick();
    EXPECT_EQ(form->Rows()[1].UserName, "carol");
}

TEST_F(SettingsFormTest, SecurityAndPortAreReadShownAndStoredBack)
{
    const struct
    {
        const char* name;
        std::optional<std::int32_t> security, port; // as stored before
        int rowSecurity, rowPort;
        const char* shown;
        std::optional<std::int32_t> storedSecurity, storedPort; // after OK
    } cases[] = {
        {"a-plain", {}, {}, kSecurityNone, 0, "None", {}, {}},
        {"b-stls", 1, {}, kSecuritySTLS, 0, "STLS", 1, {}},
        {"c-tls", 2, {}, kSecurityImplicitTls, 0, "TLS", 2, {}},
        // Unknown settings never mean plain text.
        {"d-unknown", 9, {}, kSecuritySTLS, 0, "STLS", 1, {}},
        {"e-negative", -1, {}, kSecuritySTLS, 0, "STLS", 1, {}},
        // The usual port of the security is not kept; an odd port is.
        {"f-usual", 2, 995, kSecurityImplicitTls, 0, "TLS", 2, {}},
        {"g-own", 2, 2995, kSecurityImplicitTls, 2995, "TLS", 2, 2995},
        {"h-plain-own", 0, 1110, kSecurityNone, 1110, "None", {}, 1110},
        // Ports that are no port numbers mean the usual one.
        {"i-zero", 0, 0, kSecurityNone, 0, "None", {}, {}},
        {"j-too-big", 1, 70000, kSecuritySTLS, 0, "STLS", 1, {}},
    };
    // The names start with a- to j-, so the sorted rows line up with the cases by index.
    Seed([&](RegistryKey& key) {
        for (const auto& c : cases) {
            auto& entry = key.CreateKey(c.name);
            entry.SetValue("Username", StringValue("u"));
            entry.SetValue("Server", StringValue("pop.example.org"));
            if (c.security)
                entry.SetValue("Security", IntegerValue(*c.security));
            if (c.port)
                entry.SetValue("Port", IntegerValue(*c.port));
        }
    });
    auto form = Open();
    // Every value here has the right kind. Numbers that are out of range are corrected without
    // raising an error.
    EXPECT_TRUE(form->ReadSettingsError().empty()) << form->ReadSettingsError();
    const auto rows = form->Rows();
    // This check stops the test before rows[i] could be read past the end.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(rows[i].Name, c.name);
        EXPECT_EQ(rows[i].Security, c.rowSecurity) << c.name;
        EXPECT_EQ(rows[i].Port, c.rowPort) << c.name;
        EXPECT_EQ(form->MailServersListView()->topLevelItem(int(i))->text(4), c.shown) << c.name;
    }

    form->OKGradBtnClick();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    const RegistryKey key = Stored();
    for (const auto& c : cases) {
        const RegistryKey* entry = key.OpenKey(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        const auto* security = entry->FindValue("Security");
        const auto* port = entry->FindValue("Port");
        // Presence is compared first, and the values are compared only when both sides hold one. A
        // missing value is therefore reported once. The table shows that None is stored as no
        // Security value, and the usual port as no Port value.
        EXPECT_EQ(security != nullptr, c.storedSecurity.has_value()) << c.name;
        EXPECT_EQ(port != nullptr, c.storedPort.has_value()) << c.name;
        if (security != nullptr && c.storedSecurity) {
            EXPECT_EQ(ReadInteger(*security, "Security"), *c.storedSecurity) << c.name;
        }
        if (port != nullptr && c.storedPort) {
            EXPECT_EQ(ReadInteger(*port, "Port"), *c.storedPort) << c.name;
        }
    }
}

TEST_F(SettingsFormTest, ASecurityOfTheWrongKindIsShownAsStlsNeverAsPlainText)
{
    // The entry holds only a Security value, and it is a string where an integer is expected.
    // There is no user name or server.
    Seed([](RegistryKey& key) {
        auto& entry = key.CreateKey("Home");
        entry.SetValue("Security", StringValue("tls"));
    });
    auto form = Open();
    // The read error names the value with the wrong kind. The entry is still loaded as a row.
    EXPECT_NE(form->ReadSettingsError().find("Invalid data type for 'Security' ("),
              std::string::npos);
    ASSERT_EQ(form->Rows().size(), 1u);
    EXPECT_EQ(form->Rows()[0].Security, kSecuritySTLS);
}

TEST_F(SettingsFormTest, APasswordOfAnyBytesSurvivesEditAndOk)
{
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte.push_back(static_cast<char>(b));
    // The first password holds a byte above 127. The second holds every byte value from 1 to 255.
    for (const std::string& password : {std::string("caf\xE9"), everyByte}) {
        Seed([&](RegistryKey& key) {
            // The password is stored through ScramblePassword, as a string value.
            key.CreateKey("Home").SetValue("Password", StringValue(ScramblePassword(password)));
        });
        auto form = Open();
        Select(*form, {0});
        answers_.steps = {[](QDialog& dialog) {
            auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
            entry.UserNameEdit()->setText("ann"); // another field changes, the password not
            // Clicking the entry dialog's own OK button runs its accept handling. The step then
            // returns the dialog's resulting code.
            QTest::mouseClick(entry.OKGradBtn(), Qt::LeftButton);
            return entry.result();
        }};
        form->EditGradBtnClick();
        form->OKGradBtnClick();
        const auto key = Stored();
        const auto* stored = key.OpenKey("Home")->FindValue("Password");
        ASSERT_NE(stored, nullptr);
        // The password field was never touched, so after UnscramblePassword the stored bytes must
        // equal the seeded ones exactly.
        EXPECT_EQ(UnscramblePassword(ReadStringData(*stored, "Password")), password);
    }
}

// What the entry dialog does not show of an entry (how it signs in) goes through Edit and OK as
// it was stored.
TEST_F(SettingsFormTest, AnEntrysSignInSurvivesEditAndOk)
{
    Seed([&](RegistryKey& key) {
        auto& home = key.CreateKey("Home");
        home.SetValue("Username", StringValue("joe@gmail.com"));
        home.SetValue("Server", StringValue("imap.gmail.com"));
        home.SetValue("SignIn", StringValue("browser"));
        home.SetValue("OAuthProvider", StringValue("google"));
        home.SetValue("OAuthScope", StringValue("https://mail.google.com/"));
    });
    auto form = Open();
    Select(*form, {0});
    answers_.steps = {[](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        // Only the user name changes. The sign-in values have no field in the entry dialog.
        entry.UserNameEdit()->setText("ann");
        QTest::mouseClick(entry.OKGradBtn(), Qt::LeftButton);
        return entry.result();
    }};
    form->EditGradBtnClick();
    form->OKGradBtnClick();
    const auto key = Stored();
    const auto* home = key.OpenKey("Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(ReadString(*home->FindValue("Username"), "Username"), "ann");
    // SignIn and OAuthScope are checked to be still present with their seeded text after OK
    // rewrites the entry. The new user name is stored as well.
    ASSERT_NE(home->FindValue("SignIn"), nullptr);
    EXPECT_EQ(ReadString(*home->FindValue("SignIn"), "SignIn"), "browser");
    ASSERT_NE(home->FindValue("OAuthScope"), nullptr);
    EXPECT_EQ(ReadString(*home->FindValue("OAuthScope"), "OAuthScope"), "https://mail.google.com/");
}

TEST_F(SettingsFormTest, NewAndEditCarryTheSecurityAndThePort)
{
    auto form = Open();
    // This builds one step for the entry dialog. The step checks the defaults of a new entry, then
    // picks the security by combo index and, if one is given, types a port.
    const auto typeSecured = [](const char* name, int security, const char* port) {
        return [=](QDialog& dialog) {
            auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
            EXPECT_EQ(entry.Security(), kSecurityImplicitTls) << "a new entry starts with TLS";
            EXPECT_EQ(entry.PortEdit()->text(), "995");
            // The kSecurity constants are used directly as indexes into the security combo box.
            entry.SecurityComboBox()->setCurrentIndex(security);
            if (port != nullptr)
                entry.PortEdit()->setText(port);
            return TypeEntry(name)(dialog);
        };
    };
    // Home keeps TLS but uses port 2995, which is not the usual port, so the row keeps 2995.
    answers_.steps = {typeSecured("Home", kSecurityImplicitTls, "2995")};
    form->NewGradBtnClick();
    // Work picks STLS and types no port, so the port field is left as the dialog sets it. The row
    // stores 0.
    answers_.steps = {typeSecured("Work", kSecuritySTLS, nullptr)};
    form->NewGradBtnClick();
    auto rows = form->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Security, kSecurityImplicitTls);
    EXPECT_EQ(rows[0].Port, 2995);
    EXPECT_EQ(rows[1].Security, kSecuritySTLS);
    EXPECT_EQ(rows[1].Port, 0) << "the usual port follows the security";
    EXPECT_EQ(form->MailServersListView()->topLevelItem(0)->text(4), "TLS");
    EXPECT_EQ(form->MailServersListView()->topLevelItem(1)->text(4), "STLS");

    // Edit shows the row's security and port and takes back what was chosen.
    Select(*form, {0});
    int shownSecurity = -1;
    QString shownPort;
    answers_.steps = {[&](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        shownSecurity = entry.SecurityComboBox()->currentIndex();
        shownPort = entry.PortEdit()->text();
        // Switching the security to None leaves a port that was set by hand in the field, which
        // the expectation below checks.
        entry.SecurityComboBox()->setCurrentIndex(kSecurityNone);
        EXPECT_EQ(entry.PortEdit()->text(), "2995") << "the entry's own port stays";
        // 110 is the usual port for POP3 without encryption, so the row's port becomes 0, as with
        // any usual port.
        entry.PortEdit()->setText("110");
        return TypeEntry("Home")(dialog);
    }};
    form->EditGradBtnClick();
    EXPECT_EQ(shownSecurity, kSecurityImplicitTls);
    EXPECT_EQ(shownPort, "2995");
    rows = form->Rows();
    EXPECT_EQ(rows[0].Security, kSecurityNone);
    EXPECT_EQ(rows[0].Port, 0);
    EXPECT_EQ(form->MailServersListView()->topLevelItem(0)->text(4), "None");

    // Cancel in Edit changes nothing.
    Select(*form, {1});
    answers_.steps = {[](QDialog& dialog) {
        // The security is changed and the dialog is then rejected. Work must keep STLS.
        dynamic_cast<TMailServerSettingsForm&>(dialog).SecurityComboBox()->setCurrentIndex(0);
        return QDialog::Rejected;
    }};
    form->EditGradBtnClick();
    EXPECT_EQ(form->Rows()[1].Security, kSecuritySTLS);

    form->OKGradBtnClick();
    const RegistryKey key = Stored();
    // Home now uses None on its usual port, so neither Security nor Port is stored. Work's STLS is
    // stored as 1, the same number the read table uses.
    EXPECT_EQ(key.OpenKey("Home")->FindValue("Security"), nullptr) << "plain again";
    EXPECT_EQ(key.OpenKey("Home")->FindValue("Port"), nullptr);
    EXPECT_EQ(ReadInteger(*key.OpenKey("Work")->FindValue("Security"), "Security"), 1);
    EXPECT_EQ(key.OpenKey("Work")->FindValue("Port"), nullptr);
}

TEST_F(SettingsFormTest, ImapEntriesKeepTheirProtocolAndFolderAndPop3EntriesStayAsTheyWere)
{
    Seed([](RegistryKey& key) {
        auto& imap = key.CreateKey("Cloud");
        imap.SetValue("Username", StringValue("ann"));
        imap.SetValue("Server", StringValue("imap.example.org"));
        imap.SetValue("Security", IntegerValue(kSecurityImplicitTls));
        imap.SetValue("Port", IntegerValue(993));
        // The protocol is seeded in lower case. After OK it is stored as "IMAP".
        imap.SetValue("Protocol", StringValue("imap"));
        imap.SetValue("Folder", StringValue("Lists"));
        auto& pop = key.CreateKey("Home");
        pop.SetValue("Username", StringValue("ann"));
        pop.SetValue("Server", StringValue("pop.example.org"));
    });
    auto form = Open();
    auto rows = form->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Protocol, MailProtocol::Imap);
    EXPECT_EQ(rows[0].Folder, "Lists");
    // The seeded 993 is the usual IMAP port over TLS, so the row keeps 0 and OK stores no Port.
    EXPECT_EQ(rows[0].Port, 0) << "993 is the usual port of IMAP over TLS";
    // A list that holds IMAP entries says each entry's protocol and security in plain words.
    EXPECT_EQ(form->MailServersListView()->topLevelItem(0)->text(4), "IMAP, SSL/TLS");
    EXPECT_EQ(rows[1].Protocol, MailProtocol::Pop3);
    // The long wording applies to every row once any IMAP entry is listed. This includes the POP3
    // row.
    EXPECT_EQ(form->MailServersListView()->topLevelItem(1)->text(4), "POP3, no encryption");

    // Edit shows the protocol and folder and takes back what was chosen.
    Select(*form, {0});
    QString shownFolder;
    answers_.steps = {[&](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        EXPECT_EQ(entry.Protocol(), MailProtocol::Imap);
        // The row holds port 0, but the field shows 993, the usual port for this protocol and
        // security.
        EXPECT_EQ(entry.PortEdit()->text(), "993");
        shownFolder = entry.FolderEdit()->text();
        entry.FolderEdit()->setText("INBOX/Club");
        return TypeEntry("Cloud")(dialog);
    }};
    form->EditGradBtnClick();
    EXPECT_EQ(shownFolder, "Lists");
    // A new IMAP entry with STARTTLS on its usual port.
    answers_.steps = {[](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        // Protocol index 1 gives IMAP. With STLS, the field moves to 143, the usual IMAP port for
        // STARTTLS.
        entry.ProtocolComboBox()->setCurrentIndex(1);
        entry.SecurityComboBox()->setCurrentIndex(kSecuritySTLS);
        EXPECT_EQ(entry.PortEdit()->text(), "143");
        return TypeEntry("Work")(dialog);
    }};
    form->NewGradBtnClick();

    form->OKGradBtnClick();
    const RegistryKey key = Stored();
    // This returns a value's text, or nullopt when the entry does not have that value.
    const auto text = [&](const char* entry, const char* value) -> std::optional<std::string> {
        const auto* found = key.OpenKey(entry)->FindValue(value);
        if (found == nullptr)
            return std::nullopt;
        return ReadString(*found, value);
    };
    EXPECT_EQ(text("Cloud", "Protocol"), "IMAP");
    EXPECT_EQ(text("Cloud", "Folder"), "INBOX/Club");
    EXPECT_EQ(key.OpenKey("Cloud")->FindValue("Port"), nullptr);
    EXPECT_EQ(text("Work", "Protocol"), "IMAP");
    // Work never had a folder typed in, yet it is stored with INBOX.
    EXPECT_EQ(text("Work", "Folder"), "INBOX");
    EXPECT_EQ(key.OpenKey("Work")->FindValue("Port"), nullptr);
    // The POP3 entry gets neither Protocol nor Folder, so it is stored as it was seeded.
    EXPECT_EQ(text("Home", "Protocol"), std::nullopt) << "POP3 entries store no protocol";
    EXPECT_EQ(text("Home", "Folder"), std::nullopt);
}

TEST_F(SettingsFormTest, AnImapEntrysFoldersSurviveEditAndOkAndShowDecoded)
{
    // The second folder name is stored in IMAP's encoded form for names that are not ASCII. The
    // UTF-8 text it should show as is expected below.
    const std::vector<std::string> folders = {"INBOX", "Entw&APw-rfe", "Sent"};
    Seed([&](RegistryKey& key) {
        auto& imap = key.CreateKey("Cloud");
        imap.SetValue("Username", StringValue("ann"));
        imap.SetValue("Server", StringValue("imap.example.org"));
        imap.SetValue("Protocol", StringValue("IMAP"));
        imap.SetValue("Folder", StringValue("INBOX"));
        imap.SetValue("Folders", MultiStringValue(folders));
    });
    auto form = Open();
    Select(*form, {0});
    QString shown;
    bool readOnly = false;
    answers_.steps = {[&](QDialog& dialog) {
        auto& entry = dynamic_cast<TMailServerSettingsForm&>(dialog);
        shown = entry.FolderEdit()->text();
        // With several folders, the field lists them joined by ", " and cannot be edited.
        readOnly = entry.FolderEdit()->isReadOnly();
        return TypeEntry("Cloud", "ann", "imap.example.org")(dialog);
    }};
    form->EditGradBtnClick();
    EXPECT_EQ(shown, QString::fromUtf8("INBOX, Entw\xC3\xBC"
                                       "rfe, Sent"));
    EXPECT_TRUE(readOnly) << "several folders change by choosing again";
    form->OKGradBtnClick();
    const RegistryKey key = Stored();
    // The folder list is stored back in its encoded form and byte for byte unchanged. Folder keeps
    // INBOX as well.
    EXPECT_EQ(ReadMultiString(*key.OpenKey("Cloud")->FindValue("Folders"), "Folders"), folders);
    EXPECT_EQ(ReadString(*key.OpenKey("Cloud")->FindValue("Folder"), "Folder"), "INBOX");
}

TEST_F(SettingsFormTest, InTheListEnterAndADoubleClickEditAndDeleteRemoves)
{
    for (const char* name : {"a", "b", "c"})
        SeedEntry(name, "u", 10);
    auto form = Open();
    // The form is shown so that key and mouse events reach the list, and so that isVisible
    // reflects a real window.
    form->show();
    auto* list = form->MailServersListView();
    Select(*form, {1});
    // Enter and Delete act on the current item, so b is made current as well as selected.
    list->setCurrentItem(list->topLevelItem(1));
    // Both Enter and the double-click open the entry dialog. Each of them is answered with
    // Rejected, so b is left unchanged.
    answers_.steps = {Answer(QDialog::Rejected), Answer(QDialog::Rejected)};
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(answers_.shown, std::vector<std::string>{"entry"});
    // Enter in the list opens Edit. It does not trigger the form's default button.
    EXPECT_TRUE(form->isVisible()) << "Enter in the list does not close the dialog";
    const auto where = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where); // as the first click of two
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
    EXPECT_EQ(answers_.shown, (std::vector<std::string>{"entry", "entry"}));
    // Delete removes b straight away with no question. Removing a row needs no answer.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"a", "c"}));
}

} // namespace
} // namespace vorlane::test

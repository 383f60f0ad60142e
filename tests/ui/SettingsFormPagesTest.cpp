// The settings dialog's pages: their rules, fields, file choices, dial-up list and start at login.
#include "SettingsFormFixture.h"

#include <QListView>

namespace vorlane::test {
namespace {

// Time synchronization is on with an empty server: OK passes when the Time page was never visited,
// but leaving that page, pressing OK while on it, or its exit handler each show the warning.
TEST_F(SettingsFormTest, SynchronizingWithoutAServerIsCheckedOnlyOnTheTimePage)
{
    Seed([](RegistryKey& key) {
        key.SetValue("SyncronizeTime", BooleanValue(true));
        key.SetValue("TimeServer", StringValue(""));
    });
    {
        auto form = Open();
        form->OKGradBtnClick();
        // The form opens on the New mail page, so the Time page's check does not run here.
        EXPECT_EQ(form->result(), QDialog::Accepted) << "OK on the first page saves";
        EXPECT_TRUE(answers_.shown.empty());
    }
    const std::string message = std::string("message: ") + kNoTimeServerText;
    {
        auto form = Open();
        form->PageControl()->setCurrentIndex(TSettingsForm::TimePage);
        EXPECT_TRUE(answers_.shown.empty()) << "entering the page is fine";
        // Switching away is refused: the current page stays the Time page and the warning is shown
        // once.
        form->PageControl()->setCurrentIndex(TSettingsForm::AdvancedPage);
        EXPECT_EQ(form->PageControl()->currentIndex(), TSettingsForm::TimePage);
        EXPECT_EQ(answers_.shown, std::vector<std::string>{message});

        answers_.shown.clear();
        // With the settings key deleted first, any write by OK would bring the key back, which the
        // last check below would see.
        store_.Modify([](RegistryKey& root) { root.DeleteKey(kKey); });
        form->OKGradBtnClick();
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_EQ(answers_.shown, std::vector<std::string>{message});
        EXPECT_EQ(store_.Read().OpenKey(kKey), nullptr) << "nothing was written";

        // The focus leaving the page tells, and refuses nothing.
        answers_.shown.clear();
        // The exit handler, called directly, warns but changes no page.
        form->TimeTabSheetExit();
        EXPECT_EQ(answers_.shown, std::vector<std::string>{message});

        // With a server the page may be left.
        answers_.shown.clear();
        // setEditText supplies a server without choosing an item from the list.
        form->TimeServersComboBox()->setEditText("time.nist.gov");
        form->PageControl()->setCurrentIndex(TSettingsForm::NewMailPage);
        EXPECT_EQ(form->PageControl()->currentIndex(), TSettingsForm::NewMailPage);
        EXPECT_TRUE(answers_.shown.empty());
    }
}

// Each case gives the text typed, what the field shows once focus leaves, and what OK stores.
// Non-numbers, zero and negatives put 90 back. "2000" stays shown but 90 is stored, because 2000
// is above the up-down's maximum of 600 and its position stays at 90; "3" is below the minimum of
// 5 and likewise stores 90.
TEST_F(SettingsFormTest, TheTimeoutFieldPutsThePreviousNumberBack)
{
    const struct
    {
        const char* typed;
        const char* shown;
        int stored;
    } cases[] = {{"abc", "90", 90},   {"0", "90", 90},      {"-4", "90", 90},
                 {"300", "300", 300}, {"2000", "2000", 90}, {"3", "3", 90}};
    for (const auto& c : cases) {
        // Seeded anew in each case, so every form starts from 90.
        Seed([](RegistryKey& key) { key.SetValue("ConnectionTimeout", IntegerValue(90)); });
        auto form = Open();
        auto* edit = form->ConnectionTimeoutEdit();
        // The field is checked when focus leaves it, so the typing is wrapped in a focus-in and a
        // focus-out.
        FocusIn(edit);
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        FocusOut(edit);
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
        form->OKGradBtnClick();
        EXPECT_EQ(StoredInteger("ConnectionTimeout"), c.stored) << "the spin position is stored";
    }
}

// Each click flips its control from the default state. Display message starts ticked, so the first
// click disables the three auto-hide controls and the second enables them again.
TEST_F(SettingsFormTest, EnablingRulesFollowTheirControls)
{
    auto form = Open(std::vector<std::string>{"Office"});
    form->DisplayMessageCheckBox()->click();
    EXPECT_FALSE(form->AutoHideCheckbox()->isEnabled());
    EXPECT_FALSE(form->AutoHideTimeComboBox()->isEnabled());
    EXPECT_FALSE(form->AutoHideSecondsLabel()->isEnabled());
    form->DisplayMessageCheckBox()->click();
    EXPECT_TRUE(form->AutoHideTimeComboBox()->isEnabled());

    // Play sound, start mail client and synchronize start unticked, so one click each enables the
    // controls that depend on them.
    form->PlaySoundCheckBox()->click();
    EXPECT_TRUE(form->SoundEdit()->isEnabled());
    EXPECT_TRUE(form->BrowseSoundGradBtn()->isEnabled());
    form->StartMailClientCheckbox()->click();
    EXPECT_TRUE(form->MailClientEdit()->isEnabled());
    EXPECT_TRUE(form->BrowseClientGradBtn()->isEnabled());
    form->SynchronizeCheckBox()->click();
    EXPECT_TRUE(form->TimeServersComboBox()->isEnabled());
    EXPECT_TRUE(form->IntervalRadioGroup()->isEnabled());

    // The form was opened with one phone-book entry, so the dial-up choice is available.
    EXPECT_TRUE(form->ConnectionRASRadioButton()->isEnabled());
    form->ConnectionRASRadioButton()->click();
    EXPECT_TRUE(form->RasConnectionsCheckListBox()->isEnabled());
    form->ConnectionLANRadioButton()->click();
    EXPECT_FALSE(form->RasConnectionsCheckListBox()->isEnabled());
    // Going back to LAN disables the list but leaves row 0 current and unticked.
    EXPECT_EQ(form->RasConnectionsCheckListBox()->currentRow(), 0);
    EXPECT_EQ(form->RasConnectionsCheckListBox()->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(SettingsFormTest, BrowseButtonsFillTheirFieldsFromTheFileDialog)
{
    // The file really exists because the dialog runs in ExistingFile mode, checked below.
    const TempDir files("browse");
    test::WriteFile(files / "ding.wav", "RIFF");
    const QString chosen = QString::fromStdString((files / "ding.wav").string());
    auto form = Open();
    form->PlaySoundCheckBox()->click();
    answers_.steps = {[&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.windowTitle(), "Select a wave file");
        EXPECT_EQ(files.nameFilters(), (QStringList{"Wave files (*.wav)", "All Files (*)"}));
        EXPECT_EQ(files.defaultSuffix(), "wav");
        EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
        files.selectFile(chosen);
        static_cast<QDialog&>(files).accept(); // the dialog's own check of the choice
        // Returning the dialog's own result means the form gets whatever accept decided about the
        // choice.
        return files.result();
    }};
    form->BrowseSoundGradBtnClick();
    EXPECT_EQ(form->SoundEdit()->text(), chosen);

    answers_.steps = {[&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.windowTitle(), "Select your favorite mail client");
        EXPECT_EQ(files.nameFilters().value(0), "Executables files (*)");
        return int(QDialog::Rejected);
    }};
    // A Rejected answer must leave the field's text as it was.
    form->MailClientEdit()->setText("kept");
    form->BrowseClientGradBtnClick();
    EXPECT_EQ(form->MailClientEdit()->text(), "kept");
}

TEST_F(SettingsFormTest, TheMailClientsFileDialogOffersTheProgramsOfAFolder)
{
    // Programs carry no ".exe" here: what may be run counts, not the name.
    const TempDir folder("programs");
    // The "bin" folder is expected in both listings, programs filter included.
    std::filesystem::create_directory(folder / "bin");
    // All three files get the same script text; only "mailer" is made executable below, so
    // "mail.exe" counts as no program in spite of its name.
    for (const char* name : {"mailer", "notes.txt", "mail.exe"})
        test::WriteFile(folder / name, "#!/bin/sh\n");
    std::filesystem::permissions(folder / "mailer", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const QString path = QString::fromStdString(folder.Path().string());
    QStringList programs, everything;
    answers_.steps = {[&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.setDirectory(path);
        // What the dialog's list shows of the folder.
        const auto* list = files.findChild<QListView*>("listView");
        // shown() reads the sorted names of the rows under the list's root, as the dialog shows
        // them now.
        const auto shown = [&] {
            QStringList names;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                names << list->model()->index(row, 0, list->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        // The folder is read in a thread of the dialog's own; what it shows is compared below.
        (void)QTest::qWaitFor([&] { return shown().size() == 2; }, 10000);
        // Whether the wait timed out is ignored; the comparison after the step reports any missing
        // row.
        programs = shown();
        // Emitting filterSelected with the second filter, as choosing it would, switches the list
        // to every file, so four rows are awaited next.
        emit files.filterSelected(files.nameFilters().value(1));
        (void)QTest::qWaitFor([&] { return shown().size() == 4; }, 10000);
        everything = shown();
        return int(QDialog::Rejected);
    }};
    auto form = Open();
    form->BrowseClientGradBtnClick();
    EXPECT_EQ(programs, (QStringList{"bin", "mailer"}));
    EXPECT_EQ(everything, (QStringList{"bin", "mail.exe", "mailer", "notes.txt"}));
}

// Any file at the autostart path ticks the box, even one whose Exec line names another program.
TEST_F(SettingsFormTest, StartAtLoginIsTickedWhenTheAutostartEntryExists)
{
    EXPECT_FALSE(Open()->StartAtLoginCheckBox()->isChecked());
    std::filesystem::create_directories(autostartFolder_);
    test::WriteFile(AutostartFile(), "[Desktop Entry]\nType=Application\nExec=elsewhere\n");
    EXPECT_TRUE(Open()->StartAtLoginCheckBox()->isChecked());
}

TEST_F(SettingsFormTest, OkWritesOrRemovesTheAutostartEntry)
{
    {
        auto form = Open();
        form->StartAtLoginCheckBox()->click();
        form->OKGradBtnClick();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_TRUE(answers_.shown.empty());
    }
    ASSERT_TRUE(std::filesystem::exists(AutostartFile()));
    const std::string written = test::ReadFile(AutostartFile());
    // The written entry is exactly AutostartEntryText for the program, and the program's path,
    // which has a space in it, appears in quotes on its Exec line.
    EXPECT_EQ(written, AutostartEntryText(kProgram));
    EXPECT_NE(written.find("\nExec=\"/opt/vorlane 1.0/bin/vorlane\"\n"), std::string::npos)
        << written;
    {
        auto form = Open();
        EXPECT_TRUE(form->StartAtLoginCheckBox()->isChecked());
        // The box opens ticked, so this click unticks it and OK removes the entry.
        form->StartAtLoginCheckBox()->click();
        form->OKGradBtnClick();
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    EXPECT_FALSE(std::filesystem::exists(AutostartFile()));
    EXPECT_TRUE(std::filesystem::exists(autostartFolder_)) << "only the entry is removed";
}

TEST_F(SettingsFormTest, CancelAndAnUnchangedTickLeaveTheAutostartEntryAlone)
{
    {
        auto form = Open();
        form->StartAtLoginCheckBox()->click();
        // Ticking and then cancelling writes no entry.
        form->CancelGradBtnClick();
    }
    EXPECT_FALSE(std::filesystem::exists(AutostartFile()));

    // An entry the user adjusted stays as it is unless the tick changes.
    std::filesystem::create_directories(autostartFolder_);
    // An entry with its own Name line, which the form would not write itself.
    const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=vorlane\n";
    test::WriteFile(AutostartFile(), own);
    {
        auto form = Open();
        form->StartAtLoginCheckBox()->click();
        form->CancelGradBtnClick();
    }
    EXPECT_EQ(test::ReadFile(AutostartFile()), own);
    {
        auto form = Open();
        // OK with the tick left as it opened rewrites nothing.
        form->OKGradBtnClick();
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    EXPECT_EQ(test::ReadFile(AutostartFile()), own);
}

TEST_F(SettingsFormTest, AnAutostartEntryThatCannotBeWrittenIsToldAndOkMayTryAgain)
{
    // A file where the configuration folder should be: no user, root included, can write there.
    test::WriteFile(autostartFolder_.parent_path(), "in the way");
    auto form = Open();
    // Another setting is changed so the test can see that it is stored even though the autostart
    // entry fails.
    form->LogToFileCheckBox()->setChecked(true);
    form->StartAtLoginCheckBox()->click();
    // The folder cannot be made because a file sits where its parent should be.
    form->OKGradBtnClick();
    EXPECT_NE(form->result(), QDialog::Accepted) << "the dialog stays open";
    ASSERT_EQ(answers_.shown.size(), 1u);
    EXPECT_EQ(answers_.shown[0].rfind("message: Vorlane could not change whether it starts when "
                                      "you log in. ",
                                      0),
              0u)
        << answers_.shown[0];
    EXPECT_NE(answers_.shown[0].find(autostartFolder_.string()), std::string::npos)
        << "names the file";
    // The failure does not stop the other settings from being stored.
    EXPECT_TRUE(ReadBoolean(*Stored().FindValue("LogToFile"), "LogToFile"))
        << "the settings are stored";

    // With the blocking file gone, the second OK can create the folder and the entry.
    std::filesystem::remove(autostartFolder_.parent_path());
    form->OKGradBtnClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(AutostartFile()));
}

// The dial-up list from NetworkManager's connection profiles, through the real binding.
TEST_F(SettingsFormTest, DialUpListComesFromNetworkManagerProfiles)
{
    std::string why;
    // The mock cannot run everywhere; the reason it gives is reported with the skip.
    if (!test::NetworkManagerMock::Available(why))
        GTEST_SKIP() << why;
    // The mock serves on a bus the test makes itself, reached at bus.Address().
    test::PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    test::NetworkManagerMock networkManager(bus.Address());
    ASSERT_TRUE(networkManager.Running());
    // openOn builds a form whose phone-book list comes from RasBinding over the given bus address,
    // so one helper covers a bus without profiles, a bus with profiles, and no bus at all.
    const auto openOn = [&](const QString& address) {
        SettingsFormServices services;
        services.listPhoneBookEntries = [address] {
            return RasBinding(address).ListPhoneBookEntries();
        };
        services.runModal = [this](QDialog& dialog) { return answers_(dialog); };
        return std::make_unique<TSettingsForm>(store_, services);
    };

    // NetworkManager without profiles: nothing to choose.
    EXPECT_FALSE(openOn(bus.Address())->ConnectionRASRadioButton()->isEnabled());

    for (const char* id : {"Office", "Home", "Mobile"})
        networkManager.AddProfile(id);
    // The stored name is "|mobile" in lower case; it still ticks the profile "Mobile", and the
    // selection is read back as "|Mobile", spelled the profile's way.
    Seed([](RegistryKey& key) { key.SetValue("RASConnection", StringValue("|mobile")); });
    auto form = openOn(bus.Address());
    auto* list = form->RasConnectionsCheckListBox();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Office");
    EXPECT_EQ(list->item(1)->text(), "Home");
    EXPECT_EQ(list->item(2)->text(), "Mobile");
    EXPECT_TRUE(form->ConnectionRASRadioButton()->isEnabled());
    // A stored choice ticks its item but leaves row 0 current.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(form->SelectedRasConnections(), "|Mobile");

    // No bus at all: the dial-up choice is disabled and the list empty.
    const TempDir nowhere("no-bus");
    // A socket path inside an empty folder, so connecting to the bus fails.
    auto without = openOn(QString::fromStdString("unix:path=" + (nowhere / "none").string()));
    EXPECT_FALSE(without->ConnectionRASRadioButton()->isEnabled());
    EXPECT_EQ(without->RasConnectionsCheckListBox()->count(), 0);
}

} // namespace
} // namespace vorlane::test

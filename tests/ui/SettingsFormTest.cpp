// The settings dialog: what it reads, what OK and Cancel store.
#include "SettingsFormFixture.h"

namespace vorlane::test {
namespace {

// With no stored settings the form shows its defaults; this test checks the title, the fixed size,
// the pages and columns, the state of each control, and the order of the new tab stops.
TEST_F(SettingsFormTest, OpensWithItsInitialStateWithoutASettingsKey)
{
    // An empty phone-book list leaves the dial-up choice disabled.
    auto form = Open(std::vector<std::string>{});
    EXPECT_EQ(form->windowTitle(), "Vorlane: Settings");
    EXPECT_EQ(form->size(), QSize(385, 359))
        << "the design size, a row taller for the notification";
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->font().family(), QApplication::font().family()) << "the desktop's font";
    EXPECT_TRUE(form->ReadSettingsError().empty());

    const QStringList tabs = {"&New mail", "&Time synchronization", "C&onnection", "Ad&vanced"};
    ASSERT_EQ(form->PageControl()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(form->PageControl()->tabText(i), tabs[i]);
    EXPECT_EQ(form->PageControl()->currentIndex(), TSettingsForm::NewMailPage);

    auto* list = form->MailServersListView();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ASSERT_EQ(list->columnCount(), 5);
    const QStringList columns = {"Server Name", "Username", "POP3 Server", "Interval", "Security"};
    // Initial column widths; the list test expects the Security width of 60 again once no IMAP
    // entry is left.
    const int widths[] = {100, 75, 120, 60, 60};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->headerItem()->text(i), columns[i]);
        EXPECT_EQ(list->columnWidth(i), widths[i]);
    }
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

    EXPECT_TRUE(form->NewGradBtn()->isEnabled());
    // Edit and Remove need a selected row, and the list is empty.
    EXPECT_FALSE(form->EditGradBtn()->isEnabled());
    EXPECT_FALSE(form->RemoveGradBtn()->isEnabled());
    EXPECT_TRUE(form->DisplayMessageCheckBox()->isChecked());
    EXPECT_TRUE(form->AutoHideCheckbox()->isChecked());
    // Fourteen auto-hide times with 3 chosen; the tooltip below names the same 3 seconds.
    EXPECT_EQ(form->AutoHideTimeComboBox()->count(), 14);
    EXPECT_EQ(form->AutoHideTimeComboBox()->currentText(), "3");
    EXPECT_EQ(form->AutoHideCheckbox()->toolTip(), "Automaticly hide the message afther 3 seconds");
    EXPECT_TRUE(form->SystemBeepCheckbox()->isChecked());
    EXPECT_FALSE(form->HeadersCheckbox()->isChecked());
    EXPECT_FALSE(form->UnseenOnlyCheckBox()->isChecked());
    EXPECT_EQ(form->UnseenOnlyCheckBox()->text(), "Announce only messages not seen before");
    EXPECT_TRUE(form->PageControl()
                    ->widget(TSettingsForm::NewMailPage)
                    ->isAncestorOf(form->UnseenOnlyCheckBox()));
    // NextTabStop confirms that tab moves from the headers box to the new unseen-only box, and
    // from there, as checked further down, to the desktop notification box.
    EXPECT_EQ(test::NextTabStop(form->HeadersCheckbox()), form->UnseenOnlyCheckBox());
    EXPECT_FALSE(form->PlaySoundCheckBox()->isChecked());
    EXPECT_FALSE(form->SoundEdit()->isEnabled());
    EXPECT_FALSE(form->BrowseSoundGradBtn()->isEnabled());
    EXPECT_FALSE(form->MailClientEdit()->isEnabled());
    EXPECT_FALSE(form->BrowseClientGradBtn()->isEnabled());
    EXPECT_EQ(form->IconClickActionComboBox()->count(), 6);
    EXPECT_EQ(form->IconClickActionComboBox()->currentIndex(), 0);
    EXPECT_EQ(form->IconClickActionComboBox()->itemText(3), "Start mail client & Stop waving");

    EXPECT_FALSE(form->SynchronizeCheckBox()->isChecked());
    EXPECT_TRUE(form->TimeServersComboBox()->currentText().isEmpty());
    EXPECT_EQ(form->TimeServersComboBox()->count(), 12);
    EXPECT_FALSE(form->TimeServersComboBox()->isEnabled());
    EXPECT_FALSE(form->IntervalRadioGroup()->isEnabled());
    EXPECT_EQ(form->IntervalRadioGroup()->title(), " Interval ");
    // Button id 0 is checked, the one that "above 1 chooses daily" in a later test sets apart from
    // id 1.
    EXPECT_EQ(form->IntervalButtons()->checkedId(), 0);

    EXPECT_TRUE(form->ConnectionLANRadioButton()->isChecked());
    EXPECT_FALSE(form->ConnectionRASRadioButton()->isEnabled()) << "no phone-book entries";
    EXPECT_FALSE(form->RasConnectionsCheckListBox()->isEnabled());
    EXPECT_EQ(form->ConnectionTimeoutEdit()->text(), "60");
    // The timeout field defaults to 60 within an up-down range of 5 to 600, the bounds that the
    // timeout and stored-value tests run into.
    EXPECT_EQ(form->ConnectionTimeoutUpDown()->Min(), 5);
    EXPECT_EQ(form->ConnectionTimeoutUpDown()->Max(), 600);
    EXPECT_FALSE(form->LogToFileCheckBox()->isChecked());
    EXPECT_EQ(form->LogToFileCheckBox()->text(), "&Log to file vorlane.log");
    EXPECT_EQ(form->StartAtLoginCheckBox()->text(), "Start Vorlane when I log in");
    EXPECT_FALSE(form->StartAtLoginCheckBox()->isChecked()) << "no autostart entry";
    EXPECT_TRUE(form->PageControl()
                    ->widget(TSettingsForm::AdvancedPage)
                    ->isAncestorOf(form->StartAtLoginCheckBox()));
    EXPECT_EQ(test::NextTabStop(form->LogToFileCheckBox()), form->StartAtLoginCheckBox());
    EXPECT_FALSE(form->DesktopNotificationCheckBox()->isChecked()) << "off until chosen";
    EXPECT_EQ(test::NextTabStop(form->UnseenOnlyCheckBox()), form->DesktopNotificationCheckBox());
    EXPECT_EQ(form->OKGradBtn()->toolTip(), "Save changes and exit");
    EXPECT_EQ(form->CancelGradBtn()->toolTip(), "Lose changes and exit");
    EXPECT_EQ(form->OKGradBtn()->size(), QSize(75, 22));
}

// A first start adds a line above the pages, makes the dialog taller by it, and ticks unseen-only
// and desktop notification, which OK then stores as 1.
TEST_F(SettingsFormTest, AtTheFirstStartALineAboveThePagesSaysWhatToDoFirst)
{
    // The fixture's usual form is the comparison for the first-start form built by hand below with
    // firstStart set.
    const auto usual = Open();
    EXPECT_FALSE(usual->FirstStartLabel()->isVisibleTo(usual.get()));
    SettingsFormServices services;
    services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
    services.autostartFolder = autostartFolder_;
    services.firstStart = true;
    TSettingsForm form(store_, services);
    // isVisible, unlike isVisibleTo, needs the window itself to be shown.
    form.show();
    const QLabel* line = form.FirstStartLabel();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "To begin, press New to add your mail server, then OK.");
    EXPECT_LE(line->geometry().bottom(), form.PageControl()->y()) << "above the pages";
    EXPECT_EQ(form.PageControl()->currentIndex(), TSettingsForm::NewMailPage);
    // The dialog is taller by the line; the pages keep their size.
    EXPECT_EQ(form.width(), 385);
    // height > 359 + h - 1 means the dialog is at least a full line taller: with a 17-pixel line
    // it must be 376 or more.
    EXPECT_GT(form.height(), 359 + line->fontMetrics().height() - 1);
    EXPECT_EQ(form.PageControl()->size(), usual->PageControl()->size());

    // A first start announces only what no earlier check listed, as a notification too; the
    // file that OK writes says so. Without a first start both stay off until chosen.
    EXPECT_FALSE(usual->UnseenOnlyCheckBox()->isChecked());
    EXPECT_FALSE(usual->DesktopNotificationCheckBox()->isChecked());
    EXPECT_TRUE(form.UnseenOnlyCheckBox()->isChecked());
    EXPECT_TRUE(form.DesktopNotificationCheckBox()->isChecked());
    form.OKGradBtnClick();
    const auto key = Stored();
    for (const char* name : {"AnnounceUnseenOnly", "DesktopNotification"}) {
        ASSERT_NE(key.FindValue(name), nullptr) << name;
        // Both flags read back as the integer 1.
        EXPECT_EQ(ReadInteger(*key.FindValue(name), name), 1) << name;
    }
}

TEST_F(SettingsFormTest, OkWritesEveryValueAndTheRowsAndLeavesOtherValuesAlone)
{
    // A value the form does not own must survive OK and keep its first place among the values.
    Seed([](RegistryKey& key) { key.SetValue("LastSynchronizedAt", DateTimeValue(45000.5)); });
    auto form = Open(std::vector<std::string>{"Office", "Home", "Spare"});
    form->DisplayMessageCheckBox()->setChecked(false);
    form->AutoHideTimeComboBox()->setCurrentIndex(11); // 20
    form->PlaySoundCheckBox()->setChecked(true);
    form->SoundEdit()->setText("/usr/share/sounds/ding.wav");
    form->HeadersCheckbox()->setChecked(true);
    form->UnseenOnlyCheckBox()->setChecked(true);
    form->DesktopNotificationCheckBox()->setChecked(true);
    form->NotificationDetailComboBox()->setCurrentIndex(2);
    form->MailClientEdit()->setText("thunderbird");
    form->SynchronizeCheckBox()->setChecked(true);
    form->TimeServersComboBox()->setEditText("time.example.org");
    form->IntervalButtons()->button(1)->click();
    form->IconClickActionComboBox()->setCurrentIndex(4);
    form->ConnectionTimeoutEdit()->setText("120");
    form->ConnectionRASRadioButton()->setChecked(true);
    // Ticking items 0 and 2 of Office, Home and Spare gives "|Office|Spare": each chosen name
    // behind a bar.
    form->RasConnectionsCheckListBox()->item(0)->setCheckState(Qt::Checked);
    form->RasConnectionsCheckListBox()->item(2)->setCheckState(Qt::Checked);
    form->LogToFileCheckBox()->setChecked(true);
    // The new entry gets interval 15 and the password "abc".
    answers_.steps = {TypeEntry("Home", "ann", "pop.home.example.org", "15", "abc")};
    form->NewGradBtnClick();

    form->OKGradBtnClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The only record is the entry dialog that New opened; OK showed no message.
    EXPECT_EQ(answers_.shown, std::vector<std::string>{"entry"});

    const RegistryKey key = Stored();
    const std::vector<std::pair<std::string, RegistryValue>> expected = {
        {"LastSynchronizedAt", DateTimeValue(45000.5)},
        {"DisplayMessage", BooleanValue(false)},
        {"AutoHide", BooleanValue(true)},
        {"AutoHideTime", IntegerValue(20)},
        {"SystemBeep", BooleanValue(true)},
        {"PlaySound", BooleanValue(true)},
        {"WaveFile", StringValue("/usr/share/sounds/ding.wav")},
        {"DisplayHeaders", BooleanValue(true)},
        {"AnnounceUnseenOnly", BooleanValue(true)},
        {"StartClient", BooleanValue(false)},
        {"MailClient", StringValue("thunderbird")},
        {"SyncronizeTime", BooleanValue(true)},
        {"LogToFile", BooleanValue(true)},
        {"TimeServer", StringValue("time.example.org")},
        {"TimeSynchronizationInterval", IntegerValue(1)},
        {"IconClickAction", IntegerValue(4)},
        {"ConnectionTimeout", IntegerValue(120)},
        {"ConnectionType", IntegerValue(1)},
        {"RASConnection", StringValue("|Office|Spare")},
        {"DesktopNotification", BooleanValue(true)},
        {"NotificationDetail", IntegerValue(2)},
    };
    // The values are compared in order: the foreign value first, then every value the form writes.
    // StartClient is false because its box was never ticked, even though the mail client text was
    // set.
    EXPECT_EQ(key.Values(), expected);
    // The only subkey is the entry added through New.
    ASSERT_EQ(key.SubkeyNames(), std::vector<std::string>{"Home"});
    const RegistryKey* home = key.OpenKey("Home");
    const std::vector<std::pair<std::string, RegistryValue>> entry = {
        {"Username", StringValue("ann")}, {"Server", StringValue("pop.home.example.org")},
        {"Interval", IntegerValue(15)},   {"Password", StringValue("\x39\x3B\x3D")},
        {"Security", IntegerValue(2)}, // a new entry is SSL/TLS on its usual port
    };
    EXPECT_EQ(home->Values(), entry);
}

TEST_F(SettingsFormTest, ReadsEveryStoredValueIntoItsControl)
{
    Seed([](RegistryKey& key) {
        key.SetValue("DisplayMessage", BooleanValue(true));
        key.SetValue("AutoHide", BooleanValue(false));
        key.SetValue("SystemBeep", BooleanValue(false));
        key.SetValue("PlaySound", BooleanValue(true));
        key.SetValue("WaveFile", StringValue("ding.wav"));
        key.SetValue("DisplayHeaders", BooleanValue(true));
        key.SetValue("AnnounceUnseenOnly", BooleanValue(true));
        key.SetValue("DesktopNotification", BooleanValue(true));
        key.SetValue("NotificationDetail", IntegerValue(1));
        key.SetValue("StartClient", BooleanValue(true));
        key.SetValue("MailClient", StringValue("mutt"));
        key.SetValue("IconClickAction", IntegerValue(5));
        key.SetValue("SyncronizeTime", BooleanValue(true));
        key.SetValue("TimeServer", StringValue("time.nist.gov"));
        key.SetValue("TimeSynchronizationInterval", IntegerValue(7));
        key.SetValue("ConnectionTimeout", IntegerValue(1000));
        key.SetValue("ConnectionType", IntegerValue(1));
        // Against Office and Home, "home" ticks Home in spite of its case and "Nowhere" matches
        // nothing and is dropped, so the selection reads "|Home".
        key.SetValue("RASConnection", StringValue("|home|Nowhere"));
        key.SetValue("LogToFile", BooleanValue(true));
    });
    auto form = Open(std::vector<std::string>{"Office", "Home"});
    EXPECT_FALSE(form->AutoHideCheckbox()->isChecked());
    // Unticking auto-hide disables nothing; only the display message box drives those controls.
    EXPECT_TRUE(form->AutoHideTimeComboBox()->isEnabled()) << "the tick itself enables nothing";
    EXPECT_FALSE(form->SystemBeepCheckbox()->isChecked());
    EXPECT_TRUE(form->UnseenOnlyCheckBox()->isChecked());
    EXPECT_TRUE(form->DesktopNotificationCheckBox()->isChecked());
    EXPECT_EQ(form->NotificationDetailComboBox()->currentText(), "Senders only");
    EXPECT_TRUE(form->NotificationDetailComboBox()->isEnabled()) << "with the notification";
    // Unticking the notification disables the choice of its detail.
    form->DesktopNotificationCheckBox()->setChecked(false);
    EXPECT_FALSE(form->NotificationDetailComboBox()->isEnabled());
    EXPECT_TRUE(form->SoundEdit()->isEnabled());
    EXPECT_EQ(form->SoundEdit()->text(), "ding.wav");
    EXPECT_TRUE(form->MailClientEdit()->isEnabled());
    EXPECT_EQ(form->MailClientEdit()->text(), "mutt");
    // Stored action 5 selects "Nothing".
    EXPECT_EQ(form->IconClickActionComboBox()->currentText(), "Nothing");
    EXPECT_TRUE(form->TimeServersComboBox()->isEnabled());
    EXPECT_EQ(form->TimeServersComboBox()->currentText(), "time.nist.gov");
    EXPECT_EQ(form->IntervalButtons()->checkedId(), 1) << "above 1 chooses daily";
    // 1000 is above the up-down's maximum, so the field shows 600.
    EXPECT_EQ(form->ConnectionTimeoutEdit()->text(), "600");
    EXPECT_TRUE(form->ConnectionRASRadioButton()->isChecked());
    EXPECT_TRUE(form->RasConnectionsCheckListBox()->isEnabled());
    EXPECT_EQ(form->RasConnectionsCheckListBox()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->RasConnectionsCheckListBox()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form->SelectedRasConnections(), "|Home");
    EXPECT_TRUE(form->LogToFileCheckBox()->isChecked());
}

TEST_F(SettingsFormTest, OddStoredNumbersShowAsTheRulesSayAndAreStoredBackSo)
{
    const struct
    {
        std::int32_t autoHideTime;
        const char* shown;
        std::int32_t stored;
    } times[] = {{11, "3", 3}, {15, "15", 15}, {0, "3", 3}, {30, "30", 30}};
    // 11 and 0 are not among the listed times, so both show 3 and OK stores 3; 15 and 30 are
    // listed and kept as they are.
    for (const auto& c : times) {
        Seed([&](RegistryKey& key) { key.SetValue("AutoHideTime", IntegerValue(c.autoHideTime)); });
        auto form = Open();
        EXPECT_EQ(form->AutoHideTimeComboBox()->currentText(), c.shown) << c.autoHideTime;
        form->OKGradBtnClick();
        EXPECT_EQ(StoredInteger("AutoHideTime"), c.stored);
    }

    Seed([](RegistryKey& key) {
        // Each value is out of its range: connection type 2 ticks neither radio button, action 9
        // selects no item, interval -1 checks no button.
        key.SetValue("ConnectionType", IntegerValue(2));
        key.SetValue("IconClickAction", IntegerValue(9));
        key.SetValue("TimeSynchronizationInterval", IntegerValue(-1));
    });
    // An entry stored with interval 0 shows 1 and is stored back as 1.
    SeedEntry("Zero", "z", 0);
    auto form = Open(std::vector<std::string>{"Office"});
    EXPECT_FALSE(form->ConnectionLANRadioButton()->isChecked());
    EXPECT_FALSE(form->ConnectionRASRadioButton()->isChecked());
    EXPECT_TRUE(form->RasConnectionsCheckListBox()->isEnabled());
    EXPECT_EQ(form->IconClickActionComboBox()->currentIndex(), -1);
    EXPECT_EQ(form->IntervalButtons()->checkedId(), -1);
    EXPECT_EQ(form->MailServersListView()->topLevelItem(0)->text(3), "1");
    // OK stores connection type 1, since the list stayed enabled, while the unmatched action and
    // interval go back as -1.
    form->OKGradBtnClick();
    EXPECT_EQ(StoredInteger("ConnectionType"), 1);
    EXPECT_EQ(StoredInteger("IconClickAction"), -1);
    EXPECT_EQ(StoredInteger("TimeSynchronizationInterval"), -1);
    EXPECT_EQ(ReadInteger(*Stored().OpenKey("Zero")->FindValue("Interval"), "Interval"), 1);
}

TEST_F(SettingsFormTest, AValueOfTheWrongKindIsToldAndOkLosesNoEntry)
{
    // As a user may leave it after editing the file by hand: a text where a number belongs,
    // beside two entries.
    {
        std::ofstream file(store_.Path(), std::ios::binary);
        file << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane]\r\n"
                "\"DisplayMessage\"=dword:00000000\r\n\"AutoHideTime\"=\"3\"\r\n"
                "\"SystemBeep\"=dword:00000000\r\n\r\n"
                "[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane\\Home]\r\n"
                "\"Server\"=\"pop.home\"\r\n\"Interval\"=\"often\"\r\n\r\n"
                "[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane\\Work]\r\n"
                "\"Server\"=\"pop.work\"\r\n";
    }
    auto form = Open();
    const std::string file = store_.Path().string();
    EXPECT_EQ(form->ReadSettingsError(),
              "Vorlane cannot use some of its stored settings:\r\n"
              "Invalid data type for 'AutoHideTime' (" +
                  file +
                  ", line 5)\r\n"
                  "Invalid data type for 'Interval' (" +
                  file +
                  ", line 10)\r\n"
                  "They keep their defaults until you store new ones with OK in the settings.");
    EXPECT_FALSE(form->DisplayMessageCheckBox()->isChecked());
    // SystemBeep comes after the broken value in the file and is still read.
    EXPECT_FALSE(form->SystemBeepCheckbox()->isChecked()) << "read after the broken value";
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"Home", "Work"}));

    // The message comes only once the form is on screen; the short wait lets it run.
    form->show();
    QTest::qWait(50);
    ASSERT_EQ(answers_.shown.size(), 1u) << "told once the dialog is on screen";
    EXPECT_EQ(answers_.shown[0], "message: " + form->ReadSettingsError());
    form->OKGradBtnClick();
    // The broken AutoHideTime is replaced by its default 3 and Home's interval by 10, and Work
    // stays.
    EXPECT_EQ(StoredInteger("AutoHideTime"), 3) << "OK stores sound values over the broken one";
    EXPECT_EQ(Stored().SubkeyNames(), (std::vector<std::string>{"Home", "Work"}));
    EXPECT_EQ(ReadInteger(*Stored().OpenKey("Home")->FindValue("Interval"), "Interval"), 10);
    // Still one message: OK showed nothing more.
    EXPECT_EQ(answers_.shown.size(), 1u);
}

TEST_F(SettingsFormTest, OkOverADamagedFileKeepsItAsideAndStoresANewOne)
{
    const std::string damaged = "REGEDIT4\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vor";
    test::WriteFile(store_.Path(), damaged);
    auto form = Open();
    EXPECT_TRUE(form->ReadSettingsError().starts_with("Vorlane cannot read its settings file:\r\n" +
                                                      store_.Path().string() + ":2: "))
        << form->ReadSettingsError();
    answers_.steps = {TypeEntry("Home")};
    form->NewGradBtnClick();
    form->OKGradBtnClick();
    // OK leaves the damaged text beside the new file under this name and says where it went.
    const auto aside = store_.Path().string() + ".damaged";
    EXPECT_EQ(test::ReadFile(aside), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(Stored().SubkeyNames(), std::vector<std::string>{"Home"});
    ASSERT_FALSE(answers_.shown.empty());
    EXPECT_EQ(answers_.shown.back(),
              "message: The damaged settings file is kept as " + aside + ".");
}

TEST_F(SettingsFormTest, CancelWritesNothing)
{
    SeedEntry("Home", "ann", 10);
    const std::string before = test::ReadFile(store_.Path());
    auto form = Open();
    form->LogToFileCheckBox()->setChecked(true);
    Select(*form, {0});
    // A changed value and a removed entry, both undone by Cancel.
    form->RemoveGradBtnClick();
    QSignalSpy finished(form.get(), &QDialog::finished);
    form->CancelGradBtnClick();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Rejected);
    EXPECT_EQ(test::ReadFile(store_.Path()), before);

    // A form over a store whose file does not exist yet: closing it without OK must not create the
    // file.
    TempDir empty("settings-cancel");
    RegistryStore fresh(empty / "registry.reg", SettingsFileOptions());
    SettingsFormServices services;
    services.listPhoneBookEntries = [] { return std::optional<std::vector<std::string>>(); };
    services.autostartFolder = autostartFolder_;
    TSettingsForm closed(fresh, services);
    QSignalSpy closedFinished(&closed, &QDialog::finished);
    closed.reject();
    ASSERT_EQ(closedFinished.count(), 1);
    EXPECT_EQ(closedFinished.front().front().toInt(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(fresh.Path()));
}

// A path short enough is shown whole; a long one keeps its start and end, loses its middle to an
// ellipsis so the label's width fits it, and keeps the full path in the tooltip.
TEST_F(SettingsFormTest, AdvancedPageShowsWhereTheLogGoesWithTheMiddleElidedWhenLong)
{
    const std::string shortName = "/home/ann/.local/state/Vorlane/Vorlane.log";
    auto form = Open({}, shortName);
    EXPECT_EQ(form->LogFileLabel()->text().toStdString(), shortName);

    // 300 added characters make the path wider than the label can show.
    const std::string longName = "/home/ann/" + std::string(300, 'x') + "/Vorlane.log";
    form = Open({}, longName);
    const QString shown = form->LogFileLabel()->text();
    EXPECT_TRUE(shown.startsWith("/home/ann/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/Vorlane.log")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(form->LogFileLabel()->fontMetrics().horizontalAdvance(shown),
              form->LogFileLabel()->width());
    EXPECT_EQ(form->LogFileLabel()->toolTip().toStdString(), longName);
}

} // namespace
} // namespace vorlane::test

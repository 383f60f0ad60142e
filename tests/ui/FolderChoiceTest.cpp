// The entry dialog's "Choose folders" list against a real Dovecot: filled from its LIST with the
// dialog's own server, port, security, user and password, the defaults checked, OK storing the
// list; the report of a refused login in the list's place, Cancel while it lists, and what it
// signs in with for each way of signing in.
#include "auth/AccessTokens.h"
#include "config/EntryValues.h"
#include "config/PasswordStore.h"
#include "config/RegistryValue.h"
#include "servers/Dovecot.h"
#include "servers/DovecotFolders.h"
#include "servers/ScriptedServer.h"
#include "ui/FolderChoiceDialog.h"
#include "ui/FolderField.h"
#include "ui/MailServerSettingsForm.h"
#include "ui/gradbtn/GradBtn.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

// The entry dialog holding joe's IMAP entry at the port, without TLS, as a user types it.
void TypeImapEntry(TMailServerSettingsForm& form, int port, const std::string& password)
{
    form.ServerNameEdit()->setText("Home");
    form.UserNameEdit()->setText("joe");
    form.PasswordEdit()->setText(QString::fromStdString(password));
    form.POP3ServerEdit()->setText("127.0.0.1");
    form.ProtocolComboBox()->setCurrentIndex(static_cast<int>(MailProtocol::Imap));
    form.SecurityComboBox()->setCurrentIndex(kSecurityNone);
    form.PortEdit()->setText(QString::number(port));
}

// Clicks "Choose folders" and waits until the list is filled or its report shows.
FolderChoiceDialog* OpenChoice(TMailServerSettingsForm& form)
{
    EXPECT_TRUE(form.ChooseFoldersButton()->isEnabled());
    QTest::mouseClick(form.ChooseFoldersButton(), Qt::LeftButton);
    auto* choice = form.Folders()->Choice();
    if (choice == nullptr)
        return nullptr;
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->windowModality(), Qt::WindowModal) << "the tray is served meanwhile";
    EXPECT_TRUE(QTest::qWaitFor([&] { return choice->Listed(); }, 20000));
    return choice;
}

struct Row
{
    QString shown;
    QString use;
    bool choosable;
    bool checked;

    bool operator==(const Row&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row)
    {
        return out << row.shown.toStdString() << "|" << row.use.toStdString() << "|"
                   << row.choosable << "|" << row.checked;
    }
};

std::vector<Row> Rows(const QTreeWidget& list)
{
    std::vector<Row> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const auto* item = list.topLevelItem(i);
        rows.push_back({item->text(0), item->text(1),
                        (item->flags() & Qt::ItemIsUserCheckable) != 0,
                        item->checkState(0) == Qt::Checked});
    }
    return rows;
}

QTreeWidgetItem* Item(QTreeWidget& list, const QString& shown)
{
    const auto found = list.findItems(shown, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

class FolderChoiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!test::Dovecot::Available(why))
            GTEST_SKIP() << why;
        dovecot_.AddUser("joe", "secret");
        test::AddEverydayFolders(dovecot_, "joe");
        dovecot_.Start();
    }

    test::Dovecot dovecot_;
};

TEST_F(FolderChoiceTest, ListsTheServersFoldersAndOkStoresTheChoice)
{
    TMailServerSettingsForm form;
    TypeImapEntry(form, dovecot_.ImapPort(), "secret");
    auto* choice = OpenChoice(form);
    ASSERT_NE(choice, nullptr);
    auto& list = *choice->List();
    EXPECT_TRUE(list.isVisible());
    const std::vector<Row> expected = {
        {"INBOX", "", true, true},
        {QString::fromUtf8("Entw\xC3\xBC"
                           "rfe"),
         "", true, false},
        {"Junk", "Junk", true, false},
        {"Lists", "", false, false},
        {"Lists.Qt", "", true, false},
        {"Sent", "Sent", true, false},
        {"Trash", "Trash", true, false},
    };
    EXPECT_EQ(Rows(list), expected);
    EXPECT_TRUE(choice->OKGradBtn()->isEnabled());
    EXPECT_FALSE(choice->NoteLabel()->isVisible());

    // Unchecking every folder leaves nothing to watch: OK waits for one.
    Item(list, "INBOX")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(choice->OKGradBtn()->isEnabled());
    // Checked with the keyboard, as with the mouse.
    list.setFocus();
    list.setCurrentItem(Item(list, "Sent"));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(Item(list, "Sent")->checkState(0), Qt::Checked);
    Item(list, QString::fromUtf8("Entw\xC3\xBC"
                                 "rfe"))
        ->setCheckState(0, Qt::Checked);
    Item(list, "INBOX")->setCheckState(0, Qt::Checked);
    QTest::mouseClick(choice->OKGradBtn(), Qt::LeftButton);
    QTest::qWait(0);

    const std::vector<std::string> chosen = {"INBOX", "Entw&APw-rfe", "Sent"};
    EXPECT_EQ(form.WatchedFolders(), chosen) << "as the server spells them";
    EXPECT_EQ(form.FolderEdit()->text(), QString::fromUtf8("INBOX, Entw\xC3\xBC"
                                                           "rfe, Sent"));
    const auto row = form.Row("Home");
    EXPECT_EQ(row.Folder, "INBOX") << "the first, for programs that know only one";
    EXPECT_EQ(row.Folders, chosen);
    RegistryKey key("Home");
    WriteMailboxEntry(key, row, [](RegistryKey&) {});
    EXPECT_EQ(ReadMultiString(*key.FindValue(kFoldersValue), kFoldersValue), chosen);

    // Opened again: the stored ones checked, the others not.
    choice = OpenChoice(form);
    ASSERT_NE(choice, nullptr);
    std::vector<QString> checked;
    for (const auto& listed : Rows(*choice->List()))
        if (listed.checked)
            checked.push_back(listed.shown);
    EXPECT_EQ(checked, (std::vector<QString>{"INBOX",
                                             QString::fromUtf8("Entw\xC3\xBC"
                                                               "rfe"),
                                             "Sent"}));
    QTest::mouseClick(choice->CancelGradBtn(), Qt::LeftButton);
    EXPECT_EQ(form.WatchedFolders(), chosen) << "Cancel changes nothing";
}

TEST_F(FolderChoiceTest, ARefusedLoginShowsTheReportInTheListsPlace)
{
    TMailServerSettingsForm form;
    TypeImapEntry(form, dovecot_.ImapPort(), "wrong");
    auto* choice = OpenChoice(form);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->ReportLabel()->isVisible());
    EXPECT_FALSE(choice->List()->isVisible());
    EXPECT_NE(choice->ReportLabel()->text().indexOf("refused the login"), -1)
        << choice->ReportLabel()->text().toStdString();
    EXPECT_FALSE(choice->OKGradBtn()->isEnabled());
    EXPECT_EQ(choice->ReportLabel()->text().indexOf("wrong"), -1) << "no password in a report";
    QTest::mouseClick(choice->CancelGradBtn(), Qt::LeftButton);
    EXPECT_EQ(form.WatchedFolders(), std::vector<std::string>{"INBOX"});
}

// A server that greets and then says nothing: the list stays busy until Cancel, which ends the
// connection and the dialog.
TEST(FolderChoice, CancelEndsAListingThatDoesNotEnd)
{
    test::ScriptedServer silent([](test::ScriptedServer::Connection& c, const std::string& line) {
        if (line.empty())
            c.Send("* OK [CAPABILITY IMAP4rev1] hi\r\n");
    });
    TMailServerSettingsForm form;
    TypeImapEntry(form, silent.Port(), "secret");
    QTest::mouseClick(form.ChooseFoldersButton(), Qt::LeftButton);
    QPointer<FolderChoiceDialog> choice = form.Folders()->Choice();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.Received().empty(); }, 5000));
    EXPECT_TRUE(choice->Listing());
    EXPECT_FALSE(choice->OKGradBtn()->isEnabled());
    QTest::mouseClick(choice->CancelGradBtn(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return choice.isNull(); }, 5000)) << "closed and gone";
    EXPECT_EQ(form.WatchedFolders(), std::vector<std::string>{"INBOX"});
}

// What the listing signs in with, for each way the dialog can sign in.
TEST(FolderChoice, SignsInWithThePasswordTypedOrTheSignInsToken)
{
    MailboxEntry entry{"Home", "joe", "127.0.0.1", 10, "typed"};
    SignInServices none;
    Text why;
    auto credential = FolderField::CredentialFor(entry, false, none, why);
    ASSERT_TRUE(credential);
    EXPECT_EQ(credential->secret, "typed");
    EXPECT_FALSE(credential->accessToken);

    // The password stays in a keyring that does not answer: why, in plain words.
    NoKeyring keyring;
    SignInServices withKeyring;
    withKeyring.passwords = &keyring;
    EXPECT_FALSE(FolderField::CredentialFor(entry, true, withKeyring, why));
    EXPECT_FALSE(why.English().empty());
    EXPECT_FALSE(FolderField::CredentialFor(entry, true, none, why));
    EXPECT_EQ(why.English(), "Type the password to list the folders.");

    // A token command's token, as an access token.
    entry.SignIn.Method = SignInMethod::Command;
    entry.SignIn.TokenCommand = "echo token-of-joe";
    EXPECT_FALSE(FolderField::CredentialFor(entry, false, none, why));
    AccessTokens tokens(nullptr);
    SignInServices withTokens;
    withTokens.tokens = &tokens;
    credential = FolderField::CredentialFor(entry, false, withTokens, why);
    ASSERT_TRUE(credential) << why.English();
    EXPECT_EQ(credential->secret, "token-of-joe");
    EXPECT_TRUE(credential->accessToken);
}

} // namespace
} // namespace vorlane

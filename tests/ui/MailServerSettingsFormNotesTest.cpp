// The entry dialog: how it names the upgrade to TLS for each protocol, and its notes on the
// certificate trusted for the old host and on a keyring the desktop has yet to make.
#include "mail/MailServer.h"
#include "ui/EntryNotes.h"
#include "ui/MailServerSettingsForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Each case is checked twice: once with the user's pick in the protocol box and once through
// SetProtocol. The cases go IMAP, POP3, IMAP, so the STARTTLS item is checked being renamed both
// ways, and not only from the name it opens with.
TEST(MailServerSettingsForm, TheUpgradeToTlsIsNamedAsTheProtocolNamesIt)
{
    // POP3 upgrades by its command STLS, IMAP by STARTTLS.
    const struct
    {
        MailProtocol protocol;
        const char* upgrade;
    } cases[] = {{MailProtocol::Imap, "STARTTLS"},
                 {MailProtocol::Pop3, "STARTTLS (STLS)"},
                 {MailProtocol::Imap, "STARTTLS"}};
    TMailServerSettingsForm form;
    // The STARTTLS item is picked once, before both loops, so the checks below show that renaming
    // the item keeps it selected and keeps Security() at kSecuritySTLS.
    form.SecurityComboBox()->setCurrentIndex(kSecuritySTLS);
    for (const bool byChoice : {true, false}) {
        for (const auto& c : cases) {
            if (byChoice)
                form.ProtocolComboBox()->setCurrentIndex(static_cast<int>(c.protocol));
            else
                form.SetProtocol(c.protocol);
            const auto* security = form.SecurityComboBox();
            EXPECT_EQ(security->itemText(kSecurityNone), "None");
            // The streamed flag tells which path failed: the combo box pick (1) or the setter (0).
            EXPECT_EQ(security->itemText(kSecuritySTLS), c.upgrade) << byChoice;
            EXPECT_EQ(security->itemText(kSecurityImplicitTls), "SSL/TLS");
            EXPECT_EQ(security->currentText(), c.upgrade) << "the choice stays";
            EXPECT_EQ(form.Security(), kSecuritySTLS);
        }
    }
}

// Only the same host keeps the fingerprint, and the comparison ignores blanks around the name and
// letter case, as " POP.Example.ORG " shows. A longer name that merely starts with the old host,
// such as "pop.example.org.evil", counts as another host, and so does an empty one.
TEST(MailServerSettingsForm, AnotherHostForgetsTheTrustedCertificateAndSaysSo)
{
    // Sixty-four characters, the length of a SHA-256 digest written in hex.
    const std::string sha256(64, 'b');
    const struct
    {
        const char* host;
        bool kept;
    } cases[] = {{"pop.example.org", true},
                 {" POP.Example.ORG ", true},
                 {"mail.example.org", false},
                 {"pop.example.org.evil", false},
                 {"", false}};
    for (const auto& c : cases) {
        // A fresh form for each case, so a certificate forgotten in one case cannot leak into the
        // next.
        TMailServerSettingsForm form;
        form.POP3ServerEdit()->setText("pop.example.org");
        form.SetSecurity(kSecurityImplicitTls);
        form.SetTrustedCertificate(sha256);
        // The form is shown so that isVisible() reports the note's own state and the height
        // reflects the layout.
        form.show();
        const int plainHeight = form.height();
        EXPECT_FALSE(form.Notes()->CertificateNote()->isVisible());
        form.POP3ServerEdit()->setText(c.host);
        // Row() builds the entry as OK would store it; a forgotten certificate comes out as an
        // empty fingerprint.
        EXPECT_EQ(form.Row("Home").CertificateSha256, c.kept ? sha256 : "") << c.host;
        EXPECT_EQ(form.Notes()->CertificateNote()->isVisible(), !c.kept) << c.host;
        EXPECT_EQ(form.height() > plainHeight, !c.kept) << "the dialog makes room for it";
        if (!c.kept) {
            EXPECT_EQ(form.Notes()->CertificateNote()->text(),
                      "The certificate you trusted belonged to the old server and is forgotten; "
                      "the new server's certificate is verified as usual.");
            // Changed back before OK: the certificate stays, the note goes.
            form.POP3ServerEdit()->setText("pop.example.org");
            // The fingerprint is kept until OK, so typing the old host back restores it, hides the
            // note and gives back the height measured before.
            EXPECT_EQ(form.Row("Home").CertificateSha256, sha256);
            EXPECT_FALSE(form.Notes()->CertificateNote()->isVisible());
            EXPECT_EQ(form.height(), plainHeight);
        }
    }

    // Without a trusted certificate there is nothing to forget; a new entry has none.
    TMailServerSettingsForm form;
    form.show();
    form.POP3ServerEdit()->setText("pop.example.org");
    form.SetTrustedCertificate(sha256);
    // ResetFields drops the certificate set just before, so the host change after it has nothing
    // to forget and shows no note.
    form.ResetFields();
    form.POP3ServerEdit()->setText("mail.example.org");
    EXPECT_FALSE(form.Notes()->CertificateNote()->isVisible());
    EXPECT_EQ(form.Row("Home").CertificateSha256, "");
}

// The note depends on two things: SetKeyringToBeMade(true) and a password in the field. Each one
// alone shows nothing, and the dialog grows only while the note shows.
TEST(MailServerSettingsForm, SaysWhyTheDesktopWillAskForAKeyringPasswordWhileAPasswordIsTyped)
{
    TMailServerSettingsForm form;
    form.SetSecurity(kSecurityImplicitTls);
    form.show();
    const int plainHeight = form.height();
    const QLabel* note = form.Notes()->NewKeyringNote();
    // The flag is set while the password field is still empty, to show that the flag alone does
    // not bring up the note.
    form.SetKeyringToBeMade(true);
    EXPECT_FALSE(note->isVisible()) << "no password, nothing for the keyring";
    QTest::keyClicks(form.PasswordEdit(), "secret");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Your desktop has no keyring yet: when the settings are saved, it asks "
                            "you to choose a password for a new keyring, which keeps this password "
                            "safe.");
    EXPECT_GT(form.height(), plainHeight);
    form.PasswordEdit()->clear();
    EXPECT_FALSE(note->isVisible());
    // Clearing the password hides the note and shrinks the dialog back to the height it had
    // without it.
    EXPECT_EQ(form.height(), plainHeight);
    // A keyring that exists asks nothing.
    form.SetKeyringToBeMade(false);
    QTest::keyClicks(form.PasswordEdit(), "secret");
    // With the flag off, the same typed password shows no note.
    EXPECT_FALSE(note->isVisible());
}

} // namespace
} // namespace vorlane

#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QLabel;

namespace vorlane {

// The lines below the entry dialog's buttons that tell where the password goes: across the
// network in plain text (security "None" for a host that is not this computer), and into the
// settings file, only scrambled, when no keyring answers, or into a keyring the desktop makes
// first (asking for its password); and that the certificate trusted for the entry's server is
// forgotten when the host changes. Shown only when they apply.
class EntryNotes : public QWidget
{
    Q_OBJECT

public:
    static const char* const kPlainTextWarning;
    static const char* const kScrambledOnlyNote;
    static const char* const kCertificateForgottenNote;
    static const char* const kNewKeyringNote;

    explicit EntryNotes(QWidget* parent);

    // The warning applies to an entry without security whose host is not loopback.
    static bool WarnsOfPlainText(int security, std::string_view host);

    void ShowPlainTextWarning(int security, const std::string& host);
    void SetScrambledOnly(bool scrambledOnly);
    void ShowCertificateForgotten(bool forgotten);
    void ShowNewKeyring(bool newKeyring);
    // Whether any note applies (the notes take no room otherwise).
    bool AnyShown() const;

    QLabel* PlainTextWarning() const { return plainText_; }
    QLabel* ScrambledNote() const { return scrambled_; }
    QLabel* CertificateNote() const { return certificate_; }
    QLabel* NewKeyringNote() const { return newKeyring_; }

signals:
    // A note came or went: the window makes room for it or takes the room back.
    void changed();

private:
    void Arrange();

    QLabel* plainText_;
    QLabel* scrambled_;
    QLabel* certificate_;
    QLabel* newKeyring_;
};

} // namespace vorlane

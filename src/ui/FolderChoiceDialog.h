#pragma once

#include "mail/MailDialogue.h"
#include "mail/MailboxEntry.h"
#include "mail/imap/FolderChoices.h"
#include "mail/imap/ImapFolderListing.h"
#include "util/Text.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;

namespace vorlane {

class ImapTaskSession;
class TGradBtn;

// The list an IMAP entry's folders are chosen from: it signs in to the server the entry dialog
// holds now, lists the folders (busy meanwhile, and Cancel ends the listing) and shows them with
// a check box each, the watched ones checked; a failure shows the session's report in the list's
// place. Opened window-modal; OK leaves the choice in Chosen.
class FolderChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    // What the listing signs in with; nothing, with why in plain words, when there is none.
    using CredentialSource = std::function<std::optional<MailCredential>(Text& why)>;

    FolderChoiceDialog(QWidget* parent, MailboxEntry entry, std::vector<std::string> watched,
                       CredentialSource credential);
    ~FolderChoiceDialog() override;

    // The checked folders, as the server spells them, in the list's order.
    std::vector<std::string> Chosen() const;

    QTreeWidget* List() const { return list_; }
    QLabel* ReportLabel() const { return report_; }
    QLabel* NoteLabel() const { return note_; }
    TGradBtn* OKGradBtn() const { return okGradBtn_; }
    TGradBtn* CancelGradBtn() const { return cancelGradBtn_; }
    // Listing: the busy state shows.
    bool Listing() const;
    // Ended the listing one way or the other (tests wait for it).
    bool Listed() const { return listed_; }

public slots:
    void OKGradBtnClick();
    // Ends a listing still running, and the dialog.
    void CancelGradBtnClick();

signals:
    void listingEnded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Start();
    void Finished(bool succeeded);
    void Fill();
    void ShowReport(const QString& report);
    void UpdateChoice();

    MailboxEntry entry_;
    std::vector<std::string> watched_;
    CredentialSource credential_;
    ImapFolderListing listing_;
    std::unique_ptr<ImapTaskSession> session_;
    std::vector<FolderChoice> rows_;
    QStackedWidget* pages_;
    QLabel* busy_;
    QProgressBar* progress_;
    QTreeWidget* list_;
    QLabel* report_;
    QLabel* note_;
    TGradBtn* okGradBtn_;
    TGradBtn* cancelGradBtn_;
    bool started_ = false;
    bool canceled_ = false;
    bool listed_ = false;
};

} // namespace vorlane

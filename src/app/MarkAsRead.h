#pragma once

#include "app/EntrySecret.h"
#include "mail/MailServer.h"
#include "mail/imap/AnnouncedMessages.h"
#include "mail/imap/ImapMarkSeen.h"
#include "net/ImapTaskSession.h"
#include "util/Text.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace vorlane {

// "Mark as read" on a notification: for each entry it announced IMAP mail of, a short
// read-write session of its own sets \Seen on exactly the messages announced, beside whatever
// else runs. What went wrong is logged, and told once a click, without a window that waits.
class MarkAsRead : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        // The entry of that name now; null when there is none.
        std::function<const TMailServer*(const std::string& name)> entryNamed;
        std::function<EntrySecret(const TMailServer& entry)> secretOf;
        std::function<void(const std::string& line)> log;
        // The entry's messages were marked: its count follows from a check.
        std::function<void(const std::string& entryName)> marked;
        // One click's failures, one line an entry, in the user's language.
        std::function<void(const std::string& lines)> failed;
    };

    explicit MarkAsRead(Services services, QObject* parent = nullptr);
    ~MarkAsRead() override;

    // Certificate authorities trusted besides the system's own (tests bring theirs).
    void SetCaCertificates(QList<QSslCertificate> certificates)
    {
        caCertificates_ = std::move(certificates);
    }
    // Marks what a notification announced, one session an entry; it returns at once.
    void Mark(const std::vector<AnnouncedMessages>& announced);
    // Sessions under way.
    bool Running() const { return !sessions_.empty(); }

private:
    struct Session;
    struct Click
    {
        int open = 0; // its sessions still under way
        std::vector<std::string> failures;
    };

    void Finished(Session& session, bool succeeded);
    // What the entry's part of a click came to: logged, and kept for the click's report.
    void Failed(Click& click, const std::string& logLine, const Text& report);
    void EndOfOne(const std::shared_ptr<Click>& click);

    Services services_;
    QList<QSslCertificate> caCertificates_;
    std::list<std::unique_ptr<Session>> sessions_;
};

} // namespace vorlane

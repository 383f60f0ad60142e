/*
 * Marks announced IMAP messages read, one ImapTaskSession for each announced part, after checking
 * that the entry still names the same server and user and that its secret can be had. One Click is
 * shared by all parts of a call: it counts the parts still open and collects their translated
 * failures, and EndOfOne reports them together only when the count reaches zero. Each Session
 * pairs an ImapMarkSeen task with its connection and stays in sessions_ until Finished turns its
 * outcome into a log line, a failure or the marked callback.
 */
#include "app/MarkAsRead.h"

#include "mail/MailboxIdentity.h"
#include "ui/QtText.h"

#include <QTimer>
#include <algorithm>
#include <optional>

namespace vorlane {

struct MarkAsRead::Session
{
    // The click is shared, so it lives as long as the last session of its call.
    Session(const AnnouncedMessages& announced, std::shared_ptr<Click> click)
        : task(announced), click(std::move(click))
    {}

    ImapMarkSeen task;
    std::shared_ptr<Click> click;
    // Declared after task, so the connection, which is given the task by reference, is destroyed
    // before it.
    std::unique_ptr<ImapTaskSession> connection;
};

MarkAsRead::MarkAsRead(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{}

MarkAsRead::~MarkAsRead() = default;

void MarkAsRead::Mark(const std::vector<AnnouncedMessages>& announced)
{
    auto click = std::make_shared<Click>();
    click->open = 1; // the loop itself: no report before every entry has had its turn
    for (const auto& part : announced) {
        const auto& name = part.entryName;
        // Every part raises the count before its outcome, and its own EndOfOne lowers it again.
        // With two parts where A fails at once: 1→2→1, then B gives 2, the loop's end gives 1, and
        // B's finish gives 0 and the report.
        ++click->open;
        // A copy: fetching the secret may serve the event loop, which may load the entries anew.
        const TMailServer* found = services_.entryNamed(name);
        const std::optional<TMailServer> entry =
            found != nullptr ? std::optional(*found) : std::nullopt;
        // The same server and user: the folder is the announced one, which the entry may watch
        // beside its first (or no longer: the server then says whether it is still there).
        auto account = part.mailbox;
        auto now = entry ? MailboxIdentity::Of(*entry) : MailboxIdentity{};
        // Only server and user are compared: the folder is cleared on both sides, since the
        // announced folder may differ from the entry's first one.
        account.Folder = now.Folder = {};
        if (!entry || entry->Protocol != MailProtocol::Imap || !(now == account)) {
            Failed(*click,
                   "Mark as read [" + name +
                       "]: the entry no longer names the mailbox of that mail; nothing marked",
                   Tr("MarkAsRead", "'%1' no longer names the mailbox of that mail.").Arg(name));
            EndOfOne(click);
            continue;
        }
        auto secret = services_.secretOf(*entry);
        if (!secret.value) {
            Failed(*click, "Mark as read [" + name + "]: no password or token; nothing marked",
                   Tr("MarkAsRead", "'%1': %2").Arg(name).Arg(secret.failure));
            EndOfOne(click);
            continue;
        }
        // sessions_ is a std::list, so the reference captured by the finished lambda stays valid
        // while other sessions are added or erased.
        auto& session = *sessions_.emplace_back(std::make_unique<Session>(part, click));
        session.connection = std::make_unique<ImapTaskSession>(
            *entry, DefaultMailPort(entry->Security, MailProtocol::Imap),
            ImapTaskSession::Credential{std::move(*secret.value), secret.accessToken}, session.task,
            services_.log);
        session.connection->AddCaCertificates(caCertificates_);
        connect(session.connection.get(), &ImapTaskSession::finished, this,
                [this, &session](bool succeeded) { Finished(session, succeeded); });
        services_.log("Mark as read [" + name + "]: marking " + std::to_string(part.uids.size()) +
                      " message(s) in " + part.folder);
        session.connection->Start();
    }
    EndOfOne(click);
}

void MarkAsRead::Finished(Session& session, bool succeeded)
{
    const auto& announced = session.task.Announced();
    const auto& name = announced.entryName;
    const std::string prefix = "Mark as read [" + name + "]: ";
    const std::string folder = announced.folder;
    // A session that did not succeed counts as NotDone, whatever the task recorded.
    const auto outcome = succeeded ? session.task.Result() : ImapMarkSeen::Outcome::NotDone;
    auto& click = *session.click;
    switch (outcome) {
    case ImapMarkSeen::Outcome::Marked:
        services_.log(prefix + std::to_string(announced.uids.size()) + " message(s) in " + folder +
                      " marked read");
        break;
    case ImapMarkSeen::Outcome::FolderGone:
        Failed(click,
               prefix + "the folder " + folder + " cannot be opened (" +
                   session.task.ServerWords() + "); nothing marked",
               Tr("MarkAsRead", "'%1': the folder %2 cannot be opened any more.")
                   .Arg(name)
                   .Arg(folder));
        break;
    case ImapMarkSeen::Outcome::FolderChanged:
        Failed(
            click,
            prefix + "the folder " + folder + " is not the one the mail was announced in " +
                "(UIDVALIDITY " + std::to_string(announced.uidValidity) + ", now " +
                std::to_string(session.task.FoundUidValidity()) + "); nothing marked",
            Tr("MarkAsRead", "'%1': the folder %2 has been replaced since the mail was announced.")
                .Arg(name)
                .Arg(folder));
        break;
    case ImapMarkSeen::Outcome::Unnamable:
        Failed(click, prefix + "the folder's name cannot be sent in a command; nothing marked",
               Tr("MarkAsRead", "'%1': the name of the folder %2 cannot be sent to the server.")
                   .Arg(name)
                   .Arg(folder));
        break;
    case ImapMarkSeen::Outcome::NotDone:
        // An empty connection report falls back to a generic sentence.
        Failed(click, prefix + "failed; nothing marked",
               session.connection->Report().Empty()
                   ? Tr("MarkAsRead", "'%1': the session ended early.").Arg(name)
                   : session.connection->Report());
        break;
    }
    if (outcome == ImapMarkSeen::Outcome::Marked && services_.marked)
        services_.marked(name);
    EndOfOne(session.click);
    // The session has told its end from the event loop; it goes once that call has returned.
    const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                    [&](const auto& kept) { return kept.get() == &session; });
    if (found != sessions_.end()) {
        // The queued lambda holds the last reference, so the Session and its connection are
        // destroyed when that call runs and drops it.
        auto gone = std::shared_ptr<Session>(std::move(*found));
        sessions_.erase(found);
        QTimer::singleShot(0, this, [gone] {});
    }
}

void MarkAsRead::Failed(Click& click, const std::string& logLine, const Text& report)
{
    services_.log(logLine);
    click.failures.push_back(S(Translated(report)));
}

void MarkAsRead::EndOfOne(const std::shared_ptr<Click>& click)
{
    // A report comes only at zero, with at least one failure and a failed callback set. An
    // all-successful click reports nothing.
    if (--click->open > 0 || click->failures.empty() || !services_.failed)
        return;
    std::string lines;
    // Failures are joined one per line: ["a", "b"] gives "a\nb".
    for (const auto& failure : click->failures)
        lines += (lines.empty() ? "" : "\n") + failure;
    services_.failed(lines);
}

} // namespace vorlane

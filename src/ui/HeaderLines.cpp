/*
 * Builds the message window's translated texts under the TMessageForm context: the counter from a
 * zero-based scroll position and maximum, and the From and Subject lines for the record at a
 * position in a header list, with "(Unknown)" standing in for both when there is no record there.
 */
#include "ui/HeaderLines.h"

#include "ui/HeaderDisplay.h"
#include "ui/QtText.h"

#include <QCoreApplication>

namespace vorlane {

// The message window's own texts, translated under its context.

std::string CounterText(int position, int maximum)
{
    // Both numbers are shown one-based, so position 1 of maximum 4 gives "Message 2 of 5".
    return S(QCoreApplication::translate("vorlane::TMessageForm", "Message %1 of %2")
                 .arg(position + 1)
                 .arg(maximum + 1));
}

HeaderLines HeaderLinesAt(const MailMessageList* headers, int position)
{
    const auto lines = [](const QString& from, const QString& subject) {
        return HeaderLines{
            S(QCoreApplication::translate("vorlane::TMessageForm", "From: %1").arg(from)),
            S(QCoreApplication::translate("vorlane::TMessageForm", "Subject: %1").arg(subject))};
    };
    // A null list, a negative position, or a position at or past the list's size all give
    // "(Unknown)" in both lines. The negative check comes first, so the cast to size_t never turns
    // a negative position into a huge index.
    if (headers == nullptr || position < 0 ||
        static_cast<std::size_t>(position) >= headers->size()) {
        const QString unknown = QCoreApplication::translate("vorlane::TMessageForm", "(Unknown)");
        return lines(unknown, unknown);
    }
    const TMailMessage& message = (*headers)[static_cast<std::size_t>(position)].second;
    const QString subject = Q(DisplayHeaderText(message.Subject));
    // A record that names its folder gets the folder after its subject, as "Hello (in Archive)";
    // an empty folder leaves the subject as it is.
    return lines(Q(DisplayHeaderText(message.From)),
                 message.Folder.empty()
                     ? subject
                     : QCoreApplication::translate("vorlane::TMessageForm", "%1 (in %2)")
                           .arg(subject, Q(message.Folder)));
}

} // namespace vorlane

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace vorlane::test {

// Another mail program reading the mail (scripts/imap_mark_seen.py, Python's imaplib): marks
// the unseen messages of INBOX whose subject holds the text (all, when empty) as seen, in a
// session of its own. Returns how many it marked; -1 when it failed.
inline int ReadElsewhere(int imapPort, const std::string& user, const std::string& password,
                         const std::string& subject = {})
{
    QProcess reader;
    QStringList arguments = {QStringLiteral(VORLANE_TEST_SERVERS "/scripts/imap_mark_seen.py"),
                             QString::number(imapPort), QString::fromStdString(user),
                             QString::fromStdString(password)};
    if (!subject.empty())
        arguments << QString::fromStdString(subject);
    reader.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
        return -1;
    return reader.readAllStandardOutput().trimmed().toInt();
}

} // namespace vorlane::test

/*
 * Shares one token answer among its waiters. Answer stores the answer, broadcasts it and schedules
 * the fetch's deletion. Wait returns a stored answer, or runs a nested event loop until one comes.
 */
#include "auth/TokenFetch.h"

#include <QEventLoop>
#include <QTimer>

namespace vorlane {

void TokenFetch::Answer(const TokenReply& reply)
{
    reply_ = reply;
    emit answered(reply);
    deleteLater();
}

std::optional<TokenReply> TokenFetch::Wait(std::chrono::milliseconds timeLimit)
{
    if (reply_)
        return reply_;
    std::optional<TokenReply> reply;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The loop ends on whichever comes first: the answer, the time limit or the fetch's
    // destruction. Only the answer sets reply.
    connect(this, &TokenFetch::answered, &loop, [&](const TokenReply& answer) {
        reply = answer;
        loop.quit();
    });
    // Gone meanwhile (the program ends): nothing comes any more.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    limit.start(timeLimit);
    loop.exec();
    return reply;
}

} // namespace vorlane

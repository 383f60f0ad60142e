#pragma once

#include "auth/TokenReply.h"

#include <QObject>
#include <chrono>
#include <optional>

namespace vorlane {

// One request for an entry's token while it runs: the source that answers it (the token
// endpoint, a token command, the online accounts) lives below it, and everyone who needs that
// entry's token meanwhile waits for the same answer. Goes once it has answered.
class TokenFetch : public QObject
{
    Q_OBJECT

public:
    explicit TokenFetch(QObject* parent = nullptr) : QObject(parent) {}

    // The source's answer: told to every waiter, then the fetch goes.
    void Answer(const TokenReply& reply);
    // The answer, or handles events until it comes, at most the time given: nothing when it
    // did not.
    std::optional<TokenReply> Wait(std::chrono::milliseconds timeLimit);

signals:
    void answered(const vorlane::TokenReply& reply);

private:
    // Kept for a waiter that comes after a source that answered at once.
    std::optional<TokenReply> reply_;
};

} // namespace vorlane

#pragma once

#include <QByteArray>

namespace vorlane {

// Proof Key for Code Exchange (RFC 7636): a fresh random verifier for each sign-in, of which
// only the S256 challenge goes into the browser; the verifier goes to the token endpoint alone.
struct Pkce
{
    QByteArray Verifier;  // 43 characters of the unreserved alphabet
    QByteArray Challenge; // BASE64URL(SHA-256(verifier)), without padding

    static Pkce Create();
    static QByteArray ChallengeOf(const QByteArray& verifier);
};

// A fresh `state` for an authorization request: unguessable, so that a redirect no sign-in of
// ours asked for is told apart.
QByteArray NewOAuthState();

} // namespace vorlane

/*
 * Makes the PKCE pair and the OAuth state, each from 32 bytes of the system's random source. The
 * challenge is the unpadded base64url SHA-256 of the verifier text.
 */
#include "auth/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace vorlane {

namespace {

// 32 random bytes from the system's source, in base64url: 43 characters, 256 bits.
QByteArray RandomText()
{
    QByteArray bytes(32, '\0');
    // Fills the 32 bytes as eight 32-bit words; base64url of 32 bytes without padding gives 43
    // characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / 4);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

Pkce Pkce::Create()
{
    const auto verifier = RandomText();
    return {verifier, ChallengeOf(verifier)};
}

QByteArray Pkce::ChallengeOf(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray NewOAuthState()
{
    return RandomText();
}

} // namespace vorlane

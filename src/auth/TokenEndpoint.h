#pragma once

#include "auth/OAuthEndpoints.h"
#include "auth/TokenReply.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrlQuery>
#include <chrono>

namespace vorlane {

// The provider's token endpoint (RFC 6749 4.1.3 and 6): the authorization code with its PKCE
// verifier, or a refresh token, exchanged for an access token. One request at a time; each
// ends with finished, within the time given.
//
// Written here rather than taken from QOAuth2AuthorizationCodeFlow: on Qt 6.4 that class sends
// no PKCE verifier, and when the endpoint answers with a web page, with nothing, or with JSON
// that holds no token, it only logs a warning and never tells its caller, who would wait for
// nothing; a refresh token it refuses is not told apart either.
class TokenEndpoint : public QObject
{
    Q_OBJECT

public:
    // What of an answer is read: a token answer is small.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    explicit TokenEndpoint(QObject* parent = nullptr);

    void RedeemCode(const OAuthEndpoints& endpoints, const QString& code,
                    const QByteArray& verifier, const QString& redirectUri,
                    std::chrono::milliseconds timeLimit);
    void Refresh(const OAuthEndpoints& endpoints, const std::string& refreshToken,
                 std::chrono::milliseconds timeLimit);

signals:
    void finished(const vorlane::TokenReply& reply);

private:
    void Post(const OAuthEndpoints& endpoints, QUrlQuery form, std::chrono::milliseconds timeLimit);

    QNetworkAccessManager network_;
};

} // namespace vorlane

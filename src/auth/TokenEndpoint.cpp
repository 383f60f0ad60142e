/*
 * Builds the form for a code grant or a refresh grant, adds the client credentials and posts it to
 * the token URL, bounded by the transfer timeout. The answer, or a timeout, becomes a TokenReply
 * emitted as finished. Incomplete endpoint settings end the request at once, before anything is
 * sent.
 */
#include "auth/TokenEndpoint.h"

#include "auth/TokenResponse.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <cstdint>

namespace vorlane {

TokenEndpoint::TokenEndpoint(QObject* parent) : QObject(parent)
{
    // Redirects are followed unless one would lead from HTTPS to HTTP.
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void TokenEndpoint::RedeemCode(const OAuthEndpoints& endpoints, const QString& code,
                               const QByteArray& verifier, const QString& redirectUri,
                               std::chrono::milliseconds timeLimit)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    form.addQueryItem(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
    Post(endpoints, std::move(form), timeLimit);
}

void TokenEndpoint::Refresh(const OAuthEndpoints& endpoints, const std::string& refreshToken,
                            std::chrono::milliseconds timeLimit)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), QString::fromStdString(refreshToken));
    // The scope goes with a refresh only when one is set, so an empty one is never sent.
    if (!endpoints.Scope.empty())
        form.addQueryItem(QStringLiteral("scope"), QString::fromStdString(endpoints.Scope));
    Post(endpoints, std::move(form), timeLimit);
}

void TokenEndpoint::Post(const OAuthEndpoints& endpoints, QUrlQuery form,
                         std::chrono::milliseconds timeLimit)
{
    // Missing() names what the endpoint settings lack. finished is then emitted before Post
    // returns, so a caller must connect before calling.
    if (const auto missing = endpoints.Missing(); !missing.empty()) {
        emit finished(TokenReply::Failure(TokenReply::Outcome::Failed, missing));
        return;
    }
    form.addQueryItem(QStringLiteral("client_id"), QString::fromStdString(endpoints.ClientId));
    // The client secret is optional; without one, only the client id is sent.
    if (!endpoints.ClientSecret.empty())
        form.addQueryItem(QStringLiteral("client_secret"),
                          QString::fromStdString(endpoints.ClientSecret));
    QNetworkRequest request(QUrl(QString::fromStdString(endpoints.TokenUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    // Zero would mean no limit at all.
    request.setTransferTimeout(static_cast<int>(std::max<std::int64_t>(timeLimit.count(), 1)));
    // Form encoding: "+" and "&" in a token or code must not change its meaning.
    auto body = form.toString(QUrl::FullyEncoded).toLatin1();
    // QUrlQuery leaves a literal "+" as it is, and a form decoder reads it as a space, so a code
    // "a+b" would arrive as "a b".
    body.replace('+', "%2B");
    auto* reply = network_.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, timeLimit] {
        reply->deleteLater();
        // Hitting the transfer timeout aborts the reply with one of these two errors; both are
        // reported as the time limit running out.
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError) {
            emit finished(TokenReply::Failure(
                TokenReply::Outcome::TimedOut,
                "The sign-in server did not answer within " +
                    std::to_string(
                        std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count()) +
                    " seconds."));
            return;
        }
        // The status is 0 when no HTTP answer came. The network error text is passed only when
        // there was an error, and ReadTokenResponse decides from all of them.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto networkError =
            reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
        // At most kMaxAnswerBytes of the body are read.
        emit finished(ReadTokenResponse(
            status, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
            reply->read(kMaxAnswerBytes), networkError));
    });
}

} // namespace vorlane

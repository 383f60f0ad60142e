/*
 * Turns the token endpoint's raw answer into a TokenReply, checking in a fixed order. A JSON error
 * object comes first, whatever the HTTP status. Then come no connection, an empty body, a body
 * that is not a JSON object, a missing token or non-200 status, and a token type other than
 * bearer. Only an answer that passes every check is Granted.
 */
#include "auth/TokenResponse.h"

#include "util/PrintableText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vorlane {

namespace {

std::string Printable(const QString& words)
{
    return PrintableWords(words.toStdString());
}

std::string What(const QByteArray& contentType)
{
    // Describes the content type for the report: "text/html; charset=utf-8" reads as a web page,
    // and "application/xml; charset=utf-8" as the type application/xml.
    const auto type = contentType.toLower();
    if (type.contains("html"))
        return "a web page";
    if (type.isEmpty())
        return "an answer of no stated type";
    return "an answer of the type " + Printable(QString::fromLatin1(type.split(';').front()));
}

} // namespace

TokenReply ReadTokenResponse(int httpStatus, const QByteArray& contentType, const QByteArray& body,
                             const QString& networkError)
{
    using Outcome = TokenReply::Outcome;
    const auto json = QJsonDocument::fromJson(body);
    const auto object = json.object();
    const auto error = object.value(QStringLiteral("error")).toString();
    // For example, HTTP 400 with {"error":"invalid_grant"} becomes SignInNeeded, while
    // {"error":"invalid_client"} becomes Failed.
    if (json.isObject() && !error.isEmpty()) {
        auto sentence = "The sign-in server refused: " + Printable(error);
        const auto description = object.value(QStringLiteral("error_description")).toString();
        if (!description.isEmpty())
            sentence += " (" + Printable(description) + ")";
        // A refresh token that was revoked or has expired, or a code used up: only a new
        // sign-in mends that.
        if (error == QStringLiteral("invalid_grant"))
            return TokenReply::Failure(Outcome::SignInNeeded,
                                       sentence + ". Sign in to this mailbox again.",
                                       error.toStdString());
        return TokenReply::Failure(Outcome::Failed, sentence + ".", Printable(error));
    }
    // Status 0 with a network error means no HTTP answer arrived at all.
    if (httpStatus == 0 && !networkError.isEmpty())
        return TokenReply::Failure(Outcome::Failed, "No answer came from the sign-in server: " +
                                                        Printable(networkError));
    if (body.trimmed().isEmpty())
        return TokenReply::Failure(Outcome::Failed,
                                   "The sign-in server answered with nothing (HTTP " +
                                       std::to_string(httpStatus) + ").");
    if (!json.isObject())
        return TokenReply::Failure(
            Outcome::Failed, "The sign-in server answered with " + What(contentType) +
                                 " instead of a token (HTTP " + std::to_string(httpStatus) + ").");
    const auto access = object.value(QStringLiteral("access_token")).toString();
    // An answer at HTTP 200 without access_token fails here, and so does any non-200 answer
    // without an error field.
    if (httpStatus != 200 || access.isEmpty())
        return TokenReply::Failure(Outcome::Failed,
                                   "The sign-in server's answer holds no access token (HTTP " +
                                       std::to_string(httpStatus) + ").");
    const auto type = object.value(QStringLiteral("token_type")).toString();
    // An absent token_type is accepted, and "Bearer" matches regardless of case.
    if (!type.isEmpty() && type.compare(QStringLiteral("bearer"), Qt::CaseInsensitive) != 0)
        return TokenReply::Failure(Outcome::Failed,
                                   "The sign-in server issued a token of the type " +
                                       Printable(type) + ", which mail servers do not take.");
    TokenReply reply;
    reply.Result = Outcome::Granted;
    reply.AccessToken = access.toStdString();
    // Empty when the provider issued no new refresh token.
    reply.RefreshToken = object.value(QStringLiteral("refresh_token")).toString().toStdString();
    // Some providers send the lifetime as a string.
    const auto expires = object.value(QStringLiteral("expires_in"));
    // "3600" and 3600 both give 3600 seconds; an absent or non-numeric value gives zero, which
    // means the lifetime is not stated.
    reply.ExpiresIn = std::chrono::seconds(expires.isString() ? expires.toString().toLongLong()
                                                              : expires.toInteger());
    return reply;
}

} // namespace vorlane

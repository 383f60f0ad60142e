/*
 * Drives the tests' authorization script, started as a ScriptProcess, over plain HTTP on the
 * loopback address. Each public call builds a form or a path, and Post or Get hands one HTTP/1.1
 * request with Connection: close to Exchange. Exchange opens a fresh blocking socket, reads until
 * the server closes and returns what follows the first blank line. Answers are parsed as JSON with
 * Qt, so a missing or malformed field comes back as an empty string rather than as an error, while
 * a connection that yields no header end throws.
 */
#include "servers/AuthorizationServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlane::test {

namespace {

// Percent-encodes every byte outside the unreserved set, so a token holding + or & stays one form
// value; "a+b" becomes "a%2Bb".
std::string FormValue(const std::string& value)
{
    return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

} // namespace

// The user, lifetime, client id and client secret go to the script as arguments; an empty secret
// is passed as an empty argument.
AuthorizationServer::AuthorizationServer(const std::string& user, int lifetime,
                                         const std::string& clientSecret)
    : process_(QStringLiteral("oauth_server.py"),
               {QStringLiteral("--user"), QString::fromStdString(user),
                QStringLiteral("--lifetime"), QString::number(lifetime),
                QStringLiteral("--client-id"), QString::fromLatin1(kClientId),
                QStringLiteral("--client-secret"), QString::fromStdString(clientSecret)})
{}

std::string AuthorizationServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

AuthorizationServer::Tokens AuthorizationServer::Issue(const std::string& user)
{
    // Posts to the script's control path instead of the token endpoint, so no code and no browser
    // are needed; a missing field gives an empty token.
    const auto answer =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(Post("/control/issue", "user=" + FormValue(user))))
            .object();
    return {answer.value(QStringLiteral("access_token")).toString().toStdString(),
            answer.value(QStringLiteral("refresh_token")).toString().toStdString()};
}

std::string AuthorizationServer::Refresh(const std::string& refreshToken)
{
    const auto answer =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(
                Post("/token", "grant_type=refresh_token&client_id=" + std::string(kClientId) +
                                   "&refresh_token=" + FormValue(refreshToken))))
            .object();
    return answer.value(QStringLiteral("access_token")).toString().toStdString();
}

void AuthorizationServer::SetMode(const std::string& authorize, const std::string& token)
{
    std::string form;
    // Each part is added only when given and joined with & only when both are, so ("x", "") posts
    // authorize=x and two empty arguments post an empty form.
    if (!authorize.empty())
        form += "authorize=" + FormValue(authorize);
    if (!token.empty())
        form += (form.empty() ? "" : "&") + std::string("token=") + FormValue(token);
    Post("/control/mode", form);
}

void AuthorizationServer::ExpireAccessTokens()
{
    Post("/control/expire", "");
}

void AuthorizationServer::RevokeRefreshTokens()
{
    Post("/control/revoke", "");
}

std::vector<AuthorizationServer::Request> AuthorizationServer::Log()
{
    std::vector<Request> requests;
    const auto entries =
        QJsonDocument::fromJson(QByteArray::fromStdString(Get("/control/log"))).array();
    for (const auto& entry : entries) {
        Request request;
        const auto object = entry.toObject();
        // Every field is taken as a string, so a JSON number or boolean in the log becomes empty.
        for (auto it = object.begin(); it != object.end(); ++it)
            request[it.key().toStdString()] = it.value().toString().toStdString();
        requests.push_back(request);
    }
    return requests;
}

int AuthorizationServer::Grants(const std::string& grantType)
{
    int count = 0;
    for (const auto& request : Log())
        if (request.count("grant_type") && request.at("grant_type") == grantType &&
            request.at("outcome") == "ok")
            ++count;
    return count;
}

std::vector<std::string> AuthorizationServer::Secrets()
{
    std::vector<std::string> secrets;
    for (const auto& value :
         QJsonDocument::fromJson(QByteArray::fromStdString(Get("/control/secrets"))).array())
        secrets.push_back(value.toString().toStdString());
    return secrets;
}

std::string AuthorizationServer::Post(const std::string& path, const std::string& form)
{
    // Content-Length counts the bytes of the form after it was percent-encoded.
    return Exchange("POST " + path +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(form.size()) + "\r\n\r\n" + form);
}

std::string AuthorizationServer::Get(const std::string& path)
{
    return Exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// One request on a connection of its own, blocking: the body of the answer.
std::string AuthorizationServer::Exchange(const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Each recv waits at most 20 seconds, so a server that never closes ends the read loop instead
    // of hanging the test.
    timeval guard{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A failed connect or a short send skips reading and leaves the answer empty, which leads to
    // the throw below.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    const auto body = answer.find("\r\n\r\n");
    // The thrown message names only the request line, such as "GET /control/log HTTP/1.1".
    if (body == std::string::npos)
        throw std::runtime_error("the authorization server did not answer " +
                                 request.substr(0, request.find('\r')));
    return answer.substr(body + 4);
}

} // namespace vorlane::test

#pragma once

#include "auth/OAuthEndpoints.h"
#include "auth/Pkce.h"
#include "auth/TokenEndpoint.h"
#include "auth/TokenReply.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>

class QOAuthHttpServerReplyHandler;

namespace vorlane {

// The sign-in in the system browser: the OAuth 2.0 authorization code flow with PKCE (RFC 7636,
// S256) and a loopback redirect (RFC 8252). A listener on 127.0.0.1, on a port the system
// chooses, waits for the one redirect only while the sign-in runs; the redirect's state must be
// the one this sign-in sent; then the code is redeemed at the token endpoint. Ends with
// finished: the tokens, or why there are none.
//
// The listener is QtNetworkAuth's QOAuthHttpServerReplyHandler. The rest of Qt 6.4's flow
// (QOAuth2AuthorizationCodeFlow) is not used: it sends no PKCE challenge, and it drops a
// redirect with another state or without a code with only a warning, so its caller would wait
// until the time is up without learning why.
class BrowserSignIn : public QObject
{
    Q_OBJECT

public:
    // How long the listener waits for the browser's redirect.
    static constexpr std::chrono::milliseconds kWaitLimit = std::chrono::minutes(5);
    // How long the token endpoint may take to redeem the code.
    static constexpr std::chrono::milliseconds kTokenTimeLimit = std::chrono::seconds(30);

    explicit BrowserSignIn(QObject* parent = nullptr);
    ~BrowserSignIn() override;

    // Starts the sign-in and returns the address to open, which a user may also copy into a
    // browser on another machine. With openBrowser, the system browser opens it
    // (QDesktopServices::openUrl). An empty address: it could not start, and finished has
    // already told why.
    QUrl Start(const OAuthEndpoints& endpoints, bool openBrowser = true);
    // Ends a sign-in that waits: finished tells it was cancelled.
    void Cancel();
    bool Running() const { return running_; }
    // The system browser took the address (false: it is only shown, for the user to open).
    bool BrowserOpened() const { return browserOpened_; }
    // Handles events until the sign-in has ended; its result.
    TokenReply Wait();
    // For tests: a shorter wait for the redirect.
    void SetWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }

signals:
    void finished(const vorlane::TokenReply& reply);

private:
    void Redirected(const QVariantMap& answer);
    void Finish(const TokenReply& reply);
    void StopListening();

    OAuthEndpoints endpoints_;
    Pkce pkce_;
    QByteArray state_;
    QString redirectUri_;
    QPointer<QOAuthHttpServerReplyHandler> listener_;
    TokenEndpoint tokenEndpoint_;
    QTimer waitTimer_;
    std::chrono::milliseconds waitLimit_ = kWaitLimit;
    bool running_ = false;
    bool browserOpened_ = false;
    TokenReply result_;
};

} // namespace vorlane

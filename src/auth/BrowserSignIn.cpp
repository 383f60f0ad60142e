/*
 * Runs one browser sign-in at a time. Start checks the endpoints, opens a loopback listener on a
 * system-chosen port, builds the authorization address with a fresh PKCE pair and state, and
 * starts the wait timer. Redirected checks the one redirect and hands its code to tokenEndpoint_.
 * That redemption's answer, the timer, Cancel and a failed start all end in Finish, which stops
 * the timer and listener, drops the per-sign-in secrets and emits finished. result_ keeps the last
 * reply, so Wait can return it even after finished was emitted.
 */
#include "auth/BrowserSignIn.h"

#include "util/PrintableText.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QOAuthHttpServerReplyHandler>
#include <QUrlQuery>

namespace vorlane {

namespace {

using Outcome = TokenReply::Outcome;

// What the browser shows once the redirect arrived, whatever it held.
const char* const kAnswerPage =
    "The answer of the sign-in has arrived. You can close this page and return to the mail "
    "checker.";

// Provider-supplied words pass through PrintableWords before they go into a sentence shown to the
// user.
std::string Printable(const QString& words)
{
    return PrintableWords(words.toStdString());
}

// Whole minutes when the time divides evenly, else seconds: 300000 ms gives "5 minutes", 60 s "1
// minute", 90 s "90 seconds". Fractions are cut, so 1500 ms gives "1 second".
std::string DurationWords(std::chrono::milliseconds duration)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    if (seconds >= 60 && seconds % 60 == 0)
        return std::to_string(seconds / 60) + (seconds == 60 ? " minute" : " minutes");
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// How long the browser is given to read the answer page.
constexpr std::chrono::milliseconds kAnswerTime = std::chrono::seconds(5);

} // namespace

BrowserSignIn::BrowserSignIn(QObject* parent) : QObject(parent)
{
    waitTimer_.setSingleShot(true);
    // Reads waitLimit_ when it fires, so the message names the limit that Start gave the timer.
    connect(&waitTimer_, &QTimer::timeout, this, [this] {
        Finish(TokenReply::Failure(Outcome::TimedOut,
                                   "No answer of the sign-in arrived from the browser within " +
                                       DurationWords(waitLimit_) + "."));
    });
    // One token endpoint serves every sign-in of this object, so it is connected once here rather
    // than in Start.
    connect(&tokenEndpoint_, &TokenEndpoint::finished, this, [this](const TokenReply& reply) {
        if (running_) // not cancelled meanwhile
            Finish(reply);
    });
}

BrowserSignIn::~BrowserSignIn()
{
    // Closes a listener still open; no finished is emitted for a sign-in still waiting.
    StopListening();
}

QUrl BrowserSignIn::Start(const OAuthEndpoints& endpoints, bool openBrowser)
{
    // A sign-in still waiting ends with finished saying it was cancelled before the new one
    // begins.
    Cancel();
    result_ = {};
    endpoints_ = endpoints;
    if (const auto missing = endpoints.Missing(); !missing.empty()) {
        // finished is emitted before Start returns, so a caller that connects afterwards misses
        // it; result_ holds the reply, and Wait returns it at once because running_ is false.
        Finish(TokenReply::Failure(Outcome::Failed, missing));
        return {};
    }
    // 127.0.0.1 only: nothing on the network can send the redirect (RFC 8252 8.3).
    listener_ = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, this);
    // Port 0 lets the system pick a free port; if none could be bound, the half-made listener is
    // let go before failing.
    if (!listener_->isListening()) {
        StopListening();
        Finish(TokenReply::Failure(
            Outcome::Failed, "No port on this computer could be opened for the sign-in's answer."));
        return {};
    }
    listener_->setCallbackText(QString::fromUtf8(kAnswerPage));
    connect(listener_, &QAbstractOAuthReplyHandler::callbackReceived, this,
            &BrowserSignIn::Redirected);
    // Kept for the redemption, which must send the same redirect address as the authorization
    // request.
    redirectUri_ = listener_->callback();
    // A new verifier and state for each sign-in; Finish clears both.
    pkce_ = Pkce::Create();
    state_ = NewOAuthState();

    QUrl url(QString::fromStdString(endpoints.AuthorizeUrl));
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), QString::fromStdString(endpoints.ClientId));
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri_);
    if (!endpoints.Scope.empty())
        query.addQueryItem(QStringLiteral("scope"), QString::fromStdString(endpoints.Scope));
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(state_));
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(pkce_.Challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // The preset's extra parameters follow the standard ones.
    for (const auto& [name, value] : endpoints.AuthorizeParameters)
        query.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
    url.setQuery(query);

    running_ = true;
    // The timer starts before the browser opens, so a slow browser launch counts against the wait.
    waitTimer_.start(waitLimit_);
    // Where none opens, the address is shown all the same.
    browserOpened_ = openBrowser && QDesktopServices::openUrl(url);
    return url;
}

void BrowserSignIn::Redirected(const QVariantMap& answer)
{
    // A redirect after Finish, or one arriving when nothing listens, is ignored.
    if (!running_ || !listener_)
        return;
    // One redirect ends the wait, whatever it holds.
    waitTimer_.stop();
    StopListening();
    const auto error = answer.value(QStringLiteral("error")).toString();
    if (!error.isEmpty()) {
        auto sentence = "The sign-in was not completed: " + Printable(error);
        // A query's "+" is a blank (HTML form encoding), which the listener leaves as it came.
        const auto description = answer.value(QStringLiteral("error_description"))
                                     .toString()
                                     .replace(QLatin1Char('+'), QLatin1Char(' '));
        if (!description.isEmpty())
            sentence += " (" + Printable(description) + ")";
        Finish(TokenReply::Failure(Outcome::Failed, sentence + ".", Printable(error)));
        return;
    }
    // Compared as Latin-1 bytes against the state sent in Start.
    if (answer.value(QStringLiteral("state")).toString().toLatin1() != state_) {
        Finish(TokenReply::Failure(Outcome::Failed,
                                   "The answer that reached this computer does not belong to "
                                   "this sign-in (its state differs), so it was not used. Sign "
                                   "in again."));
        return;
    }
    const auto code = answer.value(QStringLiteral("code")).toString();
    if (code.isEmpty()) {
        Finish(TokenReply::Failure(Outcome::Failed,
                                   "The answer of the sign-in holds no authorization code."));
        return;
    }
    // The sign-in ends through tokenEndpoint_'s finished, connected in the constructor; running_
    // stays true until then, so Cancel still works.
    tokenEndpoint_.RedeemCode(endpoints_, code, pkce_.Verifier, redirectUri_, kTokenTimeLimit);
}

void BrowserSignIn::Cancel()
{
    if (!running_)
        return;
    Finish(TokenReply::Failure(Outcome::Failed, "The sign-in was cancelled."));
}

// Every way a sign-in ends comes through here, so each end stops the timer and listener, clears
// the secrets and emits finished.
void BrowserSignIn::Finish(const TokenReply& reply)
{
    waitTimer_.stop();
    StopListening();
    running_ = false;
    result_ = reply;
    // The verifier served this sign-in only.
    pkce_ = {};
    state_.clear();
    emit finished(reply);
}

void BrowserSignIn::StopListening()
{
    if (!listener_)
        return;
    // No further connection; the browser's request that brought the redirect is still being
    // answered, by a socket that goes with the listener: it goes a little later.
    listener_->close();
    // The listener is the timer's context: if it is destroyed sooner, the delayed call is dropped.
    QTimer::singleShot(kAnswerTime, listener_.data(), &QObject::deleteLater);
    // Cleared at once, so Redirected and later calls see no listener even while the object lives
    // on a little.
    listener_ = nullptr;
}

TokenReply BrowserSignIn::Wait()
{
    // The local event loop handles other events while it waits; when nothing runs, the last result
    // comes back without waiting.
    if (running_) {
        QEventLoop loop;
        connect(this, &BrowserSignIn::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result_;
}

} // namespace vorlane

// The login of the IMAP dialogue: LOGIN, AUTHENTICATE PLAIN where LOGINDISABLED, or an access
// token through AUTHENTICATE OAUTHBEARER or XOAUTH2, and the challenges that may follow.
#include "mail/imap/ImapDialogue.h"
#include "mail/imap/ImapSyntax.h"
#include "util/Base64.h"

#include <set>
#include <string>

namespace vorlane {

// Only a login in progress gets here: a token exchange answers each challenge through token_, and
// without a token the first challenge is answered with "*" and a second one ends the login.
void ImapDialogue::HandleLoginChallenge(const ImapResponse& response)
{
    if (token_.Active()) {
        const auto reply = token_.Challenge(response.text);
        if (reply.Next == TokenExchange::Step::GiveUp) {
            GiveUpLogin();
            return;
        }
        // A secret reply is masked only in the log; the server still gets its full text.
        log_("IMAP OUT: " + (reply.Secret ? std::string("********") : reply.Text));
        transport_->Send(reply.Text + "\r\n");
    } else if (!loginCancelled_) {
        // A challenge after the credentials went out: cancelled, the server then refuses.
        loginCancelled_ = true;
        log_("IMAP OUT: *");
        transport_->Send("*\r\n");
    } else {
        // A challenge after the "*" was already sent ends the login, so the dialogue does not go
        // on answering challenges without end.
        GiveUpLogin();
    }
}

void ImapDialogue::GiveUpLogin()
{
    Detail = "the server sent challenge after challenge during the login";
    log_("IMAP error: " + Detail);
    Fail(MailFailure::MalformedReply);
}

void ImapDialogue::Login()
{
    // A configured token comes before LOGIN and AUTHENTICATE PLAIN, whatever else the server
    // announces.
    if (options_.token) {
        AuthenticateWithToken();
        return;
    }
    if (!Has("LOGINDISABLED")) {
        std::vector<std::string> pieces{"LOGIN "};
        AddAstring(pieces, user_);
        // The blank goes onto the last piece AddAstring left, so it follows the user name in
        // whatever form that took.
        pieces.back() += ' ';
        AddAstring(pieces, password_);
        SendCommand(ImapStep::LoginSent, pieces, "LOGIN " + user_ + " ********");
        return;
    }
    if (!Has("AUTH=PLAIN")) {
        // MailState is set before failing, so the refusal is reported at the login step.
        MailState = ImapStep::LoginSent;
        Detail = "the server allows no login here (LOGINDISABLED) and offers no AUTH=PLAIN";
        log_("IMAP error: " + Detail);
        Fail(MailFailure::Refused);
        return;
    }
    SendCommand(ImapStep::LoginSent, {"AUTHENTICATE PLAIN"}, "AUTHENTICATE PLAIN");
    // The PLAIN message is an empty authorization identity, NUL, user, NUL, password, in Base64:
    // user "a" and password "b" encode the four bytes NUL a NUL b.
    pending_.push_back(Base64Encode(std::string(1, '\0') + user_ + '\0' + password_) + "\r\n");
}

void ImapDialogue::AuthenticateWithToken()
{
    // Collects the mechanism names after "AUTH=": "AUTH=XOAUTH2" adds "XOAUTH2".
    std::set<std::string> announced;
    for (const auto& capability : Capabilities)
        if (capability.starts_with("AUTH="))
            announced.insert(capability.substr(5));
    if (!token_.Begin(*options_.token, announced, user_, password_)) {
        MailState = ImapStep::LoginSent;
        Detail = "the server offers no sign-in with an access token here "
                 "(AUTH=OAUTHBEARER or AUTH=XOAUTH2)";
        log_("IMAP error: " + Detail);
        Fail(MailFailure::Refused);
        return;
    }
    const auto command = "AUTHENTICATE " + std::string(token_.Name());
    // With SASL-IR the first token message rides on the command line and is masked in the log;
    // otherwise the command goes out alone.
    if (Has("SASL-IR"))
        SendCommand(ImapStep::LoginSent, {command + " " + token_.TakeFirstMessage()},
                    command + " ********");
    else
        SendCommand(ImapStep::LoginSent, {command}, command);
}

} // namespace vorlane

/*
 * Builds the text of a failed poll's report for either protocol. Each public overload picks a
 * time-out phrase and a failure sentence by the step its dialogue reached, and hands both to
 * ComposeReport. ComposeReport has ComposeErrorReport frame them, then appends the server's
 * negative reply, advice for its response code, the TLS failure and the waiting network detail.
 * The IMAP helpers reuse the POP3 wording for the steps both protocols share. FailureSentence is a
 * template over the step type, so TimeOutPhrase, RefusalSentence and MaxLineLength need an
 * overload for each step type it is used with.
 */
#include "mail/MailErrorReport.h"

#include "mail/ServerReply.h"
#include "mail/imap/ImapResponseParser.h"
#include "mail/pop3/Pop3Dialogue.h"
#include "util/ErrorReport.h"

namespace vorlane {

namespace {

// The phrase ends a sentence that begins elsewhere ("... while %1" or the time-out report), so it
// starts in lower case and ends with a period. NotStarted and Finished fall through to the general
// phrase after the switch.
Text TimeOutPhrase(Pop3Step step)
{
    switch (step) {
    case Pop3Step::Resolving:
        return Tr("ErrorReport", "resolving the hostname.");
    case Pop3Step::Connecting:
        return Tr("ErrorReport", "connecting to the remote host.");
    case Pop3Step::Connected:
        return Tr("MailErrorReport", "waiting for the welcome message.");
    case Pop3Step::UserSent:
        return Tr("MailErrorReport", "waiting for the username OK response.");
    case Pop3Step::PasswordSent:
        return Tr("MailErrorReport", "waiting for the password OK response.");
    case Pop3Step::StatSent:
        return Tr("MailErrorReport", "waiting for the stat OK response.");
    case Pop3Step::ReceivingHeaders:
        return Tr("MailErrorReport", "waiting for the mail headers.");
    case Pop3Step::QuitSent:
        return Tr("MailErrorReport", "waiting for the quit OK response.");
    case Pop3Step::StlsSent:
        return Tr("MailErrorReport", "waiting for the STLS OK response.");
    case Pop3Step::TlsHandshake:
        return Tr("MailErrorReport", "establishing the secure connection.");
    case Pop3Step::CapaSent:
        return Tr("MailErrorReport", "waiting for the CAPA response.");
    case Pop3Step::UidlSent:
        return Tr("MailErrorReport", "waiting for the UIDL response.");
    case Pop3Step::AuthSent:
        return Tr("MailErrorReport", "waiting for the sign-in OK response.");
    case Pop3Step::NotStarted:
    case Pop3Step::Finished:
        break;
    }
    return Tr("ErrorReport", "communicating with the remote host.");
}

// The sentence for a negative reply at this step. Steps where a refusal has no sentence of their
// own give an empty Text, and ComposeReport then puts no line break before the server's words.
Text RefusalSentence(Pop3Step step)
{
    switch (step) {
    case Pop3Step::Resolving:
        return Tr("ErrorReport", "Resolving the hostname failed.");
    case Pop3Step::Connecting:
        return Tr("ErrorReport", "Connecting to the remote host failed.");
    case Pop3Step::Connected:
        return Tr("MailErrorReport",
                  "The mail server rejected my connection by sending a negative welcome message.");
    case Pop3Step::UserSent:
        return Tr("MailErrorReport", "The specified user does not exist at the mail server.");
    case Pop3Step::PasswordSent:
        return Tr("MailErrorReport", "The specified password is incorrect.");
    case Pop3Step::StatSent:
        return Tr("MailErrorReport",
                  "Listing the number of messages waiting at the server was denied.");
    case Pop3Step::QuitSent:
        return Tr("MailErrorReport", "The mail server did not honur my quit message.");
    case Pop3Step::StlsSent:
        return Tr("MailErrorReport", "The mail server does not offer a secure connection (STLS).");
    case Pop3Step::AuthSent:
        return Tr("MailErrorReport", "The mail server refused the sign-in.");
    case Pop3Step::NotStarted:
    case Pop3Step::ReceivingHeaders:
    case Pop3Step::Finished:
    case Pop3Step::TlsHandshake:
    case Pop3Step::CapaSent: // refusing these two is no failure: the poll goes on without
    case Pop3Step::UidlSent:
        break;
    }
    return {};
}

// Resolving, connecting, the welcome wait and the TLS handshake are worded as POP3 words them.
// FetchSent borrows ReceivingHeaders' phrase, since both wait for the mail headers.
Text TimeOutPhrase(ImapStep step)
{
    switch (step) {
    case ImapStep::Resolving:
        return TimeOutPhrase(Pop3Step::Resolving);
    case ImapStep::Connecting:
        return TimeOutPhrase(Pop3Step::Connecting);
    case ImapStep::Connected:
        return TimeOutPhrase(Pop3Step::Connected);
    case ImapStep::TlsHandshake:
        return TimeOutPhrase(Pop3Step::TlsHandshake);
    case ImapStep::FetchSent:
        return TimeOutPhrase(Pop3Step::ReceivingHeaders);
    case ImapStep::CapabilitySent:
        return Tr("MailErrorReport", "waiting for the CAPABILITY response.");
    case ImapStep::StartTlsSent:
        return Tr("MailErrorReport", "waiting for the STARTTLS OK response.");
    case ImapStep::LoginSent:
        return Tr("MailErrorReport", "waiting for the login OK response.");
    case ImapStep::ExamineSent:
        return Tr("MailErrorReport", "waiting for the folder to open.");
    case ImapStep::SearchSent:
        return Tr("MailErrorReport", "waiting for the list of unseen messages.");
    case ImapStep::Idling:
        return Tr("MailErrorReport", "waiting for news of the folder.");
    case ImapStep::LogoutSent:
        return Tr("MailErrorReport", "waiting for the logout OK response.");
    case ImapStep::TaskSent:
        return Tr("MailErrorReport", "waiting for the mail server's answer.");
    case ImapStep::NotStarted:
    case ImapStep::Finished:
        break;
    }
    return Tr("ErrorReport", "communicating with the remote host.");
}

// The shared connection steps again borrow the POP3 sentences. TlsHandshake, NotStarted and
// Finished give an empty Text, like the POP3 steps without a sentence.
Text RefusalSentence(ImapStep step)
{
    switch (step) {
    case ImapStep::Resolving:
        return RefusalSentence(Pop3Step::Resolving);
    case ImapStep::Connecting:
        return RefusalSentence(Pop3Step::Connecting);
    case ImapStep::Connected:
        return RefusalSentence(Pop3Step::Connected);
    case ImapStep::CapabilitySent:
        return Tr("MailErrorReport",
                  "The mail server refused to tell what it supports (CAPABILITY).");
    case ImapStep::StartTlsSent:
        return Tr("MailErrorReport",
                  "The mail server does not offer a secure connection (STARTTLS).");
    case ImapStep::LoginSent:
        return Tr("MailErrorReport",
                  "The mail server refused the login: the user name or the password is incorrect.");
    case ImapStep::ExamineSent:
        return Tr("MailErrorReport",
                  "The folder could not be opened; it may not exist at the mail server.");
    case ImapStep::SearchSent:
        return Tr("MailErrorReport", "Searching the folder for unseen messages was denied.");
    case ImapStep::FetchSent:
        return Tr("MailErrorReport", "Fetching the mail headers was denied.");
    case ImapStep::Idling:
        return Tr("MailErrorReport",
                  "The mail server refused to report news of the folder (IDLE).");
    case ImapStep::LogoutSent:
        return Tr("MailErrorReport", "The mail server did not honour my logout message.");
    case ImapStep::TaskSent:
        return Tr("MailErrorReport", "The mail server refused the request.");
    case ImapStep::NotStarted:
    case ImapStep::TlsHandshake:
    case ImapStep::Finished:
        break;
    }
    return {};
}

// The longest line each protocol's dialogue takes.
std::size_t MaxLineLength(Pop3Step)
{
    return Pop3Dialogue::kMaxLineLength;
}

// Only the step's type picks the overload, never its value, so the template below reports the
// limit of the protocol whose dialogue failed.
std::size_t MaxLineLength(ImapStep)
{
    return ImapResponseParser::kMaxLineLength;
}

// The sentence of a failure of either protocol, worded by how far its dialogue got.
template <typename Step> Text FailureSentence(MailFailure failure, Step step)
{
    // Each cause other than None and Refused has its own sentence, most of them completed by the
    // interrupted step's phrase. For example, LineTooLong at ImapStep::FetchSent reads "...longer
    // than N characters while waiting for the mail headers.", where N is
    // ImapResponseParser::kMaxLineLength. None and Refused fall through to the step's refusal
    // sentence.
    switch (failure) {
    case MailFailure::CannotOpen:
        return Tr("MailErrorReport", "The connection to the mail server could not be opened.");
    case MailFailure::LineTooLong:
        return Tr("MailErrorReport",
                  "The mail server sent a line longer than %1 characters while %2")
            .Arg(static_cast<long long>(MaxLineLength(step)))
            .Arg(TimeOutPhrase(step));
    case MailFailure::TooLarge:
        return Tr("MailErrorReport",
                  "The mail server sent a reply larger than Vorlane takes while %1")
            .Arg(TimeOutPhrase(step));
    case MailFailure::InvalidStat:
        return Tr("MailErrorReport", "The mail server answered the stat request without a valid "
                                     "number of messages and size.");
    case MailFailure::ClosedByServer:
        return Tr("MailErrorReport", "The mail server closed the connection while %1")
            .Arg(TimeOutPhrase(step));
    case MailFailure::MalformedReply:
        return Tr("MailErrorReport",
                  "The mail server sent a reply that breaks the protocol while %1")
            .Arg(TimeOutPhrase(step));
    case MailFailure::TokenRefused:
        return Tr("MailErrorReport", "The mail server refused the sign-in with the access token.");
    case MailFailure::None:
    case MailFailure::Refused:
        break;
    }
    return RefusalSentence(step);
}

Text ComposeReport(const std::string& entryName, const Text& timeOutPhrase, const Text& sentence,
                   bool timedOut, std::string& errorDetail, const Text& tlsFailure,
                   const std::string& negativeReply)
{
    // The entry name is put in single quotes before the framing function words the report with or
    // without the time-out phrase.
    Text report = ComposeErrorReport("'" + entryName + "'", timedOut, timeOutPhrase, sentence);
    // A time-out report stops here, so errorDetail is left untouched and waits for the next
    // report, as the header promises.
    if (timedOut)
        return report;
    // The lines below join the sentence's; without a sentence the first follows the first line.
    const Text lineBreak = sentence.Empty() ? "" : "\r\n";
    // ServerReplyText gives an empty result when the negative reply holds nothing to show; then
    // neither the server's words nor any advice is added.
    if (const auto said = ServerReplyText(negativeReply); !said.empty()) {
        report += lineBreak + Tr("MailErrorReport", "The server said: %1").Arg(said);
        // The advice always goes on a line of its own, because it follows the server's words and
        // never directly follows the sentence.
        if (const auto advice = ResponseCodeAdvice(said); !advice.empty())
            report += "\r\n" + Text::Translatable("MailErrorReport", std::string(advice));
    }
    // A failed TLS handshake is joined in the same way as the server's words: with a line break
    // only when a sentence came before it.
    if (!tlsFailure.Empty())
        report +=
            lineBreak + Tr("MailErrorReport", "The secure connection could not be established: %1")
                            .Arg(tlsFailure);
    if (!errorDetail.empty()) {
        // A detail of the program's own (a socket error's sentence) is translated; one from
        // elsewhere stays as it is.
        report += "\r\n" + Tr("MailErrorReport", "Detailed error message: %1")
                               .Arg(Text::Translatable("MailErrorReport", errorDetail));
        // Emptied because the caller's string is taken by reference, so the next report does not
        // repeat a detail already reported.
        errorDetail.clear();
    }
    return report;
}

} // namespace

// The time-out phrase and the failure sentence both come from the same POP3 step. The defaults in
// the header make a bare call a refusal with no TLS failure and no server reply.
Text ComposeMailErrorReport(const std::string& entryName, Pop3Step mailState, bool timedOut,
                            std::string& errorDetail, const Text& tlsFailure, MailFailure failure,
                            const std::string& negativeReply)
{
    return ComposeReport(entryName, TimeOutPhrase(mailState), FailureSentence(failure, mailState),
                         timedOut, errorDetail, tlsFailure, negativeReply);
}

// Identical to the POP3 overload. Only the step type differs, and it picks the IMAP wording and
// the IMAP line limit.
Text ComposeMailErrorReport(const std::string& entryName, ImapStep mailState, bool timedOut,
                            std::string& errorDetail, const Text& tlsFailure, MailFailure failure,
                            const std::string& negativeReply)
{
    return ComposeReport(entryName, TimeOutPhrase(mailState), FailureSentence(failure, mailState),
                         timedOut, errorDetail, tlsFailure, negativeReply);
}

} // namespace vorlane

// The POP3 dialogue against arbitrary server streams, whole and cut into reads at arbitrary
// points, with and without CAPA asked and a header cache. What must hold whatever a server sends:
// - the same stream gives the same commands, state, cause, records and log however it is cut;
// - with STLS on, neither USER nor PASS goes out before the connection is encrypted;
// - without CAPA asked, no command beyond those POP3 always had goes out;
// - one header record per TOP request or cached header, each message asked for at most once and
//   in the server's order, never more than the limit, no line buffered beyond it;
// - header requests wait one at a time unless PIPELINING was announced, and never more than the
//   window's bytes at once; with it, STAT and UIDL may go with the password, never before it;
// - signing in with an access token, neither USER nor PASS goes out, AUTH only with a mechanism
//   CAPA named and in a command of at most 255 octets, the token never in the log, and a refused
//   token only ends the sign-in step.
#include "Reads.h"
#include "Require.h"
#include "mail/HeaderCache.h"
#include "mail/pop3/Pop3Dialogue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vorlane::MailMessageList;
using vorlane::Pop3Dialogue;
using vorlane::fuzz::Require;

struct Transport : vorlane::Pop3Transport
{
    explicit Transport(bool stls) : stls(stls) {}

    // One write may hold several commands, each ended by CR LF.
    void Send(const std::string& text) override
    {
        Require(text.ends_with("\r\n"), "whole commands in every write");
        sent += text;
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            Command(text.substr(start, end - start));
    }
    void Command(const std::string& command)
    {
        if (stls && !encrypted &&
            (command.starts_with("USER") || command.starts_with("PASS") ||
             command.starts_with("AUTH")))
            loginInPlainText = true;
        if (command.starts_with("USER") || command.starts_with("PASS"))
            ++passwordCommands;
        if (command.starts_with("AUTH "))
            Require(command.size() + 2 <= Pop3Dialogue::kMaxAuthCommandLength,
                    "AUTH within 255 octets");
        // The login: a password, or the sign-in with a token.
        if (command.starts_with("PASS") || command.starts_with("AUTH"))
            passwordSent = true;
        if (command.starts_with("STAT") || command.starts_with("UIDL") ||
            command.starts_with("TOP "))
            Require(passwordSent, "nothing of the mailbox asked before the password");
        if (command.starts_with("TOP ")) {
            const long number = std::stol(command.substr(4));
            Require(number > lastTop, "each message asked for once, in the server's order");
            lastTop = number;
            ++topRequests;
        }
        if (command.starts_with("CAPA") || command.starts_with("UIDL"))
            ++extensionCommands;
    }
    void Close() override { ++closes; }
    void StartTls() override { handshakeRequested = true; }

    bool stls;
    std::string sent;
    long lastTop = 0;
    std::size_t topRequests = 0;
    int extensionCommands = 0;
    int passwordCommands = 0;
    int closes = 0;
    bool handshakeRequested = false;
    bool encrypted = false;
    bool loginInPlainText = false;
    bool passwordSent = false;
};

struct Outcome
{
    std::string sent;
    vorlane::Pop3Step state = vorlane::Pop3Step::NotStarted;
    bool failed = false;
    vorlane::MailFailure failure = vorlane::MailFailure::None;
    MailMessageList records;
    std::vector<std::string> log;
};

const vorlane::HeaderCache& SomeCache()
{
    static const vorlane::HeaderCache cache = [] {
        vorlane::HeaderCache known;
        for (const char* id : {"a", "b", "1", "uid-2", "0000000e5f3a21c0"})
            known.Add(id, {"cached from", "cached subject"});
        return known;
    }();
    return cache;
}

struct Options
{
    bool headers;
    bool stls;
    bool capabilities;
    bool cache;
    bool token;
    bool longToken; // too long for AUTH's command line
};

// The access token of a token sign-in; the password otherwise.
std::string Secret(const Options& options)
{
    return options.longToken ? "t0ken-" + std::string(300, 'x') : "t0ken-of-joe";
}

Outcome Play(const std::vector<std::string_view>& reads, const Options& options)
{
    Transport transport(options.stls);
    std::vector<std::string> log;
    MailMessageList messages;
    Pop3Dialogue dialogue(transport, [&](const std::string& line) { log.push_back(line); });
    vorlane::Pop3Extensions extensions{options.capabilities,
                                       options.cache ? &SomeCache() : nullptr};
    if (options.token)
        extensions.token = vorlane::TokenSignIn{};
    dialogue.Start("joe", options.token ? Secret(options) : "secret", options.headers, messages,
                   options.stls, extensions);
    dialogue.MailState = vorlane::Pop3Step::Connected;
    for (const auto read : reads) {
        dialogue.SplitReceivedLines(read);
        if (transport.handshakeRequested && !transport.encrypted) {
            transport.encrypted = true; // the handshake ends between two reads
            dialogue.TlsEstablished();
        }
        Require(dialogue.ReceiveBuffer.size() <= Pop3Dialogue::kMaxLineLength, "bounded buffer");
        Require(dialogue.Capabilities.Pipelining
                    ? dialogue.HeaderRequestBytesInFlight() <= Pop3Dialogue::kPipelineWindowBytes
                    : dialogue.HeaderRequestsInFlight() <= 1,
                "header requests within the window");
    }
    Require(!transport.loginInPlainText, "no login before TLS");
    Require(options.capabilities || options.token || transport.extensionCommands == 0,
            "only the commands POP3 always had, unless CAPA is asked");
    if (options.token) {
        Require(transport.passwordCommands == 0, "no USER or PASS with a token");
        for (const auto& line : log)
            Require(line.starts_with("POP3 IN : ") || (line.find("t0ken") == std::string::npos &&
                                                       line.find("dDBrZW4") == std::string::npos &&
                                                       line.find("QmVhcmVy") == std::string::npos),
                    "no token in the log");
        Require(dialogue.Failure != vorlane::MailFailure::TokenRefused ||
                    dialogue.MailState == vorlane::Pop3Step::AuthSent,
                "a refused token ends the sign-in step only");
        const auto at = transport.sent.find("AUTH ");
        if (at != std::string::npos) {
            const auto mechanism =
                transport.sent.substr(at + 5, transport.sent.find_first_of(" \r", at + 5) - at - 5);
            Require(dialogue.Capabilities.Sasl.count(mechanism) > 0,
                    "AUTH only with a mechanism CAPA named");
        }
    }
    const auto& ids = dialogue.HeaderRecordIds();
    Require(ids.size() == messages.size(), "an id, or none, for every record");
    std::size_t cached = 0;
    for (const auto& id : ids)
        if (options.cache && !id.empty() && SomeCache().Find(id) != nullptr)
            ++cached;
    Require(messages.size() == transport.topRequests + cached,
            "one header record per TOP or cached header");
    Require(messages.size() <= static_cast<std::size_t>(Pop3Dialogue::kMaxHeaderRecords),
            "bounded records");
    Require(!dialogue.UniqueIds || dialogue.UniqueIds->size() <=
                                       static_cast<std::size_t>(Pop3Dialogue::kMaxHeaderRecords),
            "bounded listing");
    Require(dialogue.CompleteHeaderRecords() <= messages.size(), "complete records exist");
    for (const auto& [number, record] : messages)
        Require(record.From.size() <= Pop3Dialogue::kMaxHeaderValueLength &&
                    record.Subject.size() <= Pop3Dialogue::kMaxHeaderValueLength,
                "bounded header values");
    return {transport.sent,   dialogue.MailState, dialogue.MailFailed,
            dialogue.Failure, messages,           log};
}

} // namespace

// The first byte chooses the headers, STLS, CAPA, the cache and a token sign-in (short or long),
// the second seeds the cuts, the rest is the server's stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const Options options{(data[0] & 1) != 0, (data[0] & 2) != 0,  (data[0] & 4) != 0,
                          (data[0] & 8) != 0, (data[0] & 16) != 0, (data[0] & 32) != 0};
    const std::uint32_t seed = data[1] | 1u;
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    const auto cut = vorlane::fuzz::CutIntoReads(stream, seed);
    const auto pieces = Play(cut, options);
    if (options.stls)
        return 0; // where the handshake ends depends on the cut; the login rule held above
    const auto whole = Play({stream}, options);
    Require(pieces.sent == whole.sent, "the same commands however the stream is cut");
    Require(pieces.state == whole.state && pieces.failed == whole.failed &&
                pieces.failure == whole.failure,
            "the same end however the stream is cut");
    Require(pieces.records == whole.records, "the same records however the stream is cut");
    Require(pieces.log == whole.log, "the same log however the stream is cut");
    return 0;
}

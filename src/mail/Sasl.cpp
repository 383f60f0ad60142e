/*
 * Builds the client side of SASL sign-ins and reads a server's token refusal. ChooseTokenMechanism
 * picks a token mechanism from what the server announced, and SaslInitialResponse lays out that
 * mechanism's first message and base64-encodes it. ReadSaslChallenge decodes a refusal challenge,
 * parses it with the small JsonMembers reader, and turns its status and scope into report words.
 */
#include "mail/Sasl.h"

#include "util/AsciiCase.h"
#include "util/Base64.h"
#include "util/PrintableText.h"

#include <cstdint>
#include <map>

namespace vorlane {

namespace {

// Ends each key=value field of the XOAUTH2 and OAUTHBEARER messages; both messages finish with two
// of these in a row.
constexpr char kSeparator = '\x01';
// An object or array nested at depth 17 fails the whole read instead of recursing further.
constexpr int kMaxJsonDepth = 16;

// The top-level members of a JSON object (RFC 8259) whose values are strings, numbers or
// literals, as text; nested values are checked and skipped. Nothing for text that is no object.
class JsonMembers
{
public:
    explicit JsonMembers(std::string_view text) : text_(text) {}

    // Members come back only if the whole text is one object with nothing but whitespace after it:
    // "{}" gives an empty map, "{} x" gives nothing.
    std::optional<std::map<std::string, std::string>> Read()
    {
        std::map<std::string, std::string> members;
        SkipSpace();
        if (!Object(0, &members))
            return std::nullopt;
        SkipSpace();
        if (at_ != text_.size())
            return std::nullopt;
        return members;
    }

private:
    // Nested objects pass null members, so only top-level names land in the map, and a repeated
    // name keeps its last value. A top-level object or array value is stored as an empty string
    // under its name.
    bool Object(int depth, std::map<std::string, std::string>* members)
    {
        if (depth > kMaxJsonDepth || !Take('{'))
            return false;
        SkipSpace();
        if (Take('}'))
            return true;
        for (;;) {
            std::string name;
            SkipSpace();
            if (!String(name))
                return false;
            SkipSpace();
            if (!Take(':'))
                return false;
            SkipSpace();
            std::string value;
            if (!Value(depth, value))
                return false;
            if (members != nullptr)
                (*members)[name] = value;
            SkipSpace();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    // Checks that an array is well formed and discards its elements; it is used only to step over
    // arrays.
    bool Array(int depth)
    {
        if (depth > kMaxJsonDepth || !Take('['))
            return false;
        SkipSpace();
        if (Take(']'))
            return true;
        for (;;) {
            SkipSpace();
            std::string ignored;
            if (!Value(depth, ignored))
                return false;
            SkipSpace();
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    // A value; strings, numbers and literals as their text, objects and arrays as nothing.
    bool Value(int depth, std::string& text)
    {
        if (at_ >= text_.size())
            return false;
        switch (text_[at_]) {
        case '{':
            return Object(depth + 1, nullptr);
        case '[':
            return Array(depth + 1);
        case '"':
            return String(text);
        default:
            break;
        }
        // Numbers and literals are read as the longest run of characters that can occur in them,
        // so "-12.5" and "true" come back as their text. Any other first character gives an empty
        // run and failure.
        const auto start = at_;
        while (at_ < text_.size() &&
               std::string_view("0123456789+-.eEtruefalsn").find(text_[at_]) !=
                   std::string_view::npos)
            ++at_;
        text = text_.substr(start, at_ - start);
        return !text.empty();
    }

    bool String(std::string& text)
    {
        if (!Take('"'))
            return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (at_ >= text_.size())
                return false;
            const char escaped = text_[at_++];
            const auto simple = std::string_view("\"\\/bfnrt").find(escaped);
            if (simple != std::string_view::npos) {
                // The two strings line up position by position: an escaped 'n' at index 5 maps to
                // the newline at index 5.
                text += std::string_view("\"\\/\b\f\n\r\t")[simple];
            } else if (escaped == 'u') {
                std::uint32_t unit = 0;
                if (!Hex4(unit))
                    return false;
                AppendUtf8(text, unit);
            } else {
                return false;
            }
        }
        return false;
    }

    bool Hex4(std::uint32_t& unit)
    {
        // At least four characters must remain. at_ never passes text_.size(), so the subtraction
        // cannot wrap.
        if (text_.size() - at_ < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(text_[at_++]);
            if (digit < 0)
                return false;
            // The caller starts unit at 0. For example "00e9" builds 0xE9, which AppendUtf8 writes
            // as the two bytes C3 A9.
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // Surrogates come out as the replacement character: no status needs them.
    static void AppendUtf8(std::string& text, std::uint32_t unit)
    {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            unit = 0xFFFD;
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (unit < 0x800) {
            text += static_cast<char>(0xC0 | (unit >> 6));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (unit >> 12));
            text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }

    void SkipSpace()
    {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
            ++at_;
    }

    bool Take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A SASL name in OAUTHBEARER's GS2 header: "," and "=" written as =2C and =3D (RFC 5801).
std::string SaslNameText(std::string_view user)
{
    std::string text;
    // For example "a,b=c" becomes "a=2Cb=3Dc"; every other byte passes unchanged.
    for (const char c : user) {
        if (c == ',')
            text += "=2C";
        else if (c == '=')
            text += "=3D";
        else
            text += c;
    }
    return text;
}

// What the HTTP statuses that servers send in place of an OAuth error code mean.
std::string_view StatusMeaning(std::string_view status)
{
    // Only these three statuses get a gloss. Any other gives an empty string, so the caller can
    // always append the result.
    if (status == "400")
        return " (a malformed request)";
    if (status == "401")
        return " (the token is invalid or has expired)";
    if (status == "403")
        return " (the token does not allow access to mail)";
    return "";
}

} // namespace

std::string_view SaslName(SaslMechanism mechanism)
{
    switch (mechanism) {
    case SaslMechanism::Plain:
        return "PLAIN";
    case SaslMechanism::XOAuth2:
        return "XOAUTH2";
    case SaslMechanism::OAuthBearer:
        return "OAUTHBEARER";
    }
    return "PLAIN";
}

std::optional<SaslMechanism> ChooseTokenMechanism(const TokenSignIn& signIn,
                                                  const std::set<std::string>& announced)
{
    const auto offers = [&](SaslMechanism mechanism) {
        return announced.count(std::string(SaslName(mechanism))) > 0;
    };
    // A mechanism that is set is used only if it is a token mechanism the server announced. PLAIN,
    // or a mechanism the server did not announce, gives nothing rather than falling back to the
    // other.
    if (signIn.mechanism) {
        if (*signIn.mechanism != SaslMechanism::Plain && offers(*signIn.mechanism))
            return signIn.mechanism;
        return std::nullopt;
    }
    // OAUTHBEARER is preferred: a server announcing both gets OAUTHBEARER. Names are matched
    // exactly, so announced names must already be in upper case.
    for (const auto mechanism : {SaslMechanism::OAuthBearer, SaslMechanism::XOAuth2})
        if (offers(mechanism))
            return mechanism;
    return std::nullopt;
}

std::string SaslInitialResponse(SaslMechanism mechanism, const std::string& user,
                                const std::string& secret, const TokenSignIn& signIn)
{
    std::string message;
    switch (mechanism) {
    case SaslMechanism::Plain:
        // An empty authorization identity comes first, then the user and the password, each
        // preceded by a NUL byte.
        message = std::string(1, '\0') + user + '\0' + secret;
        break;
    case SaslMechanism::XOAuth2:
        message = "user=" + user + kSeparator + "auth=Bearer " + secret + kSeparator + kSeparator;
        break;
    case SaslMechanism::OAuthBearer:
        // The GS2 header "n,a=<user>," names the user. Host and port fields follow only when
        // known, so port 993 adds "port=993" and a separator.
        message = "n,a=" + SaslNameText(user) + "," + kSeparator;
        if (!signIn.host.empty())
            message += "host=" + signIn.host + kSeparator;
        if (signIn.port > 0)
            message += "port=" + std::to_string(signIn.port) + kSeparator;
        message += "auth=Bearer " + secret + kSeparator + kSeparator;
        break;
    }
    return Base64Encode(message);
}

std::string_view SaslErrorAnswer(SaslMechanism mechanism)
{
    return mechanism == SaslMechanism::OAuthBearer ? "AQ==" : "";
}

SaslRefusal ReadSaslChallenge(std::string_view base64)
{
    SaslRefusal refusal;
    refusal.words = kTokenRefusedWords;
    // An empty challenge gives the bare refusal words, with no status or scope.
    if (base64.empty())
        return refusal;
    const auto json = Base64Decode(base64);
    if (!json) {
        refusal.words += " (its reason came in a challenge that is not base64)";
        return refusal;
    }
    const auto members = JsonMembers(*json).Read();
    if (!members) {
        refusal.words += " (its reason came in a challenge that is not JSON)";
        return refusal;
    }
    // A JSON object that lacks "status" or "scope" leaves that field empty.
    if (const auto status = members->find("status"); status != members->end())
        refusal.status = PrintableWords(status->second);
    if (const auto scope = members->find("scope"); scope != members->end())
        refusal.scope = PrintableWords(scope->second);
    // For example, status "401" gives "the server refused the access token: 401 (the token is
    // invalid or has expired)".
    if (!refusal.status.empty())
        refusal.words += ": " + refusal.status + std::string(StatusMeaning(refusal.status));
    if (!refusal.scope.empty())
        refusal.words += " (the server asks for the scope " + refusal.scope + ")";
    return refusal;
}

} // namespace vorlane

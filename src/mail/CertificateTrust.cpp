/*
 * Brings stored SHA-256 fingerprints into the form that is compared, formats them for display, and
 * builds the translated texts that describe a certificate or warn that it changed.
 */
#include "mail/CertificateTrust.h"

#include <cctype>

namespace vorlane {

std::optional<std::string> ParseCertificateSha256(std::string_view stored)
{
    std::string digits;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto c = static_cast<unsigned char>(stored[i]);
        // A colon only between two pairs of digits, as "openssl x509 -fingerprint" prints them.
        if (c == ':' && digits.size() % 2 == 0 && !digits.empty() && i + 1 < stored.size())
            continue;
        // Example: "AB:cd" gives "abcd". A colon that comes first, after an odd count of digits,
        // or last falls through to this test and rejects the whole text.
        if (!std::isxdigit(c))
            return std::nullopt;
        digits += static_cast<char>(std::tolower(c));
    }
    if (digits.size() != 64)
        return std::nullopt;
    return digits;
}

std::string FingerprintForDisplay(std::string_view sha256)
{
    std::string shown;
    for (std::size_t i = 0; i < sha256.size(); ++i) {
        // A colon goes before each even index, so "abcdef" is shown as "AB:CD:EF".
        if (i > 0 && i % 2 == 0)
            shown += ':';
        shown += static_cast<char>(std::toupper(static_cast<unsigned char>(sha256[i])));
    }
    return shown;
}

Text DescribeCertificate(const CertificateFacts& facts)
{
    // The five facts fill %1 to %5 in order, on lines ended by CR LF; %5 gets the fingerprint in
    // display form.
    return Tr("CertificateTrust", "Subject: %1\r\nIssuer: %2\r\nValid from %3 until %4\r\n"
                                  "SHA-256 fingerprint: %5")
        .Arg(facts.Subject)
        .Arg(facts.Issuer)
        .Arg(facts.ValidFrom)
        .Arg(facts.ValidUntil)
        .Arg(FingerprintForDisplay(facts.Sha256));
}

Text CertificateChangedSentence(std::string_view trustedSha256)
{
    return Tr("CertificateTrust", "The mail server presented another certificate than the one "
                                  "you trusted for this entry (SHA-256 %1). Trust the new one only "
                                  "if you know why it changed.")
        .Arg(FingerprintForDisplay(trustedSha256));
}

} // namespace vorlane

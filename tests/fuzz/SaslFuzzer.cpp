// What a server sends as its SASL challenge after a refused token, and base64 both ways. What
// must hold whatever it sends:
// - the words always open with the refusal, and what the server chose (status, scope) goes into
//   them printable and cut short;
// - base64 gives back the bytes it was given.
#include "Require.h"
#include "mail/Sasl.h"
#include "util/Base64.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using vorlane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Require(vorlane::Base64Decode(vorlane::Base64Encode(input)) == input, "base64 round trip");

    // The input as the challenge's text, and as the JSON the challenge carries.
    for (const auto& challenge : {std::string(input), vorlane::Base64Encode(input)}) {
        const auto refusal = vorlane::ReadSaslChallenge(challenge);
        Require(refusal.words.starts_with(vorlane::kTokenRefusedWords), "the refusal first");
        for (const auto* word : {&refusal.status, &refusal.scope}) {
            Require(word->size() <= 200, "a server's word cut short");
            for (const char c : *word)
                Require(c >= 0x20 && c < 0x7f, "a server's word printable");
        }
        Require(refusal.words.size() <= 600, "bounded words");
    }
    return 0;
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane {

// What NetworkManager has told of the network so far: its State (NMState), its Connectivity
// (NMConnectivityState) and the object path of its PrimaryConnection ("/" for none).
struct NetworkFacts
{
    std::optional<std::uint32_t> state;
    std::optional<std::uint32_t> connectivity;
    std::optional<std::string> primary;

    bool operator==(const NetworkFacts&) const = default;
};

enum class LinkState
{
    Unknown, // no NetworkManager, or it has not said: the program works as if the link were up
    Down,
    Up,
};

// Down while NetworkManager is asleep, disconnected, disconnecting or still connecting, or
// finds no connectivity at all; up once it is connected (a network of this site is enough for
// a mail server there).
LinkState LinkOf(const NetworkFacts& facts);

// Whether the change means that connections open now may be dead and mail should be looked for
// at once: the link came back, the connectivity rose to full, or the primary connection changed
// to another one (from Wi-Fi to a cable, to another access point).
bool NetworkCameBack(const NetworkFacts& before, const NetworkFacts& after);

} // namespace vorlane

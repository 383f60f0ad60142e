/*
 * Turns NetworkManager's reported facts into a link state, and decides whether a change between
 * two sets of facts should make mail be looked for at once.
 */
#include "net/NetworkState.h"

namespace vorlane {

namespace {

// NMState
constexpr std::uint32_t kStateUnknown = 0;
constexpr std::uint32_t kStateConnectedLocal = 50;
// NMConnectivityState
constexpr std::uint32_t kConnectivityNone = 1;
constexpr std::uint32_t kConnectivityFull = 4;

// True only for a known connectivity from None up to just below Full.
bool Partial(const std::optional<std::uint32_t>& connectivity)
{
    return connectivity && *connectivity >= kConnectivityNone && *connectivity < kConnectivityFull;
}

} // namespace

LinkState LinkOf(const NetworkFacts& facts)
{
    // A known state below ConnectedLocal is down at once. An unknown or unreported state falls
    // through to the connectivity check.
    if (facts.state && *facts.state != kStateUnknown && *facts.state < kStateConnectedLocal)
        return LinkState::Down;
    if (facts.connectivity && *facts.connectivity == kConnectivityNone)
        return LinkState::Down;
    if (facts.state && *facts.state != kStateUnknown)
        return LinkState::Up;
    return LinkState::Unknown;
}

bool NetworkCameBack(const NetworkFacts& before, const NetworkFacts& after)
{
    if (LinkOf(after) != LinkState::Up)
        return false;
    if (LinkOf(before) == LinkState::Down)
        return true;
    if (Partial(before.connectivity) && after.connectivity == kConnectivityFull)
        return true;
    // Both primaries must be known, and an after path of "/" means no primary connection, so
    // losing it is not counted as a switch.
    return before.primary && after.primary && *after.primary != "/" &&
           *before.primary != *after.primary;
}

} // namespace vorlane

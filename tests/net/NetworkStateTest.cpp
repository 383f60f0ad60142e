/*
 * Checks two pure functions over NetworkFacts, which hold an optional state, an optional
 * connectivity and a primary connection path. LinkOf maps the facts to Unknown, Down or Up, and
 * NetworkCameBack compares the facts from before a change with those after it. Each test walks a
 * table of cases and names the failing case in its message.
 */
#include "net/NetworkState.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(NetworkState, TheLinkIsDownUntilNetworkManagerIsConnected)
{
    const struct
    {
        NetworkFacts facts;
        LinkState link;
    } cases[] = {
        {{}, LinkState::Unknown},                     // no NetworkManager
        {{0u, std::nullopt, {}}, LinkState::Unknown}, // it does not know either
        {{10u, std::nullopt, {}}, LinkState::Down},   // asleep
        {{20u, std::nullopt, {}}, LinkState::Down},   // disconnected
        {{40u, std::nullopt, {}}, LinkState::Down},   // connecting
        {{50u, std::nullopt, {}}, LinkState::Up},     // this site's network is enough
        {{70u, 4u, {}}, LinkState::Up},
        {{70u, 1u, {}}, LinkState::Down}, // no connectivity at all
        {{70u, 2u, {}}, LinkState::Up},   // behind a portal: a server there may answer
        {{std::nullopt, 1u, {}}, LinkState::Down},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkOf(c.facts), c.link)
            << c.facts.state.value_or(999) << "/" << c.facts.connectivity.value_or(999);
}

TEST(NetworkState, MailIsLookedForWhenTheLinkCameBackOrChangedUnderTheConnections)
{
    // Full connectivity on a primary connection; each case below changes one of these facts.
    const NetworkFacts up{70u, 4u, "/active/1"};
    const struct
    {
        const char* name;
        NetworkFacts before;
        NetworkFacts after;
        bool cameBack;
    } cases[] = {
        {"down, then up", {20u, 1u, "/"}, up, true},
        {"up, then down", up, {20u, 1u, "/"}, false},
        {"nothing changed", up, up, false},
        {"connectivity rose to full", {70u, 3u, "/active/1"}, up, true},
        {"connectivity fell", up, {70u, 3u, "/active/1"}, false},
        {"another primary connection", up, {70u, 4u, "/active/2"}, true},
        {"the primary connection went", up, {70u, 4u, "/"}, false},
        {"NetworkManager came", {}, up, false},
        {"still connecting", {20u, 1u, "/"}, {40u, 1u, "/"}, false},
    };
    // A change counts only when it can make mail reachable again: a rise to this full state or a
    // switch of primary connection. A loss does not count, and neither do the first facts after
    // having none.
    for (const auto& c : cases)
        EXPECT_EQ(NetworkCameBack(c.before, c.after), c.cameBack) << c.name;
}

} // namespace
} // namespace vorlane

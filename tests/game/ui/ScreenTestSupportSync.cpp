/*
 * Forces the engine's network state to local-area reachable, or lifts that override when pinned is
 * false.
 */
#include <optional>

#include "engine/Network.h"

namespace game::testing {

void PinSyncNetwork(bool pinned) {
    engine::Network::SetReachabilityOverride(
        pinned ? std::optional(engine::NetworkReachability::ReachableViaLocalAreaNetwork) : std::nullopt);
}

}  // namespace game::testing

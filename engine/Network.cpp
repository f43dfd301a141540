/*
 * Answers from the override when one is set, and otherwise by scanning the machine's network
 * interfaces at each call. The scan tells only a local network from none, so the carrier answer
 * can come only from the override.
 */
#include "engine/Network.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

namespace {

std::optional<NetworkReachability>& Override() {
    static std::optional<NetworkReachability> value;
    return value;
}

bool HasUsableInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // A failed query counts as no network.
        return false;
    }
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0U;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0U;
        // An interface can be listed without an address, so the pointer is tested too.
        found = up && !loopback && entry->ifa_addr != nullptr;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

NetworkReachability Network::internetReachability() {
    if (Override()) {
        return *Override();
    }
    return HasUsableInterface() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) { Override() = reachability; }

}  // namespace engine

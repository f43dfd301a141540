/*
 * Decides reachability from the interface list, unless a probe has been installed to answer
 * instead. The classification takes the list as an argument, so it also works on a list built by
 * hand. Nothing is cached: each question runs the probe or scans again.
 */
#include "engine/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <utility>

namespace engine {

namespace {

Reachability::Probe& InstalledProbe() {
    // Empty until SetProbe fills it; setting an empty probe brings the machine's own view back.
    static Reachability::Probe probe;
    return probe;
}

bool HoldsRoutableAddress(const sockaddr* address) {
    if (address == nullptr) {
        return false;
    }
    if (address->sa_family == AF_INET) {
        return true;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        // An interface can give itself a link-local IPv6 address with no network behind it, so
        // such an address proves nothing.
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;  // link-layer entries name the hardware, not a network
}

NetworkReachability MachineView() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return NetworkReachability::NotReachable;
    }
    // The list is only borrowed by FromInterfaces and must be freed here, after the answer is
    // taken.
    const NetworkReachability reachability = Reachability::FromInterfaces(interfaces);
    freeifaddrs(interfaces);
    return reachability;
}

}  // namespace

NetworkReachability Reachability::internetReachability() {
    const Probe& probe = InstalledProbe();
    return probe ? probe() : MachineView();
}

void Reachability::SetProbe(Probe probe) { InstalledProbe() = std::move(probe); }

NetworkReachability Reachability::FromInterfaces(const ifaddrs* interfaces) {
    // One qualifying entry is enough; a null list gives NotReachable.
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0U;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0U;
        if (up && !loopback && HoldsRoutableAddress(entry->ifa_addr)) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

}  // namespace engine

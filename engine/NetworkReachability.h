// The device's own view of whether it can reach a network: none, carrier data or a local
// network. No request is made. On the desktop it reads the machine's interfaces; the
// Android build installs a probe that asks the platform through the Java bridge, and
// tests install one that answers what they need.
#pragma once

#include <functional>

struct ifaddrs;

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
public:
    using Probe = std::function<NetworkReachability()>;

    Reachability() = delete;

    static NetworkReachability internetReachability();
    // An empty probe restores the machine's own view.
    static void SetProbe(Probe probe);

    // Local network when some interface is up, is not the loopback and holds an IPv4
    // address or an IPv6 one beyond link-local (which every bare interface has).
    static NetworkReachability FromInterfaces(const ifaddrs* interfaces);
};

}  // namespace engine

// Whether the device can reach the internet, and how. On the desktop an interface that is
// up, is not the loopback and has an address counts as a local network. Tests pin the
// answer with SetReachabilityOverride.
#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Network {
public:
    Network() = delete;
    static NetworkReachability internetReachability();
    // nullopt gives the device's own answer back.
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
};

}  // namespace engine

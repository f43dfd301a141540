/*
 * Decides from lists of network interfaces whether the machine has a network, and checks the
 * answers case by case. FakeInterfaces turns each table row into the linked list that getifaddrs
 * would give, and Reachability::FromInterfaces judges it, so these cases do not depend on the real
 * network. The last test covers the probe, a replacement answer that stays in force for the whole
 * process until it is removed.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <vector>

#include "engine/NetworkReachability.h"

namespace {

using engine::NetworkReachability;
using engine::Reachability;

// The address is read only for the two IP families, where it must be valid text; otherwise it may
// be null.
struct Interface {
    const char* name;
    unsigned flags;
    int family;  // AF_INET, AF_INET6 or AF_PACKET (a link-layer entry); 0 for no address
    const char* address;
};

struct InterfaceCase {
    const char* what;
    std::vector<Interface> interfaces;
    NetworkReachability expected;
};

// A getifaddrs list built from the table, kept alive with its addresses.
class FakeInterfaces {
public:
    // All four vectors get their full size at once and never grow. The entries point at each other
    // and into the address vectors, so a later reallocation would leave those pointers dangling.
    // The elements start zeroed, so family 0 keeps a null address, as getifaddrs reports an
    // interface without one.
    explicit FakeInterfaces(const std::vector<Interface>& interfaces)
        : entries_(interfaces.size()), v4_(interfaces.size()), v6_(interfaces.size()), other_(interfaces.size()) {
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            const Interface& in = interfaces[i];
            ifaddrs& entry = entries_[i];
            // The system's struct wants a writable pointer, but the name is only read; it is not
            // copied and must outlive the list.
            entry.ifa_name = const_cast<char*>(in.name);
            entry.ifa_flags = in.flags;
            entry.ifa_next = i + 1 < interfaces.size() ? &entries_[i + 1] : nullptr;
            if (in.family == AF_INET) {
                v4_[i].sin_family = AF_INET;
                inet_pton(AF_INET, in.address, &v4_[i].sin_addr);
                entry.ifa_addr = reinterpret_cast<sockaddr*>(&v4_[i]);
            } else if (in.family == AF_INET6) {
                v6_[i].sin6_family = AF_INET6;
                inet_pton(AF_INET6, in.address, &v6_[i].sin6_addr);
                entry.ifa_addr = reinterpret_cast<sockaddr*>(&v6_[i]);
            } else if (in.family != 0) {
                // A link-layer entry has an address that is not an IP one, so only its family is
                // filled in.
                other_[i].sa_family = static_cast<sa_family_t>(in.family);
                entry.ifa_addr = &other_[i];
            }
        }
    }
    // No interfaces means a null list, since an empty vector has no first entry to point at.
    const ifaddrs* list() const { return entries_.empty() ? nullptr : entries_.data(); }

private:
    // Slot i of each vector belongs to interface i; only the address vector that fits its family
    // is used.
    std::vector<ifaddrs> entries_;
    std::vector<sockaddr_in> v4_;
    std::vector<sockaddr_in6> v6_;
    std::vector<sockaddr> other_;
};

constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
constexpr unsigned kLoopback = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;

class InterfaceReachability : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(InterfaceReachability, CountsOnlyAnUpInterfaceBeyondTheLoopbackWithANetworkAddress) {
    const FakeInterfaces interfaces(GetParam().interfaces);
    EXPECT_EQ(Reachability::FromInterfaces(interfaces.list()), GetParam().expected);
}

// The wifi case keeps the loopback in the list, so one good interface is enough. An fe80 address
// reaches only its own link and does not count, while a global IPv6 address does.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceReachability,
    ::testing::Values(
        InterfaceCase{"none", {}, NetworkReachability::NotReachable},
        InterfaceCase{"loopback only",
                      {{"lo", kLoopback, AF_INET, "127.0.0.1"}, {"lo", kLoopback, AF_INET6, "::1"}},
                      NetworkReachability::NotReachable},
        InterfaceCase{"wifi with an address",
                      {{"lo", kLoopback, AF_INET, "127.0.0.1"}, {"wlan0", kUp, AF_INET, "192.168.1.20"}},
                      NetworkReachability::ReachableViaLocalAreaNetwork},
        InterfaceCase{"interface down", {{"eth0", 0, AF_INET, "10.0.0.2"}}, NetworkReachability::NotReachable},
        InterfaceCase{"up without an address", {{"eth0", kUp, 0, nullptr}}, NetworkReachability::NotReachable},
        InterfaceCase{
            "only the link layer entry", {{"eth0", kUp, AF_PACKET, nullptr}}, NetworkReachability::NotReachable},
        InterfaceCase{"only IPv6 link-local", {{"eth0", kUp, AF_INET6, "fe80::1"}}, NetworkReachability::NotReachable},
        InterfaceCase{"global IPv6",
                      {{"eth0", kUp, AF_INET6, "2001:db8::5"}},
                      NetworkReachability::ReachableViaLocalAreaNetwork}),
    [](const auto& info) {
        // Test names may not contain spaces, so "loopback only" becomes loopback_only. The cast is
        // needed because isalnum is undefined for negative values.
        std::string name = info.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(Reachability, AnInstalledProbeAnswersUntilItIsRemoved) {
    // The carrier answer is one the machine's own view is not expected to give, so seeing it shows
    // that the probe was asked.
    Reachability::SetProbe([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
    EXPECT_EQ(Reachability::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // An empty function removes the probe; left in place, it would answer for later tests too.
    Reachability::SetProbe({});
    // Back on the machine's own view, which needs no probe to answer.
    const NetworkReachability own = Reachability::internetReachability();
    // Either answer is right, depending on where the test runs.
    EXPECT_TRUE(own == NetworkReachability::NotReachable || own == NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace

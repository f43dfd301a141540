// What the screen tests share: a configuration record written as the backend would send
// it, and pinning the network and the installed version for a test's length.
#pragma once

#include <string>

namespace game::testing {

struct RecordValues {
    bool isForceUpdate = false;
    bool isOfflinePlay = true;
    int buildNumber = 5;
    bool isAdFreeUser = false;
    int interstitialAdFrequency = 3;
    std::string shareMessage = "Beat my score!";
};

inline std::string RecordText(const RecordValues& v) {
    const auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
    return "{\"userData\":{\"bestScore\":0,\"isAdFreeUser\":" + flag(v.isAdFreeUser) + ",\"shareMessage\":\"" +
           v.shareMessage +
           "\"},\"adsSettings\":{\"interstitialAdFrequency\":" + std::to_string(v.interstitialAdFrequency) +
           "},\"appUpdateData\":{\"iosBuildNumber\":" + std::to_string(v.buildNumber) +
           ",\"androidBuildNumber\":" + std::to_string(v.buildNumber) +
           ",\"title\":\"New version\",\"message\":\"Get the update.\",\"isForceUpdate\":" + flag(v.isForceUpdate) +
           ",\"isOfflinePlay\":" + flag(v.isOfflinePlay) + "}}";
}

// The device's network and installed version as a test needs them; both return to the
// machine's own when the test ends. Online, the record a test stores is the record in
// force; offline, offline play comes from the built-in record.
class PinnedDevice {
public:
    PinnedDevice(bool online, int versionCode) { Set(online, versionCode); }
    ~PinnedDevice();
    PinnedDevice(const PinnedDevice&) = delete;
    PinnedDevice& operator=(const PinnedDevice&) = delete;

    static void Set(bool online, int versionCode);
};

}  // namespace game::testing

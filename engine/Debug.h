// The debug log. Log and LogWarning print only in development builds (silent when
// BP_RELEASE is defined); LogError always reaches stderr, for faults the player's support
// needs to see. Never pass a secret to any of them.
#pragma once

#include <string_view>

namespace engine {

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static bool Enabled();
};

}  // namespace engine

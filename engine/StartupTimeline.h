// When each phase of the start ended (SDL started, window, renderer, audio, scene built, a
// sheet decoded, first frame drawn), for the benchmark that measures the first present and
// for whoever wants to know where the start-up time goes. Marks are cheap, thread-safe and
// bounded: after kMaxMarks nothing more is kept until Reset.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine {

class StartupTimeline {
public:
    using Clock = std::chrono::steady_clock;
    struct Mark_ {
        std::string phase;
        Clock::time_point at;
    };
    static constexpr std::size_t kMaxMarks = 64;

    static void Mark(std::string phase);
    static std::vector<Mark_> Marks();
    static void Reset();
};

}  // namespace engine

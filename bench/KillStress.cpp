// Kills the game at random moments while it plays and saves, restarts it each time and
// checks what came back (see app/KillStress.h). Outside the test suite's time:
//   build/bench/KillStress [KILLS] [SEED]     prints e.g. "1000 kills: 0 lost, 0 mixed, 0 damaged"
// and exits with 1 when any restart broke the promise.
#include "app/KillStress.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bp-kill-stress";
    app::KillStress stress(dir, seed);
    const app::KillStress::Result result = stress.Run(kills, 5, 400, &std::cerr);
    std::cout << result.Summary() << std::endl;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result.lost + result.mixed + result.damaged == 0 ? 0 : 1;
}

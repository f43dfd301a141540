// Peak resident memory, as the system counts it, of this process and of whole games run in
// processes of their own: the benchmark's game in a fresh copy of the benchmark program, and
// the game itself from its start to its game-over screen.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDataFolder.h"

namespace bench {

inline double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The peak memory of this program run again with `flag` and `where` as its one argument, in
// a fresh process of its own: the number it prints (0 when it cannot run).
inline double PeakOfAGame(const char* flag, const char* where) {
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe " + flag + where;
    FILE* child = popen(command.c_str(), "r");
    double peak = 0.0;
    if (child != nullptr) {
        if (std::fscanf(child, "%lf", &peak) != 1) {
            peak = 0.0;
        }
        pclose(child);
    }
    return peak;
}

// The game itself, from its start to its game-over screen: the splash, play by its script's
// autoplay until no piece fits, and a few seconds on the game-over card, offline, on the
// video driver this run uses. Its peak resident memory as the system counted it (0 when it
// cannot run). Sounds, screens and the start-up flow count here, which a benchmark's own
// games do not play.
inline double PeakOfTheWholeGame(const char* gameBinary) {
    const testsupport::TempDataFolder data("render-bench-game", testsupport::TempDataFolder::Stores::Closed);
    const std::filesystem::path script = data / "to-game-over.txt";
    std::ofstream(script) << "wait 3s\nautoplay 1000\nwait 3s\nquit\n";
    const std::string dataDir = (data / "game").string();
    const std::string scriptPath = script.string();
    std::vector<std::string> arguments{gameBinary,
                                       "--data-dir",
                                       dataDir,
                                       "--seed",
                                       "5",
                                       "--script",
                                       scriptPath,
                                       "--setting",
                                       "backendBaseUrl=http://127.0.0.1:9/",
                                       "--setting",
                                       "connectivityProbeUrl=http://127.0.0.1:9/"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return 0.0;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 0.0;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench

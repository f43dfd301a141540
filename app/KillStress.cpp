#include "app/KillStress.h"

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>

#include "app/App.h"

namespace app {

namespace {

constexpr int kRestartFrameLimit = 600;
// How long a played game may take to finish its first save before it is killed anyway.
constexpr int kFirstSaveTimeoutMs = 30'000;
constexpr const char* kWrittenLine = "saved game written: ";
// Nothing listens on the discard port of loopback.
constexpr const char* kNoBackend = "http://127.0.0.1:9/";

// The digest after a log line's prefix, if the line has it.
std::optional<std::uint64_t> DigestAfter(const std::string& line, const std::string& prefix) {
    const std::size_t at = line.find(prefix);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    try {
        return std::stoull(line.substr(at + prefix.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Reads the child's log until its first finished save (or its end, or the time-out), so
// that the kill lands in play, however slow this machine is to start the game.
std::string ReadUntilFirstSave(int fd) {
    std::string text;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstSaveTimeoutMs);
    while (text.find(kWrittenLine) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

std::string KillStress::Result::Summary() const {
    return std::to_string(kills) + " kills: " + std::to_string(lost) + " lost, " + std::to_string(mixed) + " mixed, " +
           std::to_string(damaged) + " damaged";
}

KillStress::KillStress(std::filesystem::path dataDir, std::uint32_t seed) : dataDir_(std::move(dataDir)), seed_(seed) {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
    std::filesystem::create_directories(dataDir_);
    WriteScripts();
}

// Drags over the whole board in a scattered order, a restart now and then, for ever; the
// check run only starts, waits out the start-up screens until play has begun (and so the
// saved game is restored), and quits.
void KillStress::WriteScripts() {
    playScript_ = dataDir_.parent_path() / (dataDir_.filename().string() + "-play.txt");
    checkScript_ = dataDir_.parent_path() / (dataDir_.filename().string() + "-check.txt");
    std::ofstream play(playScript_);
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k < 3 * 64; ++k) {
            const int cell = (k * 5 + round * 7) % 64;
            play << "drag " << k % 3 << " " << cell % 8 << " " << cell / 8 << "\n";
        }
        play << "restart\n";
    }
    play << "quit\n";
    std::ofstream check(checkScript_);
    check << "wait 3s\nquit\n";
}

std::vector<KillStress::Event> KillStress::RunChild(const std::filesystem::path& script, int killAfterMs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::ostringstream out;
        std::ostringstream err;
        // Offline: no backend's reply (a configuration record, an update) changes what is
        // played, and no server on this machine collects the stress's games.
        std::vector<std::string> arguments{"--headless",
                                           "--data-dir",
                                           dataDir_.string(),
                                           "--seed",
                                           std::to_string(seed_),
                                           "--script",
                                           script.string(),
                                           "--setting",
                                           std::string("backendBaseUrl=") + kNoBackend,
                                           "--setting",
                                           std::string("connectivityProbeUrl=") + kNoBackend};
        if (killAfterMs < 0) {
            arguments.insert(arguments.end(), {"--frames", std::to_string(kRestartFrameLimit)});
        }
        const int code = App::Main(arguments, out, err);
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    std::string log;
    if (killAfterMs >= 0) {
        log = ReadUntilFirstSave(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(pid, SIGKILL);
    }
    log += ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    std::vector<Event> events;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (auto d = DigestAfter(line, "saved game writing: ")) {
            events.push_back({Event::Kind::Writing, *d});
        } else if (auto d2 = DigestAfter(line, kWrittenLine)) {
            events.push_back({Event::Kind::Written, *d2});
        } else if (auto d3 = DigestAfter(line, "saved game restored: ")) {
            events.push_back({Event::Kind::Restored, *d3});
        } else if (line.find("saved game erased") != std::string::npos) {
            events.push_back({Event::Kind::Erased, 0});
        } else if (line.find(" is damaged (") != std::string::npos ||
                   line.find("the saved game cannot be") != std::string::npos) {
            events.push_back({Event::Kind::Damaged, 0});
        }
    }
    if (killAfterMs < 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        events.push_back({Event::Kind::Damaged, 0});
    }
    return events;
}

// Whether the restart shows what came back: a restore, a damaged store, or a fresh game's
// own saves. A restart with no saved game to restore shows none of them either.
bool KillStress::Decided(const std::vector<Event>& restart) {
    return std::any_of(restart.begin(), restart.end(), [](const Event& event) {
        return event.kind == Event::Kind::Restored || event.kind == Event::Kind::Damaged ||
               event.kind == Event::Kind::Writing || event.kind == Event::Kind::Written;
    });
}

// What may come back: the state after the last finished write or erase, or any write
// begun after it.
void KillStress::Judge(const std::vector<Event>& restart, Result& result) const {
    // g++ 12 warns falsely about std::optional here, so a flag and a value.
    bool saved = false;  // false: no saved game
    std::uint64_t finished = 0;
    std::vector<std::uint64_t> inFlight;
    std::vector<std::uint64_t> everBegun;
    for (const Event& event : history_) {
        if (event.kind == Event::Kind::Writing) {
            inFlight.push_back(event.digest);
            everBegun.push_back(event.digest);
        } else if (event.kind == Event::Kind::Written || event.kind == Event::Kind::Restored) {
            saved = true;
            finished = event.digest;
            inFlight.clear();
        } else if (event.kind == Event::Kind::Erased) {
            saved = false;
            inFlight.clear();
        }
    }
    bool cameBack = false;
    std::uint64_t restored = 0;
    for (const Event& event : restart) {
        if (event.kind == Event::Kind::Damaged) {
            ++result.damaged;
            return;
        }
        if (event.kind == Event::Kind::Restored) {
            cameBack = true;
            restored = event.digest;
            break;
        }
        if (event.kind == Event::Kind::Writing || event.kind == Event::Kind::Written) {
            break;  // a fresh game was started: nothing was restored
        }
    }
    const auto contains = [](const std::vector<std::uint64_t>& list, std::uint64_t d) {
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    if ((cameBack == saved && (!saved || restored == finished)) || (cameBack && contains(inFlight, restored))) {
        return;
    }
    if (cameBack && !contains(everBegun, restored)) {
        ++result.mixed;
        return;
    }
    ++result.lost;
}

KillStress::Result KillStress::Run(int kills, int minMs, int maxMs, std::ostream* progress) {
    std::mt19937 random(seed_);
    std::uniform_int_distribution<int> moment(minMs, std::max(minMs, maxMs - 1));
    Result result;
    for (int i = 0; i < kills; ++i) {
        const std::vector<Event> played = RunChild(playScript_, moment(random));
        result.savesWritten += static_cast<int>(
            std::count_if(played.begin(), played.end(), [](const Event& e) { return e.kind == Event::Kind::Written; }));
        history_.insert(history_.end(), played.begin(), played.end());
        std::vector<Event> restart = RunChild(checkScript_, -1);
        if (!Decided(restart)) {
            // A start slowed by a busy machine may quit before play began, having restored
            // nothing yet: a save that is really gone stays gone, so a second look tells the
            // two apart.
            restart = RunChild(checkScript_, -1);
        }
        Judge(restart, result);
        history_.insert(history_.end(), restart.begin(), restart.end());
        ++result.kills;
        if (progress != nullptr && (i + 1) % 100 == 0) {
            *progress << result.Summary() << std::endl;
        }
    }
    return result;
}

}  // namespace app

// Kill safety, proven: plays scripted games headless in a child process, kills it with
// SIGKILL at a random moment, starts the game again on the same data folder and checks
// what came back. The game logs (development builds) a digest of each saved game before it
// writes it, once it is written, and when it is erased or restored, so every restart can be
// judged: it must bring back the last save that had finished before the kill, or one that
// was being written at that moment; anything older or nothing is "lost", a text no save
// ever had is "mixed", and a store that will not open cleanly is "damaged".
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

class KillStress {
public:
    struct Result {
        int kills = 0;
        int lost = 0;
        int mixed = 0;
        int damaged = 0;
        int savesWritten = 0;         // saves the killed games had finished: the runs did play
        std::string Summary() const;  // "1000 kills: 0 lost, 0 mixed, 0 damaged"
    };

    // dataDir is emptied first; the seed fixes the games and the kill moments.
    KillStress(std::filesystem::path dataDir, std::uint32_t seed);

    // A kill lands somewhere in [minMs, maxMs) of real time after the run's first finished
    // save, so that it falls in play however long the start-up screens take.
    Result Run(int kills, int minMs, int maxMs, std::ostream* progress);

private:
    struct Event {
        enum class Kind { Writing, Written, Erased, Restored, NoSave, Damaged } kind;
        std::uint64_t digest = 0;
    };

    std::vector<Event> RunChild(const std::filesystem::path& script, int killAfterMs);
    void WriteScripts();
    static bool Decided(const std::vector<Event>& restart);
    // Judges one restart against what was logged before it.
    void Judge(const std::vector<Event>& restart, Result& result) const;

    std::filesystem::path dataDir_;
    std::uint32_t seed_;
    std::filesystem::path playScript_;
    std::filesystem::path checkScript_;
    std::vector<Event> history_;
};

}  // namespace app

// Folds a store's write log into its file on a thread of its own, through a connection of
// its own, so the disk sync that comes with it never lands inside a frame. One fold at a
// time: asked again while one runs, it lets the request go (the next comes soon enough).
#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

namespace engine {

class BackgroundLogFold {
public:
    BackgroundLogFold() = default;
    ~BackgroundLogFold() { Wait(); }
    BackgroundLogFold(const BackgroundLogFold&) = delete;
    BackgroundLogFold& operator=(const BackgroundLogFold&) = delete;

    void Start(const std::filesystem::path& file);
    // Until the running fold (if any) has ended; before the store closes or moves.
    void Wait();

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace engine

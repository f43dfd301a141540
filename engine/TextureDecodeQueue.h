// Decodes textures ahead of their first draw on a small, fixed number of background threads,
// so that a picture the player is about to see is ready without holding up a frame, and no
// burst of requests can start more decoders (and more decoded sheets in memory) at once.
// The threads start with the first request and are joined when the program ends.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Texture;

class TextureDecodeQueue {
public:
    static constexpr std::size_t kThreads = 2;

    // A texture gone by the time a thread gets to it is skipped.
    static void Add(std::weak_ptr<const Texture> texture);
    // Blocks until every request so far has been dealt with (tests, and the end of a run).
    static void WaitIdle();

    TextureDecodeQueue(const TextureDecodeQueue&) = delete;
    TextureDecodeQueue& operator=(const TextureDecodeQueue&) = delete;

private:
    TextureDecodeQueue() = default;
    ~TextureDecodeQueue();
    static TextureDecodeQueue& Instance();
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::weak_ptr<const Texture>> queue_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine

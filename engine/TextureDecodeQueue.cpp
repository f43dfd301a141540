/*
 * Decodes textures on background threads fed from one deque under one mutex. Add queues a weak
 * reference and may start a thread; Work takes requests oldest first and decodes with the mutex
 * released; WaitIdle sleeps until nothing is queued or being decoded.
 */
#include "engine/TextureDecodeQueue.h"

#include <SDL.h>

#include "engine/Texture.h"

namespace engine {

TextureDecodeQueue& TextureDecodeQueue::Instance() {
    static TextureDecodeQueue queue;
    return queue;
}

TextureDecodeQueue::~TextureDecodeQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void TextureDecodeQueue::Add(std::weak_ptr<const Texture> texture) {
    TextureDecodeQueue& queue = Instance();
    {
        const std::lock_guard lock(queue.mutex_);
        queue.queue_.push_back(std::move(texture));
        // Busy threads are counted too: one busy thread and one new request give 1 < 1 + 1 and
        // start a second, while one idle thread gives 1 < 1 + 0 and is reused.
        if (queue.threads_.size() < kThreads && queue.threads_.size() < queue.queue_.size() + queue.busy_) {
            queue.threads_.emplace_back([&queue] { queue.Work(); });
        }
    }
    queue.wake_.notify_one();
}

void TextureDecodeQueue::WaitIdle() {
    TextureDecodeQueue& queue = Instance();
    std::unique_lock lock(queue.mutex_);
    queue.idle_.wait(lock, [&queue] { return queue.queue_.empty() && queue.busy_ == 0; });
}

void TextureDecodeQueue::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            break;
        }
        std::weak_ptr<const Texture> next = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock that took the request out, so WaitIdle cannot find the queue
        // idle before the decode has run.
        ++busy_;
        lock.unlock();
        if (const std::shared_ptr<const Texture> texture = next.lock()) {
            texture->DecodeIfWantedAhead();
        }
        lock.lock();
        --busy_;
        if (queue_.empty() && busy_ == 0) {
            idle_.notify_all();
        }
    }
    lock.unlock();
    // SDL keeps its error text per thread; this thread is not SDL's own, so it lets go of it.
    SDL_TLSCleanup();
}

}  // namespace engine

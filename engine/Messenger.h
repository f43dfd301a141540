// Messages from the platform to a scene object, by the object's name and a method name, with
// an optional text: this is how Java plugins answer (the install referrer arrives this way).
// Send may be called from any thread; the scene delivers what has arrived on the main thread
// while it reads the input events of the next frame. A message nobody listens for is dropped
// with a warning, and so is one whose text is too long or that finds the queue full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Messenger {
public:
    Messenger() = delete;

    using Handler = std::function<void(const std::optional<std::string>& data)>;
    static constexpr std::size_t kMaxDataBytes = 64 * 1024;
    static constexpr std::size_t kMaxPending = 256;

    // Keeps a handler registered for its own life (main thread only).
    class Listener {
    public:
        Listener() = default;
        ~Listener();
        Listener(Listener&& other) noexcept;
        Listener& operator=(Listener&& other) noexcept;
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

    private:
        friend class Messenger;
        explicit Listener(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    [[nodiscard]] static Listener Listen(std::string objectName, std::string methodName, Handler handler);
    static void Send(std::string objectName, std::string methodName, std::optional<std::string> data);
    // Main thread: hands every message that has arrived to its listeners, in arrival order.
    static void Deliver();
};

}  // namespace engine

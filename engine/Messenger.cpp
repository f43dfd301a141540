/*
 * Queues messages from other threads and hands them to registered handlers on the main thread.
 * Send only appends to the pending queue under its mutex; Deliver takes the whole queue and
 * matches each message against the listeners by both names. The listener list has no lock, so
 * listening, delivering and destroying a Listener must stay on one thread. A Listener holds just
 * an id, and its destruction removes the registration.
 */
#include "engine/Messenger.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/Debug.h"

namespace engine {

namespace {

struct Message {
    std::string objectName;
    std::string methodName;
    // nullopt means no text was sent, which handlers can tell apart from an empty text.
    std::optional<std::string> data;
};

struct Registration {
    std::uint64_t id;
    std::string objectName;
    std::string methodName;
    Messenger::Handler handler;
};

struct State {
    std::mutex pendingMutex;  // Send comes from Java threads; everything else is the main thread's
    std::deque<Message> pending;
    std::vector<Registration> listeners;
    // Starts at 1 because id 0 marks a Listener that holds no registration.
    std::uint64_t nextId = 1;
};

State& Current() {
    // Built on first use; the language makes that safe even when two threads arrive together.
    static State state;
    return state;
}

void Unregister(std::uint64_t id) {
    auto& listeners = Current().listeners;
    std::erase_if(listeners, [id](const Registration& r) { return r.id == id; });
}

bool IsRegistered(std::uint64_t id) {
    const auto& listeners = Current().listeners;
    return std::any_of(listeners.begin(), listeners.end(), [id](const Registration& r) { return r.id == id; });
}

}  // namespace

Messenger::Listener::~Listener() {
    if (id_ != 0) {
        Unregister(id_);
    }
}

Messenger::Listener::Listener(Listener&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Messenger::Listener& Messenger::Listener::operator=(Listener&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) {
            // The old registration goes first; overwriting its id would leave its handler
            // registered for good.
            Unregister(id_);
        }
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Messenger::Listener Messenger::Listen(std::string objectName, std::string methodName, Handler handler) {
    State& state = Current();
    const std::uint64_t id = state.nextId++;
    state.listeners.push_back({id, std::move(objectName), std::move(methodName), std::move(handler)});
    // The registration lasts only as long as this object, so a caller must store it.
    return Listener(id);
}

void Messenger::Send(std::string objectName, std::string methodName, std::optional<std::string> data) {
    if (data && data->size() > kMaxDataBytes) {
        Debug::LogWarning("message " + objectName + "." + methodName + " dropped: its text is too long");
        return;
    }
    State& state = Current();
    std::lock_guard lock(state.pendingMutex);
    // The newest message is the one refused; those already waiting keep their place and order.
    if (state.pending.size() >= kMaxPending) {
        Debug::LogWarning("message " + objectName + "." + methodName + " dropped: too many are waiting");
        return;
    }
    state.pending.push_back({std::move(objectName), std::move(methodName), std::move(data)});
}

void Messenger::Deliver() {
    State& state = Current();
    std::deque<Message> arrived;
    {
        std::lock_guard lock(state.pendingMutex);
        // Handlers run after the lock is released, so one may call Send without deadlock. What it
        // sends waits for the next Deliver.
        arrived.swap(state.pending);
    }
    for (const Message& message : arrived) {
        // A handler may add or remove listeners: walk a copy, and skip the ones gone since.
        std::vector<std::pair<std::uint64_t, Handler>> receivers;
        for (const Registration& r : state.listeners) {
            if (r.objectName == message.objectName && r.methodName == message.methodName) {
                // The handler is copied so that it outlives its own registration if it removes
                // itself while running.
                receivers.emplace_back(r.id, r.handler);
            }
        }
        if (receivers.empty()) {
            Debug::LogWarning("message " + message.objectName + "." + message.methodName + " has no receiver");
        }
        for (const auto& [id, handler] : receivers) {
            // Looked up again just before the call, since an earlier handler may have removed this
            // one. A listener added meanwhile misses this message but can receive later ones in
            // the same batch.
            if (IsRegistered(id)) {
                handler(message.data);
            }
        }
    }
}

}  // namespace engine

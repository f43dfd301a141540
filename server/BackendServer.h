// The backend on cpp-httplib: POST <base>json?action=NAME with a form, and GET
// <base>?action=privacy_policy or help. Bodies are capped at kMaxBodyBytes and requests
// that stall are dropped after a few seconds. Start() binds (port 0: any free one) and
// serves on a thread of its own until Stop() or destruction.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "server/BackendProtocol.h"

namespace httplib {
class Server;
}

namespace server {

class BackendServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;

    explicit BackendServer(const BackendProtocol& protocol);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // The bound port, or -1 when the address cannot be bound.
    int Start(const std::string& host, int port);
    // Serves on the calling thread until Stop(); false when it cannot bind.
    bool Run(const std::string& host, int port);
    void Stop();

private:
    void Route();

    const BackendProtocol& protocol_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
};

}  // namespace server

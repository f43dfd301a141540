/*
 * Puts the protocol behind an HTTP server: the constructor sets the limits and routes, and each
 * request is converted, handled and copied into the response. Start serves on its own thread and
 * Run on the caller's. The protocol is held by reference and must outlive this object.
 */
#include "server/BackendServer.h"

#include <httplib.h>

namespace server {

namespace {

constexpr int kReadTimeoutSeconds = 5;

ProtocolRequest ToProtocol(const httplib::Request& request) {
    ProtocolRequest protocol;
    protocol.method = request.method;
    protocol.action = request.get_param_value("action");
    // httplib reads a urlencoded body into params too; the action of the query wins.
    for (const auto& [name, value] : request.params) {
        if (name != "action") {
            protocol.form.emplace(name, value);
        }
    }
    return protocol;
}

}  // namespace

BackendServer::BackendServer(const BackendProtocol& protocol)
    : protocol_(protocol), http_(std::make_unique<httplib::Server>()) {
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_read_timeout(kReadTimeoutSeconds, 0);
    http_->set_write_timeout(kReadTimeoutSeconds, 0);
    Route();
}

BackendServer::~BackendServer() { Stop(); }

void BackendServer::Route() {
    // httplib may run this on several worker threads at once, so Handle must stay free of
    // unguarded shared changes.
    auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        const ProtocolReply reply = protocol_.Handle(ToProtocol(request));
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    };
    for (const char* path : {"/", "/json"}) {
        http_->Get(path, serve);
        http_->Post(path, serve);
    }
}

int BackendServer::Start(const std::string& host, int port) {
    // For port 0 the system chooses and the chosen port is returned. Binding happens before the
    // thread starts, so a failure can still be reported to the caller.
    const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        return -1;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server that is already in its accept loop.
    while (!http_->is_running()) {
        std::this_thread::yield();
    }
    return bound;
}

bool BackendServer::Run(const std::string& host, int port) { return http_->listen(host, port); }

void BackendServer::Stop() {
    http_->stop();
    // There is no thread after Run, a failed Start or an earlier Stop. A running one must be
    // joined, because destroying a joinable std::thread terminates the program.
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace server

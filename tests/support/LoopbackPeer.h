// An HTTP peer on a free 127.0.0.1 port for the network tests: it records every request it
// gets and answers as told, or misbehaves on purpose (stalls until released, sends a huge
// body). Stop() (or the destructor) releases stalled requests and closes the port, after
// which connections to it are refused.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

struct CapturedRequest {
    std::string method;
    std::string path;
    std::string query;        // the raw text after "?"
    std::string contentType;  // the Content-Type header
    std::string body;
    std::vector<std::string> headerNames;
};

class LoopbackPeer {
public:
    enum class Mode { Reply, Stall, HugeBody };
    static constexpr std::size_t kHugeBodyBytes = 10 * 1024 * 1024;

    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string BaseUrl() const;
    int port() const { return port_; }

    void Reply(int status, std::string body, std::string contentType = "application/json");
    void ReplyBytes(std::string bytes, std::string contentType) {
        Reply(200, std::move(bytes), std::move(contentType));
    }
    void SetMode(Mode mode);
    void Stop();

    std::vector<CapturedRequest> Requests() const;
    std::size_t RequestCount() const;

private:
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    Mode mode_ = Mode::Reply;
    int status_ = 200;
    std::string body_;
    std::string contentType_ = "application/json";
    std::vector<CapturedRequest> requests_;
};

}  // namespace testsupport

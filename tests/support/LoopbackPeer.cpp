/*
 * Runs an HTTP server on a thread of its own and shares its instructions and its record of
 * requests with the test thread under mutex_. The test chooses the answer with Reply or SetMode;
 * the handler stores each request first and then answers by the current mode. Stop raises
 * stopping_ and wakes stalled handlers before it stops the server and joins the thread, since a
 * handler still waiting would hold the join up.
 */
#include "support/LoopbackPeer.h"

#include <httplib.h>

#include <chrono>

namespace testsupport {

namespace {
// A stalled request never holds the test up for longer than this, even if nobody releases it.
constexpr auto kLongestStall = std::chrono::seconds(10);

// Cut from the raw target so that escapes stay as sent: "/json?a=b%20c" gives "a=b%20c", and a
// target without "?" gives an empty string.
std::string RawQuery(const std::string& target) {
    const std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string{} : target.substr(mark + 1);
}
}  // namespace

LoopbackPeer::LoopbackPeer() : http_(std::make_unique<httplib::Server>()) {
    auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        CapturedRequest captured{request.method,
                                 request.path,
                                 RawQuery(request.target),
                                 request.get_header_value("Content-Type"),
                                 request.body,
                                 {}};
        for (const auto& header : request.headers) {
            captured.headerNames.push_back(header.first);
        }
        // Recorded before any stall, so a test can wait for RequestCount() to rise while the
        // request is still unanswered.
        requests_.push_back(std::move(captured));
        if (mode_ == Mode::Stall) {
            // The wait gives up the mutex, so other requests are recorded meanwhile. Only
            // stopping_ ends it early: a later Reply or SetMode does not release a request that is
            // already stalled.
            released_.wait_for(lock, kLongestStall, [this] { return stopping_; });
            response.status = 200;
            response.set_content("{}", "application/json");
            return;
        }
        if (mode_ == Mode::HugeBody) {
            response.status = 200;
            response.set_content(std::string(kHugeBodyBytes, 'x'), "application/json");
            return;
        }
        response.status = status_;
        response.set_content(body_, contentType_.c_str());
    };
    // One request a connection: a kept-alive one would hold Stop() up for the read time-out.
    http_->set_keep_alive_max_count(1);
    http_->Get(".*", serve);
    http_->Post(".*", serve);
    // Bound before the thread starts, so port_ is settled by the time the constructor returns.
    port_ = http_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Keeps a Stop() right after construction from running ahead of the listen loop.
    while (!http_->is_running()) {
        std::this_thread::yield();
    }
}

LoopbackPeer::~LoopbackPeer() { Stop(); }

std::string LoopbackPeer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void LoopbackPeer::Reply(int status, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    mode_ = Mode::Reply;
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

void LoopbackPeer::SetMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void LoopbackPeer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    http_->stop();
    // The destructor calls Stop() again after an explicit one; the thread is no longer joinable
    // then.
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::vector<CapturedRequest> LoopbackPeer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackPeer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

}  // namespace testsupport

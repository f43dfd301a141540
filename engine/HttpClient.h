// The HTTP client: form POSTs and GETs on libcurl's multi interface. A request is sent
// with Send() and then only moves when HttpClient::Poll() runs, which the scene does once
// a frame (frame step 1); nothing here blocks a frame or runs on another thread. Callers
// poll isDone() between frames and read the outcome on the main thread.
//
//   auto request = engine::HttpRequest::Post(url, body, "application/x-www-form-urlencoded");
//   request->SetTimeout(30);
//   request->Send();
//   ... a frame later, or many ...
//   if (request->isDone() && request->result() == engine::HttpResult::Success) use(request->text());
//
// Certificates and host names are always verified. Only http and https are spoken (and
// file for a request that allows it). A response body larger than the request's limit
// (kDefaultMaxBodyBytes unless set) ends the transfer as a connection error. Disposing a
// request (or dropping its last reference) aborts it and frees its transfer at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class HttpResult {
    InProgress,       // not sent, or still in flight
    Success,          // a response with a status below 400
    ConnectionError,  // no usable response: refused, name look-up, time-out, abort, too large
    ProtocolError,    // a response with a status of 400 or more
};

class HttpRequest {
public:
    static constexpr std::size_t kDefaultMaxBodyBytes = 4 * 1024 * 1024;

    static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType);
    static std::shared_ptr<HttpRequest> Get(std::string url);

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Whole seconds for the whole transfer; 0 (the default) means none.
    void SetTimeout(int seconds) { timeoutMs_ = static_cast<long>(seconds) * 1000; }
    void SetTimeoutMilliseconds(long milliseconds) { timeoutMs_ = milliseconds; }
    void SetMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    // Lets the request read a local file:// address (images the app itself keeps).
    void AllowLocalFiles() { allowFiles_ = true; }

    // Hands the request to the client; it makes progress from the next Poll on. A request
    // that cannot even be set up is done at once with a connection error.
    void Send();
    // Aborts a transfer in flight and frees it; the outcome stays as it was.
    void Dispose();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    HttpResult result() const { return result_; }
    // The HTTP status; 0 while no response has arrived.
    long responseCode() const { return responseCode_; }
    // Why the request failed, "" on success.
    const std::string& error() const { return error_; }
    const std::vector<std::uint8_t>& data() const { return body_; }
    std::string text() const { return {body_.begin(), body_.end()}; }
    // 0..1; 0 while the length is unknown, 1 once done.
    float downloadProgress() const;

private:
    friend class HttpClient;
    struct Transfer;

    HttpRequest(std::string method, std::string url);
    void Complete(int curlCode);
    void Fail(std::string message);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);

    std::string method_;
    std::string url_;
    std::string requestBody_;
    std::string contentType_;
    long timeoutMs_ = 0;
    std::size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
    bool allowFiles_ = false;
    bool bodyTooLarge_ = false;

    std::unique_ptr<Transfer> transfer_;
    bool done_ = false;
    HttpResult result_ = HttpResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
};

class HttpClient {
public:
    HttpClient() = delete;
    // Moves every transfer in flight as far as it goes without waiting, and completes the
    // finished ones. The frame loop calls it once a frame.
    static void Poll();
    // Requests sent and not yet done or disposed.
    static std::size_t InFlight();
};

}  // namespace engine

/*
 * Runs HTTP requests on one shared curl multi handle without blocking. Send sets up an easy handle
 * that carries the request's address and adds it to the multi handle; Poll then drives the
 * transfers, while curl hands body bytes to OnBody. For a finished transfer, Poll reads the
 * address back and calls Complete, which records the outcome and frees the transfer. The Transfer
 * destructor alone takes a handle out of the multi handle and lowers the in-flight count, so
 * completion, disposal and destruction keep the two in step.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

#include "engine/Debug.h"

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;

// The one multi handle of the app. Made on first use and never torn down: requests may
// outlive every scene, and curl_global_cleanup at exit gains nothing.
struct Multi {
    CURLM* handle = nullptr;
    std::size_t inFlight = 0;

    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_multi_init();
    }
};

Multi* gMulti = nullptr;

Multi& TheMulti() {
    if (gMulti == nullptr) {
        gMulti = new Multi();
    }
    return *gMulti;
}

}  // namespace

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Set only once the multi handle has accepted the easy handle, so a transfer that fails inside
    // Send is freed without lowering the count.
    bool inMulti = false;

    // The easy handle must leave the multi handle before its clean-up, and the header list goes
    // last because the easy handle points to it until then.
    ~Transfer() {
        if (inMulti) {
            curl_multi_remove_handle(TheMulti().handle, easy);
            --TheMulti().inFlight;
        }
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

HttpRequest::HttpRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

HttpRequest::~HttpRequest() { Dispose(); }

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType) {
    std::shared_ptr<HttpRequest> request(new HttpRequest("POST", std::move(url)));
    request->requestBody_ = std::move(body);
    request->contentType_ = std::move(contentType);
    return request;
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest("GET", std::move(url)));
}

std::size_t HttpRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    const std::size_t bytes = size * count;
    // A body of exactly the limit passes. With the default 4194304, holding 4194000 bytes and
    // receiving 500 more makes 4194500, so the piece is refused whole.
    if (request->body_.size() + bytes > request->maxBodyBytes_) {
        request->bodyTooLarge_ = true;
        return 0;  // curl ends the transfer with a write error
    }
    request->body_.insert(request->body_.end(), data, data + bytes);
    return bytes;
}

void HttpRequest::Send() {
    if (transfer_ || done_) {
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        Fail("cannot start a transfer");
        return;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // Poll finds the request again through this pointer; the destructor disposes of the transfer,
    // so the pointer does not outlive the request.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // curl writes here during the transfer. The buffer sits in the heap-allocated Transfer, so its
    // address holds when ownership moves to transfer_.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowFiles_ ? "http,https,file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Stops a response whose announced length is over the limit; OnBody catches those that
    // announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));
    if (timeoutMs_ > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs_);
    }
    if (method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so requestBody_ must stay untouched until the
        // transfer ends. The explicit size below lets the body contain null bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        // Only the content type goes out; curl would add "Expect: 100-continue" to large bodies.
        transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + contentType_).c_str());
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    }
    if (curl_multi_add_handle(TheMulti().handle, easy) != CURLM_OK) {
        Fail("cannot queue the transfer");
        return;
    }
    transfer->inMulti = true;
    ++TheMulti().inFlight;
    transfer_ = std::move(transfer);
}

void HttpRequest::Dispose() { transfer_.reset(); }

void HttpRequest::Fail(std::string message) {
    done_ = true;
    result_ = HttpResult::ConnectionError;
    error_ = std::move(message);
}

void HttpRequest::Complete(int curlCode) {
    long status = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);
    if (code != CURLE_OK) {
        // A failed transfer can still have a status, such as 200 when the time-out cuts the body
        // short.
        responseCode_ = status;
        if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
            Fail("response body too large");
        } else {
            Fail(transfer_->errorBuffer[0] != '\0' ? transfer_->errorBuffer : curl_easy_strerror(code));
        }
        body_.clear();
    } else {
        done_ = true;
        responseCode_ = status;
        // A file:// read has no status; it is a success once it is read.
        if (status >= 400) {
            result_ = HttpResult::ProtocolError;
            error_ = "HTTP/1.1 " + std::to_string(status);
        } else {
            result_ = HttpResult::Success;
        }
    }
    // Must come last: the code above still reads the easy handle and its error buffer.
    transfer_.reset();
}

float HttpRequest::downloadProgress() const {
    if (done_) {
        return 1.0F;
    }
    if (!transfer_) {
        return 0.0F;
    }
    curl_off_t expected = -1;
    curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    // curl reports -1 for an unknown length, and zero would divide by zero below. With 1048576
    // expected, 262144 bytes received give 0.25.
    if (expected <= 0) {
        return 0.0F;
    }
    return std::min(1.0F, static_cast<float>(body_.size()) / static_cast<float>(expected));
}

void HttpClient::Poll() {
    // Until the first request, curl is not even started: the first frame has no use for it.
    if (gMulti == nullptr || gMulti->inFlight == 0) {
        return;
    }
    Multi& multi = *gMulti;
    int running = 0;
    if (curl_multi_perform(multi.handle, &running) != CURLM_OK) {
        Debug::LogError("the HTTP client could not move its transfers on");
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.handle, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        HttpRequest* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        if (request != nullptr) {
            // Complete removes the easy handle, which invalidates the message, so the result is
            // passed by value and the message is not read afterwards.
            request->Complete(message->data.result);
        }
    }
}

std::size_t HttpClient::InFlight() { return gMulti != nullptr ? gMulti->inFlight : 0; }

}  // namespace engine

#include "vornik/BlockingGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/Settings.h"

namespace vornik {

namespace {

constexpr int kDefaultTimeoutMs = 10000;
constexpr long kMaxRedirects = 50;

struct BodySink {
    std::size_t limit = 0;
    std::string* body = nullptr;
    bool full = false;
};

// Keeps what fits; answering less than was offered makes curl stop the transfer.
std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t offered = size * count;
    const std::size_t room = sink->limit - sink->body->size();
    sink->body->append(data, std::min(offered, room));
    if (offered > room) {
        sink->full = true;
        return 0;
    }
    return offered;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

BlockingGetResult BlockingGet::Fetch(const std::string& url, std::size_t maxBodyBytes) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    BlockingGetResult result;
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy || url.empty()) {
        return result;
    }
    BodySink sink{maxBodyBytes, &result.body, false};
    const long timeoutMs = std::max(1, engine::Settings::GetInt("utilityRequestTimeoutMs", kDefaultTimeoutMs));
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.full)) {
        return BlockingGetResult{};
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    result.answered = result.status != 0;
    return result;
}

}  // namespace vornik

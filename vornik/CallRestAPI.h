// The one place the game speaks HTTP. Each operation returns a timed routine that does
// nothing until the caller starts it on one of its components; the routine sends exactly
// one request, waits for it between frames, hands the outcome to its callback on the main
// thread and releases the request. Stopping the routine (or destroying its owner) aborts
// the request. An exception from a callback is logged and ends the routine; the request is
// released all the same.
//
// Result codes of PostDataUsingPostMethod:
//   OK (200)                 any status below 400; result is the body, error ""
//   UNDEFINED_ERROR (500)    failed while the device has internet reachability; result null, error ""
//   otherwise the HTTP status (NETWORK_ERROR_CODE, 0, when nothing came back), result null,
//   error the client's text
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpForm.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace vornik {

// Form fields in the order they were added.
using Payload = engine::HttpForm;

class CallRestAPI {
public:
    static constexpr int NETWORK_ERROR_CODE = 0;
    static constexpr int OK = 200;
    static constexpr int UNDEFINED_ERROR = 500;

    // The post's time-out comes from this setting (milliseconds), 30 s without it.
    static constexpr const char* kTimeoutSetting = "backendTimeoutMilliseconds";
    static constexpr int kDefaultTimeoutMilliseconds = 30000;
    // Largest reply a post reads; a longer one is a failed request.
    static constexpr std::size_t kMaxReplyBytes = 1024 * 1024;
    // Form fields whose values the debug line never shows.
    static constexpr const char* kRedacted = "<redacted>";

    using OnResult =
        std::function<void(const std::string& action, const std::shared_ptr<Payload>& payload, int resultCode,
                           const std::optional<std::string>& result, const std::string& error)>;
    using OnBytes = std::function<void(std::shared_ptr<const std::vector<std::uint8_t>>)>;
    using OnTexture = std::function<void(std::shared_ptr<engine::Texture>)>;
    using OnSprite = std::function<void(engine::SpritePtr)>;
    using OnProgress = std::function<void(float)>;

    // url ends with "/"; the request goes to url + "json?action=" + action, unescaped.
    engine::Routine PostDataUsingPostMethod(std::string url, std::string action, std::shared_ptr<Payload> payload,
                                            OnResult onResult) const;
    engine::Routine DownloadData(std::string url, OnBytes onResult, OnProgress onProgress = nullptr) const;
    engine::Routine GetTexture(std::string uri, OnTexture onResult, OnProgress onProgress, bool isRemoteUri) const;
    engine::Routine GetSprite(std::string uri, OnSprite onResult, OnProgress onProgress, bool isRemoteUri) const;

    // Where a remote image is cached: the temporary cache folder, "/", the MD5 of the URL and
    // its extension (".png" when it has none, is blank or is exactly ".php").
    static std::string CachePath(const std::string& url);
    // The debug line of a post: the URL, then "&name=value" per field in order, with the
    // values of "device_token" and "purchase_data" shown as "<redacted>".
    static std::string DebugLine(const std::string& requestUrl, const Payload* payload);
};

}  // namespace vornik

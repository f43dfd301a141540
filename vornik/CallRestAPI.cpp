#include "vornik/CallRestAPI.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/HttpClient.h"
#include "engine/ImageFiles.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "vornik/StandIns.h"

namespace vornik {

namespace {

constexpr float kDownloadPoll = 0.2F;
constexpr float kRemoteImagePoll = 0.05F;

bool IsSecretField(const std::string& name) { return name == "device_token" || name == "purchase_data"; }

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool Failed(const engine::HttpRequest& request) { return request.result() != engine::HttpResult::Success; }

// Callbacks are the caller's code: whatever they throw stays inside this routine.
template <class F>
void Deliver(const std::string& what, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Debug::LogError("the callback of " + what + " failed: " + e.what());
    } catch (...) {
        engine::Debug::LogError("the callback of " + what + " failed");
    }
}

struct PostOutcome {
    int resultCode = CallRestAPI::OK;
    std::optional<std::string> result;
    std::string error;
};

PostOutcome Classify(const engine::HttpRequest& request) {
    if (!Failed(request)) {
        return {CallRestAPI::OK, request.text(), ""};
    }
    if (standin::IsNetworkAvaliable()) {
        return {CallRestAPI::UNDEFINED_ERROR, std::nullopt, ""};
    }
    return {static_cast<int>(request.responseCode()), std::nullopt, request.error()};
}

engine::Routine PostRoutine(std::string url, std::string action, std::shared_ptr<Payload> payload,
                            CallRestAPI::OnResult onResult) {
    const std::string requestUrl = url + "json?" + "action" + "=" + action;
    if (engine::Debug::Enabled()) {
        engine::Debug::Log(CallRestAPI::DebugLine(requestUrl, payload.get()));
    }
    auto request = engine::HttpRequest::Post(requestUrl, payload ? payload->Encode() : std::string{},
                                             engine::HttpForm::kContentType);
    request->SetTimeoutMilliseconds(
        engine::Settings::GetInt(CallRestAPI::kTimeoutSetting, CallRestAPI::kDefaultTimeoutMilliseconds));
    request->SetMaxBodyBytes(CallRestAPI::kMaxReplyBytes);
    request->Send();
    while (!request->isDone()) {
        co_await engine::NextFrame{};
    }
    const PostOutcome outcome = Classify(*request);
    engine::Debug::Log("Result: " + outcome.result.value_or(""));
    if (onResult) {
        Deliver(action, [&] { onResult(action, payload, outcome.resultCode, outcome.result, outcome.error); });
    }
    request->Dispose();
}

engine::Routine DownloadRoutine(std::string url, CallRestAPI::OnBytes onResult, CallRestAPI::OnProgress onProgress) {
    auto request = engine::HttpRequest::Get(url);
    request->Send();
    while (!request->isDone()) {
        if (onProgress) {
            Deliver(url, [&] { onProgress(request->downloadProgress()); });
        }
        co_await engine::WaitForSecondsRealtime{kDownloadPoll};
    }
    if (onResult) {
        auto bytes = Failed(*request) ? nullptr : std::make_shared<const std::vector<std::uint8_t>>(request->data());
        Deliver(url, [&] { onResult(std::move(bytes)); });
    }
    request->Dispose();
}

// The image routines share everything but what they hand back.
engine::Routine ImageRoutine(std::string uri, std::function<void(std::shared_ptr<engine::Texture>)> onResult,
                             CallRestAPI::OnProgress onProgress, bool isRemoteUri, bool staggerStart) {
    if (staggerStart && isRemoteUri) {
        co_await engine::WaitForSecondsRealtime{engine::Random::Range(0.0F, 1.0F)};
    }
    auto request = engine::HttpRequest::Get(uri);
    if (!isRemoteUri) {
        request->AllowLocalFiles();
    }
    request->Send();
    while (!request->isDone()) {
        if (onProgress) {
            Deliver(uri, [&] { onProgress(request->downloadProgress()); });
        }
        if (isRemoteUri) {
            co_await engine::WaitForSecondsRealtime{kRemoteImagePoll};
        } else {
            co_await engine::NextFrame{};
        }
    }
    std::shared_ptr<engine::Texture> texture;
    if (!Failed(*request)) {
        std::string error;
        texture = engine::ImageFiles::Decode(request->data(), &error);
        if (!texture) {
            engine::Debug::LogWarning("the image at " + uri + " cannot be read: " + error);
        } else if (isRemoteUri && !engine::ImageFiles::WritePNG(*texture, CallRestAPI::CachePath(uri), &error)) {
            engine::Debug::LogWarning(error);
        }
    }
    Deliver(uri, [&] { onResult(texture); });
    request->Dispose();
}

}  // namespace

engine::Routine CallRestAPI::PostDataUsingPostMethod(std::string url, std::string action,
                                                     std::shared_ptr<Payload> payload, OnResult onResult) const {
    return PostRoutine(std::move(url), std::move(action), std::move(payload), std::move(onResult));
}

engine::Routine CallRestAPI::DownloadData(std::string url, OnBytes onResult, OnProgress onProgress) const {
    return DownloadRoutine(std::move(url), std::move(onResult), std::move(onProgress));
}

engine::Routine CallRestAPI::GetTexture(std::string uri, OnTexture onResult, OnProgress onProgress,
                                        bool isRemoteUri) const {
    auto deliver = [onResult = std::move(onResult)](std::shared_ptr<engine::Texture> texture) {
        if (onResult) {
            onResult(std::move(texture));
        }
    };
    return ImageRoutine(std::move(uri), std::move(deliver), std::move(onProgress), isRemoteUri, false);
}

engine::Routine CallRestAPI::GetSprite(std::string uri, OnSprite onResult, OnProgress onProgress,
                                       bool isRemoteUri) const {
    auto deliver = [onResult = std::move(onResult)](std::shared_ptr<engine::Texture> texture) {
        if (onResult) {
            onResult(standin::textureToSprite(texture));
        }
    };
    return ImageRoutine(std::move(uri), std::move(deliver), std::move(onProgress), isRemoteUri, true);
}

std::string CallRestAPI::CachePath(const std::string& url) {
    std::string extension = standin::GetFileExtensionFromUrl(url);
    if (Blank(extension) || extension == ".php") {
        extension = ".png";
    }
    return engine::Application::temporaryCachePath().string() + "/" + standin::CalculateMD5Hash(url) + extension;
}

std::string CallRestAPI::DebugLine(const std::string& requestUrl, const Payload* payload) {
    std::string line = requestUrl;
    if (payload != nullptr) {
        for (const auto& [name, value] : payload->fields()) {
            line += "&" + name + "=" + (IsSecretField(name) ? std::string(kRedacted) : value);
        }
    }
    return line;
}

}  // namespace vornik

/*
 * Picks the reply by the request's action: two actions give fixed HTML pages, two write to the
 * score store and answer JSON, and the rest get 404. For the store actions the method is checked
 * first and the form second, so AppData and AppVisit can count on a usable device id. A store that
 * cannot write turns into a 503. Nothing is remembered here between requests: record_ is copied
 * for each reply and stays unchanged.
 */
#include "server/BackendProtocol.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace server {

namespace {

// The code travels as text, so 200 is sent as "200".
nlohmann::json Status(int code, const std::string& status, const std::string& title, const std::string& message) {
    return {{"responseCode", std::to_string(code)}, {"status", status}, {"title", title}, {"message", message}};
}

// Form texts are the client's bytes: anything that is not UTF-8 is replaced, never thrown on.
std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ProtocolReply Fail(int code, const std::string& title, const std::string& message) {
    const nlohmann::json body = {{"requestStatus", Status(code, "FAIL", title, message)}};
    return {code, "application/json", Dump(body)};
}

// Both texts go into the markup as they are, without escaping; the callers here pass literals.
ProtocolReply Page(const std::string& title, const std::string& text) {
    return {200, "text/html; charset=utf-8",
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title +
                "</h1><p>" + text + "</p></body></html>"};
}

// The pointer reaches into the request and lives only as long as it does. Null tells an absent
// field from an empty one.
const std::string* Field(const ProtocolRequest& request, const std::string& name) {
    const auto it = request.form.find(name);
    return it != request.form.end() ? &it->second : nullptr;
}

template <class T>
std::optional<T> Decimal(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits T: "12" gives 12, while "", "12x", " 12" and
    // "+12" give nothing, and so does "3000000000" for a 32-bit score.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool PrintableId(const std::string& id) {
    if (id.empty() || id.size() > BackendProtocol::kMaxDeviceIdBytes) {
        return false;
    }
    for (const char c : id) {
        // Visible ASCII passes. Spaces, control characters and DEL fail, and so do the bytes of
        // non-ASCII UTF-8, which are above 0x7E or, where char is signed, negative.
        if (c < 0x21 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// Why the form cannot be served, or "" when it can.
std::string CheckForm(const ProtocolRequest& request) {
    for (const auto& [name, value] : request.form) {
        if (name.size() > BackendProtocol::kMaxFieldBytes || value.size() > BackendProtocol::kMaxFieldBytes) {
            // The name is cut at 64 bytes, so a huge one is not echoed back. The cut may split a
            // UTF-8 character, which Dump then replaces.
            return "the field \"" + name.substr(0, 64) + "\" is too long";
        }
    }
    const std::string* deviceId = Field(request, "device_id");
    if (deviceId == nullptr || !PrintableId(*deviceId)) {
        return "a device id is needed";
    }
    return "";
}

}  // namespace

ProtocolReply BackendProtocol::Handle(const ProtocolRequest& request) const {
    if (request.action == "privacy_policy") {
        return Page("Privacy policy",
                    "The game sends its device id, version, best score and install referrer so that your best score "
                    "and its settings follow you. Nothing else is collected, and nothing is shared.");
    }
    if (request.action == "help") {
        return Page("Help", "Drag the pieces onto the board and complete rows and columns to clear them.");
    }
    if (request.action == "appData" || request.action == "appVisit") {
        if (request.method != "POST") {
            return Fail(405, "Method not allowed", "post the form");
        }
        if (const std::string reason = CheckForm(request); !reason.empty()) {
            return Fail(400, "Bad request", reason);
        }
        return request.action == "appData" ? AppData(request) : AppVisit(request);
    }
    return Fail(404, "Not found", "unknown action");
}

ProtocolReply BackendProtocol::AppData(const ProtocolRequest& request) const {
    DeviceVisit visit;
    // Dereferenced without a test because Handle runs CheckForm first; a new caller must do the
    // same.
    visit.deviceId = *Field(request, "device_id");
    if (const std::string* platform = Field(request, "platform")) {
        visit.platform = *platform;
    }
    if (const std::string* version = Field(request, "version_code")) {
        // An unreadable version becomes 0 and the sync goes on, unlike an unreadable score, which
        // is refused below.
        visit.versionCode = Decimal<std::int64_t>(*version).value_or(0);
    }
    if (const std::string* referrer = Field(request, "install_referrer_url")) {
        visit.installReferrer = *referrer;
    }
    const std::string* bestText = Field(request, "best_score");
    // No field counts as 0, which cannot lower a stored score because the store keeps the higher
    // one. Unreadable text leaves best empty and is refused along with negative numbers, before
    // anything is written.
    const auto best = bestText != nullptr ? Decimal<std::int32_t>(*bestText) : std::optional<std::int32_t>(0);
    if (!best || *best < 0) {
        return Fail(400, "Bad request", "best_score is not a score");
    }
    visit.bestScore = *best;
    const auto kept = store_.RecordSync(visit);
    if (!kept) {
        return Fail(503, "Unavailable", "the scores cannot be stored right now");
    }
    nlohmann::json reply = record_;
    reply["requestStatus"] = Status(200, "OK", "", "");
    if (!reply.contains("userData")) {
        reply["userData"] = nlohmann::json::object();
    }
    // Other userData members of the record stay. The score is the one the store kept: 300 posted
    // against 500 stored answers 500.
    reply["userData"]["bestScore"] = *kept;
    return {200, "application/json", Dump(reply)};
}

ProtocolReply BackendProtocol::AppVisit(const ProtocolRequest& request) const {
    const std::string* referrer = Field(request, "install_referrer_url");
    // A missing referrer is passed as empty text, which the store's upsert takes as nothing new
    // and so keeps the one it has.
    if (!store_.RecordVisit(*Field(request, "device_id"), referrer != nullptr ? *referrer : "")) {
        return Fail(503, "Unavailable", "the visit cannot be stored right now");
    }
    const nlohmann::json reply = {{"requestStatus", Status(200, "OK", "", "")}, {"useAdMobAdManager", false}};
    return {200, "application/json", Dump(reply)};
}

}  // namespace server

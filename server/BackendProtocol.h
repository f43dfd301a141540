// The game's backend protocol, without the transport: one request in, one reply out.
//   "appData"  (POST) keeps the device's best score (the higher of the stored and the
//              posted one) and answers the configuration record with that score in
//              userData.bestScore and an "OK" request status.
//   "appVisit" (POST) remembers the visit and answers {"requestStatus":..., "useAdMobAdManager":false}.
//   "privacy_policy", "help" answer a small HTML page.
// A form that lacks a device id or carries a field that is too long or not a number where
// one is due gets 400 with a "FAIL" status; an unknown action 404.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "server/ScoreStore.h"

namespace server {

struct ProtocolRequest {
    std::string method;  // "GET" or "POST"
    std::string action;
    std::multimap<std::string, std::string> form;
};

struct ProtocolReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

class BackendProtocol {
public:
    static constexpr std::size_t kMaxFieldBytes = 4096;
    static constexpr std::size_t kMaxDeviceIdBytes = 128;

    BackendProtocol(nlohmann::json record, ScoreStore& store) : record_(std::move(record)), store_(store) {}

    ProtocolReply Handle(const ProtocolRequest& request) const;

private:
    ProtocolReply AppData(const ProtocolRequest& request) const;
    ProtocolReply AppVisit(const ProtocolRequest& request) const;

    nlohmann::json record_;
    ScoreStore& store_;
};

}  // namespace server

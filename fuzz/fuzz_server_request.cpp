// A request to the backend server: "METHOD\0ACTION\0FORM BODY", the body decoded as
// cpp-httplib decodes a posted form, then served. Every reply has a known status, and a
// JSON reply is JSON.
#include <httplib.h>

#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "server/BackendProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<server::ScoreStore> store = server::ScoreStore::Open(":memory:", nullptr);
    static const server::BackendProtocol protocol(
        {{"userData", {{"bestScore", 0}, {"shareMessage", "s"}}}, {"adsSettings", {{"adBreakTime", 60}}}}, *store);

    const std::vector<std::string> pieces = fuzz::Split(fuzz::AsText(data, size), '\0');
    server::ProtocolRequest request;
    request.method = pieces.size() > 0 && pieces[0] == "GET" ? "GET" : "POST";
    request.action = pieces.size() > 1 ? pieces[1] : "appData";
    httplib::Params params;
    httplib::detail::parse_query_text(pieces.size() > 2 ? pieces[2] : pieces[0], params);
    request.form.insert(params.begin(), params.end());

    const server::ProtocolReply reply = protocol.Handle(request);
    fuzz::Require(reply.status == 200 || reply.status == 400 || reply.status == 404 || reply.status == 405 ||
                  reply.status == 503);
    if (reply.contentType == "application/json") {
        fuzz::Require(nlohmann::json::accept(reply.body));
    }
    return 0;
}

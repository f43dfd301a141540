// The backend traffic's costs: one headless frame while the game's HTTP client keeps 50
// form posts in flight against the loopback server, and the server's "appData" requests per
// second with 8 clients posting at once.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "server/BackendServer.h"
#include "server/ServerConfig.h"
#include "vornik/CallRestAPI.h"

namespace {

// One server for the whole run, on a free loopback port, with its scores in memory.
struct LoopbackServer {
    // Members initialise in the order written: the protocol refers to *store, the server takes the
    // protocol, and port comes from starting that server. Reordering them would use objects not
    // yet built.
    std::unique_ptr<server::ScoreStore> store = server::ScoreStore::Open(":memory:", nullptr);
    server::BackendProtocol protocol{*server::ServerConfig::LoadRecord(BP_SERVER_RECORD_FILE, nullptr), *store};
    server::BackendServer http{protocol};
    // Port 0 asks the system for a free port; clients must use the number Start returns.
    int port = http.Start("127.0.0.1", 0);

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

// The first call builds and starts the server. Initialising a function's static is thread-safe, so
// the eight threads of BM_ServerAppData can call this at once.
LoopbackServer& Server() {
    static LoopbackServer server;
    return server;
}

std::shared_ptr<vornik::Payload> SyncForm(int device, int score) {
    auto payload = std::make_shared<vornik::Payload>();
    payload->Add("platform", "ANDROID");
    payload->Add("version_code", "1");
    payload->Add("device_id", "bench-device-" + std::to_string(device));
    payload->Add("best_score", std::to_string(score));
    payload->Add("is_ad_free", "0");
    payload->Add("device_token", "");
    payload->Add("install_referrer_url", "");
    payload->Add("purchase_data", "");
    payload->Add("send_ad_data", "1");
    return payload;
}

// Keeps its number of posts in flight: every reply starts the next post.
class Poster : public engine::Component {
public:
    vornik::CallRestAPI api;
    std::string baseUrl;
    std::int64_t replies = 0;
    int next = 0;

    // Starts one endless chain, so the number of outside calls sets how many posts stay in flight.
    // Device ids repeat after 500 while the score keeps rising: post 1234 is device 234 with score
    // 1234. The callback holds `this`, so the poster must outlive its posts.
    void Post() {
        const int device = next++;
        StartRoutine(api.PostDataUsingPostMethod(baseUrl, "appData", SyncForm(device % 500, device),
                                                 [this](const std::string&, const std::shared_ptr<vornik::Payload>&,
                                                        int, const std::optional<std::string>&, const std::string&) {
                                                     ++replies;
                                                     Post();
                                                 }));
    }
};

void BM_FrameWithPostsInFlight(benchmark::State& state) {
    const auto inFlight = static_cast<int>(state.range(0));
    engine::Settings::Clear();
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    auto* poster = scene.CreateGameObject("Poster")->AddComponent<Poster>();
    poster->baseUrl = Server().BaseUrl();
    // The chains start before the timed loop, so filling the queue is not measured.
    for (int i = 0; i < inFlight; ++i) {
        poster->Post();
    }
    for (auto _ : state) {
        scene.Frame();
    }
    // kIsRate divides by the elapsed time: 3000 replies in 2 seconds show as 1500.
    state.counters["replies/s"] = benchmark::Counter(static_cast<double>(poster->replies), benchmark::Counter::kIsRate);
    state.counters["in_flight"] = static_cast<double>(engine::HttpClient::InFlight());
}
BENCHMARK(BM_FrameWithPostsInFlight)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ServerAppData(benchmark::State& state) {
    httplib::Client client("127.0.0.1", Server().port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Encoded once, outside the timing; the thread index gives each client its own device id.
    const std::string body = SyncForm(state.thread_index(), 1)->Encode();
    std::int64_t failures = 0;
    for (auto _ : state) {
        const auto reply = client.Post("/json?action=appData", body, "application/x-www-form-urlencoded");
        // No reply at all is tested first, since reading the status then would dereference
        // nothing.
        failures += (!reply || reply->status != 200) ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    // Each thread counts its own failures without locking; the library adds the threads' counters
    // together.
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_ServerAppData)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The engine's HTTP client on loopback: certificates are checked (a self-signed peer is
// refused), a body over the request's limit ends the transfer, and only http and https
// (and file, when allowed) are spoken.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "support/FrameLoop.h"
#include "support/LoopbackPeer.h"

namespace engine::testing {
namespace {

// Sends the request and runs frames of a scene of its own until the request is done, returning
// what the frame loop reports. The caller keeps the request, so its result, error and data can be
// read after the scene is gone.
bool Finish(HttpRequest& request) {
    Scene scene;
    request.Send();
    return testsupport::FramesUntil(scene, [&] { return request.isDone(); });
}

TEST(HttpClientTest, AServerWhoseCertificateCannotBeVerifiedIsRefused) {
    const std::filesystem::path tls = std::filesystem::path(BP_TEST_DATA_DIR) / "tls";
    httplib::SSLServer peer((tls / "self-signed-cert.pem").c_str(), (tls / "self-signed-key.pem").c_str());
    ASSERT_TRUE(peer.is_valid());
    bool reached = false;
    peer.Get("/", [&reached](const httplib::Request&, httplib::Response& response) {
        reached = true;
        response.set_content("secret", "text/plain");
    });
    // The port is bound before the thread starts, because the URL below needs its number.
    const int port = peer.bind_to_any_port("127.0.0.1");
    std::thread serving([&peer] { peer.listen_after_bind(); });
    // Waits for the serving loop, so that the stop and join at the end act on a running server.
    while (!peer.is_running()) {
        std::this_thread::yield();
    }

    const auto request = HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->result(), HttpResult::ConnectionError);
    // A body over the limit and a refused scheme also end as ConnectionError, so only the text
    // shows that the certificate was the cause.
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_TRUE(request->data().empty());
    // The handler never ran: the transfer ended in the TLS handshake, before a request went out.
    EXPECT_FALSE(reached);
    peer.stop();
    serving.join();
}

TEST(HttpClientTest, ABodyOverTheLimitEndsTheTransferAndKeepsNothing) {
    testsupport::LoopbackPeer peer;
    peer.Reply(200, std::string(5000, 'b'));
    // The limit is inclusive: a 5000-byte body fails at 4999 and passes at 5000. After a failure
    // the data is empty, not the first 4999 bytes.
    for (const auto& [limit, expected] : {std::pair{std::size_t{4999}, HttpResult::ConnectionError},
                                          std::pair{std::size_t{5000}, HttpResult::Success}}) {
        const auto request = HttpRequest::Get(peer.BaseUrl());
        request->SetMaxBodyBytes(limit);
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->result(), expected) << limit;
        EXPECT_EQ(request->data().size(), expected == HttpResult::Success ? 5000U : 0U);
    }
}

TEST(HttpClientTest, OnlyWebAddressesAreFetchedUnlessLocalFilesAreAllowed) {
    // A file that exists and has bytes, so the refusal below cannot come from a missing file.
    const std::string file =
        "file://" + (std::filesystem::path(BP_TEST_DATA_DIR) / "tls/self-signed-cert.pem").string();
    const auto refused = HttpRequest::Get(file);
    ASSERT_TRUE(Finish(*refused));
    EXPECT_EQ(refused->result(), HttpResult::ConnectionError);
    EXPECT_TRUE(refused->data().empty());

    const auto allowed = HttpRequest::Get(file);
    // The permission belongs to one request: the same address was refused just above without it.
    allowed->AllowLocalFiles();
    ASSERT_TRUE(Finish(*allowed));
    EXPECT_EQ(allowed->result(), HttpResult::Success);
    EXPECT_FALSE(allowed->data().empty());

    for (const char* url : {"ftp://127.0.0.1/", "gopher://127.0.0.1/", "not a url"}) {
        const auto request = HttpRequest::Get(url);
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->result(), HttpResult::ConnectionError) << url;
    }
}

}  // namespace
}  // namespace engine::testing

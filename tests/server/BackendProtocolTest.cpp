// The backend's protocol without the network: best scores kept per device, the reply in the
// configuration record's shape, and the requests it refuses. Then the same over HTTP on
// loopback, and the store surviving a restart.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>

#include "server/BackendProtocol.h"
#include "server/BackendServer.h"
#include "server/ServerConfig.h"

namespace server::testing {
namespace {

// The record the protocol is built with. Its bestScore of 0 is replaced in replies by the device's
// own score, while the other values let the tests check that the rest passes through unchanged.
const nlohmann::json kRecord = {{"userData", {{"bestScore", 0}, {"isAdFreeUser", false}, {"shareMessage", "Beat me"}}},
                                {"adsSettings", {{"interstitialAdFrequency", 3}, {"adBreakTime", 1200}}},
                                {"appUpdateData", {{"androidBuildNumber", 4}, {"isOfflinePlay", true}}}};

// Builds a valid appData form in which only the device and score vary. The score is text because
// form fields are, which lets a test post something that is not a number.
ProtocolRequest AppData(const std::string& device, const std::string& best) {
    return {"POST",
            "appData",
            {{"platform", "ANDROID"}, {"version_code", "3"}, {"device_id", device}, {"best_score", best}}};
}

// Each test gets its own in-memory store, so scores never carry over from one test to another.
class BackendProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        store_ = ScoreStore::Open(":memory:", &error);
        // Stops here if the store did not open, because the next line dereferences it.
        ASSERT_NE(store_, nullptr) << error;
        protocol_ = std::make_unique<BackendProtocol>(kRecord, *store_);
    }

    // Parsing throws on a body that is not JSON, so such a reply fails the test as well.
    nlohmann::json Json(const ProtocolReply& reply) { return nlohmann::json::parse(reply.body); }

    // Declared before the protocol so that it is destroyed after it; the protocol is built on this
    // store.
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<BackendProtocol> protocol_;
};

TEST_F(BackendProtocolTest, AppDataKeepsTheHighestScorePerDeviceAndAnswersTheRecordWithIt) {
    struct Step {
        std::string device;
        std::string posted;
        int answered;
    };
    // The steps share one store and their order matters. dev-a posts 120, and its later 80 is
    // still answered with 120; dev-b's 5 is unaffected by that; 300 raises dev-a's best, and a
    // final 0 leaves it there.
    for (const Step& step : {Step{"dev-a", "120", 120}, Step{"dev-a", "80", 120}, Step{"dev-b", "5", 5},
                             Step{"dev-a", "300", 300}, Step{"dev-a", "0", 300}}) {
        const ProtocolReply reply = protocol_->Handle(AppData(step.device, step.posted));
        ASSERT_EQ(reply.status, 200) << reply.body;
        const nlohmann::json body = Json(reply);
        EXPECT_EQ(body["userData"]["bestScore"], step.answered) << step.device << " posted " << step.posted;
        EXPECT_EQ(body["requestStatus"]["status"], "OK");
        // The response code inside the body is a string, unlike the numeric status of the reply.
        EXPECT_EQ(body["requestStatus"]["responseCode"], "200");
        EXPECT_EQ(body["userData"]["shareMessage"], "Beat me");
        EXPECT_EQ(body["adsSettings"], kRecord["adsSettings"]);
        EXPECT_EQ(body["appUpdateData"], kRecord["appUpdateData"]);
    }
    EXPECT_EQ(store_->BestScore("dev-a"), 300);
    // An unknown device reads as 0, the same as one that never scored.
    EXPECT_EQ(store_->BestScore("never-seen"), 0);
}

TEST_F(BackendProtocolTest, FormsItCannotServeGetAFailStatusAndChangeNothing) {
    // One request to be refused, with the status it should get.
    struct Case {
        ProtocolRequest request;
        int status;
    };
    ProtocolRequest longField = AppData("dev-a", "1");
    // One byte over the limit, in a field other than the device and score, so the length rule is
    // seen to cover further fields too.
    longField.form.emplace("purchase_data", std::string(BackendProtocol::kMaxFieldBytes + 1, 'p'));
    ProtocolRequest get = AppData("dev-a", "1");
    get.method = "GET";
    // The device must not be empty, contain a space or run to 200 characters. The score must be a
    // plain non-negative number, and 99999999999 is refused as too large. A wrong method gives 405
    // and an unknown action 404.
    for (const Case& c : {Case{AppData("", "10"), 400}, Case{AppData("dev a", "10"), 400},
                          Case{AppData(std::string(200, 'd'), "10"), 400}, Case{AppData("dev-a", "ten"), 400},
                          Case{AppData("dev-a", "-5"), 400}, Case{AppData("dev-a", "99999999999"), 400},
                          Case{AppData("dev-a", "1'; DROP TABLE devices; --"), 400}, Case{longField, 400},
                          Case{get, 405}, Case{{"POST", "getImage", {{"device_id", "dev-a"}}}, 404}}) {
        const ProtocolReply reply = protocol_->Handle(c.request);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(Json(reply)["requestStatus"]["status"], "FAIL");
    }
    // Several refused forms named dev-a with a positive score, so a 0 here shows that none of them
    // was stored.
    EXPECT_EQ(store_->BestScore("dev-a"), 0);
    EXPECT_EQ(protocol_->Handle(AppData("dev-a", "7")).status, 200) << "the store still works";
}

TEST_F(BackendProtocolTest, AppVisitAndThePagesAnswerInTheirOwnShapes) {
    const ProtocolReply visit =
        protocol_->Handle({"POST", "appVisit", {{"device_id", "dev-v"}, {"install_referrer_url", "dXRt"}}});
    ASSERT_EQ(visit.status, 200);
    EXPECT_EQ(Json(visit)["useAdMobAdManager"], false);
    EXPECT_EQ(Json(visit)["requestStatus"]["status"], "OK");
    // A visit carries no score and leaves the device's best at 0.
    EXPECT_EQ(store_->BestScore("dev-v"), 0);
    for (const char* action : {"privacy_policy", "help"}) {
        // The pages are fetched with GET, the method that appData refuses.
        const ProtocolReply page = protocol_->Handle({"GET", action, {}});
        EXPECT_EQ(page.status, 200);
        // Only the start of the content type is compared, so a charset may follow it.
        EXPECT_EQ(page.contentType.rfind("text/html", 0), 0U);
    }
}

TEST(ServerConfigTest, TheRecordFileMustBeASmallShallowObjectWithObjectParts) {
    std::string error;
    EXPECT_TRUE(ServerConfig::ParseRecord(kRecord.dump(), &error)) << error;
    // In order: an array at the top, text that is not JSON, a part that is not an object, 40
    // levels of nesting, and a record that is too big. In the last one the quotes and braces add 8
    // bytes to a value already at the limit.
    for (const std::string& bad : {std::string("[]"), std::string("not json"), std::string("{\"userData\":5}"),
                                   std::string(40, '[') + std::string(40, ']'),
                                   "{\"x\":\"" + std::string(ServerConfig::kMaxRecordBytes, 'a') + "\"}"}) {
        // Cleared for each case, so a message left by the previous one cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(ServerConfig::ParseRecord(bad, &error)) << bad.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
    // The record file named by the build must pass the same rules as the samples above.
    EXPECT_TRUE(ServerConfig::LoadRecord(BP_SERVER_RECORD_FILE, &error)) << error;
}

TEST(BackendServerTest, ServesTheProtocolOverHttpAndKeepsScoresAcrossARestart) {
    // The process number in the name keeps test programs running at the same time from sharing a
    // database.
    const std::filesystem::path db =
        std::filesystem::temp_directory_path() / ("bp-server-" + std::to_string(::getpid()) + ".sqlite");
    // A leftover file could already hold a score and change the first answer.
    std::filesystem::remove(db);
    // Each pass opens the database anew and closes it at the end, which stands for a restart. The
    // second pass posts 10 and gets 250, a value that can only have come from the file.
    for (const auto& [posted, expected] : {std::pair{"250", 250}, std::pair{"10", 250}}) {
        std::string error;
        auto store = ScoreStore::Open(db.string(), &error);
        ASSERT_NE(store, nullptr) << error;
        const BackendProtocol protocol(kRecord, *store);
        // Declared last of the three, so the server is destroyed before the protocol and the store
        // it serves from.
        BackendServer backend(protocol);
        // Port 0 lets the system pick a free port, and Start returns the one chosen.
        const int port = backend.Start("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        const auto reply =
            client.Post("/json?action=appData", std::string("platform=ANDROID&device_id=dev-h&best_score=") + posted,
                        "application/x-www-form-urlencoded");
        // A result without a response means the request itself failed, and it must not be
        // dereferenced.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(nlohmann::json::parse(reply->body)["userData"]["bestScore"], expected);
        const auto page = client.Get("/?action=privacy_policy");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        // One byte over the body limit. The client must still receive a proper 413 reply and not
        // just a dropped connection.
        const auto huge = client.Post("/json?action=appData", std::string(BackendServer::kMaxBodyBytes + 1, 'a'),
                                      "application/x-www-form-urlencoded");
        ASSERT_TRUE(huge);
        EXPECT_EQ(huge->status, 413);
    }
    std::filesystem::remove(db);
    // SQLite may keep a write-ahead log and a shared-memory file beside the database. Removing a
    // file that does not exist is not an error.
    std::filesystem::remove(db.string() + "-wal");
    std::filesystem::remove(db.string() + "-shm");
}

}  // namespace
}  // namespace server::testing

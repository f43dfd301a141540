// The blocking GETs against a small web server on a loopback port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Settings.h"
#include "tests/support/ShippedSettings.h"
#include "vornik/Utility.h"

namespace {

using vornik::Utility;

// Gives each test its own server, listening on a second thread, with one path per kind of answer.
// The blocking calls under test run on the test's thread, so the server needs the other one.
class UtilityHttp : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/short",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_.Get("/long", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x') + "tail", "text/plain");
        });
        // Each é takes two bytes in UTF-8, so a limit counted in bytes would stop at 40 characters
        // instead of 80.
        server_.Get("/wide", [](const httplib::Request&, httplib::Response& res) {
            std::string text;
            for (int i = 0; i < 100; ++i) {
                text += "é";
            }
            res.set_content(text, "text/plain");
        });
        server_.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xEF\xBB\xBFok", "text/plain");
        });
        server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // An unusual status within the 2xx range; the page test expects no text from it although
        // it carries a body.
        server_.Get("/odd", [](const httplib::Request&, httplib::Response& res) {
            res.status = 299;
            res.set_content("almost", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("down", "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/short"); });
        // Holds the answer back until TearDown sets release_, so the client has to run into its
        // own timeout. The predicate keeps a spurious wakeup from answering early.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so parallel runs do not collide. Binding before the thread
        // starts means port_ is set before any test reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {  // a stop before the loop runs would be lost
            std::this_thread::yield();
        }
        testsupport::LoadShippedSettings();
        // Keeps the wait on /stall to about 300 ms; it has to follow the loading of the settings
        // to win over their value.
        ASSERT_TRUE(engine::Settings::Override("utilityRequestTimeoutMs=300"));
    }
    // The order matters: a handler still waiting in /stall must be released before the server
    // stops, or the join would wait for it forever.
    void TearDown() override {
        {
            // The flag changes under the mutex so a waiting handler cannot miss it; the inner
            // scope frees the lock before the notification.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
        engine::Settings::Clear();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Appends real NUL characters, which count towards the length: "hello" with 75 of them is 80
    // long.
    static std::string Padded(std::string text, std::size_t nuls) { return text.append(nuls, '\0'); }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Success gives exactly 80 characters, cut or filled up, and failure gives an empty string. An
// empty 204 answer is therefore 80 NULs, which keeps it distinct from a failed request.
TEST_F(UtilityHttp, PageIsEightyCharactersOfASuccessfulBodyPaddedWithNuls) {
    struct Case {
        const char* path;
        std::string page;
    };
    std::string wide;
    for (int i = 0; i < 80; ++i) {
        wide += "é";
    }
    // "/bom" needs 78 NULs because the mark is removed before counting, and "/moved" shows that
    // redirects are followed to the final body.
    for (const Case& c : std::vector<Case>{{"/short", Padded("hello", 75)},
                                           {"/long", std::string(80, 'x')},
                                           {"/wide", wide},
                                           {"/bom", Padded("ok", 78)},
                                           {"/empty", std::string(80, '\0')},
                                           {"/moved", Padded("hello", 75)},
                                           {"/odd", ""},
                                           {"/missing", ""},
                                           {"/broken", ""},
                                           {"/stall", ""}}) {
        EXPECT_EQ(Utility::GetHtmlFromUri(Url(c.path)), c.page) << c.path;
    }
}

// Nothing is thrown for an unusable address. A file address is refused too, so the call does not
// read local files.
TEST_F(UtilityHttp, PageIsEmptyWhenNothingAnswersOrTheAddressIsNoWebAddress) {
    for (const std::string& url : {std::string(""), std::string("not a url"), std::string("file:///etc/passwd"),
                                   std::string("http://127.0.0.1:1/")}) {  // port 1: nobody listens
        EXPECT_EQ(Utility::GetHtmlFromUri(url), "") << url;
    }
}

// Only the outcome of the request counts, not its body: an empty 204 means connected, while 404,
// 503, a timeout and a refused connection do not.
TEST_F(UtilityHttp, ConnectionCheckOpensTheProbeAndCountsOnlyAnAnswerThatIsNoError) {
    struct Case {
        std::string probe;
        bool connected;
    };
    for (const Case& c : std::vector<Case>{{Url("/long"), true},
                                           {Url("/empty"), true},
                                           {Url("/moved"), true},
                                           {Url("/missing"), false},
                                           {Url("/broken"), false},
                                           {Url("/stall"), false},
                                           {"http://127.0.0.1:1/", false},
                                           {"", false}}) {
        // The probe address is taken from the settings at each call, so overriding it between
        // cases is enough.
        ASSERT_TRUE(engine::Settings::Override("connectivityProbeUrl=" + c.probe));
        EXPECT_EQ(Utility::CheckForInternetConnection(), c.connected) << c.probe;
    }
}

}  // namespace

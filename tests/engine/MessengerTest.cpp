/*
 * Sends messages addressed by an object and a method name and checks when and to whom they arrive.
 * Send only queues a message; a scene's frame or a direct Deliver then hands it to the listeners
 * registered under both names. The queue is shared by the tests in this process, so the fixture
 * empties it before and after each one. Its Record helper registers a listener that writes what it
 * hears into one list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Messenger.h"
#include "engine/Scene.h"

namespace {

using engine::Messenger;

class MessengerTest : public ::testing::Test {
protected:
    void SetUp() override { Messenger::Deliver(); }  // nothing left over from other tests
    void TearDown() override { Messenger::Deliver(); }

    // The caller must keep the returned Listener, since dropping it ends the listening. The
    // handler writes into the fixture, so the Listener must not outlive the test.
    Messenger::Listener Record(const std::string& object, const std::string& method) {
        return Messenger::Listen(object, method, [this, method](const std::optional<std::string>& data) {
            received.emplace_back(method, data);
        });
    }

    // The method name with its data; nullopt means a message without data, which is not the same
    // as an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> received;
};

TEST_F(MessengerTest, MessagesWaitForTheNextFrameAndReachOnlyTheirListener) {
    engine::Scene scene;
    const auto tracker = Record("InstallTracker", "OnReferrerUrlReceived");
    const auto other = Record("InstallTracker", "OnOther");
    const auto elsewhere = Record("GameBoard", "OnReferrerUrlReceived");

    Messenger::Send("InstallTracker", "OnReferrerUrlReceived", std::string("utm_source=store"));
    Messenger::Send("InstallTracker", "OnReferrerUrlReceived", std::nullopt);
    Messenger::Send("Nobody", "OnReferrerUrlReceived", std::string("lost"));
    EXPECT_TRUE(received.empty());

    scene.Frame();
    using Entry = std::pair<std::string, std::optional<std::string>>;
    // Messages arrive in the order sent. The GameBoard listener would log the same method name, so
    // a delivery to the wrong object would show as an extra entry.
    EXPECT_EQ(received, (std::vector<Entry>{{"OnReferrerUrlReceived", "utm_source=store"},
                                            {"OnReferrerUrlReceived", std::nullopt}}));
    // A delivered message has left the queue, so a second frame adds nothing.
    scene.Frame();
    EXPECT_EQ(received.size(), 2U);
}

TEST_F(MessengerTest, AGoneListenerHearsNothing) {
    std::optional<Messenger::Listener> listener = Record("A", "M");
    Messenger::Send("A", "M", std::string("first"));
    // The listener was there at the time of the send, but what counts is whether it is there at
    // delivery.
    listener.reset();
    Messenger::Deliver();
    EXPECT_TRUE(received.empty());

    // A handler that drops another listener of the same message: the dropped one is skipped.
    Messenger::Listener second;
    Messenger::Listener first = Messenger::Listen("A", "M", [&](const std::optional<std::string>&) {
        second = Messenger::Listener();
        received.emplace_back("first", std::nullopt);
    });
    second = Record("A", "M");
    Messenger::Send("A", "M", std::nullopt);
    Messenger::Deliver();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].first, "first");
}

TEST_F(MessengerTest, OversizedTextsAndFloodsAreDropped) {
    const auto listener = Record("A", "M");
    // One byte over the limit drops the whole message instead of cutting it; exactly the limit
    // passes.
    Messenger::Send("A", "M", std::string(Messenger::kMaxDataBytes + 1, 'x'));
    Messenger::Send("A", "M", std::string(Messenger::kMaxDataBytes, 'y'));
    Messenger::Deliver();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].second->size(), Messenger::kMaxDataBytes);

    received.clear();
    // Ten more than the queue holds; the surplus is dropped and the rest still arrives.
    for (std::size_t i = 0; i < Messenger::kMaxPending + 10; ++i) {
        Messenger::Send("A", "M", std::nullopt);
    }
    Messenger::Deliver();
    EXPECT_EQ(received.size(), Messenger::kMaxPending);
}

TEST_F(MessengerTest, OtherThreadsMaySend) {
    const auto listener = Record("A", "M");
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([i] {
            for (int k = 0; k < 25; ++k) {
                Messenger::Send("A", "M", std::to_string(i));
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    // The joins come first, so all 4 * 25 = 100 messages are queued by now; that number has to fit
    // in kMaxPending. The handler runs here on the test's thread, so the list needs no lock.
    Messenger::Deliver();
    EXPECT_EQ(received.size(), 100U);
}

}  // namespace

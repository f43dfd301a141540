/*
 * Checks that a notification record survives the trip from JSON text to a struct and back. The
 * text is parsed, selected fields are compared, and the record is written out and parsed again.
 * Absent keys leave the defaults, while one value of the wrong type fails the whole parse.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/services/PushNotification.h"

namespace {

using game::NotificationData;

TEST(PushNotification, ReadsTheServersTextByFieldNamesAndWritesItBack) {
    const std::string text = R"({"identifier":"n-1","image":"https://cdn.example/a.png","notificationType":"CHAT",
        "title":"Hi","body":"Your turn","channelId":"games","isSecuredNotification":true,"willShowInPopup":false,
        "extraData":{"imageId":"i1","senderImageId":"i2","userName":"Ann","senderName":"Bo","message":"go",
        "userId":"u1","senderId":"u2","roomId":"r9"},"unknown":42})";
    std::string error;
    const auto record = engine::ParseRecord<NotificationData>(text, &error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->notificationType, "CHAT");
    EXPECT_TRUE(record->isSecuredNotification);
    EXPECT_EQ(record->extraData.senderName, "Bo");
    EXPECT_EQ(record->extraData.roomId, "r9");

    const auto written = nlohmann::json::parse(engine::WriteRecord(*record));
    // An unknown key does not fail the parse, but no field holds it, so writing drops it.
    EXPECT_FALSE(written.contains("unknown"));
    EXPECT_EQ(written.at("extraData").size(), 8U);
    EXPECT_EQ(engine::ParseRecord<NotificationData>(written.dump(), &error), record);
}

TEST(PushNotification, MissingKeysKeepDefaultsAndAWrongTypeReadsNothing) {
    const auto partial = engine::ParseRecord<NotificationData>(R"({"title":"Only a title"})", nullptr);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->title, "Only a title");
    EXPECT_FALSE(partial->willShowInPopup);
    EXPECT_EQ(partial->extraData, game::ExtraData{});

    std::string error;
    // The number 7 where roomId expects text fails the entire record, although it sits in the
    // nested object.
    EXPECT_FALSE(engine::ParseRecord<NotificationData>(R"({"extraData":{"roomId":7}})", &error));
    EXPECT_NE(error.find("roomId"), std::string::npos) << error;
}

}  // namespace

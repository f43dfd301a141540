// The push-notification records of the maker's shared library: what a notification shows
// and the chat details it may carry. This game neither makes nor reads one; they keep the
// shape the maker's servers send, with JSON keys exactly the field names.
#pragma once

#include <string>

#include "engine/JsonRecord.h"

namespace game {

struct ExtraData {
    std::string imageId;
    std::string senderImageId;
    std::string userName;
    std::string senderName;
    std::string message;
    std::string userId;
    std::string senderId;
    std::string roomId;

    bool operator==(const ExtraData&) const = default;
};
BP_JSON_RECORD(ExtraData, imageId, senderImageId, userName, senderName, message, userId, senderId, roomId)

struct NotificationData {
    std::string identifier;
    std::string image;
    std::string notificationType;
    std::string title;
    std::string body;
    std::string channelId;
    bool isSecuredNotification = false;
    bool willShowInPopup = false;
    ExtraData extraData;

    bool operator==(const NotificationData&) const = default;
};
BP_JSON_RECORD(NotificationData, identifier, image, notificationType, title, body, channelId, isSecuredNotification,
               willShowInPopup, extraData)

}  // namespace game

// Stand-ins for shared utilities that arrive with other parts of the library (MD5 and
// Base64 texts, the extension of a URL, the platform word, reachability, a sprite over a
// whole texture, the installed version code). Each follows the rule its final home keeps;
// when that home lands, callers switch to it and this file goes.
#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace vornik::standin {

// 32 upper-case hexadecimal digits of the MD5 of the text's bytes.
std::string CalculateMD5Hash(const std::string& text);
// Base64 of the text's UTF-8 bytes.
std::string Base64Encode(const std::string& text);
// The suffix from the last "." of the text after the URL's last "/", query removed; "" without a dot.
std::string GetFileExtensionFromUrl(const std::string& url);
// "IOS" on iOS, "ANDROID" everywhere else.
std::string Plateform();
// True unless the device reports no internet reachability.
bool IsNetworkAvaliable();
// The desktop answer: the "versionCode" setting.
int VersionCode();
// The install referrer as the Android bridge keeps it ("ReferrerUrl"), "" until it arrives.
std::string GetInstallReferrer();
// A sprite over the whole texture with its pivot at the centre.
engine::SpritePtr textureToSprite(const std::shared_ptr<engine::Texture>& texture);

// The backend's addresses and actions; the base URL is the "backendBaseUrl" setting.
struct UrlHandler {
    static constexpr const char* ACTION_APP_VISIT = "appVisit";
    static constexpr const char* ACTION_GET_APP_DATA = "appData";
    static constexpr const char* ACTION_UPDATE_AD_IMPRESSION = "updateAdImpressionNew";
    static constexpr const char* ACTION_UPDATE_AD_Click = "adClick";
    static std::string baseUrl();
    static std::string privacyPolicy() { return baseUrl() + "?action=privacy_policy"; }
    static std::string help() { return baseUrl() + "?action=help"; }
    static std::string imageBaseUrl() { return baseUrl() + "?action=getImage&image_type=USER&key="; }
};

}  // namespace vornik::standin

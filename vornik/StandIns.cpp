/*
 * Small independent helpers: text digests and encodings, URL and platform words, values looked up
 * in settings or preferences, and a sprite made from a texture. They keep no state of their own,
 * so a changed setting shows at the next call.
 */
#include "vornik/StandIns.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>

#include "engine/Application.h"
#include "engine/Network.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"

namespace vornik::standin {

std::string CalculateMD5Hash(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        // Two digits with a leading zero keep every byte the same width: 10 becomes "0A". The
        // third char of pair holds the terminator.
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string Base64Encode(const std::string& text) {
    // Four characters for each started group of three bytes, plus one for the terminator
    // EVP_EncodeBlock writes. Five bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize
    // drops the terminator.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string GetFileExtensionFromUrl(const std::string& url) {
    // The query goes first, so slashes and dots inside it cannot count: "a/b.tar.gz?v=1.2" gives
    // ".gz". Without a slash, npos + 1 wraps to 0 and the whole text is kept.
    std::string path = url.substr(0, url.find('?'));
    path = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string{} : path.substr(dot);
}

std::string Plateform() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "IOS" : "ANDROID";
}

bool IsNetworkAvaliable() {
    return engine::Network::internetReachability() != engine::NetworkReachability::NotReachable;
}

int VersionCode() { return engine::Settings::GetInt("versionCode", 0); }

std::string GetInstallReferrer() { return engine::PlayerPrefs::GetString("ReferrerUrl", ""); }

std::string UrlHandler::baseUrl() { return engine::Settings::GetString("backendBaseUrl", ""); }

engine::SpritePtr textureToSprite(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) {
        return nullptr;
    }
    return std::make_shared<engine::Sprite>("", texture, engine::PixelRect{0, 0, texture->width(), texture->height()},
                                            engine::Vector2{0.5F, 0.5F}, 100.0F);
}

}  // namespace vornik::standin

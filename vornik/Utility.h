// Small self-contained helpers shared by the maker's games: value mapping, colours,
// points on a circle, text and hash functions, network probes, texture conversions and
// random names and codes. Every member is static and runs on the caller's thread.
//
// Where a rule leaves a case open, these are the answers:
// - MapIntValue: NaN, both infinities and every value outside the 32-bit range become the
//   smallest integer (what the platform the games came from gives for such casts).
// - GetHitPoints / GetNewHitPoints: a step of 0 or less gives no points.
// - DiceValue: a text without "_" is 0.
// - Base64Decode: text that is not Base64 is "" (never an exception); bytes that are not
//   UTF-8 read as U+FFFD.
// - GetUserSortNames: characters are code points; a limit of 1 or less keeps only "..".
// - RandomRoomCode: a length of 0 or less gives "".
// - Floats and doubles in text (GetCoinBalance, RandomRoomCode) are the shortest fixed
//   notation that reads back as the same value, with "." as the decimal point; month
//   names and such never depend on the device's language.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace vornik {

class Utility {
public:
    Utility() = delete;

    // Fixed colours of the maker's board games, channel/255.
    struct BoardColor {
        static constexpr engine::Color Red{255 / 255.0F, 0 / 255.0F, 0 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color Yellow{255 / 255.0F, 222 / 255.0F, 22 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color Green{0 / 255.0F, 160 / 255.0F, 75 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color Blue{40 / 255.0F, 175 / 255.0F, 255 / 255.0F, 255 / 255.0F};
    };
    struct BoardAnimationColor {
        static constexpr engine::Color Red{149 / 255.0F, 17 / 255.0F, 17 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color Yellow{166 / 255.0F, 150 / 255.0F, 43 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color Green{20 / 255.0F, 110 / 255.0F, 62 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color Blue{17 / 255.0F, 102 / 255.0F, 213 / 255.0F, 255 / 255.0F};
    };
    struct WalletAmountColor {
        static constexpr engine::Color amount{254 / 255.0F, 104 / 255.0F, 92 / 255.0F, 255 / 255.0F};
        static constexpr engine::Color debitAmount{149 / 255.0F, 146 / 255.0F, 163 / 255.0F, 255 / 255.0F};
    };

    // The app's id in Apple's store (setting "appleStoreAppId").
    static std::string AppleStoreAppId();
    // "IOS" on iOS, "ANDROID" everywhere else.
    static std::string Plateform();
    // The one generator Shuffle draws from, seeded by the system on first use.
    static std::mt19937& rng();

    static float MapFloatValue(float minValueBase, float maxValueBase, float minValueDest, float maxValueDest,
                               float valueInBase);
    static int MapIntValue(float minValueBase, float maxValueBase, float minValueDest, float maxValueDest,
                           float valueInBase);
    static engine::Color GetColor(int r, int g, int b, int a);
    // 0xAARRGGBB.
    static engine::Color GetColor(std::uint32_t color);

    static std::string GetUserSortNames(std::string_view name, int NumberOfCharacter);

    // Fisher-Yates from the end, drawing from rng().
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n > 1; --n) {
            std::uniform_int_distribution<std::size_t> draw(0, n - 1);
            const std::size_t k = draw(rng());
            using std::swap;
            swap(list[k], list[n - 1]);
        }
    }

    static engine::Vector2 RadianToVector2(float radian);
    static engine::Vector2 DegreeToVector2(float degree);
    // Points every `degrees` round the circle, from `degrees` up to and including 360.
    static std::vector<engine::Vector2> GetHitPoints(engine::Vector2 centerPosition, float radius, int degrees);
    // The same angles, carried through the centre object's position, rotation and scale.
    static std::vector<engine::Vector2> GetNewHitPoints(const engine::GameObject& center, float radius, int degrees);

    static bool CheckedValidEmail(std::string_view email);

    // Blocking GET: the first 80 characters of a 2xx body, padded with NULs to 80; "" on
    // any other status or failure.
    static std::string GetHtmlFromUri(const std::string& resource);
    // Blocking: true when the probe URL (setting "connectivityProbeUrl") answers.
    static bool CheckForInternetConnection();
    // The device's own view; makes no request.
    static bool IsNetworkAvaliable();

    // 32 upper-case hex digits of the MD5 of the text's ASCII bytes (others become "?").
    static std::string CalculateMD5Hash(std::string_view input);
    static std::string GetFileExtensionFromUrl(std::string_view url);
    static bool isImageUrl(std::string_view imageUrl);

    static engine::SpritePtr textureToSprite(const std::shared_ptr<engine::Texture>& texture);
    static std::shared_ptr<engine::Texture> textureFromSprite(const engine::Sprite& sprite);
    // Null when the size it comes to is not a usable texture size.
    static std::shared_ptr<engine::Texture> Resize(const engine::Texture& source, float reqWidth, float reqHeight);

    // The local zone's current offset from UTC: "+05:30", "+00:00", "-04:00".
    static std::string ReturnTimeOnServer();

    static std::string Base64Encode(std::string_view plainText);
    static std::string Base64Decode(std::string_view base64EncodedData);

    static std::string EncodeDiceValue(int diceValue, int nextTurnCount);
    static int DiceValue(std::string_view correspondingValue);

    // Sets the field's text to the system clipboard's text.
    static void CopyToPaste(engine::UIText& inputField);
    static std::string RandomStringValue(int randomValue);
    static std::string RandomRoomCode(int roomNameLength);
    static std::string GetRandomUserName();
    static std::string GetCoinBalance(std::int32_t balance);
};

}  // namespace vornik

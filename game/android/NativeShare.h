// One share of a text and, optionally, an image through Android's share sheet (the share
// plugin). Fill it with the chained setters and call Share(); nothing comes back. Without a
// Java VM (the desktop) Share() writes the image to "Share.png" in the data folder, beside
// the game's "Screenshot.jpg", puts the text on the clipboard and logs where they went.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class ShareResult : std::int32_t { Unknown = 0, Shared = 1, NotShared = 2 };

using ShareResultCallback = std::function<void(ShareResult result, const std::string& shareTarget)>;

class NativeShare {
public:
    static constexpr const char* kDesktopImageName = "Share.png";

    NativeShare() = default;

    // Each keeps the previous value when given an empty one.
    NativeShare& SetTitle(std::string_view title);
    NativeShare& SetSubject(std::string_view subject);
    NativeShare& SetText(std::string_view text);
    NativeShare& SetTarget(std::string_view androidPackageName);
    // Stored as given; nothing means no image.
    NativeShare& SetImageData(std::optional<std::vector<std::uint8_t>> imageData);
    // Kept but never called: the share sheet does not say what the player did.
    NativeShare& SetCallback(ShareResultCallback callback);

    void Share() const;

    const std::string& title() const { return title_; }
    const std::string& subject() const { return subject_; }
    const std::string& text() const { return text_; }
    const std::optional<std::string>& targetPackage() const { return targetPackage_; }
    const std::optional<std::vector<std::uint8_t>>& imageData() const { return imageData_; }

private:
    void ShareThroughPlugin() const;
    void ShareOnDesktop() const;

    std::string title_;
    std::string subject_;
    std::string text_;
    std::optional<std::string> targetPackage_;
    std::optional<std::vector<std::uint8_t>> imageData_;
    ShareResultCallback callback_;
};

}  // namespace game

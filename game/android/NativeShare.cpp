/*
 * Collects the parts of a share through chained setters, then hands them over in one go. Share
 * picks the route: the Java plugin where a VM is available, otherwise a file and the clipboard. It
 * is const and leaves the fields filled, so the same object can share again. The plugin's class
 * and activity handles are shared by all NativeShare objects.
 */
#include "game/android/NativeShare.h"

#include <span>
#include <utility>

#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/Debug.h"
#include "engine/ImageFile.h"
#include "engine/JavaBridge.h"

namespace game {

namespace {

using engine::JavaBridge;
using engine::JavaObject;

constexpr const char* kShareManagerClass = "com.pellar.nativeshareplugin.ShareManager";
// Context, title, subject, text, image bytes and target package, in the order ShareThroughPlugin
// lists its arguments; the two must change together.
constexpr const char* kShareSignature =
    "(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;[BLjava/lang/String;)V";

// Made on the first share that reaches Android and kept for the app's life.
struct SharePlugin {
    JavaObject ShareManagerClass;
    JavaObject Context;
};

// Returns the cached handles, looking both up again as long as either is null.
const SharePlugin& Plugin() {
    static SharePlugin plugin;
    if (plugin.ShareManagerClass.IsNull() || plugin.Context.IsNull()) {
        // Filled aside and moved over only after both lookups return, so a JavaError between them
        // leaves the cache as it was and the next share tries again.
        SharePlugin made;
        made.ShareManagerClass = JavaBridge::FindClass(kShareManagerClass);
        // The player-class handle goes as soon as the activity has been read.
        made.Context = JavaBridge::CurrentActivity();
        plugin = std::move(made);
    }
    return plugin;
}

// An empty value is ignored, so a field once filled can be replaced but not cleared through its
// setter.
void Keep(std::string& field, std::string_view value) {
    if (!value.empty()) {
        field = std::string(value);
    }
}

}  // namespace

NativeShare& NativeShare::SetTitle(std::string_view title) {
    Keep(title_, title);
    return *this;
}

NativeShare& NativeShare::SetSubject(std::string_view subject) {
    Keep(subject_, subject);
    return *this;
}

NativeShare& NativeShare::SetText(std::string_view text) {
    Keep(text_, text);
    return *this;
}

NativeShare& NativeShare::SetTarget(std::string_view androidPackageName) {
    // Left unset until a real name comes, so that ShareThroughPlugin can pass null instead of an
    // empty package name.
    if (!androidPackageName.empty()) {
        targetPackage_ = std::string(androidPackageName);
    }
    return *this;
}

NativeShare& NativeShare::SetImageData(std::optional<std::vector<std::uint8_t>> imageData) {
    // Unlike the text setters this one replaces whatever was there: passing nothing removes an
    // earlier image.
    imageData_ = std::move(imageData);
    return *this;
}

NativeShare& NativeShare::SetCallback(ShareResultCallback callback) {
    callback_ = std::move(callback);
    return *this;
}

void NativeShare::Share() const {
    if (subject_.empty() && text_.empty() && imageData_ && imageData_->empty()) {
        engine::Debug::LogWarning("Share Error: attempting to share nothing!");
        return;
    }
    if (JavaBridge::IsAvailable()) {
        ShareThroughPlugin();
    } else {
        ShareOnDesktop();
    }
}

void NativeShare::ShareThroughPlugin() const {
    // The span, like the string views below, points into this object's own fields, which outlive
    // the call.
    const engine::JavaArg image =
        imageData_ ? engine::JavaArg(std::span<const std::uint8_t>(*imageData_)) : engine::JavaArg(nullptr);
    const engine::JavaArg target =
        targetPackage_ ? engine::JavaArg(std::string_view(*targetPackage_)) : engine::JavaArg(nullptr);
    try {
        // Inside the try because the first lookup of the class and activity can throw as well.
        const SharePlugin& plugin = Plugin();
        JavaBridge::CallStaticVoid(plugin.ShareManagerClass, "Share", kShareSignature,
                                   {plugin.Context, std::string_view(title_), std::string_view(subject_),
                                    std::string_view(text_), image, target});
    } catch (const engine::JavaError& error) {
        // Sharing is a courtesy: the game goes on as if the sheet had been closed.
        engine::Debug::LogWarning(std::string("Share Error: ") + error.what());
    }
}

void NativeShare::ShareOnDesktop() const {
    std::string report = "Share:";
    if (imageData_ && !imageData_->empty()) {
        const auto file = engine::Application::persistentDataPath() / kDesktopImageName;
        std::string error;
        if (engine::ImageFile::SaveAsPng(*imageData_, file, &error)) {
            report += " the image went to " + file.string() + ";";
        } else {
            report += " the image was not saved (" + error + ");";
        }
    }
    if (!text_.empty()) {
        engine::Clipboard::SetText(text_);
        report += " the text went to the clipboard";
    } else {
        report += " there was no text to copy";
    }
    engine::Debug::Log(report);
}

}  // namespace game

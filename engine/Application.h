// Facts about the running app: where its folders are, which platform it runs on, the
// frame rate it asks for, and a quit request with its exit code and reason.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    static const std::filesystem::path& temporaryCachePath();
    static void SetTemporaryCachePath(std::filesystem::path path);
    // content/: level file, configuration, sprite sheets, sounds, settings.
    static const std::filesystem::path& contentPath();
    static void SetContentPath(std::filesystem::path path);
    static const std::filesystem::path& fontPath();
    static void SetFontPath(std::filesystem::path path);

    static RuntimePlatform platform();
    // Tests and the headless runner may pose as a phone, to read touches.
    static void SetPlatform(RuntimePlatform platform);
    static bool IsMobilePlatform();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // The system browser, through the active scene's back end.
    static void OpenURL(const std::string& url);

    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;

    // Asks the app to end after this frame, with the exit code the program returns and the
    // reason it prints when the code is not kExitOk. A failure is never overwritten by a
    // later request, so the first reason to fail is the one the player sees.
    static void Quit(int exitCode = kExitOk, std::string reason = {});
    static bool QuitRequested();
    static int QuitExitCode();
    static const std::string& QuitReason();
    static void ClearQuitRequest();
};

}  // namespace engine

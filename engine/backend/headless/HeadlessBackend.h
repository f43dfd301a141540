// The back end without a window: a clock stepped a fixed 1/60 s a frame (or the step a test
// sets), pointer events injected by tests or a script, audio and vibration recorded only.
// It renders only the frames a capture was asked for, offscreen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/backend/EventQueue.h"

namespace engine {

class HeadlessAudio;

class HeadlessBackend : public Backend, public EventQueue {
public:
    explicit HeadlessBackend(int width = 720, int height = 1280);
    ~HeadlessBackend() override;

    const char* Name() const override { return "headless"; }
    void PollEvents(Input& input, AppEvents& events) override;
    double NextFrameDelta() override { return step_; }
    void Render(Scene& scene) override;
    void EndFrame(Scene& scene) override;
    void RequestCapture(const std::filesystem::path& path) override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    float ScreenDpi() const override { return dpi_; }
    AudioDevice& Audio() override;
    void Vibrate(std::int64_t milliseconds) override { vibrations_.push_back(milliseconds); }
    void OpenURL(const std::string& url) override { openedUrls_.push_back(url); }

    void SetStep(double seconds) { step_ = seconds; }
    void SetScreenSize(int width, int height);
    void SetScreenDpi(float dpi) { dpi_ = dpi; }

    // Tests and scripts inject pointer events through EventQueue.
    const std::vector<std::int64_t>& vibrations() const { return vibrations_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    HeadlessAudio& audio() { return *audio_; }

private:
    int width_;
    int height_;
    double step_ = 1.0 / 60.0;
    float dpi_ = 160.0F;
    std::vector<std::filesystem::path> pendingCaptures_;
    std::vector<std::filesystem::path> capturesThisFrame_;
    std::vector<std::int64_t> vibrations_;
    std::vector<std::string> openedUrls_;
    std::unique_ptr<HeadlessAudio> audio_;
    // SDL's software renderer on a surface, made on the first capture (SDL types stay in
    // the source).
    struct Offscreen;
    std::unique_ptr<Offscreen> offscreen_;
};

}  // namespace engine

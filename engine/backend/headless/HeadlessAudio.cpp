/*
 * Simulates playback with a log of calls and a table of voices, each holding the time at which it
 * ends. No timer runs: whether a voice plays is worked out on request by comparing its end with
 * the active scene's clock. Starting and stopping change the table, while mute and volume are only
 * logged.
 */
#include "engine/backend/headless/HeadlessAudio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/Scene.h"

namespace engine {

namespace {
constexpr float kUnknownClipLength = 0.5F;

// Seconds of sound in a WAV file, or a negative value when it cannot be read.
float WavLength(const std::string& path) {
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path.c_str(), &format, &data, &bytes) == nullptr) {
        return -1.0F;
    }
    // The byte count is all that is needed, so the samples are released before the arithmetic.
    SDL_FreeWAV(data);
    // Bytes for one sample on all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 176400 bytes at
    // 44100 Hz last one second.
    const auto frameBytes = static_cast<float>(SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels);
    return format.freq > 0 && frameBytes > 0 ? static_cast<float>(bytes) / frameBytes / static_cast<float>(format.freq)
                                             : -1.0F;
}
}  // namespace

double HeadlessAudio::Now() {
    Scene* scene = Scene::Active();
    // Without an active scene the clock reads 0.
    return scene != nullptr ? scene->time().realtimeSinceStartup : 0.0;
}

std::string HeadlessAudio::ClipOf(int voice) const {
    const auto it = voices_.find(voice);
    return it != voices_.end() ? it->second.clip : std::string{};
}

int HeadlessAudio::Play(const AudioClip& clip, const VoiceParams& params) {
    const int voice = nextVoice_++;
    calls_.push_back({"play", clip.name(), voice, params});
    // At pitch 2 a one-second clip ends after half a second. A pitch of zero or below uses the
    // plain length, which avoids dividing by zero.
    const double duration = params.pitch > 0.0F ? clip.length() / params.pitch : clip.length();
    voices_[voice] = Voice{clip.name(), params.loop, false, Now() + duration};
    return voice;
}

void HeadlessAudio::Stop(int voice) {
    // Logged even for an unknown voice, with an empty clip name.
    calls_.push_back({"stop", ClipOf(voice), voice, {}});
    if (const auto it = voices_.find(voice); it != voices_.end()) {
        it->second.stopped = true;
    }
}

bool HeadlessAudio::IsPlaying(int voice) const {
    const auto it = voices_.find(voice);
    return it != voices_.end() && !it->second.stopped && (it->second.loop || Now() < it->second.endsAt);
}

void HeadlessAudio::SetMute(int voice, bool mute) {
    // Only the field being changed is filled in; the others hold their defaults, not the voice's
    // current settings.
    VoiceParams p;
    p.mute = mute;
    calls_.push_back({"mute", ClipOf(voice), voice, p});
}

void HeadlessAudio::SetVolume(int voice, float volume) {
    VoiceParams p;
    p.volume = volume;
    calls_.push_back({"volume", ClipOf(voice), voice, p});
}

std::shared_ptr<AudioClip> HeadlessAudio::LoadClip(const std::string& name) {
    const float length = WavLength((Application::contentPath() / "sounds" / (name + ".wav")).string());
    return std::make_shared<AudioClip>(name, length >= 0.0F ? length : kUnknownClipLength);
}

int HeadlessAudio::CountCalls(std::string_view what, std::string_view clip) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.what == what && (clip.empty() || c.clip == clip);
    }));
}

int HeadlessAudio::PlayingCount() const {
    // Finished voices stay in the table, so each is checked against the clock again.
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [this](const auto& entry) { return IsPlaying(entry.first); }));
}

}  // namespace engine

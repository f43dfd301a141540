// The SDL_mixer audio device. Clips are WAV files of content/sounds decoded once into mixer
// chunks and kept by name; a clip played at another pitch is resampled once per pitch and
// kept too. Voices are mixer channels (32 of them); when all are busy the least important
// voice (highest priority number, then the oldest) gives way to a sound at least as
// important. The device opens when asked (the back end asks once the first frame is up,
// since opening it can take longer than the rest of the start) or with the first sound;
// until then clips are only described from their files. When audio cannot open (no driver,
// no device) it says so once in the log and every call is silent.
#pragma once

#include <memory>
#include <string>

#include "engine/AudioDevice.h"

namespace engine {

class SdlAudio : public AudioDevice {
public:
    static constexpr int kVoiceCount = 32;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isOpen() const;
    // Opens the device unless that was tried before; answers whether it is open.
    bool Open();

    int Play(const AudioClip& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMute(int voice, bool mute) override;
    void SetVolume(int voice, float volume) override;
    std::shared_ptr<AudioClip> LoadClip(const std::string& name) override;

private:
    struct Impl;  // keeps SDL_mixer's types out of this header
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

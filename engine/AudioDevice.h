// The sound output behind AudioSource: plays clips on voices. The SDL back end mixes them
// with SDL_mixer; the headless one only records what was asked.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioClip;

struct VoiceParams {
    float volume = 1.0F;  // 0..1
    float pitch = 1.0F;   // playback speed factor
    int priority = 128;   // 0 most important .. 256 least
    bool loop = false;
    bool mute = false;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip on a free voice; answers the voice id, or -1 when it cannot play.
    virtual int Play(const AudioClip& clip, const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetMute(int voice, bool mute) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Loads a clip's sound data; null (with a message) when the file cannot be read.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& name) = 0;
};

}  // namespace engine

// Audio device that plays nothing and records every call, for tests. A looping voice plays
// until it is stopped; a one-shot plays for its clip's length (over its pitch) of the active
// scene's real time, so tests see sounds end as the stepped clock passes them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

class HeadlessAudio : public AudioDevice {
public:
    struct Call {
        std::string what;  // "play", "stop", "mute", "volume"
        std::string clip;  // the voice's clip, for every kind of call
        int voice = -1;
        VoiceParams params;  // play: as asked; mute: .mute; volume: .volume
    };

    int Play(const AudioClip& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMute(int voice, bool mute) override;
    void SetVolume(int voice, float volume) override;
    // The clip's length is read from content/sounds/NAME.wav when it exists, else 0.5 s.
    std::shared_ptr<AudioClip> LoadClip(const std::string& name) override;

    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // How many calls of this kind were made (for this clip, when one is named).
    int CountCalls(std::string_view what, std::string_view clip = {}) const;
    int PlayingCount() const;

private:
    struct Voice {
        std::string clip;
        bool loop = false;
        bool stopped = false;
        double endsAt = 0.0;  // real time, for one-shots
    };

    static double Now();
    std::string ClipOf(int voice) const;

    std::vector<Call> calls_;
    std::map<int, Voice> voices_;  // every voice started, kept so later calls name their clip
    int nextVoice_ = 1;
};

}  // namespace engine

// Plays an AudioClip through the scene's audio device. Play restarts the source's own
// voice; PlayOneShot starts an extra voice that overlaps whatever is playing. Without a
// back end (or with audio that could not open) every call is silent.
#pragma once

#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0F;
    float pitch = 1.0F;
    int priority = 128;
    bool loop = false;

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1.0F);
    void Stop();  // stops the source's voice and its one-shots
    bool isPlaying() const;
    bool mute() const { return mute_; }
    void SetMute(bool value);

    void OnDestroy() override;

private:
    int voice_ = -1;
    std::vector<int> oneShots_;
    bool mute_ = false;
};

}  // namespace engine

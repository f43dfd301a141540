// One configured sound of the AudioManager, filled in by the scene: which sound it is, its
// clip and how its source plays it.
#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "game/audio/SoundName.h"

namespace game {

struct AudioCollection {
    SoundName soundName = SoundName::Ready;
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 0.5F;  // 0..1
    float pitch = 1.0F;   // playback speed factor
    int prority = 128;    // voice priority, 0 most important .. 256 least
};

}  // namespace game

// Plays every sound of the game. When enabled it makes one audio source per configured
// sound on its own object (in the order of audioCollections) and maps the sound's name to
// it; a later entry with the same name takes the name over. PlayOnShot is the call the
// game uses; the player's sound setting silences new sounds but never cuts one short.
#pragma once

#include <map>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "game/audio/AudioCollection.h"
#include "game/audio/SoundName.h"

namespace game {

class AudioManager : public engine::Component {
public:
    std::vector<AudioCollection> audioCollections;
    std::map<SoundName, engine::AudioSource*> audioSourceDic;

    void OnEnable() override;

    // Loops the sound unless it is already playing; background sounds follow the music
    // setting, the others the sound setting.
    void Play(SoundName soundName, bool IsBackGround);
    // Plays the sound once, overlapping whatever is playing.
    void PlayOnShot(SoundName soundName);
    // Stops the sound whatever the settings say.
    void Stop(SoundName soundName);
    void Mute(SoundName soundName, bool status);

private:
    engine::AudioSource* SourceOf(SoundName soundName) const;
    engine::AudioSource* MakeSource(const AudioCollection& entry);
};

}  // namespace game

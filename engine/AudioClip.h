// A sound loaded by name from content/sounds (NAME.wav). The device keeps the samples.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds) : name_(std::move(name)), length_(lengthSeconds) {}
    virtual ~AudioClip() = default;

    // Loads content/sounds/NAME.wav through the active scene's audio device. Null, with a
    // message, when the file is missing; a silent clip when the scene has no back end.
    static std::shared_ptr<AudioClip> Load(const std::string& name);

    const std::string& name() const { return name_; }
    float length() const { return length_; }

private:
    std::string name_;
    float length_;
};

}  // namespace engine

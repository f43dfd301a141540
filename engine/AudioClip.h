// A sound loaded by name from content/sounds (NAME.wav). The device keeps the samples.
#pragma once

#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds) : name_(std::move(name)), length_(lengthSeconds) {}
    virtual ~AudioClip() = default;

    const std::string& name() const { return name_; }
    float length() const { return length_; }

private:
    std::string name_;
    float length_;
};

}  // namespace engine

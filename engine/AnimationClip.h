// A keyframed clip for the Animator: curves of local position, local scale and colour alpha
// on the animator's object or a child (by path of child names, "" for the object itself),
// events at clip times, a length, looping or not.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class AnimatedProperty { PositionX, PositionY, ScaleX, ScaleY, Alpha };

struct Keyframe {
    float time = 0.0F;
    float value = 0.0F;
};

struct AnimationCurve {
    std::string path;  // "Child/Grandchild" below the animator's object; "" for itself
    AnimatedProperty property = AnimatedProperty::ScaleX;
    std::vector<Keyframe> keys;  // by time; linear between keys, held outside them

    float Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0.0F;
    std::string function;  // bound on the Animator by the scene builder
};

struct AnimationClip {
    std::string name;
    float length = 1.0F;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;
};

}  // namespace engine

// Plays AnimationClips as states. Triggers move between states along transitions; a
// non-looping state may also move on by itself when its clip ends. Events fire when clip
// time passes them (an event at the very end of a clip fires exactly once). Advances in
// frame step 6 by game time (or real time with useUnscaledTime). On enable it restarts its
// default state.
//
// Within one advance: a waiting trigger is taken (transitions from the current state
// first, then those from any state), clip time moves on and fires the events it passes
// (an event at 0 fires on the state's first advance; a looping clip fires each event once
// a lap), an ended clip follows its exit transition, and the pose is applied. A trigger
// waits until some transition takes it; triggers set while the animator is inactive are
// dropped. A handler may destroy the animator or its object, deactivate it or change its
// state: the rest of that advance is then dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    bool useUnscaledTime = false;
    float speed = 1.0F;

    void AddState(const std::string& name, AnimationClip clip);
    void SetDefaultState(const std::string& name);
    // from "" means from any state.
    void AddTransition(const std::string& from, const std::string& trigger, const std::string& to);
    // When the (non-looping) clip of `from` has played to its end, go to `to`.
    void AddExitTransition(const std::string& from, const std::string& to);
    void BindEvent(const std::string& function, std::function<void()> handler);

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    void Play(const std::string& state);  // jumps to the state at time 0

    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void AdvanceFrame(float deltaTime) override;

private:
    struct Transition {
        std::string from;
        std::string trigger;
        std::string to;
    };

    void EnterState(const std::string& name);
    bool TakeTriggeredTransition();
    // Moves clip time on by delta, firing the events it passes; true when a non-looping
    // clip has reached its end (overflow: the time left past it). Handlers may change the
    // state or destroy us meanwhile; callers check StillRunning.
    bool AdvanceClip(float delta, float& overflow);
    // False when a handler changed the state, or disabled or destroyed this animator.
    bool FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void FireEvent(const std::string& function);
    bool StillRunning(std::uint64_t generation) const;
    void ApplyPose();
    void ApplyCurve(const AnimationCurve& curve, float time);

    std::map<std::string, AnimationClip> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, std::string> exitTransitions_;
    std::map<std::string, std::function<void()>> handlers_;
    std::set<std::string> warnedEvents_;
    std::set<std::string> triggers_;
    std::string defaultState_;
    std::string current_;
    float time_ = 0.0F;
    bool atStateStart_ = true;      // the next advance includes time 0 (events at 0 fire)
    bool clipEnded_ = false;        // a non-looping clip has played to its end
    std::uint64_t generation_ = 0;  // bumped on every state change, to stop stale walks
};

}  // namespace engine

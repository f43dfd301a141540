#include "engine/Animator.h"

#include <string_view>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/UIElement.h"

namespace engine {

namespace {
// A looping clip crosses its end at most this often in one frame; guards a clip of
// near-zero length from spinning the frame.
constexpr int kMaxLoopsPerFrame = 64;
// Exit transitions may chain (A ends -> B ends -> C) within one frame, but not forever.
constexpr int kMaxStateChangesPerFrame = 8;

Transform* FindChild(const Transform& parent, std::string_view name) {
    for (Transform* child : parent.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    return nullptr;
}

// "Child/Grandchild" below root; "" is root itself.
Transform* FindByPath(Transform& root, std::string_view path) {
    Transform* at = &root;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!name.empty()) {
            at = FindChild(*at, name);
        }
    }
    return at;
}
}  // namespace

void Animator::AddState(const std::string& name, AnimationClip clip) {
    states_[name] = std::move(clip);
    if (defaultState_.empty()) {
        defaultState_ = name;
    }
    if (current_ == name) {
        ++generation_;  // the running clip was replaced under a walk
    }
    if (current_.empty() && isActiveAndEnabled()) {
        EnterState(defaultState_);
    }
}

void Animator::SetDefaultState(const std::string& name) {
    defaultState_ = name;
    if (current_.empty() && isActiveAndEnabled()) {
        EnterState(defaultState_);
    }
}

void Animator::AddTransition(const std::string& from, const std::string& trigger, const std::string& to) {
    transitions_.push_back({from, trigger, to});
}

void Animator::AddExitTransition(const std::string& from, const std::string& to) { exitTransitions_[from] = to; }

void Animator::BindEvent(const std::string& function, std::function<void()> handler) {
    handlers_[function] = std::move(handler);
}

void Animator::SetTrigger(const std::string& trigger) {
    // An inactive animator has no running state to leave; keeping the trigger would make
    // it fire long after, on some later activation.
    if (isActiveAndEnabled()) {
        triggers_.insert(trigger);
    }
}

void Animator::ResetTrigger(const std::string& trigger) { triggers_.erase(trigger); }

void Animator::Play(const std::string& state) {
    if (!states_.contains(state)) {
        Debug::LogWarning("animator on " + gameObject().name() + " has no state " + state);
        return;
    }
    EnterState(state);
}

void Animator::OnEnable() {
    if (!defaultState_.empty()) {
        EnterState(defaultState_);
        ApplyPose();
    }
}

void Animator::OnDisable() { triggers_.clear(); }

void Animator::EnterState(const std::string& name) {
    current_ = name;
    time_ = 0.0F;
    atStateStart_ = true;
    clipEnded_ = false;
    ++generation_;
}

bool Animator::StillRunning(std::uint64_t generation) const {
    return generation == generation_ && !destroyed() && isActiveAndEnabled();
}

void Animator::AdvanceFrame(float deltaTime) {
    if (!states_.contains(current_)) {
        return;
    }
    float delta = useUnscaledTime ? static_cast<float>(gameObject().scene().time().unscaledDeltaTime) : deltaTime;
    delta = speed > 0.0F ? delta * speed : 0.0F;

    TakeTriggeredTransition();
    for (int changes = 0; changes <= kMaxStateChangesPerFrame; ++changes) {
        const std::uint64_t generation = generation_;
        float overflow = 0.0F;
        const bool ended = AdvanceClip(delta, overflow);
        if (!StillRunning(generation)) {
            // A handler moved the state on, or disabled or destroyed us. Destruction waits
            // for the end of the frame, so the pose reached still shows: a clip that ends by
            // destroying its animator must leave its last keyframe behind.
            if (enabled() && gameObject().activeInHierarchy()) {
                ApplyPose();
            }
            return;
        }
        const auto exit = exitTransitions_.find(current_);
        if (!ended || exit == exitTransitions_.end() || !states_.contains(exit->second)) {
            break;
        }
        EnterState(exit->second);
        delta = overflow;  // the time past the end plays on in the next state
    }
    ApplyPose();
}

bool Animator::TakeTriggeredTransition() {
    // Transitions from this state first, then those from any state, each in the order added.
    for (const bool anyState : {false, true}) {
        for (const Transition& t : transitions_) {
            const bool applies = anyState ? t.from.empty() : t.from == current_;
            if (applies && triggers_.contains(t.trigger) && states_.contains(t.to)) {
                triggers_.erase(t.trigger);
                EnterState(t.to);
                return true;
            }
        }
    }
    return false;
}

bool Animator::AdvanceClip(float delta, float& overflow) {
    const AnimationClip& clip = states_.at(current_);
    overflow = 0.0F;
    if (clipEnded_) {
        overflow = delta;
        return true;
    }
    const bool looping = clip.loop && clip.length > 0.0F;
    float remaining = delta;
    for (int loops = 0; loops < kMaxLoopsPerFrame; ++loops) {
        const float from = time_;
        const float end = from + remaining;
        const bool includeFrom = atStateStart_;
        atStateStart_ = false;
        if (end < clip.length) {
            time_ = end;
            FireEvents(clip, from, end, includeFrom);
            return false;
        }
        time_ = clip.length;
        if (!FireEvents(clip, from, clip.length, includeFrom)) {
            return false;
        }
        remaining = end - clip.length;
        if (!looping) {
            // Held at the end from now on, so an event at the very end never fires again.
            clipEnded_ = true;
            overflow = remaining;
            return true;
        }
        time_ = 0.0F;
        atStateStart_ = true;  // the next lap fires its events at 0 again
        if (remaining <= 0.0F) {
            return false;
        }
    }
    return false;
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    const std::uint64_t generation = generation_;
    // By index: a handler may add states or bind events, never reorder this clip's events
    // without bumping the generation.
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        const float t = clip.events[i].time;
        const bool passed = (includeFrom ? t >= from : t > from) && t <= to;
        if (passed) {
            FireEvent(clip.events[i].function);
            if (!StillRunning(generation)) {
                return false;
            }
        }
    }
    return true;
}

void Animator::FireEvent(const std::string& function) {
    const auto handler = handlers_.find(function);
    if (handler == handlers_.end() || !handler->second) {
        if (warnedEvents_.insert(function).second) {
            Debug::LogWarning("animation event " + function + " on " + gameObject().name() + " has no handler");
        }
        return;
    }
    // A copy: the handler may rebind itself or destroy this component's bindings.
    const std::function<void()> call = handler->second;
    call();
}

void Animator::ApplyPose() {
    const auto state = states_.find(current_);
    if (state == states_.end()) {
        return;
    }
    for (const AnimationCurve& curve : state->second.curves) {
        ApplyCurve(curve, time_);
    }
}

void Animator::ApplyCurve(const AnimationCurve& curve, float time) {
    if (curve.keys.empty()) {
        return;
    }
    Transform* target = FindByPath(transform(), curve.path);
    if (target == nullptr) {
        return;
    }
    const float value = curve.Evaluate(time);
    Transform& t = *target;
    switch (curve.property) {
        case AnimatedProperty::PositionX: {
            Vector3 p = t.localPosition();
            p.x = value;
            t.SetLocalPosition(p);
            break;
        }
        case AnimatedProperty::PositionY: {
            Vector3 p = t.localPosition();
            p.y = value;
            t.SetLocalPosition(p);
            break;
        }
        case AnimatedProperty::ScaleX: {
            Vector3 s = t.localScale();
            s.x = value;
            t.SetLocalScale(s);
            break;
        }
        case AnimatedProperty::ScaleY: {
            Vector3 s = t.localScale();
            s.y = value;
            t.SetLocalScale(s);
            break;
        }
        case AnimatedProperty::Alpha: {
            GameObject& object = t.gameObject();
            if (auto* sprite = object.GetComponent<SpriteRenderer>(); sprite != nullptr) {
                sprite->color.a = value;
            }
            if (auto* element = object.GetComponent<UIElement>(); element != nullptr) {
                element->color.a = value;
            }
            if (auto* label = object.GetComponent<TextLabel>(); label != nullptr) {
                label->color.a = value;
            }
            break;
        }
    }
}

}  // namespace engine

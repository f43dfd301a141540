// A short message at the bottom of the screen for a fixed time. One toast at a time: a new
// one replaces the text on screen and runs its own full duration. The box grows with the
// message (averagewidthPerLetter per character, at least 200 and at most 700 wide).
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/UIElement.h"
#include "engine/UIText.h"
#include "vornik/ToastTime.h"

namespace vornik {

class CustomToast : public engine::Component {
public:
    static constexpr float kMinWidth = 200.0F;
    static constexpr float kMaxWidth = 700.0F;
    static constexpr float kHeight = 80.0F;

    static CustomToast* Instance() { return instance_; }

    float averagewidthPerLetter = 0.0F;
    engine::GameObject* content = nullptr;
    engine::UIElement* toastContent = nullptr;
    engine::UIText* MessageText = nullptr;

    ~CustomToast() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowToast(const std::string& message, ToastTime toastTime);
    void ShowToast(const std::string& mesa) { ShowToast(mesa, ToastTime::SHORT); }
    engine::Routine HideToast(float duration);

    // Seconds on screen for a toast time; values outside the three kinds stay the longest.
    static float DurationOf(ToastTime toastTime);
    // The box width for a message of n characters (UTF-16 units, as the text is counted).
    float WidthFor(std::size_t characters) const;

private:
    static CustomToast* instance_;
    engine::RoutineHandle hideRoutine_;
};

}  // namespace vornik

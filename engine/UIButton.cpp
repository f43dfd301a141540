#include "engine/UIButton.h"

#include "engine/UIImage.h"

namespace engine {

namespace {
constexpr Color kPressedTint{0.78F, 0.78F, 0.78F, 1.0F};
constexpr Color kDisabledTint{0.78F, 0.78F, 0.78F, 0.5F};
}  // namespace

void UIButton::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    // A handler may add listeners or destroy the button; run the list as it stood.
    const std::vector<std::function<void()>> handlers = onClick;
    for (const auto& handler : handlers) {
        if (handler) {
            handler();
        }
    }
}

void UIButton::LateUpdate() {
    if (!interactable) {
        pressed_ = false;
    }
    if (targetImage != nullptr) {
        targetImage->tint_ = !interactable ? kDisabledTint : pressed_ ? kPressedTint : Color::White();
    }
}

void UIButton::OnDisable() {
    pressed_ = false;
    if (targetImage != nullptr) {
        targetImage->tint_ = Color::White();
    }
}

}  // namespace engine

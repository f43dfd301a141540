// A clickable screen-space element. A press and a release both inside it, while it is
// interactable, call every click handler in order. It tints its image while held.
#pragma once

#include <functional>
#include <vector>

#include "engine/UIElement.h"

namespace engine {

class UIImage;

class UIButton : public UIElement {
public:
    bool interactable = true;
    UIImage* targetImage = nullptr;  // tinted while pressed, dimmed while not interactable
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
    // Runs the click handlers (as a real click would), when interactable.
    void Click();
    bool pressed() const { return pressed_; }

    void LateUpdate() override;  // tints the target image for this frame's state
    void OnDisable() override;

private:
    friend class Canvas;
    bool pressed_ = false;
};

}  // namespace engine

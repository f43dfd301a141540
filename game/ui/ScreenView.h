// The shape every screen of the game shares: a content object that holds its visuals, shown
// and hidden by the screen itself, and the IsShow flag that only the screen writes.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class ScreenView : public engine::Component {
public:
    engine::GameObject* content = nullptr;

    bool IsShow() const { return isShow_; }

    // A screen the scene starts shown counts as shown.
    void Awake() override { isShow_ = content != nullptr && content->activeSelf(); }

protected:
    void SetShown(bool shown) {
        if (content != nullptr) {
            content->SetActive(shown);
        }
        isShow_ = shown;
    }

private:
    bool isShow_ = false;
};

}  // namespace game

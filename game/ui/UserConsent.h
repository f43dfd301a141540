// The consent dialog: shown with a listener that hears the player's answer once, true for
// agree and false for disagree; either answer closes the dialog.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class UserConsent : public engine::Component {
public:
    static constexpr const char* AGREE = "AGREE";
    static constexpr const char* DISAGREE = "DISAGREE";
    static constexpr const char* NONE = "NONE";

    engine::GameObject* background = nullptr;
    engine::GameObject* content = nullptr;
    std::function<void(bool)> isAgreeListener;

    void Show(std::function<void(bool)> listener);
    void Dismiss();
    void OnAgreeUserConsent();
    void OnDisagreeUserConsent();

private:
    void Answer(bool agreed);
};

}  // namespace game

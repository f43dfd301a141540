/*
 * Show stores the listener and turns on both dialog objects. The two button handlers go through
 * Answer, which tells the listener and then closes the dialog.
 */
#include "game/ui/UserConsent.h"

#include <utility>

namespace game {

namespace {
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}
}  // namespace

void UserConsent::Show(std::function<void(bool)> listener) {
    isAgreeListener = std::move(listener);
    SetShown(background, true);
    SetShown(content, true);
}

void UserConsent::Dismiss() {
    // Dismissing without an answer drops the listener unheard; an Answer after that finds it empty
    // and only hides the objects.
    isAgreeListener = nullptr;
    SetShown(background, false);
    SetShown(content, false);
}

void UserConsent::Answer(bool agreed) {
    // A copy: the listener may replace itself while it runs.
    const std::function<void(bool)> listener = isAgreeListener;
    if (listener) {
        listener(agreed);
    }
    Dismiss();
}

void UserConsent::OnAgreeUserConsent() { Answer(true); }
void UserConsent::OnDisagreeUserConsent() { Answer(false); }

}  // namespace game

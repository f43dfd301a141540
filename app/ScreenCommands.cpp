/*
 * Parses three script lines into steps that keep their own state between frames. tap and button
 * press in one call and release in the next through the script's pointer functions, while back
 * goes straight to the event queue. button looks its target up by name on each frame it waits, and
 * works in world units because the script turns world points into screen points itself.
 */
#include "app/ScreenCommands.h"

#include <memory>
#include <optional>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UIButton.h"
#include "engine/backend/EventQueue.h"

namespace app {

namespace {

engine::UIButton* ShownButton(const engine::Scene& scene, const std::string& name) {
    engine::UIButton* found = nullptr;
    scene.ForEachComponent([&found, &name](engine::Component& component) {
        auto* button = dynamic_cast<engine::UIButton*>(&component);
        // The walk goes on after a match, so the null test keeps the first button when several
        // share the name. A disabled or non-interactable button is passed over, which makes the
        // command wait for it.
        if (found == nullptr && button != nullptr && button->isActiveAndEnabled() && button->interactable &&
            button->gameObject().name() == name) {
            found = button;
        }
    });
    return found;
}

// The world point over a button's middle, which the script's pointer lines speak in.
std::optional<engine::Vector2> WorldPointOf(const engine::UIButton& button) {
    const engine::Canvas* canvas = button.canvas();
    const engine::Camera* camera = engine::Camera::main();
    if (canvas == nullptr || camera == nullptr) {
        return std::nullopt;
    }
    const engine::Vector2 screen = canvas->ReferenceToScreen(button.ReferenceCenter());
    // SendPointer maps this point back to the screen with the main camera, so the press lands on
    // the button's middle.
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0.0F}).xy();
}

Script::Action ParseTap(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 2, "tap X Y", error)) {
        return {};
    }
    const std::optional<float> x = Script::ReadNumber(arguments[0], "tap: X", error);
    const std::optional<float> y = x ? Script::ReadNumber(arguments[1], "tap: Y", error) : std::nullopt;
    if (!y) {
        return {};
    }
    const engine::Vector2 point{*x, *y};
    // Held behind a pointer because the lambda is not mutable: the first call presses, the second
    // releases.
    auto pressed = std::make_shared<bool>(false);
    return [point, pressed](Script& script) {
        if (!*pressed) {
            script.Press(point);
            *pressed = true;
            return false;
        }
        script.Release(point);
        return true;
    };
}

Script::Action ParseButton(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 1, "button NAME", error)) {
        return {};
    }
    // Script lines are split at blanks, so NAME is a single word and an object name with a space
    // in it cannot be given.
    const std::string name = arguments[0];
    struct State {
        int waited = 0;
        std::optional<engine::Vector2> pressedAt;
    };
    auto state = std::make_shared<State>();
    return [name, state](Script& script) {
        // The release goes to the stored point without a new search, so it is sent even if the
        // press has moved or hidden the button.
        if (state->pressedAt) {
            script.Release(*state->pressedAt);
            return true;
        }
        const engine::UIButton* button = ShownButton(script.scene(), name);
        const std::optional<engine::Vector2> point = button != nullptr ? WorldPointOf(*button) : std::nullopt;
        // A missing canvas or camera counts as a button not shown yet. 600 calls wait; the 601st
        // logs the warning and ends the line.
        if (!point) {
            if (++state->waited > ScreenCommands::kMaxWaitFrames) {
                engine::Debug::LogWarning(script.Where() + ": no button \"" + name + "\" came up; line skipped");
                return true;
            }
            return false;
        }
        script.Press(*point);
        state->pressedAt = point;
        return false;
    };
}

Script::Action ParseBack(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 0, "back", error)) {
        return {};
    }
    // A frame of its own, so two presses in a row are two presses.
    return [sent = false](Script& script) mutable {
        if (sent) {
            return true;
        }
        sent = true;
        // A null back end fails the cast too and gets the warning. Either way the line takes its
        // frame.
        if (auto* queue = dynamic_cast<engine::EventQueue*>(script.scene().backend()); queue != nullptr) {
            queue->InjectBackKey();
        } else {
            engine::Debug::LogWarning(script.Where() + ": this back end takes no injected keys; line skipped");
        }
        return false;
    };
}

}  // namespace

void ScreenCommands::Register(Script& script) {
    script.AddCommand("tap", ParseTap);
    script.AddCommand("button", ParseButton);
    script.AddCommand("back", ParseBack);
}

}  // namespace app

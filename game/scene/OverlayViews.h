// The two views shown over the board, as content: the second chance (the score, a
// countdown, a "Continue" control that grants it and a close control that lets it go) and
// the ad break, a calm "Take a breath" card. Both start hidden; the board controller shows
// and hides them.
#pragma once

namespace engine {
class Canvas;
class GameObject;
class Scene;
class UIButton;
class UIText;
}  // namespace engine

namespace game {

class OverlayViews {
public:
    struct Rechance {
        engine::GameObject* root = nullptr;
        engine::UIText* score = nullptr;
        engine::UIText* countdown = nullptr;
        engine::UIButton* continueButton = nullptr;
        engine::UIButton* closeButton = nullptr;
    };

    static Rechance BuildRechance(engine::Scene& scene, engine::Canvas& canvas);
    static engine::GameObject* BuildAdBreak(engine::Scene& scene, engine::Canvas& canvas);
};

}  // namespace game

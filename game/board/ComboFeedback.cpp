/*
 * Turns a move's line count into its reward. One table row gives the bonus, the clap and the
 * praise sprite, and Show reads it, plays what it finds and returns the bonus. The praise is a
 * single object moved about the board, while point texts come from a pool, so several can float at
 * once.
 */
#include "game/board/ComboFeedback.h"

#include <array>
#include <optional>
#include <string>

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundName.h"
#include "game/board/ClapText.h"
#include "game/board/GameBoard.h"

namespace game {

namespace {

constexpr float kPraiseEdgeX = 1.5F;
constexpr float kPointTextSeconds = 2.0F;

// The clap and the praise go together: Show reads the praise name only when a clap is set, so a
// row must fill both or neither.
struct Combo {
    int breakPoint;
    std::optional<SoundName> clap;
    const char* praise;  // null: no praise sprite
};

// Indexed by the move's line count; counts above the table earn nothing extra.
const std::array<Combo, 8> kCombos{{
    {0, std::nullopt, nullptr},
    {10, std::nullopt, nullptr},
    {25, SoundName::Clap1, "ClapText_Good"},
    {30, SoundName::Clap2, "ClapText_Great"},
    {50, SoundName::Clap3, "ClapText_Awesome"},
    {80, SoundName::Clap4, "ClapText_Excellent"},
    {150, SoundName::Clap5, "ClapText_Perfect"},
    {200, SoundName::Clap6, "ClapText_Amazing"},
}};

// Valid counts are 0 to 7. Anything else gives null, which callers treat as no bonus and no clap.
const Combo* ComboFor(int totalRowColumn) {
    if (totalRowColumn < 0 || totalRowColumn >= static_cast<int>(kCombos.size())) {
        return nullptr;
    }
    return &kCombos[static_cast<std::size_t>(totalRowColumn)];
}

}  // namespace

int ComboFeedback::BreakPoint(int totalRowColumn) {
    const Combo* combo = ComboFor(totalRowColumn);
    return combo != nullptr ? combo->breakPoint : 0;
}

// Three lines, for example, play Clap2, put up "ClapText_Great", float "+30" and return 30. One
// line only floats "+10" and returns 10.
int ComboFeedback::Show(int totalRowColumn, engine::Vector3 piecePosition) {
    const Combo* combo = ComboFor(totalRowColumn);
    if (combo != nullptr && combo->clap) {
        if (board_.audioManager != nullptr) {
            board_.audioManager->PlayOnShot(*combo->clap);
        }
        if (board_.clapText != nullptr && board_.clapText->SpriteRenderer() != nullptr) {
            // The sprite is changed before ShowPraise activates the object, so the new praise
            // appears from the start.
            board_.clapText->SpriteRenderer()->sprite = GameBoard::GetSprite(board_.ClapTextSprites(), combo->praise);
        }
    }
    if (totalRowColumn > 1) {
        ShowPraise(piecePosition);
    }
    const int breakPoint = BreakPoint(totalRowColumn);
    // Keeps a move without a bonus from floating "+0".
    if (breakPoint > 0) {
        ShowPointText(breakPoint, piecePosition);
    }
    return breakPoint;
}

void ComboFeedback::ShowPraise(engine::Vector3 piecePosition) {
    ClapText* clapText = board_.clapText;
    if (clapText == nullptr) {
        return;
    }
    // Pulled in from the screen edges so the praise stays readable.
    float x = piecePosition.x;
    // A piece at x = 2 puts the praise between 1.4 and 1.7, one at -2 between -1.7 and -1.4;
    // between the two edges x is kept.
    if (x < -kPraiseEdgeX) {
        x += engine::Random::Range(0.3F, 0.6F);
    }
    if (x > kPraiseEdgeX) {
        x -= engine::Random::Range(0.3F, 0.6F);
    }
    const float y = piecePosition.y + engine::Random::Range(0.3F, 0.7F);
    // Moving the parent, where there is one, leaves the sprite's own local offset untouched.
    engine::Transform* holder = clapText->transform().parent();
    (holder != nullptr ? *holder : clapText->transform()).SetPosition({x, y, 0.0F});
    clapText->Show();
}

void ComboFeedback::ShowPointText(int points, engine::Vector3 piecePosition) {
    // A pool member is the label's own object; the clone around it only carries it.
    engine::GameObject* labelObject = board_.pointCollectionTexts.Take([this]() -> engine::GameObject* {
        engine::GameObject* clone = board_.gameObject().scene().Instantiate(board_.pointCollectTextPrefab, nullptr);
        if (clone == nullptr || clone->transform().childCount() == 0) {
            return nullptr;
        }
        clone->SetName("PointText");
        engine::GameObject& child = clone->transform().GetChild(0)->gameObject();
        // A clone whose first child has no label yields null, so nothing joins the pool and no
        // text is shown.
        return child.GetComponent<engine::TextLabel>() != nullptr ? &child : nullptr;
    });
    engine::TextLabel* label = labelObject != nullptr ? labelObject->GetComponent<engine::TextLabel>() : nullptr;
    if (label == nullptr) {
        return;
    }
    engine::Transform* holder = label->transform().parent();
    (holder != nullptr ? *holder : label->transform()).SetPosition(piecePosition);
    labelObject->SetActive(true);
    label->text = "+" + std::to_string(points);
    // The label counts as in use while active; once it is inactive again, Take can hand it out for
    // a later move.
    board_.StartRoutine(board_.DisableGameObject(labelObject, kPointTextSeconds));
}

}  // namespace game

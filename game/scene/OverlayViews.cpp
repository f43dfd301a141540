/*
 * Assembles two hidden views out of a few shared helpers. Each view is a root object holding a
 * full-screen shade and, after it, a card with texts and, for the second chance, buttons. The
 * elements go through Add, which parents, places and sizes them, while Image, Text and Button lay
 * their own defaults on top. The builders switch the root off as their last step and return
 * pointers, through which the caller fills in texts, attaches listeners and shows the view.
 */
#include "game/scene/OverlayViews.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/scene/SheetSprites.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;

constexpr Vector2 kCentre{0.5F, 0.5F};
constexpr Color kText = Color::FromHex(0xFFFFFF);
constexpr Color kShadow = Color::FromHex(0x0B0E24, 0.85F);
constexpr Color kDim = Color::FromHex(0x05071A, 0.72F);

// The views' card and buttons, on a sheet that is on screen only while a view is open: it
// is kept in memory only then.
engine::SpritePtr PanelSprite(const std::string& name) { return SheetSprites::FindShownRarely("Panels", name); }

// T must be a canvas element with an anchor and a size. The anchor is the centre for all elements
// here, so a position counts from the middle of the parent: the title at y 230 inside a panel at y
// 40 stands 270 above the middle of the screen.
template <class T>
T* Add(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    engine::GameObject* object = scene.CreateGameObject(name, &parent.transform());
    object->transform().SetLocalPosition({position.x, position.y, 0.0F});
    auto* element = object->AddComponent<T>();
    element->anchor = kCentre;
    element->size = size;
    return element;
}

engine::UIImage* Image(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                       const std::string& sprite, Vector2 position, Vector2 size) {
    auto* image = Add<engine::UIImage>(scene, parent, name, position, size);
    image->sprite = PanelSprite(sprite);
    // Pictures let taps through by default; Button and ViewRoot turn this on for the images that
    // have to catch them.
    image->raycastTarget = false;
    return image;
}

// A view's card: its sheet keeps only the rounded ends, drawn sliced to any width.
engine::GameObject& Panel(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vector2 position,
                          Vector2 size) {
    engine::UIImage* image = Image(scene, parent, name, "Panel", position, size);
    image->type = engine::UIImage::Type::Sliced;
    return image->gameObject();
}

engine::UIText* Text(engine::Scene& scene, engine::GameObject& parent, const std::string& name, const std::string& text,
                     Vector2 position, float fontSize) {
    // The box is 1.4 times the font size high, so size 30 gets 42 pixels. Its width is the same
    // for all texts, even captions wider than their button, which does no harm because labels take
    // no taps.
    auto* label = Add<engine::UIText>(scene, parent, name, position, {560.0F, fontSize * 1.4F});
    label->text = text;
    label->fontSize = fontSize;
    label->color = kText;
    label->outlineColor = kShadow;
    label->raycastTarget = false;
    return label;
}

engine::UIButton* Button(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                         const std::string& caption, Vector2 position, Vector2 size) {
    engine::UIImage* image = Image(scene, parent, name, "Button", position, size);
    // Image has just turned taps off, and without them the button could not be pressed.
    image->raycastTarget = true;
    auto* button = image->gameObject().AddComponent<engine::UIButton>();
    // The button carries an anchor and a size of its own besides the image's; keep the two alike,
    // or the control and its picture drift apart.
    button->anchor = kCentre;
    button->size = size;
    button->targetImage = image;
    // The caption follows the button's height: 96 pixels give a font size of 43.2, and 70 give
    // 31.5.
    Text(scene, image->gameObject(), name + "Caption", caption, {0.0F, 0.0F}, size.y * 0.45F);
    return button;
}

// A full-screen shade behind a view keeps taps from reaching the board: a flat fill (an
// image without a sprite), which dims the whole screen evenly and costs no picture.
engine::GameObject* ViewRoot(engine::Scene& scene, engine::Canvas& canvas, const std::string& name) {
    engine::GameObject* root = scene.CreateGameObject(name, &canvas.transform());
    auto* shade = Add<engine::UIImage>(scene, *root, name + "Shade", {0.0F, 0.0F}, {720.0F, 1280.0F});
    shade->color = kDim;
    shade->raycastTarget = true;
    return root;
}

}  // namespace

OverlayViews::Rechance OverlayViews::BuildRechance(engine::Scene& scene, engine::Canvas& canvas) {
    Rechance view;
    view.root = ViewRoot(scene, canvas, "Rechance");
    engine::GameObject& panel = Panel(scene, *view.root, "RechancePanel", {0.0F, 40.0F}, {560.0F, 620.0F});
    Text(scene, panel, "RechanceTitle", "No more moves", {0.0F, 230.0F}, 46.0F);
    Text(scene, panel, "RechanceScoreCaption", "Score", {0.0F, 150.0F}, 30.0F);
    view.score = Text(scene, panel, "RechanceScore", "0", {0.0F, 95.0F}, 64.0F);
    view.countdown = Text(scene, panel, "RechanceCountdown", "5", {0.0F, -5.0F}, 84.0F);
    view.continueButton = Button(scene, panel, "RechanceContinue", "Continue", {0.0F, -140.0F}, {340.0F, 96.0F});
    view.closeButton = Button(scene, panel, "RechanceClose", "No, thanks", {0.0F, -250.0F}, {260.0F, 70.0F});
    view.root->SetActive(false);
    return view;
}

// This card has no button and its shade takes the taps, so the player cannot close it: the caller
// that shows it must also hide it through the returned root.
engine::GameObject* OverlayViews::BuildAdBreak(engine::Scene& scene, engine::Canvas& canvas) {
    engine::GameObject* root = ViewRoot(scene, canvas, "AdBreak");
    engine::GameObject& card = Panel(scene, *root, "AdBreakCard", {0.0F, 0.0F}, {520.0F, 300.0F});
    Text(scene, card, "AdBreakTitle", "Take a breath", {0.0F, 40.0F}, 48.0F);
    Text(scene, card, "AdBreakLine", "The game goes on in a moment", {0.0F, -40.0F}, 28.0F);
    root->SetActive(false);
    return root;
}

}  // namespace game

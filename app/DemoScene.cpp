/*
 * Fills a scene with samples of the engine's features: sprites, world text, particles, dragging,
 * an animation and a canvas with a bar and a button. Small helpers create an object with its
 * component and hand back a plain pointer for the builders to adjust. Sprites come from named
 * sheets with a plain square as the fallback, so the demo can be built without its art. After
 * building, the components' updates, a routine and the bound callbacks keep things moving; the one
 * particle system is shared by the timed bursts and the button.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/SpriteSheet.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace {

using engine::Color;
using engine::SpritePtr;
using engine::Vector2;
using engine::Vector3;

// Tints for the fallback squares, indexed by gem number, so the list needs at least kGemCount
// entries.
constexpr Color kGemColors[] = {Color::FromHex(0xE8475B), Color::FromHex(0xF39A2B), Color::FromHex(0xF5D13B),
                                Color::FromHex(0x59C85B), Color::FromHex(0x3BB8E8), Color::FromHex(0x4D6BE8),
                                Color::FromHex(0xA25BE0), Color::FromHex(0xE86BC4)};
constexpr int kGemCount = 8;

// A plain square for when the sheets are not there: 80 px, like the gems.
SpritePtr PlainSquare(const std::string& name) {
    constexpr int kSize = 80;
    // Four bytes a pixel, 80 * 80 * 4 = 25600 in all, each 255: opaque white, which leaves the
    // visible colour to the renderer's tint.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 255);
    return std::make_shared<engine::Sprite>(name, engine::Texture::FromPixels(kSize, kSize, rgba),
                                            engine::PixelRect{0, 0, kSize, kSize}, Vector2{0.5F, 0.5F}, 128.0F);
}

// The named sprite of a sheet, else a plain square (the gem is then tinted instead).
SpritePtr SpriteOr(const std::string& sheet, const std::string& name, bool* fromSheet = nullptr) {
    // A missing sheet and a missing name within a sheet end the same way, so the result is never
    // null. fromSheet, when given, tells the caller which case it was and so whether to tint.
    const auto loaded = engine::SpriteSheet::Load(sheet);
    SpritePtr sprite = loaded ? loaded->Find(name) : nullptr;
    if (fromSheet != nullptr) {
        *fromSheet = sprite != nullptr;
    }
    return sprite ? sprite : PlainSquare(name);
}

// Without a main camera the screen position passes through unchanged, as if it were a world
// position.
Vector3 PointerWorld(Vector2 screen) {
    const engine::Camera* camera = engine::Camera::main();
    return camera != nullptr ? camera->ScreenToWorldPoint(Vector3{screen}) : Vector3{screen};
}

// Follows the mouse or the first finger while it holds the box it went down on.
class Draggable : public engine::Component {
public:
    // Set by BuildDragBox right after the component is added. A press starts a drag only when the
    // collider found under the pointer is this one.
    engine::BoxCollider2D* collider = nullptr;

    void Update() override {
        bool down = false;
        bool held = false;
        Vector2 screen;
        // Touch and mouse are reduced to the same three values. With no finger down, both flags
        // stay false, so a drag in progress ends and the unset position is never applied.
        if (engine::Input::UsesTouch()) {
            if (engine::Input::touchCount() > 0) {
                const engine::Touch touch = engine::Input::GetTouch(0);
                down = touch.phase == engine::TouchPhase::Began;
                held = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
                screen = touch.position;
            }
        } else {
            down = engine::Input::GetMouseButtonDown(0);
            held = engine::Input::GetMouseButton(0);
            screen = engine::Input::mousePosition();
        }
        const Vector3 world = PointerWorld(screen);
        if (down && engine::Physics2D::OverlapPoint(world.xy()) == collider) {
            dragging_ = true;
            // The grip keeps the distance between pointer and box, so the box does not jump to the
            // pointer. A box at x -1.4 pressed at -1.2 has a grip of -0.2; with the pointer moved
            // to 0.3 it lands at 0.1. As the pointer's z is replaced by 0, the grip also carries
            // the box's own z.
            grip_ = transform().position() - Vector3{world.x, world.y, 0.0F};
        }
        // Comes after the press check and before the move, so a press already released in the same
        // frame starts nothing, and the box stays put in the frame of a release.
        if (!held) {
            dragging_ = false;
        }
        if (dragging_) {
            transform().SetPosition(Vector3{world.x, world.y, 0.0F} + grip_);
        }
    }

private:
    bool dragging_ = false;
    Vector3 grip_;
};

class BarFiller : public engine::Component {
public:
    engine::UIImage* fill = nullptr;

    void Update() override {
        if (fill != nullptr) {
            // The sine from -1 to 1 is mapped to 0 to 1, the full range of the bar. One round
            // takes 2 pi / 1.3, about 4.8 seconds, and time 0 gives a half-full bar.
            fill->fillAmount = 0.5F + 0.5F * std::sin(engine::Time::Now() * 1.3F);
        }
    }
};

// A burst now and then, so the particles show without a click.
class Sparkler : public engine::Component {
public:
    // Must be set before the first wait is over, since the routine uses it without a null check.
    engine::ParticleSystem* particles = nullptr;
    float every = 2.0F;

    void Start() override { StartRoutine(BurstForever(this)); }

private:
    // A static function that takes the component as a pointer, so the routine's frame holds only
    // that pointer and the component has to outlive it. The wait comes first, which puts the first
    // burst 2 seconds after the start by default; every is read again in each round, so a change
    // applies from the next wait.
    static engine::Routine BurstForever(Sparkler* self) {
        while (true) {
            co_await engine::WaitForSeconds{self->every};
            self->particles->gameObject().SetActive(true);
            self->particles->Play();
        }
    }
};

// The position is local to the parent when one is given. The sprite is taken by value and moved
// into the renderer, so a caller that passes a copy can go on using its own pointer.
engine::SpriteRenderer* AddSprite(engine::Scene& scene, const std::string& name, SpritePtr sprite, Vector3 position,
                                  int order, engine::Transform* parent = nullptr) {
    engine::GameObject* object = scene.CreateGameObject(name, parent);
    object->transform().SetLocalPosition(position);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
}

engine::TextLabel* AddLabel(engine::Scene& scene, const std::string& text, Vector3 position, float size,
                            engine::Transform* parent = nullptr) {
    engine::GameObject* object = scene.CreateGameObject("Label", parent);
    object->transform().SetLocalPosition(position);
    auto* label = object->AddComponent<engine::TextLabel>();
    label->text = text;
    label->fontSize = size;
    // Lies between the drag box's order of 15 and the sparks' 30.
    label->sortingOrder = 20;
    return label;
}

engine::UIText* AddUIText(engine::Scene& scene, engine::Transform& parent, const std::string& text, Vector2 position,
                          float size) {
    engine::GameObject* object = scene.CreateGameObject("Text", &parent);
    object->transform().SetLocalPosition(Vector3{position});
    auto* label = object->AddComponent<engine::UIText>();
    label->text = text;
    label->fontSize = size;
    // The box grows with the font: size 56 gives a height of 84. The width is fixed at 680, so
    // text placed in something narrower needs its size set again by the caller.
    label->size = {680.0F, size * 1.5F};
    label->raycastTarget = false;
    return label;
}

void BuildGemRow(engine::Scene& scene) {
    for (int i = 0; i < kGemCount; ++i) {
        bool fromSheet = false;
        SpritePtr gem = SpriteOr("GemsNormal", "GemsNormal_" + std::to_string(i), &fromSheet);
        // Centres the row on x = 0: gem 0 sits at -3.5 * 0.66 = -2.31 and gem 7 at 2.31. The 3.5
        // is half of kGemCount - 1 and has to change with it.
        const float x = (static_cast<float>(i) - 3.5F) * 0.66F;
        auto* renderer = AddSprite(scene, "Gem" + std::to_string(i), gem, {x, 3.2F, 0.0F}, 10);
        if (!fromSheet) {
            renderer->color = kGemColors[i];
        }
    }
    engine::TextLabel* caption = AddLabel(scene, "Sprites and world text", {0.0F, 2.45F, 0.0F}, 0.18F);
    caption->color = Color::FromHex(0xDDE3FF);
}

// Returns the particle system so that BuildUI can let the button fire it as well.
engine::ParticleSystem* BuildSparks(engine::Scene& scene) {
    engine::GameObject* object = scene.CreateGameObject("Sparks");
    object->transform().SetLocalPosition({1.4F, 0.6F, 0.0F});
    auto* particles = object->AddComponent<engine::ParticleSystem>();
    particles->burstCount = 24;
    particles->speedMin = 1.0F;
    particles->speedMax = 2.6F;
    particles->sizeMin = 0.12F;
    particles->sizeMax = 0.25F;
    // Sparks shrink while they fade: one that starts at 0.25 ends at 0.075, and the end colour has
    // an alpha of 0.
    particles->endSizeFactor = 0.3F;
    particles->gravity = 2.5F;
    particles->startColor = Color::FromHex(0xFFE27A);
    particles->endColor = Color(1.0F, 0.5F, 0.2F, 0.0F);
    particles->sprite = SpriteOr("Effects", "Spark");
    // The Sparkler sits on this same object, so the object is left active between bursts.
    particles->deactivateWhenDone = false;
    particles->sortingOrder = 30;
    auto* sparkler = object->AddComponent<Sparkler>();
    sparkler->particles = particles;
    return particles;
}

void BuildDragBox(engine::Scene& scene) {
    bool fromSheet = false;
    SpritePtr sprite = SpriteOr("GemsNormal", "GemsNormal_4", &fromSheet);
    engine::SpriteRenderer* box = AddSprite(scene, "DragBox", sprite, {-1.4F, 0.6F, 0.0F}, 15);
    box->transform().SetLocalScale({1.6F, 1.6F, 1.0F});
    if (!fromSheet) {
        box->color = kGemColors[4];
    }
    auto* collider = box->gameObject().AddComponent<engine::BoxCollider2D>();
    // The size is the sprite's own, before the scale of 1.6 that the transform carries. Taking it
    // from the sprite keeps it right for the fallback square too.
    collider->size = sprite->size();
    box->gameObject().AddComponent<Draggable>()->collider = collider;
    // As a child of the box the label follows the drag, and its numbers are in the box's space:
    // -0.55 scaled by 1.6 is 0.88 below the box's centre.
    engine::TextLabel* hint = AddLabel(scene, "drag me", {0.0F, -0.55F, 0.0F}, 0.1F, &box->transform());
    hint->color = Color::White();
    hint->outlineColor = Color(0.0F, 0.0F, 0.0F, 0.6F);
}

void BuildPulsingGem(engine::Scene& scene) {
    bool fromSheet = false;
    engine::SpriteRenderer* gem =
        AddSprite(scene, "PulsingGem", SpriteOr("GemsNormal", "GemsNormal_0", &fromSheet), {0.0F, -1.2F, 0.0F}, 10);
    if (!fromSheet) {
        gem->color = kGemColors[0];
    }
    engine::TextLabel* beats = AddLabel(scene, "beats: 0", {0.0F, -2.0F, 0.0F}, 0.16F);
    beats->color = Color::FromHex(0xDDE3FF);

    engine::AnimationClip pulse;
    pulse.name = "Pulse";
    pulse.length = 1.0F;
    pulse.loop = true;
    // First and last keys are equal in all three curves, so the loop closes without a jump.
    pulse.curves.push_back({"", engine::AnimatedProperty::ScaleX, {{0.0F, 1.0F}, {0.5F, 1.35F}, {1.0F, 1.0F}}});
    pulse.curves.push_back({"", engine::AnimatedProperty::ScaleY, {{0.0F, 1.0F}, {0.5F, 1.35F}, {1.0F, 1.0F}}});
    // These are positions, not offsets: -1.2 repeats the y the gem was placed at, so moving the
    // gem means changing this curve too.
    pulse.curves.push_back({"", engine::AnimatedProperty::PositionY, {{0.0F, -1.2F}, {0.5F, -1.05F}, {1.0F, -1.2F}}});
    // Fires at the middle key, where the gem is largest. With a length of 1 the counter goes up
    // once a loop.
    pulse.events.push_back({0.5F, "OnBeat"});
    auto* animator = gem->gameObject().AddComponent<engine::Animator>();
    animator->AddState("Pulse", pulse);
    animator->SetDefaultState("Pulse");
    // The count outlives this function because the callback shares ownership of it, and copies of
    // the callback still add to the same number. The label is held by plain pointer and must exist
    // as long as the event can fire.
    auto count = std::make_shared<int>(0);
    animator->BindEvent("OnBeat", [beats, count] { beats->text = "beats: " + std::to_string(++*count); });
}

// Where the sheet is missing, a square tinted with the third gem colour takes the picture's place,
// with the same scale and tilt.
void BuildPraise(engine::Scene& scene) {
    bool fromSheet = false;
    SpritePtr praise = SpriteOr("ClapText", "ClapText_Great", &fromSheet);
    engine::SpriteRenderer* renderer = AddSprite(scene, "Praise", praise, {0.0F, -2.75F, 0.0F}, 12);
    renderer->transform().SetLocalScale({0.8F, 0.8F, 1.0F});
    if (!fromSheet) {
        renderer->color = kGemColors[2];
    }
    renderer->transform().SetLocalRotationZ(8.0F);
}

// sparks must not be null and has to live as long as the button, whose listener keeps the pointer.
// Positions and sizes here run to hundreds, unlike the few units used for the world objects.
void BuildUI(engine::Scene& scene, engine::ParticleSystem* sparks) {
    engine::GameObject* canvasObject = scene.CreateGameObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::Transform& canvas = canvasObject->transform();

    engine::UIText* title = AddUIText(scene, canvas, "Engine demo", {0.0F, 560.0F}, 56.0F);
    title->outlineColor = Color(0.05F, 0.06F, 0.15F, 1.0F);
    engine::UIText* subtitle =
        AddUIText(scene, canvas, "screen-space text, images and a button", {0.0F, 490.0F}, 26.0F);
    subtitle->bold = false;
    subtitle->color = Color::FromHex(0xB8C2F0);

    // The bar: a back and a fill that grows and shrinks from the left.
    engine::GameObject* bar = scene.CreateGameObject("Bar", &canvas);
    bar->transform().SetLocalPosition({0.0F, 200.0F, 0.0F});
    auto* back = bar->AddComponent<engine::UIImage>();
    back->sprite = SpriteOr("Board", "ChestBarBack");
    back->size = {420.0F, 36.0F};
    back->raycastTarget = false;
    // A child of the bar with the same size as the back, so it covers the back exactly when full
    // and moves along with the bar.
    engine::GameObject* fillObject = scene.CreateGameObject("Fill", &bar->transform());
    auto* fill = fillObject->AddComponent<engine::UIImage>();
    fill->sprite = SpriteOr("Board", "ChestBarFill");
    fill->size = {420.0F, 36.0F};
    fill->raycastTarget = false;
    bar->AddComponent<BarFiller>()->fill = fill;

    // The button: plays the click and bursts the sparks.
    engine::GameObject* buttonObject = scene.CreateGameObject("Button", &canvas);
    buttonObject->transform().SetLocalPosition({0.0F, -480.0F, 0.0F});
    auto* image = buttonObject->AddComponent<engine::UIImage>();
    image->sprite = SpriteOr("Board", "Button");
    image->size = {300.0F, 96.0F};
    auto* button = buttonObject->AddComponent<engine::UIButton>();
    // Copied from the image once, so the button matches what is drawn; a later change to the
    // image's size has to be made here too.
    button->size = image->size;
    button->targetImage = image;
    auto* audio = buttonObject->AddComponent<engine::AudioSource>();
    audio->clip = engine::AudioClip::Load("ButtonClick");
    engine::UIText* label = AddUIText(scene, buttonObject->transform(), "Play sound", {0.0F, 0.0F}, 34.0F);
    // Replaces the 680 width from AddUIText so that the text stays within the 300 by 96 button.
    label->size = {280.0F, 60.0F};
    engine::UIText* clicks = AddUIText(scene, canvas, "clicks: 0", {0.0F, -560.0F}, 26.0F);
    clicks->color = Color::FromHex(0xB8C2F0);
    auto clickCount = std::make_shared<int>(0);
    // The lambda copies the pointers and shares the counter, since this function's locals are gone
    // by the time of a click. The clip is tested at the click, so without a sound the sparks and
    // the counter still work.
    button->AddListener([audio, sparks, clicks, clickCount] {
        if (audio->clip) {
            audio->PlayOneShot(audio->clip);
        }
        // The object is made active before Play, in the same order as in the Sparkler.
        sparks->gameObject().SetActive(true);
        sparks->Play();
        clicks->text = "clicks: " + std::to_string(++*clickCount);
    });
}

}  // namespace

void DemoScene::Build(engine::Scene& scene) {
    // Stays open until the end of Build, so it covers all the objects made below.
    engine::Scene::BuildScope build(scene);
    engine::GameObject* cameraObject = scene.CreateGameObject("Main Camera");
    // Set back to z -10, while the world objects are placed at z 0.
    cameraObject->transform().SetLocalPosition({0.0F, 0.0F, -10.0F});
    cameraObject->AddComponent<engine::Camera>()->backgroundColor = Color::FromHex(0x1B2140);

    BuildGemRow(scene);
    // Built before the UI because the button's listener needs the pointer.
    engine::ParticleSystem* sparks = BuildSparks(scene);
    BuildDragBox(scene);
    BuildPulsingGem(scene);
    BuildPraise(scene);
    BuildUI(scene, sparks);
}

/*
 * Creates the game scene in code and wires its parts into the GameBoard component.
 * GameScene::Build runs the helpers in an order that matters, since later steps use what earlier
 * ones return: the header's canvas carries the overlays, and the board is given its sounds, slots,
 * texts, popup, templates and sprites before ScreensScene receives it. Board, slots, praise and
 * current score stand in world units in a view 10 high; the rest of the header stands on the
 * canvas, measured from an anchor. Board art comes from sheets by name, and animation events call
 * back into the components that own them.
 */
#include "game/scene/GameScene.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/android/InstallTracker.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundName.h"
#include "game/board/Cell.h"
#include "game/board/ClapText.h"
#include "game/board/CustomSlider.h"
#include "game/board/GameBoard.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/scene/ChestPopup.h"
#include "game/scene/EffectTemplates.h"
#include "game/scene/GridCellTemplate.h"
#include "game/scene/OverlayViews.h"
#include "game/scene/PatternTemplate.h"
#include "game/scene/PointTextTemplate.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/ScreensScene.h"
#include "game/scene/SheetSprites.h"
#include "game/services/GameUtility.h"

namespace game {

namespace {
// Ad breaks follow the configuration record in force; without one there is none.
std::optional<AdBreakPolicy> AdBreakPolicyOfRecord() {
    const GameUtility* utility = GameUtility::Instance();
    const ::game::GameData* record = utility != nullptr ? utility->GameData() : nullptr;
    // A missing utility and a missing record end in the same answer, so the caller has one case to
    // handle.
    if (record == nullptr) {
        return std::nullopt;
    }
    return AdBreakPolicy{record->userData.isAdFreeUser, record->adsSettings.adBreakTime};
}

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vector2;
using engine::Vector3;

constexpr Color kScoreColour = Color::FromHex(0xFFFFFF);
constexpr Color kTextShadow = Color::FromHex(0x0B0E24, 0.85F);
constexpr Color kBestScoreColour = Color::FromHex(0xFFD45C);

engine::SpritePtr BoardSprite(const std::string& name) { return SheetSprites::Find("Board", name); }

engine::SpriteRenderer* AddSprite(GameObject& object, engine::SpritePtr sprite, int sortingOrder) {
    auto* renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = sortingOrder;
    return renderer;
}

GameObject* CreateAt(Scene& scene, const std::string& name, Vector3 position, engine::Transform* parent = nullptr) {
    GameObject* object = scene.CreateGameObject(name, parent);
    object->transform().SetLocalPosition(position);
    return object;
}

void SetUniformScale(GameObject& object, float scale) { object.transform().SetLocalScale({scale, scale, 1.0F}); }

std::vector<engine::Keyframe> Keys(std::initializer_list<engine::Keyframe> keys) { return keys; }

// The empty path stands for the object that carries the animator, not for a child of it. Equal
// keys on both axes keep its proportions.
void AddScaleCurves(engine::AnimationClip& clip, const std::vector<engine::Keyframe>& keys) {
    clip.curves.push_back({"", engine::AnimatedProperty::ScaleX, keys});
    clip.curves.push_back({"", engine::AnimatedProperty::ScaleY, keys});
}

// --- Camera and background ---------------------------------------------------------------

engine::Camera* BuildCamera(Scene& scene) {
    GameObject* object = CreateAt(scene, "Main Camera", {0.0F, 0.0F, 0.0F});
    auto* camera = object->AddComponent<engine::Camera>();
    // Half the height of the view: 5 up and 5 down make the 10 units that BuildBackground covers.
    // BottomPoint and heldPieceCeiling also count on this 5.
    camera->orthographicSize = 5.0F;
    camera->backgroundColor = Color::FromHex(0x10142A);
    return camera;
}

void BuildBackground(Scene& scene) {
    GameObject* object = CreateAt(scene, "Background", {0.0F, 0.0F, 0.0F});
    engine::SpriteRenderer* renderer =
        AddSprite(*object, SheetSprites::Find("Backdrop", "Background"), SceneLayout::kBackgroundOrder);
    // Without the art the camera's background colour is left to show, and the size below must not
    // be read through a null sprite.
    if (!renderer->sprite) {
        return;
    }
    // Cover the whole 5.625 x 10 view whatever resolution the art was drawn at.
    const Vector2 size = renderer->sprite->size();
    // The larger ratio wins, so the art fills both directions and overhangs in one. Art of 5 x 10
    // units gives max(1.125, 1) = 1.125 and is drawn at 5.625 x 11.25.
    const float scale = std::max(5.625F / size.x, 10.0F / size.y);
    SetUniformScale(*object, scale);
}

// --- Sounds --------------------------------------------------------------------------------

struct SoundSetting {
    SoundName name;
    float volume;
    // A lower number is more important: Achievement has 32, ButtonClick 160.
    int priority;
};

// Turns each row of the table into an entry of the AudioManager, with its clip loaded by name. The
// length of the array is written by hand, so a new row needs it raised or the code won't compile;
// a length above the number of rows would add zeroed entries with volume 0.
AudioManager* BuildAudioManager(Scene& scene) {
    // Louder and more important for the sounds that reward the player.
    static constexpr std::array<SoundSetting, 18> kSounds{{
        {SoundName::Ready, 0.6F, 128},
        {SoundName::BlockBreak, 0.55F, 96},
        {SoundName::Clap1, 0.65F, 64},
        {SoundName::Clap2, 0.7F, 64},
        {SoundName::Clap3, 0.7F, 64},
        {SoundName::Clap4, 0.75F, 64},
        {SoundName::Clap5, 0.75F, 64},
        {SoundName::Clap6, 0.8F, 64},
        {SoundName::Achievement, 0.8F, 32},
        {SoundName::Countdown, 0.5F, 128},
        {SoundName::Gameover, 0.7F, 32},
        {SoundName::MagicCellPopUp, 0.7F, 64},
        {SoundName::Hammer, 0.7F, 96},
        {SoundName::Key, 0.7F, 96},
        {SoundName::AdBreak, 0.5F, 128},
        {SoundName::ButtonClick, 0.5F, 160},
        {SoundName::BlockPlaced, 0.6F, 96},
        {SoundName::GameoverRechance, 0.7F, 64},
    }};
    GameObject* object = CreateAt(scene, "AudioManager", {0.0F, 0.0F, 0.0F});
    auto* audioManager = object->AddComponent<AudioManager>();
    for (const SoundSetting& sound : kSounds) {
        AudioCollection entry;
        entry.soundName = sound.name;
        // The clip is found by the text of its enum value, so adding a sound means adding that
        // text too.
        entry.audioClip = engine::AudioClip::Load(SoundNameText(sound.name));
        entry.volume = sound.volume;
        entry.pitch = 1.0F;
        entry.prority = sound.priority;
        audioManager->audioCollections.push_back(entry);
    }
    return audioManager;
}

// --- Header: scores, menu, chest bar ------------------------------------------------------

struct Header {
    // Also the parent of the rechance and ad break overlays that Build adds later.
    engine::Canvas* canvas = nullptr;
    engine::UIText* bestScoreText = nullptr;
    engine::TextLabel* currentScoreText = nullptr;
    CustomSlider* customSlider = nullptr;
};

// T needs an anchor and a size, as the canvas elements have. The anchor is a fraction of the
// canvas, {0, 1} being the top left corner, and position is the offset from it. As y grows
// upwards, elements below the top edge take a negative y.
template <class T>
T* AddUI(Scene& scene, engine::Canvas& canvas, const std::string& name, Vector2 anchor, Vector2 position,
         Vector2 size) {
    GameObject* object = CreateAt(scene, name, {position.x, position.y, 0.0F}, &canvas.transform());
    auto* element = object->AddComponent<T>();
    element->anchor = anchor;
    element->size = size;
    return element;
}

engine::UIImage* AddImage(Scene& scene, engine::Canvas& canvas, const std::string& name, const std::string& sprite,
                          Vector2 anchor, Vector2 position, Vector2 size) {
    auto* image = AddUI<engine::UIImage>(scene, canvas, name, anchor, position, size);
    image->sprite = BoardSprite(sprite);
    image->preserveAspect = true;
    // Pictures don't catch touches unless told to; BuildMenuButton switches this back on for its
    // own.
    image->raycastTarget = false;
    return image;
}

engine::TextLabel* BuildCurrentScore(Scene& scene) {
    // Made without a parent, so the score stands in the world and is sorted among the sprites,
    // unlike the best score on the canvas.
    GameObject* object = CreateAt(scene, "CurrentScore", {0.0F, SceneLayout::kScoreY, 0.0F});
    auto* label = object->AddComponent<engine::TextLabel>();
    label->text = "0";
    label->fontSize = SceneLayout::kScoreFontSize;
    label->color = kScoreColour;
    label->outlineColor = kTextShadow;
    label->sortingOrder = SceneLayout::kScoreOrder;
    return label;
}

engine::UIText* BuildBestScore(Scene& scene, engine::Canvas& canvas) {
    const Vector2 topLeft{0.0F, 1.0F};
    // SceneLayout keeps the distance from the top as a positive length, hence the minus sign.
    const float y = -SceneLayout::kHeaderFromTop;
    AddImage(scene, canvas, "BestScoreIcon", "BestScoreIcon", topLeft, {SceneLayout::kSideMargin, y}, {56.0F, 56.0F});
    auto* text = AddUI<engine::UIText>(scene, canvas, "BestScoreText", topLeft, {SceneLayout::kSideMargin + 34.0F, y},
                                       {260.0F, 56.0F});
    // With the pivot at the left middle, the position marks where the text begins, and a longer
    // score grows to the right, away from the icon.
    text->pivot = {0.0F, 0.5F};
    text->alignment = engine::TextAlign::Left;
    text->text = "0";
    text->fontSize = 40.0F;
    text->color = kBestScoreColour;
    text->outlineColor = kTextShadow;
    text->raycastTarget = false;
    return text;
}

void BuildMenuButton(Scene& scene, engine::Canvas& canvas) {
    const Vector2 topRight{1.0F, 1.0F};
    const Vector2 position{-SceneLayout::kSideMargin, -SceneLayout::kHeaderFromTop};
    engine::UIImage* image = AddImage(scene, canvas, "MenuButton", "MenuButton", topRight, position, {72.0F, 72.0F});
    image->raycastTarget = true;
    // The button shares the image's object and repeats its anchor and size, so that the area to
    // press matches the picture. Change the 72 in both places.
    auto* button = image->gameObject().AddComponent<engine::UIButton>();
    button->anchor = topRight;
    button->size = {72.0F, 72.0F};
    button->targetImage = image;
}

CustomSlider* BuildChestBar(Scene& scene, engine::Canvas& canvas) {
    const Vector2 top{0.5F, 1.0F};
    const Vector2 barSize{400.0F, 34.0F};
    // The bar is moved 34 left to balance the chest at its right end. With both centred on their
    // positions, the bar spans -234 to 166 and the icon, at -34 + 200 + 30 = 196, spans 152 to
    // 240, so the pair looks centred and the chest overlaps the bar a little.
    const Vector2 barPosition{-34.0F, -SceneLayout::kChestBarFromTop};
    engine::UIImage* back = AddImage(scene, canvas, "ChestBar", "ChestBarBack", top, barPosition, barSize);
    // Back and fill are both stretched to the same size at the same place, so the fill lies
    // exactly over the back whatever the proportions of the art.
    back->preserveAspect = false;
    engine::UIImage* fill = AddImage(scene, canvas, "ChestBarFill", "ChestBarFill", top, barPosition, barSize);
    fill->preserveAspect = false;
    fill->fillAmount = 0.0F;
    AddImage(scene, canvas, "ChestIcon", "ChestIcon", top,
             {barPosition.x + barSize.x * 0.5F + 30.0F, barPosition.y + 6.0F}, {88.0F, 88.0F});
    auto* slider = back->gameObject().AddComponent<CustomSlider>();
    slider->fillAreaSpriteRenderer = back;
    // The fill's travel marker: the fill image shows the bar up to where it stands.
    slider->fillTransform = &CreateAt(scene, "ChestBarTravel", {0.0F, 0.0F, 0.0F}, &back->transform())->transform();
    slider->fillImage = fill;
    return slider;
}

Header BuildHeader(Scene& scene) {
    Header header;
    // Comes first because the best score, the menu button and the chest bar are created under it.
    GameObject* canvasObject = CreateAt(scene, "Canvas", {0.0F, 0.0F, 0.0F});
    header.canvas = canvasObject->AddComponent<engine::Canvas>();
    header.currentScoreText = BuildCurrentScore(scene);
    header.bestScoreText = BuildBestScore(scene, *header.canvas);
    BuildMenuButton(scene, *header.canvas);
    header.customSlider = BuildChestBar(scene, *header.canvas);
    return header;
}

// --- Board ---------------------------------------------------------------------------------

// An invisible sprite exactly the size of the 8 x 8 cell area: the board cells are laid out
// from the container's bounds, while the frame art around them is larger.
engine::SpritePtr CellAreaSprite() {
    constexpr int kPixels = 2;
    static const engine::SpritePtr sprite = [] {
        // All bytes are 0, the alpha included, so the pixels themselves are transparent.
        auto texture =
            engine::Texture::FromPixels(kPixels, kPixels, std::vector<std::uint8_t>(kPixels * kPixels * 4, 0));
        // The pixel count cancels out: 2 pixels at 2 / kBoardSize pixels per unit measure
        // kBoardSize units, so the sprite follows a change of the board size by itself.
        return std::make_shared<const engine::Sprite>("BoardCellArea", texture,
                                                      engine::PixelRect{0, 0, kPixels, kPixels}, Vector2{0.5F, 0.5F},
                                                      static_cast<float>(kPixels) / SceneLayout::kBoardSize);
    }();
    return sprite;
}

// The board's frame from the strip of its two ends (SceneLayout): the left end, the strip's
// middle repeated along the frame's straight middle, and the right end, each drawn at its
// own size, so that no part of it is scaled.
void AddFrameSlices(Scene& scene, GameObject& frame) {
    const engine::SpritePtr strip = SheetSprites::Find("BoardFrame", "BoardFrame");
    // Without the strip the frame is left out, but the caller still lays the empty cells.
    if (strip == nullptr) {
        return;
    }
    constexpr int kEnd = SceneLayout::kFrameEndPixels;
    // What remains between the ends of the strip. For example, a strip of 100 pixels with ends of
    // 40 has a middle of 20.
    constexpr int kMiddle = SceneLayout::kFrameStripPixels - 2 * kEnd;
    // With those ends and a frame of 200 pixels, (200 - 80) / 20 = 6 tiles fill the straight part.
    constexpr int kTiles = (SceneLayout::kFramePixels - 2 * kEnd) / kMiddle;
    // Integer division drops a remainder, which would leave a gap before the right end. Sizes that
    // don't divide evenly stop the build here instead.
    static_assert(kTiles * kMiddle == SceneLayout::kFramePixels - 2 * kEnd);
    // The strip can lie anywhere on its sheet, so slices are cut relative to its own corner.
    const engine::PixelRect r = strip->region();
    // A slice is a new sprite on the strip's texture, with the same scale and a narrower
    // rectangle.
    const auto slice = [&](const char* name, int from, int width) {
        return std::make_shared<const engine::Sprite>(name, strip->texture(),
                                                      engine::PixelRect{r.x + from, r.y, width, r.h},
                                                      Vector2{0.5F, 0.5F}, strip->pixelsPerUnit());
    };
    // left: where the slice's left edge lies in the frame, in pixels.
    const auto add = [&](const engine::SpritePtr& sprite, int left) {
        // Gives the slice's centre measured from the frame's centre, since both are placed by
        // their middle. In a frame of 200 pixels, a slice 40 wide at left 0 lands at 0 + 20 - 100
        // = -80 pixels, then divided into units.
        const float x = (static_cast<float>(left) + static_cast<float>(sprite->region().w) * 0.5F -
                         static_cast<float>(SceneLayout::kFramePixels) * 0.5F) /
                        strip->pixelsPerUnit();
        GameObject* part = CreateAt(scene, sprite->name(), {x, 0.0F, 0.0F}, &frame.transform());
        AddSprite(*part, sprite, SceneLayout::kBoardFrameOrder);
    };
    add(slice("FrameLeft", 0, kEnd), 0);
    // One sprite serves all the middle tiles, so their objects share the name FrameMiddle.
    const engine::SpritePtr middle = slice("FrameMiddle", kEnd, kMiddle);
    for (int tile = 0; tile < kTiles; ++tile) {
        // In the example the tiles start at 40, 60 and so on up to 140, and the last ends at 160,
        // just where the right end begins.
        add(middle, kEnd + tile * kMiddle);
    }
    add(slice("FrameRight", kEnd + kMiddle, kEnd), SceneLayout::kFramePixels - kEnd);
}

GameObject* BuildGridContainer(Scene& scene) {
    const Vector2 centre = SceneLayout::kBoardCentre;
    GameObject* container = CreateAt(scene, "GridContainer", {centre.x, centre.y, 0.0F});
    engine::SpriteRenderer* area = AddSprite(*container, CellAreaSprite(), SceneLayout::kBoardFrameOrder);
    area->color = Color::Clear();
    // Kept as a child, so the container's own renderer holds nothing but the cell area and its
    // bounds stay those of the cells.
    GameObject* frame = CreateAt(scene, "BoardFrame", {0.0F, 0.0F, 0.0F}, &container->transform());
    // On a sheet of its own: drawn only into the renderer's cached layer of the board.
    AddFrameSlices(scene, *frame);
    // The empty cells are part of the frame art: a fresh board cell shows no face of its
    // own until the first drag clears it, and then shows the same sprite on top.
    const engine::SpritePtr emptyCell = BoardSprite("EmptyCell");
    // The centre of the bottom left cell. With a board 4.8 wide and cells of 0.6 this is -2.4 +
    // 0.3 = -2.1, and the eighth cell lands at -2.1 + 7 * 0.6 = 2.1, so the grid is even about the
    // centre.
    const float firstCell = -SceneLayout::kBoardSize * 0.5F + SceneLayout::kCellSize * 0.5F;
    for (int y = 0; y < SceneLayout::kBoardCells; ++y) {
        for (int x = 0; x < SceneLayout::kBoardCells; ++x) {
            GameObject* back = CreateAt(scene, "CellBack",
                                        {firstCell + static_cast<float>(x) * SceneLayout::kCellSize,
                                         firstCell + static_cast<float>(y) * SceneLayout::kCellSize, 0.0F},
                                        &frame->transform());
            AddSprite(*back, emptyCell, SceneLayout::kBoardFrameOrder);
        }
    }
    return container;
}

// --- Slots ---------------------------------------------------------------------------------

SpawnPoint* BuildPieceSlot(Scene& scene, engine::Transform& parent, int id) {
    // Ids 0, 1 and 2 give -1, 0 and 1 spacings, which centres the row on x = 0.
    const float x = static_cast<float>(id - 1) * SceneLayout::kSlotSpacing;
    GameObject* object = CreateAt(scene, "SpawnPoint" + std::to_string(id), {x, SceneLayout::kSlotY, 0.0F}, &parent);
    auto* slot = object->AddComponent<SpawnPoint>();
    slot->id = id;
    // The ghost outline shown while the slot's piece is away.
    GameObject* outline = scene.CreateGameObject("Outline", &object->transform());
    PatternTemplate::BuildCellGrid(scene, *outline, false, SceneLayout::kSlotOutlineOrder);
    const engine::SpritePtr outlineSprite = BoardSprite("SlotOutlineCell");
    // BuildCellGrid makes the cells with its own look; the outline picture replaces it here. This
    // relies on each direct child carrying a SpriteRenderer.
    for (engine::Transform* child : outline->transform().children()) {
        child->gameObject().GetComponent<engine::SpriteRenderer>()->sprite = outlineSprite;
    }
    SetUniformScale(*outline, SceneLayout::kSlotContainerScale);
    outline->SetActive(false);
    slot->cellContainer = outline;
    return slot;
}

// The keys don't set the length: keep it equal to the time of the last key, as the exit
// transitions wait for the clip to end. Idle has one key and just holds its value.
engine::AnimationClip BadgeClip(const std::string& name, std::vector<engine::Keyframe> scaleKeys, float length) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    AddScaleCurves(clip, scaleKeys);
    return clip;
}

void BuildBadge(Scene& scene, SpawnPoint& slot) {
    GameObject* badge = CreateAt(scene, "Badge", {0.3F, 0.3F, 0.0F}, &slot.transform());
    AddSprite(*badge, BoardSprite("Badge"), SceneLayout::kBadgeOrder);
    GameObject* countObject = CreateAt(scene, "Count", {0.0F, 0.0F, 0.0F}, &badge->transform());
    auto* count = countObject->AddComponent<engine::TextLabel>();
    count->text = "0";
    count->fontSize = 0.17F;
    count->color = Color::White();
    count->sortingOrder = SceneLayout::kBadgeTextOrder;

    auto* animator = badge->AddComponent<engine::Animator>();
    animator->AddState("Show", BadgeClip("Show", Keys({{0.0F, 0.0F}, {0.16F, 1.25F}, {0.26F, 1.0F}}), 0.26F));
    animator->AddState("Idle", BadgeClip("Idle", Keys({{0.0F, 1.0F}}), 1.0F));
    animator->AddState("TextChange", BadgeClip("TextChange", Keys({{0.0F, 1.0F}, {0.12F, 1.35F}, {0.3F, 1.0F}}), 0.3F));
    // Held at scale 0 until the count changes again: the badge is out of view.
    animator->AddState("Hide", BadgeClip("Hide", Keys({{0.0F, 1.0F}, {0.2F, 0.0F}}), 0.2F));
    animator->SetDefaultState("Show");
    // Show and TextChange both end at scale 1, the value Idle holds, so the badge doesn't jump on
    // the way there.
    animator->AddExitTransition("Show", "Idle");
    animator->AddExitTransition("TextChange", "Idle");
    // No source state is named, so a new count can bring the badge back from Hide as well as
    // interrupt Idle.
    animator->AddTransition("", "TextChange", "TextChange");
    animator->AddTransition("", "Hide", "Hide");

    slot.badge = badge;
    slot.badgeAnimator = animator;
    slot.badgeText = count;
    badge->SetActive(false);
}

SpawnPoint* BuildPowerUpSlot(Scene& scene, engine::Transform& parent, int id, const std::string& name,
                             const std::string& emblem) {
    const float x = static_cast<float>(id - 1) * SceneLayout::kPowerSlotSpacing;
    GameObject* object = CreateAt(scene, name, {x, SceneLayout::kPowerSlotY, 0.0F}, &parent);
    auto* slot = object->AddComponent<SpawnPoint>();
    slot->id = id;
    GameObject* plate = CreateAt(scene, "Plate", {0.0F, 0.0F, 0.0F}, &object->transform());
    AddSprite(*plate, BoardSprite("PowerSlot"), SceneLayout::kPowerPlateOrder);
    SetUniformScale(*plate, SceneLayout::kPowerPlateScale);
    // A faint emblem tells the player which power-up the empty slot collects.
    GameObject* hint = CreateAt(scene, "Emblem", {0.0F, 0.0F, 0.0F}, &object->transform());
    // One order above the plate, so that the plate can't cover the emblem.
    engine::SpriteRenderer* emblemRenderer = AddSprite(*hint, BoardSprite(emblem), SceneLayout::kPowerPlateOrder + 1);
    emblemRenderer->color = Color(1.0F, 1.0F, 1.0F, 0.22F);
    SetUniformScale(*hint, 0.8F);
    BuildBadge(scene, *slot);
    return slot;
}

Plateform* BuildPlateform(Scene& scene) {
    GameObject* object = CreateAt(scene, "Plateform", {0.0F, 0.0F, 0.0F});
    auto* plateform = object->AddComponent<Plateform>();
    // Slots are added in order of id, so the place in the list equals the slot's id.
    for (int id = 0; id < 3; ++id) {
        plateform->PatternSpawnPoints.push_back(BuildPieceSlot(scene, object->transform(), id));
    }
    // Key, hammer and cross laser stand from left to right, and here too the id equals the place
    // in the list. The chest's table lists its kinds in another order, which does no harm because
    // it goes by name and handler, not by index.
    plateform->PowerPatternSpawnPoints.push_back(
        BuildPowerUpSlot(scene, object->transform(), 0, "KeySpawnPoint", "KeyCell"));
    plateform->PowerPatternSpawnPoints.push_back(
        BuildPowerUpSlot(scene, object->transform(), 1, "HammerSpawnPoint", "HammerCell"));
    plateform->PowerPatternSpawnPoints.push_back(
        BuildPowerUpSlot(scene, object->transform(), 2, "CrossLaserSpawnPoint", "CrossLaserCell"));
    // The lower edge of the view, 5 units below the camera's centre.
    GameObject* bottom = CreateAt(scene, "BottomPoint", {0.0F, -5.0F, 0.0F}, &object->transform());
    plateform->bottomPoint = bottom;
    return plateform;
}

// --- Praise --------------------------------------------------------------------------------

engine::AnimationClip ClapPopClip() {
    engine::AnimationClip clip;
    clip.name = "Pop";
    // The last scale and alpha keys and the end event stand at this same 1.15 s; change them
    // together.
    clip.length = 1.15F;
    // The praise art is wide: at its largest (1.1 times this size) the longest word, placed
    // over the outermost column as far out as the placement allows, still fits the screen.
    constexpr float kSize = 0.5F;
    // The factors multiply kSize: the word pops from 0.1 to 0.55, rests at 0.5 from 0.34 s to 0.85
    // s, then swells to 0.55 while the alpha curve fades it out.
    AddScaleCurves(clip, Keys({{0.0F, 0.2F * kSize},
                               {0.14F, 1.1F * kSize},
                               {0.26F, 0.95F * kSize},
                               {0.34F, kSize},
                               {0.85F, kSize},
                               {1.15F, 1.1F * kSize}}));
    clip.curves.push_back(
        {"", engine::AnimatedProperty::Alpha, {{0.0F, 0.0F}, {0.08F, 1.0F}, {0.85F, 1.0F}, {1.15F, 0.0F}}});
    clip.events.push_back({1.15F, "OnAnimationEnd"});
    return clip;
}

ClapText* BuildClapText(Scene& scene) {
    const Vector2 centre = SceneLayout::kBoardCentre;
    // The holder marks the board's centre, so the text's local position is its offset from there.
    GameObject* holder = CreateAt(scene, "ClapTextHolder", {centre.x, centre.y, 0.0F});
    GameObject* object = CreateAt(scene, "ClapText", {0.0F, 0.0F, 0.0F}, &holder->transform());
    engine::SpriteRenderer* renderer =
        AddSprite(*object, SheetSprites::Find("ClapText", "ClapText_Good"), SceneLayout::kClapTextOrder);
    auto* clapText = object->AddComponent<ClapText>();
    clapText->spriteRenderer = renderer;
    auto* animator = object->AddComponent<engine::Animator>();
    animator->AddState("Pop", ClapPopClip());
    // The lambda holds a plain pointer, which suits because the animator and the ClapText sit on
    // the same object.
    animator->BindEvent("OnAnimationEnd", [clapText] { clapText->OnAnimationEnd(); });
    object->SetActive(false);
    return clapText;
}

// --- Board controller ----------------------------------------------------------------------

void SetBoardSprites(GameBoard& board) {
    // Must stay the sprite that BuildGridContainer lays under the cells, or a cell would change
    // its look when first cleared.
    board.normalGridCellSprite = BoardSprite("EmptyCell");
    board.highlightEmptyGridCellSprite = BoardSprite("HintCell");
    board.highlightCrossLaserSprite = BoardSprite("LaserPreviewCell");
    board.lockCellSprite = BoardSprite("LockCell");
    // These three are also the faint emblems on the power-up slots, so the player sees the same
    // picture in both places.
    board.keyCellSprite = BoardSprite("KeyCell");
    board.hammerCellSprite = BoardSprite("HammerCell");
    board.crossLaserCellSprite = BoardSprite("CrossLaserCell");
}

void SetBoardTemplates(GameBoard& board) {
    // A prefab is a function that builds an object. Builders with nothing to configure are passed
    // by address, while the blooms are lambdas that each carry a colour index.
    board.gridCellPrefab = &GridCellTemplate::Build;
    board.patternPrefab = &PatternTemplate::Build;
    board.pointCollectTextPrefab = &PointTextTemplate::Build;
    board.bloomEffectPrefabs = EffectTemplates::Blooms();
    board.blockBreakEffectPrefab = &EffectTemplates::BuildShards;
    board.dustEffectPrefab = &EffectTemplates::BuildDust;
    board.blockShapeMaterials = EffectTemplates::ShardMaterials();
}

}  // namespace

GameScene::Objects GameScene::Build(engine::Scene& scene) {
    // Named, so that it lasts until Build returns; an unnamed temporary would end on this very
    // line.
    Scene::BuildScope build(scene);
    Objects objects;
    objects.camera = BuildCamera(scene);
    BuildBackground(scene);
    objects.audioManager = BuildAudioManager(scene);
    const Header header = BuildHeader(scene);
    objects.canvas = header.canvas;
    objects.customSlider = header.customSlider;
    GameObject* gridContainer = BuildGridContainer(scene);
    objects.plateform = BuildPlateform(scene);
    // Every piece is made under this object.
    GameObject* pieces = CreateAt(scene, "Board", {0.0F, 0.0F, 0.0F});
    objects.clapText = BuildClapText(scene);
    // The referrer plugin answers the object of this name.
    CreateAt(scene, "InstallTracker", {0.0F, 0.0F, 0.0F})->AddComponent<InstallTracker>();

    GameObject* boardObject = CreateAt(scene, "GameBoard", {0.0F, 0.0F, 0.0F});
    auto* board = boardObject->AddComponent<GameBoard>();
    board->audioManager = objects.audioManager;
    board->board = pieces;
    board->gridContainer = gridContainer;
    board->clapText = objects.clapText;
    board->bestScoreText = header.bestScoreText;
    board->currentScoreText = header.currentScoreText;
    board->plateform = objects.plateform;
    board->customSlider = objects.customSlider;
    // The popup comes back inactive, so nothing of it shows when the scene starts.
    board->unlockChest = ChestPopup::Build(scene);
    // The top of the view less the header's depth, turned from canvas units into world units. A
    // header 300 deep at 100 per unit would give 5 - 3 = 2.
    board->heldPieceCeiling = 5.0F - SceneLayout::kHeaderBottomFromTop / SceneLayout::kReferencePixelsPerUnit;
    const OverlayViews::Rechance rechance = OverlayViews::BuildRechance(scene, *header.canvas);
    board->rechance = rechance.root;
    board->currentScoreRechanceText = rechance.score;
    board->rechanceCountdownText = rechance.countdown;
    // The board pointer is captured by value, as the local variable is gone once Build returns
    // while the listeners live on.
    rechance.continueButton->AddListener([board] { board->OnContinue(); });
    rechance.closeButton->AddListener([board] { board->OnDismissPlayAdForRechance(); });
    board->adBreakView = OverlayViews::BuildAdBreak(scene, *header.canvas);
    SetBoardTemplates(*board);
    SetBoardSprites(*board);
    objects.gameBoard = board;
    objects.gameUtility = CreateAt(scene, "GameUtility", {0.0F, 0.0F, 0.0F})->AddComponent<GameUtility>();
    // Stores the function, not its result. It looks up GameUtility and the record whenever it is
    // called, so a record that arrives or changes after the scene is built still counts.
    board->adBreakSource = AdBreakPolicyOfRecord;
    // Left to the end, when the fields set above are all in place on the board it is given.
    ScreensScene::Build(scene, *board);
    return objects;
}

}  // namespace game

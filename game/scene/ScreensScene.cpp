/*
 * Builds the canvas of full-screen views that lies over the game: home, pause, game over, consent,
 * splash, update dialog and toast. Small helpers create nodes, images, texts, buttons and cards,
 * and one builder per view combines them and binds the buttons to the methods of that view's
 * component. Build runs the builders in drawing order, then links the UIManager, the screens and
 * the board to one another. The board must therefore exist, with its audio manager set, before
 * Build is called. DecodeSplashAhead stands apart and merely gives the splash pictures an early
 * start.
 */
#include "game/scene/ScreensScene.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundName.h"
#include "game/board/GameBoard.h"
#include "game/scene/SheetSprites.h"
#include "game/ui/AppUpdate.h"
#include "game/ui/FixedRatio.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/Home.h"
#include "game/ui/OpenHyperlinks.h"
#include "game/ui/ScoreCountUp.h"
#include "game/ui/ShrinkToFit.h"
#include "game/ui/UIManager.h"
#include "game/ui/UserConsent.h"
#include "vornik/CustomToast.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector2;

constexpr int kScreensCanvasOrder = 10;  // above the game's header and menu button
constexpr Color kDim = Color::FromHex(0x070A1E, 0.72F);
constexpr Color kWhite = Color::FromHex(0xFFFFFF);
constexpr Color kGold = Color::FromHex(0xFFD45C);
constexpr Color kLavender = Color::FromHex(0xB8C0FF);
constexpr Color kShadow = Color::FromHex(0x0B0E24, 0.85F);
const Vector2 kFullScreen{720.0F, 1280.0F};
// The home screen's logo stands where the splash shows the game's name, so the fade reveals it.
constexpr float kLogoY = 250.0F;

// The cards' sheet, needed only once a card (or a toast) opens, and kept only while one shows;
// the home screen's own art is on "Home".
engine::SpritePtr ScreenSprite(const std::string& name) { return SheetSprites::FindShownRarely("Screens", name); }
engine::SpritePtr BoardSprite(const std::string& name) { return SheetSprites::Find("Board", name); }
// The splash's own sheets, decoded first: its backdrop, and the game's name that is also the
// home screen's logo.
engine::SpritePtr SplashBackdrop() { return SheetSprites::Find("SplashBackdrop", "SplashBackground"); }
engine::SpritePtr SplashSprite(const std::string& name) { return SheetSprites::FindShownRarely("Splash", name); }

// The position is local to the parent, so moving or scaling a parent carries all that is built
// under it; the cards and the home layout rely on this.
GameObject* Node(Scene& scene, const std::string& name, Transform& parent, Vector2 position = {}) {
    GameObject* object = scene.CreateGameObject(name, &parent);
    object->transform().SetLocalPosition({position.x, position.y, 0.0F});
    return object;
}

engine::UIImage* Image(Scene& scene, Transform& parent, const std::string& name, engine::SpritePtr sprite,
                       Vector2 position, Vector2 size) {
    auto* image = Node(scene, name, parent, position)->AddComponent<engine::UIImage>();
    image->sprite = std::move(sprite);
    image->size = size;
    // Off by default, so that decoration does not swallow taps meant for a control under it.
    // Shades, card panels, buttons and the splash switch it back on after the call.
    image->raycastTarget = false;
    return image;
}

// A plain panel that also takes every tap that lands on it, so nothing below reacts.
engine::UIImage* Shade(Scene& scene, Transform& parent, const std::string& name) {
    engine::UIImage* shade = Image(scene, parent, name, nullptr, {}, kFullScreen);
    shade->color = kDim;
    shade->raycastTarget = true;
    return shade;
}

engine::UIText* Text(Scene& scene, Transform& parent, const std::string& name, const std::string& text,
                     Vector2 position, Vector2 size, float fontSize, Color color = kWhite) {
    auto* label = Node(scene, name, parent, position)->AddComponent<engine::UIText>();
    label->text = text;
    // This size is also the room the text has to be shrunk into, so it should be chosen for the
    // layout and not for the first text.
    label->size = size;
    label->fontSize = fontSize;
    label->color = color;
    label->outlineColor = kShadow;
    label->raycastTarget = false;
    label->gameObject().AddComponent<ShrinkToFit>();  // scores and server texts can run long
    return label;
}

// Every control clicks as it acts.
engine::UIButton* Button(Scene& scene, Transform& parent, const std::string& name, engine::SpritePtr sprite,
                         Vector2 position, Vector2 size, AudioManager* audio, std::function<void()> onClick) {
    engine::UIImage* image = Image(scene, parent, name, std::move(sprite), position, size);
    // Needed because Image leaves taps off.
    image->raycastTarget = true;
    auto* button = image->gameObject().AddComponent<engine::UIButton>();
    button->size = size;
    button->targetImage = image;
    // The audio pointer is copied into the listener now, so a manager assigned to the board after
    // the build does not reach these buttons. With a null pointer the control still acts, but
    // without a sound.
    button->AddListener([audio] {
        if (audio != nullptr) {
            audio->PlayOnShot(SoundName::ButtonClick);
        }
    });
    // A second listener, added after the click sound, so the sound does not depend on what the
    // action does with the screen.
    button->AddListener(std::move(onClick));
    return button;
}

// The colour is the tail of a sprite name: "Green" fetches "ButtonGreen" from the cards' sheet. A
// new colour therefore needs a sprite with a matching name there.
engine::UIButton* WideButton(Scene& scene, Transform& parent, const std::string& name, const std::string& colour,
                             const std::string& caption, Vector2 position, AudioManager* audio,
                             std::function<void()> onClick) {
    const Vector2 size{320.0F, 100.0F};
    engine::UIButton* button =
        Button(scene, parent, name, ScreenSprite("Button" + colour), position, size, audio, std::move(onClick));
    button->targetImage->type = engine::UIImage::Type::Sliced;  // from its rounded ends
    // The caption box leaves 15 pixels free on either side of the 320 pixel button and sits 5
    // above its middle; a longer caption shrinks instead of running over the ends.
    Text(scene, button->transform(), "Caption", caption, {0.0F, 5.0F}, {290.0F, 70.0F}, 40.0F);
    return button;
}

// A round button together with its two pictures, kept apart so that a switch can exchange the
// background and the icon separately. Plain controls such as Share ignore the returned value.
struct RoundControl {
    engine::UIButton* button = nullptr;
    engine::UIImage* background = nullptr;
    engine::UIImage* icon = nullptr;
};

RoundControl RoundButton(Scene& scene, Transform& parent, const std::string& name, const std::string& background,
                         const std::string& icon, Vector2 position, float size, AudioManager* audio,
                         std::function<void()> onClick) {
    RoundControl control;
    control.button =
        Button(scene, parent, name, ScreenSprite(background), position, {size, size}, audio, std::move(onClick));
    control.background = control.button->targetImage;
    // The icon scales with the button: at size 110 it is 72.6 pixels wide and stands 3.3 above the
    // middle.
    const float iconSize = size * 0.66F;
    control.icon = Image(scene, control.button->transform(), "Icon", ScreenSprite(icon), {0.0F, size * 0.03F},
                         {iconSize, iconSize});
    return control;
}

// A card in the middle of the screen, shrunk on narrow screens, with its ribbon title.
GameObject* Card(Scene& scene, Transform& content, Vector2 size, const std::string& title, engine::UIText** titleText) {
    // The scaler sits above the card, so an animation of the card's own scale keeps it.
    GameObject* fit = Node(scene, "Fit", content);
    fit->AddComponent<FixedRatio>();
    GameObject* card = Node(scene, "Card", fit->transform());
    engine::UIImage* panel = Image(scene, card->transform(), "Panel", ScreenSprite("Card"), {}, size);
    panel->raycastTarget = true;
    panel->type = engine::UIImage::Type::Sliced;  // its sheet keeps only the rounded ends
    // The ribbon straddles the card's upper edge. For a card 800 high its middle is at 400 - 15 =
    // 385, so with a height of 110 it reaches from 330 to 440, 40 pixels beyond the card.
    engine::UIImage* ribbon =
        Image(scene, card->transform(), "Ribbon", ScreenSprite("Ribbon"), {0.0F, size.y * 0.5F - 15.0F}, {520, 110});
    ribbon->type = engine::UIImage::Type::Sliced;  // its tails and the ends of its band
    engine::UIText* label = Text(scene, ribbon->transform(), "Title", title, {0.0F, 8.0F}, {430.0F, 80.0F}, 44.0F);
    // Callers whose title is fixed pass null; the update dialog asks for the label because it goes
    // on to change it.
    if (titleText != nullptr) {
        *titleText = label;
    }
    return card;
}

// Both axes get the same keys, so the object keeps its proportions. An empty path animates the
// object that carries the animator, and a name animates the child of that name. For a looping clip
// the first and last keys should be equal, or the scale jumps at each turn.
engine::AnimationClip ScaleClip(const std::string& name, std::vector<engine::Keyframe> keys, float length,
                                bool loop = false, const std::string& path = "") {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.curves.push_back({path, engine::AnimatedProperty::ScaleX, keys});
    clip.curves.push_back({path, engine::AnimatedProperty::ScaleY, keys});
    return clip;
}

// The two switches' images, and their sprites in the order this screen reads them.
void WireSwitches(SoundVibrationSwitches& switches, const RoundControl& sound, const RoundControl& vibration,
                  bool onFirst) {
    switches.soundBg = sound.background;
    switches.soundIcon = sound.icon;
    switches.vibrationBg = vibration.background;
    switches.vibrationIcon = vibration.icon;
    // The backgrounds are stored off first for both screens; onFirst affects just the icons.
    switches.buttonBgSprites = {ScreenSprite("SwitchOff"), ScreenSprite("SwitchOn")};
    // With onFirst true, index 0 holds the "on" icon and index 1 the "off" icon; with false they
    // change places. The flag has to agree with how the screen's own code indexes the arrays,
    // otherwise the icon shows the opposite of the setting.
    const auto ordered = [onFirst](const std::string& on, const std::string& off) {
        return onFirst ? std::array{ScreenSprite(on), ScreenSprite(off)}
                       : std::array{ScreenSprite(off), ScreenSprite(on)};
    };
    switches.soundSprites = ordered("SoundOn", "SoundOff");
    switches.vibrationSprites = ordered("VibrationOn", "VibrationOff");
}

// A screen: its component on an object of its name, and the content it shows and hides,
// starting with a shade over everything below.
template <class T>
T* BuildScreen(Scene& scene, Transform& canvas, const std::string& name) {
    GameObject* root = Node(scene, name, canvas);
    auto* screen = root->AddComponent<T>();
    // The component lives on the root and not on the content, so hiding the content leaves the
    // component's own object active. The content is not hidden here. T needs a public content
    // member that takes the object.
    screen->content = Node(scene, "Content", root->transform());
    Shade(scene, screen->content->transform(), "Shade");
    return screen;
}

// --- Home ------------------------------------------------------------------------------

Home* BuildHome(Scene& scene, Transform& canvas, AudioManager* audio) {
    // The button listeners in this and the following builders hold the screen as a raw pointer, so
    // a screen must live at least as long as its buttons.
    auto* home = BuildScreen<Home>(scene, canvas, "Home");
    Transform& content = home->content->transform();
    GameObject* layout = Node(scene, "Layout", content);
    layout->AddComponent<FixedRatio>();
    // The size has to equal that of the splash's "AppName" image, just as the height does, or the
    // name would seem to jump when the splash goes.
    Image(scene, layout->transform(), "Logo", SplashSprite("AppName"), {0.0F, kLogoY}, {600.0F, 300.0F});
    engine::UIButton* play =
        Button(scene, layout->transform(), "PlayButton", SheetSprites::FindShownRarely("Home", "PlayButton"),
               {0.0F, -150.0F}, {300.0F, 300.0F}, audio, [home] { home->OnPlay(); });
    auto* pulse = play->gameObject().AddComponent<engine::Animator>();
    // Starts and ends at scale 1, so the 1.2 s loop has no visible seam.
    pulse->AddState("Pulse", ScaleClip("Pulse", {{0.0F, 1.0F}, {0.6F, 1.06F}, {1.2F, 1.0F}}, 1.2F, true));
    Image(scene, layout->transform(), "BestIcon", BoardSprite("BestScoreIcon"), {0.0F, -365.0F}, {64.0F, 64.0F});
    // The component keeps this label and the one for the stars; the texts given here merely stand
    // until it writes its own.
    home->bestScoreText =
        Text(scene, layout->transform(), "BestScore", "0", {0.0F, -430.0F}, {400.0F, 70.0F}, 56.0F, kGold);
    home->currentStarText = Text(scene, layout->transform(), "Stars", "", {0.0F, -500.0F}, {400.0F, 50.0F}, 30.0F);
    return home;
}

// --- Game over -------------------------------------------------------------------------

GameOver* BuildGameOver(Scene& scene, Transform& canvas, AudioManager* audio) {
    auto* gameOver = BuildScreen<GameOver>(scene, canvas, "GameOver");
    Transform& content = gameOver->content->transform();
    GameObject* card = Card(scene, content, {600.0F, 800.0F}, "GAME OVER", nullptr);
    Transform& on = card->transform();

    Text(scene, on, "ScoreCaption", "SCORE", {0.0F, 270.0F}, {400.0F, 50.0F}, 34.0F, kLavender);
    gameOver->currentScoreText = Text(scene, on, "Score", "0", {0.0F, 185.0F}, {520.0F, 120.0F}, 100.0F);
    // Sits on the same object as the score label, unlike the best score, which has no such
    // component and is shown as written.
    gameOver->currentScoreText->gameObject().AddComponent<ScoreCountUp>();
    Image(scene, on, "BestIcon", BoardSprite("BestScoreIcon"), {0.0F, 90.0F}, {56.0F, 56.0F});
    Text(scene, on, "BestCaption", "BEST", {0.0F, 40.0F}, {300.0F, 44.0F}, 30.0F, kLavender);
    gameOver->bestScoreText = Text(scene, on, "Best", "0", {0.0F, -10.0F}, {400.0F, 70.0F}, 56.0F, kGold);

    engine::UIImage* badge = Image(scene, on, "NewBest", ScreenSprite("NewBestBadge"), {215.0F, 262.0F}, {150, 150});
    auto* badgeAnimation = badge->gameObject().AddComponent<engine::Animator>();
    // Unscaled time keeps the badge moving even when the game's time is slowed or stopped.
    badgeAnimation->useUnscaledTime = true;
    // The scale stays at 0 for the first 0.35 s, so the badge is unseen at first. It then shoots
    // up to 1.25 at 0.55 s and settles at 1 at 0.7 s.
    badgeAnimation->AddState("Pop",
                             ScaleClip("Pop", {{0.0F, 0.0F}, {0.35F, 0.0F}, {0.55F, 1.25F}, {0.7F, 1.0F}}, 0.7F));
    badgeAnimation->AddState("Beat", ScaleClip("Beat", {{0.0F, 1.0F}, {0.5F, 1.1F}, {1.0F, 1.0F}}, 1.0F, true));
    // Pop ends at scale 1 and Beat begins there, so the change from one to the other does not
    // show.
    badgeAnimation->AddExitTransition("Pop", "Beat");
    gameOver->newText = &badge->gameObject();

    // Four controls of 110 pixels stand 130 apart, at -195, -65, 65 and 195. That leaves gaps of
    // 20 and keeps the row within 250 of the middle, inside a card that reaches to 300. A fifth
    // would need new positions or a smaller size.
    const float rowY = -130.0F;
    RoundControl sound = RoundButton(scene, on, "Sound", "SwitchOn", "SoundOn", {-195.0F, rowY}, 110.0F, audio,
                                     [gameOver] { gameOver->OnSoundChange(true); });
    RoundControl vibration = RoundButton(scene, on, "Vibration", "SwitchOn", "VibrationOn", {-65.0F, rowY}, 110.0F,
                                         audio, [gameOver] { gameOver->OnVibrationChange(true); });
    RoundButton(scene, on, "Share", "RoundBlue", "ShareIcon", {65.0F, rowY}, 110.0F, audio,
                [gameOver] { gameOver->OnShare(); });
    RoundButton(scene, on, "Rate", "RoundBlue", "RateIcon", {195.0F, rowY}, 110.0F, audio,
                [gameOver] { gameOver->OnRateUs(); });
    // The icons are stored off first here, while the pause screen stores them on first.
    WireSwitches(*gameOver, sound, vibration, false);
    WideButton(scene, on, "Restart", "Green", "PLAY AGAIN", {0.0F, -285.0F}, audio,
               [gameOver] { gameOver->OnRestart(); });

    // The card drops in; the bookkeeping runs once it has landed.
    auto* animator = card->AddComponent<engine::Animator>();
    animator->useUnscaledTime = true;
    // A single key at scale 1 holds the card at its full size while nothing is played.
    animator->AddState("Idle", ScaleClip("Idle", {{0.0F, 1.0F}}, 1.0F));
    engine::AnimationClip start =
        ScaleClip("Start", {{0.0F, 0.4F}, {0.22F, 1.06F}, {0.34F, 0.98F}, {0.42F, 1.0F}}, 0.42F);
    // Placed at 0.42 s, the clip's length, so it comes with the last key. If the drop is retimed,
    // the length, the last key and this time must move together; the name must match the binding
    // further down.
    start.events.push_back({0.42F, "OnGameOverAnimCompleted"});
    animator->AddState("Start", start);
    // With Idle as the default, the drop and its event do not run by themselves when the scene
    // starts. They wait until Start is played through the animator that the screen receives below.
    animator->SetDefaultState("Idle");
    animator->AddTransition("", "Start", "Start");
    animator->AddTransition("", "Idle", "Idle");
    animator->BindEvent("OnGameOverAnimCompleted", [gameOver] { gameOver->OnGameOverAnimCompleted(); });
    gameOver->animator = animator;
    return gameOver;
}

// --- Pause -----------------------------------------------------------------------------

GamePause* BuildGamePause(Scene& scene, Transform& canvas, AudioManager* audio) {
    auto* pause = BuildScreen<GamePause>(scene, canvas, "GamePause");
    Transform& content = pause->content->transform();
    GameObject* card = Card(scene, content, {600.0F, 800.0F}, "PAUSED", nullptr);
    Transform& on = card->transform();

    // Both switches start with their "on" pictures; WireSwitches then gives the screen the images
    // and both sets of sprites, so that it can show the real settings.
    RoundControl sound = RoundButton(scene, on, "Sound", "SwitchOn", "SoundOn", {-90.0F, 220.0F}, 120.0F, audio,
                                     [pause] { pause->OnSoundChange(true); });
    RoundControl vibration = RoundButton(scene, on, "Vibration", "SwitchOn", "VibrationOn", {90.0F, 220.0F}, 120.0F,
                                         audio, [pause] { pause->OnVibrationChange(true); });
    WireSwitches(*pause, sound, vibration, true);
    // The three wide buttons stand 125 apart, at 60, -65 and -190; being 100 high, they leave gaps
    // of 25.
    WideButton(scene, on, "Resume", "Green", "RESUME", {0.0F, 60.0F}, audio, [pause] { pause->Dismiss(); });
    WideButton(scene, on, "Restart", "Blue", "RESTART", {0.0F, -65.0F}, audio, [pause] { pause->OnRestart(); });
    WideButton(scene, on, "HomeButton", "Blue", "HOME", {0.0F, -190.0F}, audio, [pause] { pause->OnHome(); });
    RoundButton(scene, on, "Share", "RoundBlue", "ShareIcon", {-90.0F, -315.0F}, 100.0F, audio,
                [pause] { pause->OnShare(); });
    RoundButton(scene, on, "Rate", "RoundBlue", "RateIcon", {90.0F, -315.0F}, 100.0F, audio,
                [pause] { pause->OnRateUs(); });
    return pause;
}

// --- Update dialog ---------------------------------------------------------------------

AppUpdate* BuildAppUpdate(Scene& scene, Transform& canvas, AudioManager* audio, UIManager* uiManager) {
    auto* update = BuildScreen<AppUpdate>(scene, canvas, "AppUpdate");
    Transform& content = update->content->transform();
    // Card writes the title label into update->title, so this call must come before the line that
    // sets its font size. The title and the message start empty and are reached through the
    // component.
    GameObject* card = Card(scene, content, {600.0F, 640.0F}, "", &update->title);
    update->title->fontSize = 38.0F;
    Transform& on = card->transform();
    update->message = Text(scene, on, "Message", "", {0.0F, 90.0F}, {520.0F, 250.0F}, 32.0F);
    update->message->bold = false;
    update->message->outlineColor = Color::Clear();  // a rim would break its lines elsewhere
    update->message->raycastTarget = true;           // its link is the way to the store when the button is off
    update->message->gameObject().AddComponent<OpenHyperlinks>();
    update->upateNow = WideButton(scene, on, "UpdateNow", "Green", "UPDATE", {0.0F, -130.0F}, audio,
                                  [update] { update->OnUpdateNow(); });
    // Skipping an offered update lets the player in, as a due update was only advice.
    update->skipNow = WideButton(scene, on, "SkipNow", "Grey", "NOT NOW", {0.0F, -245.0F}, audio, [update, uiManager] {
        // The dialog deals with the skip first and the manager is told second. The manager is used
        // without a null check, so it must have been created before this builder is called.
        update->OnSkip();
        uiManager->OnUpdateSkipped();
    });
    return update;
}

// --- Consent dialog --------------------------------------------------------------------

UserConsent* BuildUserConsent(Scene& scene, Transform& canvas, AudioManager* audio) {
    // Not made with BuildScreen, because the background and the content are separate objects here
    // that are shown and hidden apart. The background is created first and so lies behind the
    // card.
    GameObject* root = Node(scene, "UserConsent", canvas);
    auto* consent = root->AddComponent<UserConsent>();
    consent->background = &Shade(scene, root->transform(), "Background")->gameObject();
    GameObject* content = Node(scene, "Content", root->transform());
    consent->content = content;
    GameObject* card = Card(scene, content->transform(), {600.0F, 600.0F}, "YOUR PRIVACY", nullptr);
    Transform& on = card->transform();
    // Read once while the scene is built, so the settings must be loaded by then. The query starts
    // with its own question mark, so the base address must not already carry one.
    const std::string privacyPage = engine::Settings::GetString("backendBaseUrl") + "?action=privacy_policy";
    engine::UIText* body = Text(scene, on, "Body", "", {0.0F, 90.0F}, {520.0F, 240.0F}, 30.0F);
    body->bold = false;
    body->outlineColor = Color::Clear();
    // Text turns taps off, and the link in the body could not be opened without them.
    body->raycastTarget = true;
    body->SetTextWithLinks(
        "We keep your scores and settings on this phone and share your best score with our "
        "server. Read our <link=\"" +
        privacyPage + "\">privacy policy</link>.");
    body->gameObject().AddComponent<OpenHyperlinks>();
    WideButton(scene, on, "Agree", "Green", "AGREE", {0.0F, -120.0F}, audio,
               [consent] { consent->OnAgreeUserConsent(); });
    WideButton(scene, on, "Disagree", "Grey", "NO THANKS", {0.0F, -235.0F}, audio,
               [consent] { consent->OnDisagreeUserConsent(); });
    // Both parts start hidden while the root stays active, so the component can bring them up
    // later.
    consent->background->SetActive(false);
    content->SetActive(false);
    return consent;
}

// --- Toast and splash ------------------------------------------------------------------

void BuildToast(Scene& scene, Transform& canvas) {
    GameObject* root = Node(scene, "Toast", canvas);
    auto* toast = root->AddComponent<vornik::CustomToast>();
    // The offset counts from the middle of the canvas: at a height of 1280, 470 below it leaves
    // 170 pixels to the lower edge.
    toast->content = Node(scene, "Content", root->transform(), {0.0F, -470.0F});
    engine::UIImage* box = Image(scene, toast->content->transform(), "Box", ScreenSprite("Toast"), {}, {200.0F, 80.0F});
    box->type = engine::UIImage::Type::Sliced;  // round ends at the width of any message
    // The component gets the box as well as the label, so that the width of 200 set here can be
    // fitted to the message.
    toast->toastContent = box;
    toast->MessageText = Text(scene, toast->content->transform(), "Message", "", {0.0F, 0.0F}, {640.0F, 70.0F}, 28.0F);
    toast->MessageText->bold = false;
    toast->MessageText->outlineColor = Color::Clear();
    // Just the content is hidden; the object that carries the toast component remains active.
    toast->content->SetActive(false);
}

GameObject* BuildSplash(Scene& scene, Transform& canvas) {
    // The backdrop is itself the root of the splash, and the name is its child, so switching off
    // the one returned object removes both. It is left active, ready to cover the first frame.
    engine::UIImage* background = Image(scene, canvas, "Splash", SplashBackdrop(), {}, kFullScreen);
    background->raycastTarget = true;  // nothing below takes a tap while it shows
    Transform& splash = background->transform();
    // The intro clip finds this image by its object name, so renaming it means changing the path
    // in the clip too. Only the name grows; the backdrop keeps its size.
    Image(scene, splash, "AppName", SplashSprite("AppName"), {0.0F, kLogoY}, {600.0F, 300.0F});
    auto* animation = background->gameObject().AddComponent<engine::Animator>();
    animation->AddState("Intro",
                        ScaleClip("Intro", {{0.0F, 0.7F}, {0.45F, 1.05F}, {0.7F, 1.0F}}, 0.7F, false, "AppName"));
    return &background->gameObject();
}

// The header's menu control opens the pause screen through the board.
void BindMenuButton(Scene& scene, GameBoard& board) {
    // The control is found by its object name, so the header must already be built. If no button
    // has that name nothing is bound and no error is raised, and if several have it they all open
    // the menu. The board is held by reference and must outlive the button.
    scene.ForEachComponent([&board](engine::Component& component) {
        auto* button = dynamic_cast<engine::UIButton*>(&component);
        if (button != nullptr && button->gameObject().name() == "MenuButton") {
            button->AddListener([&board] { board.OpenMenu(); });
        }
    });
}

}  // namespace

ScreensScene::Objects ScreensScene::Build(engine::Scene& scene, GameBoard& board) {
    // The scope object lives until the function returns, so all the creation and wiring below
    // happens inside it. Keep new links between the components before the return.
    Scene::BuildScope build(scene);
    Objects objects;
    GameObject* canvasObject = scene.CreateGameObject("ScreensCanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kScreensCanvasOrder;
    Transform& on = canvasObject->transform();
    // Taken once and handed to the builders as a plain pointer; it may be null, which leaves the
    // buttons silent.
    AudioManager* audio = board.audioManager;

    // Created before the screens because the update dialog's skip listener captures it. It stands
    // outside the canvas, as it draws nothing of its own here.
    objects.uiManager = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
    objects.home = BuildHome(scene, on, audio);
    objects.gamePause = BuildGamePause(scene, on, audio);
    objects.gameOver = BuildGameOver(scene, on, audio);
    objects.userConsent = BuildUserConsent(scene, on, audio);
    // Later siblings draw on top: the splash covers the screens at launch, and the update
    // dialog and the toast show over the splash.
    GameObject* splash = BuildSplash(scene, on);
    objects.appUpdate = BuildAppUpdate(scene, on, audio, objects.uiManager);
    BuildToast(scene, on);

    // The links run both ways: the manager gets the board, the screens and the splash, and the
    // screens and the board get the manager. The consent dialog and the toast are not among them;
    // consent is reached through the returned objects. A new screen needs its pair of lines here.
    UIManager& ui = *objects.uiManager;
    ui.gameBoard = &board;
    ui.home = objects.home;
    ui.gamePause = objects.gamePause;
    ui.gameOver = objects.gameOver;
    ui.appUpdate = objects.appUpdate;
    ui.splashView = splash;
    objects.home->UIManager = &ui;
    objects.gamePause->UIManager = &ui;
    objects.gameOver->UIManager = &ui;
    objects.appUpdate->UIManager = &ui;
    board.UIManager = &ui;
    // This has to be set before the board's Start, so Build must run ahead of the scene's first
    // frame.
    board.playOnStart = false;  // the start-up flow starts play once the splash has had its time
    BindMenuButton(scene, board);
    return objects;
}

// Uses the same two helpers as BuildSplash, so both ask for the same sheets; a picture added to
// the splash should be added here as well. It needs neither a scene nor a board and can be called
// before Build.
void ScreensScene::DecodeSplashAhead() {
    // What BuildSplash shows, and all the first frame shows: two sheets, decoded side by side.
    for (const engine::SpritePtr& sprite : {SplashBackdrop(), SplashSprite("AppName")}) {
        // A sprite that could not be found is passed over, and the other one is still decoded.
        if (sprite) {
            sprite->texture()->DecodeAhead();
        }
    }
}

}  // namespace game

// The consent dialog, the narrow-screen scaler and link taps in a label.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/TextMetrics.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/ui/FixedRatio.h"
#include "game/ui/OpenHyperlinks.h"
#include "game/ui/UserConsent.h"

namespace {

using engine::Vector2;

TEST(UserConsentTest, AnswersReachTheListenerOnceAndCloseTheDialog) {
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    auto* consent = scene.CreateGameObject("Consent")->AddComponent<game::UserConsent>();
    consent->background = scene.CreateGameObject("Background");
    consent->content = scene.CreateGameObject("Content");

    std::vector<bool> answers;
    // The listener holds a reference to the vector, which has to outlive every answer given below.
    consent->Show([&answers](bool agreed) { answers.push_back(agreed); });
    EXPECT_TRUE(consent->background->activeSelf());
    EXPECT_TRUE(consent->content->activeSelf());
    consent->OnDisagreeUserConsent();
    consent->OnAgreeUserConsent();  // the listener went with the first answer
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(consent->background->activeSelf());
    EXPECT_FALSE(consent->content->activeSelf());

    // Showing the dialog again registers a listener anew, so the next answer adds exactly one
    // entry.
    consent->Show([&answers](bool agreed) { answers.push_back(agreed); });
    consent->OnAgreeUserConsent();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    consent->Show(nullptr);  // no listener: an answer only closes the dialog
    consent->OnAgreeUserConsent();
    EXPECT_FALSE(consent->content->activeSelf());
    EXPECT_EQ(answers.size(), 2U);
}

TEST(FixedRatioTest, ShrinksOnlyOnScreensNarrowerThanNineBySixteen) {
    struct Case {
        int width;
        int height;
        float scale;
    };
    // For the second row 1080 / 2340 is about 0.4615, and divided by 0.5625 that is about 0.82, so
    // the scale of 2 becomes about 1.64. The other rows are at least as wide as 9:16 and keep 2.
    const Case cases[] = {
        {720, 1280, 2.0F},                                   // 9:16
        {1080, 2340, 2.0F * (1080.0F / 2340.0F) / 0.5625F},  // 9:19.5, about 82 %
        {1536, 2048, 2.0F},                                  // 3:4 tablet
        {1280, 720, 2.0F},                                   // landscape
    };
    for (const Case& c : cases) {
        engine::HeadlessBackend backend;
        // No frame runs between adding the component and reading the scale, so the screen size has
        // to be set first.
        backend.SetScreenSize(c.width, c.height);
        engine::Scene scene{&backend};
        engine::GameObject* card = scene.CreateGameObject("Card");
        // Starting from 2 instead of 1 tells a scaler that multiplies the existing scale from one
        // that overwrites it.
        card->transform().SetLocalScale({2.0F, 2.0F, 2.0F});
        card->AddComponent<game::FixedRatio>();
        const engine::Vector3 scale = card->transform().localScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-4F) << c.width << "x" << c.height;
        EXPECT_NEAR(scale.y, c.scale, 1e-4F);
        EXPECT_NEAR(scale.z, c.scale, 1e-4F);
    }
}

class HyperlinkTapTest : public ::testing::Test {
protected:
    HyperlinkTapTest() {
        canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        label = scene.CreateGameObject("Label", &canvas->transform())->AddComponent<engine::UIText>();
        label->size = {700, 100};
        label->fontSize = 32;
        // The label's text afterwards is the visible words without the tags, and the byte offsets
        // in the tests count in that text: "privacy policy" covers bytes 9 to 22.
        label->SetTextWithLinks("Read the <link=\"https://privacy.example/\">privacy policy</link> first");
        label->gameObject().AddComponent<game::OpenHyperlinks>();
        scene.RunFrames(1);
    }

    // Gives a screen point on the character at a byte offset, for one line of text centred at
    // (360, 640) on the canvas. The measured prefix includes the character itself, so it ends at
    // that character's right edge, and 4 units back lies on it. With a total width of 400 and a
    // prefix of 170, x is 360 - 200 + 170 - 4 = 326.
    Vector2 AtByte(std::size_t byte) const {
        const float total = engine::TextMetrics::Width(label->text, label->fontSize, label->bold);
        const float before = engine::TextMetrics::Width(label->text.substr(0, byte + 1), label->fontSize, label->bold);
        return canvas->ReferenceToScreen({360.0F - total * 0.5F + before - 4.0F, 640.0F});
    }

    void Tap(Vector2 screen) {
        backend.InjectMouseDown(screen);
        backend.InjectMouseUp(screen);
        scene.RunFrames(2);
    }

    // Declared before the scene, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the backend outlives the scene.
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    engine::Canvas* canvas = nullptr;
    engine::UIText* label = nullptr;
};

TEST_F(HyperlinkTapTest, ATapOnTheLinkOpensItAndOneBesideItOpensNothing) {
    Tap(AtByte(2));                       // "Read"
    Tap(AtByte(label->text.size() - 2));  // "first"
    EXPECT_TRUE(backend.openedUrls().empty());
    Tap(AtByte(12));  // inside "privacy policy"
    // Exactly one address is expected, so a tap that opened the link twice would fail too.
    EXPECT_EQ(backend.openedUrls(), std::vector<std::string>{"https://privacy.example/"});
}

TEST_F(HyperlinkTapTest, APanelOverTheLabelTakesTheTap) {
    // The cover is created after the label on the same canvas. The tap below uses the very point
    // that opens the link in the test above, so only the cover can account for the difference.
    auto* cover = scene.CreateGameObject("Dialog", &canvas->transform())->AddComponent<engine::UIImage>();
    cover->size = {720, 1280};
    Tap(AtByte(12));
    EXPECT_TRUE(backend.openedUrls().empty());
}

}  // namespace

// The scene's per-kind lists: what drawing and the hit tests walk instead of every component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace {

// A subclass counts as its engine base.
class Glow : public engine::SpriteRenderer {};

template <class T>
std::vector<std::string> NamesOf(const engine::Scene& scene) {
    // An owner's name is pushed once per matching component, so an object that holds two of them
    // shows up twice in the result.
    std::vector<std::string> names;
    scene.ForEachOf<T>([&names](T& c) { names.push_back(c.gameObject().name()); });
    return names;
}

TEST(SceneKindsTest, EachKindListsItsComponentsInCreationOrderSubclassesIncluded) {
    engine::Scene scene;
    scene.CreateGameObject("a")->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* button = scene.CreateGameObject("b");
    button->AddComponent<engine::UIImage>();
    button->AddComponent<engine::UIButton>();
    scene.CreateGameObject("c")->AddComponent<Glow>();
    scene.CreateGameObject("d")->AddComponent<engine::UIText>();
    scene.CreateGameObject("e")->AddComponent<engine::BoxCollider2D>();

    EXPECT_EQ(NamesOf<engine::SpriteRenderer>(scene), (std::vector<std::string>{"a", "c"}));
    // Object "b" appears twice because its image and its button both count as UIElement, while the
    // UIImage list on the next line has it once.
    EXPECT_EQ(NamesOf<engine::UIElement>(scene), (std::vector<std::string>{"b", "b", "d"}));
    EXPECT_EQ(NamesOf<engine::UIImage>(scene), (std::vector<std::string>{"b"}));
    EXPECT_EQ(NamesOf<engine::UIText>(scene), (std::vector<std::string>{"d"}));
    EXPECT_EQ(NamesOf<engine::BoxCollider2D>(scene), (std::vector<std::string>{"e"}));
    EXPECT_TRUE(NamesOf<engine::Camera>(scene).empty());

    // Is answers for the component's own kind and for its base kind, so an image is also a
    // UIElement but not a Text.
    const engine::Component* image = button->GetComponent<engine::UIImage>();
    EXPECT_TRUE(image->Is(engine::ComponentKind::Image));
    EXPECT_TRUE(image->Is(engine::ComponentKind::UIElement));
    EXPECT_FALSE(image->Is(engine::ComponentKind::Text));
}

TEST(SceneKindsTest, DestroyedComponentsAndObjectsLeaveTheListsAtOnce) {
    engine::Scene scene;
    auto* first = scene.CreateGameObject("first")->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* parent = scene.CreateGameObject("parent");
    // This renderer is not destroyed directly. It must leave the list because its parent's object
    // is destroyed, which the first check sees before a frame has run.
    scene.CreateGameObject("child", &parent->transform())->AddComponent<engine::SpriteRenderer>();
    scene.CreateGameObject("last")->AddComponent<engine::SpriteRenderer>();

    scene.Destroy(first);
    scene.Destroy(parent);
    // Two of the three renderers are gone here although both Destroy calls only mark them, so the
    // list may not wait for the removal in Frame.
    EXPECT_EQ(NamesOf<engine::SpriteRenderer>(scene), (std::vector<std::string>{"last"}));
    scene.Frame();  // freed here; the lists must not keep them (the sanitizer build would see)
    EXPECT_EQ(NamesOf<engine::SpriteRenderer>(scene), (std::vector<std::string>{"last"}));
    // A renderer made after the removal goes to the end, so creation order holds even if freed
    // storage is used again.
    scene.CreateGameObject("new")->AddComponent<engine::SpriteRenderer>();
    EXPECT_EQ(NamesOf<engine::SpriteRenderer>(scene), (std::vector<std::string>{"last", "new"}));
}

}  // namespace

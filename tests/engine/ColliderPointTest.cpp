/*
 * Checks which 2D collider is found under a world point. A box works out its bounds from its size,
 * its offset and the scale and position of its transform chain. Among the boxes that contain the
 * point, Physics2D::OverlapPoint takes the one with the highest drawing order, which comes from
 * sprite renderers on the object or its children, and on a tie the one created last. Destroyed,
 * inactive and disabled colliders are passed over. The scenes run without a backend.
 */
#include <gtest/gtest.h>

#include "engine/BoxCollider2D.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::Scene;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

// The box keeps its default size, and the renderer is there only to give it a drawing order.
BoxCollider2D* AddBox(Scene& scene, const char* name, Vector3 position, int sortingOrder) {
    GameObject* object = scene.CreateGameObject(name);
    object->transform().SetLocalPosition(position);
    object->AddComponent<SpriteRenderer>()->sortingOrder = sortingOrder;
    return object->AddComponent<BoxCollider2D>();
}

TEST(ColliderPointTest, BoxFollowsOffsetAndLossyScale) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    parent->transform().SetLocalPosition({1, 1, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    GameObject* child = scene.CreateGameObject("child", &parent->transform());
    child->transform().SetLocalScale({1, -0.5F, 1});  // a flipped scale still makes a box
    auto* box = child->AddComponent<BoxCollider2D>();
    box->size = {1, 2};
    box->offset = {0.5F, 0};

    // centre (1 + 2 * 0.5, 1), half size (1 * 2 / 2, 2 * 0.5 * 2 / 2) = (1, 1)
    EXPECT_FLOAT_EQ(box->bounds().center.x, 2.0F);
    EXPECT_FLOAT_EQ(box->bounds().center.y, 1.0F);
    EXPECT_FLOAT_EQ(box->bounds().extents.x, 1.0F);
    EXPECT_FLOAT_EQ(box->bounds().extents.y, 1.0F);

    // The box spans x 1 to 3 and y 0 to 2. Its edges count as inside, so the corners (1, 0) and
    // (3, 2) hit, while 0.99 and 2.01 miss.
    const struct {
        Vector2 point;
        bool inside;
    } cases[] = {{{2, 1}, true}, {{1, 0}, true}, {{3, 2}, true}, {{0.99F, 1}, false}, {{2, 2.01F}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(box->OverlapPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(ColliderPointTest, HighestDrawingOrderWinsThenLatestCreated) {
    Scene scene;
    BoxCollider2D* first = AddBox(scene, "first", {}, 10);
    BoxCollider2D* second = AddBox(scene, "second", {}, 10);
    AddBox(scene, "lower", {}, 3);
    // first and second tie at 10, so the later one wins. The box created last of all loses because
    // it draws at 3.
    EXPECT_EQ(Physics2D::OverlapPoint({0.2F, 0.2F}), second);

    // Half a unit to the right, so the default box still covers x = 0.2 but not x = -0.2.
    BoxCollider2D* top = AddBox(scene, "top", {0.5F, 0, 0}, 18);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2F, 0.2F}), top);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.2F, 0.2F}), second);  // outside the top box

    // No frame runs between the move and the query, so the query has to use the transform's
    // current position.
    second->gameObject().transform().SetLocalPosition({5, 5, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({-0.2F, 0.2F}), first);
    EXPECT_EQ(Physics2D::OverlapPoint({9, 9}), nullptr);
}

TEST(ColliderPointTest, ContainerSortsWithItsHighestChildRenderer) {
    Scene scene;
    // A piece: the collider on a bare container whose cells draw at 18, over a board
    // cell drawn at 12 that was created later.
    GameObject* container = scene.CreateGameObject("cellContainer");
    auto* pieceBox = container->AddComponent<BoxCollider2D>();
    pieceBox->size = {3, 3};
    // The lower order comes first, so taking just the first child's order would give 10 and fail.
    for (int order : {10, 18}) {
        scene.CreateGameObject("Cell", &container->transform())->AddComponent<SpriteRenderer>()->sortingOrder = order;
    }
    AddBox(scene, "GridCell00", {}, 12);
    EXPECT_EQ(pieceBox->DrawingOrder(), 18);
    // The board cell was created later and draws at 12. The container wins only because its
    // children's 18 counts as its own.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), pieceBox);

    GameObject* bare = scene.CreateGameObject("bare");
    // With no renderer on it or below it, a collider sorts at 0.
    EXPECT_EQ(bare->AddComponent<BoxCollider2D>()->DrawingOrder(), 0);
}

TEST(ColliderPointTest, OnlyLiveActiveEnabledCollidersAreHit) {
    Scene scene;
    BoxCollider2D* under = AddBox(scene, "under", {}, 0);
    BoxCollider2D* over = AddBox(scene, "over", {}, 5);

    over->gameObject().SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), under);
    over->gameObject().SetActive(true);

    over->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), under);
    over->SetEnabled(true);

    GameObject* parent = scene.CreateGameObject("parent");
    // The parent sits at the origin, so the box stays over the queried point and only the parent's
    // active state can change the result.
    over->gameObject().transform().SetParent(&parent->transform());
    parent->SetActive(false);  // inactive through its parent
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), under);
    parent->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), over);

    scene.Destroy(&over->gameObject());  // not hit from the call on, before the frame ends
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), under);
    // The frame completes the destruction, and the query must give the same answer afterwards.
    scene.Frame();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), under);
}

}  // namespace

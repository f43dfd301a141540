/*
 * Small hierarchies are built in a scene and their world positions compared with values worked out
 * by hand, first for one parent and then for a chain. Reparenting, refused cycles and sibling
 * order are checked on the same kind of tree. Objects are made and owned by the scene, so the raw
 * pointers are good only while it lives.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Scene.h"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector3;

// Rotation goes through sine and cosine, so a right angle leaves small rounding errors that an
// exact comparison would reject.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4F);
    EXPECT_NEAR(actual.y, expected.y, 1e-4F);
    EXPECT_NEAR(actual.z, expected.z, 1e-4F);
}

// One parent transform with a child's local position and the world position it must give. The
// scales have no zero, since the test also maps back from world to local.
struct ParentCase {
    const char* name;
    Vector3 parentPosition;
    Vector3 parentScale;
    float parentRotation;
    Vector3 childLocal;
    Vector3 childWorld;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of ParentCase.
// Without it, a failure would print the raw bytes of the struct.
void PrintTo(const ParentCase& c, std::ostream* out) { *out << "parent " << c.name; }

class ChildWorldPosition : public ::testing::TestWithParam<ParentCase> {};

// For "all three", (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by
// (1, 1) to (1, 3). Moving before scaling or turning would give another point.
TEST_P(ChildWorldPosition, ComposesScaleThenRotationThenMoveOfTheParent) {
    const ParentCase c = GetParam();
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    parent->transform().SetLocalPosition(c.parentPosition);
    parent->transform().SetLocalScale(c.parentScale);
    parent->transform().SetLocalRotationZ(c.parentRotation);
    GameObject* child = scene.CreateGameObject("child", &parent->transform());
    child->transform().SetLocalPosition(c.childLocal);

    ExpectNear(child->transform().position(), c.childWorld);
    // The child's own position is the origin of its own space. The next line undoes the parent's
    // transform and must give back the local position.
    ExpectNear(child->transform().InverseTransformPoint(child->transform().position()), {});
    ExpectNear(parent->transform().InverseTransformPoint(c.childWorld), c.childLocal);
}

INSTANTIATE_TEST_SUITE_P(Parents, ChildWorldPosition,
                         ::testing::Values(ParentCase{"moved", {2, 3}, {1, 1, 1}, 0, {1, 1}, {3, 4}},
                                           ParentCase{"scaled", {0, 0}, {2, 3, 1}, 0, {1, 1}, {2, 3}},
                                           ParentCase{"rotated", {0, 0}, {1, 1, 1}, 90, {1, 0}, {0, 1}},
                                           ParentCase{"all three", {1, 1}, {2, 2, 1}, 90, {1, 0}, {1, 3}},
                                           ParentCase{"mirrored", {0, 0}, {-1, 1, 1}, 0, {1, 2}, {-1, 2}}),
                         [](const ::testing::TestParamInfo<ParentCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "all three" becomes "all_three". The names must also
                             // differ from one another.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(TransformTest, GrandchildrenComposeThroughEveryParent) {
    Scene scene;
    GameObject* board = scene.CreateGameObject("board");
    board->transform().SetLocalPosition({10, 0});
    board->transform().SetLocalScale({0.5F, 0.5F, 1});
    GameObject* row = scene.CreateGameObject("row", &board->transform());
    row->transform().SetLocalPosition({0, 4});
    row->transform().SetLocalRotationZ(180);
    GameObject* cell = scene.CreateGameObject("cell", &row->transform());
    cell->transform().SetLocalPosition({2, 0});

    // The row turns (2, 0) to (-2, 0) and moves it to (-2, 4); the board halves that to (-1, 2)
    // and moves it to (9, 2).
    ExpectNear(cell->transform().position(), {9, 2});
    EXPECT_FLOAT_EQ(cell->transform().rotationZ(), 180);
    ExpectNear(cell->transform().lossyScale(), {0.5F, 0.5F, 1});

    // The position given is in world space, so it has to be taken back through both parents to
    // find the local one.
    cell->transform().SetPosition({0, 0});
    ExpectNear(cell->transform().position(), {0, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPositionUnlessToldNot) {
    Scene scene;
    GameObject* a = scene.CreateGameObject("a");
    a->transform().SetLocalPosition({5, 5});
    a->transform().SetLocalScale({2, 2, 1});
    GameObject* item = scene.CreateGameObject("item");
    item->transform().SetLocalPosition({1, 1});

    // The world position stays at (1, 1), so the local one is recomputed: (1 - 5) / 2 = -2 on both
    // axes.
    item->transform().SetParent(&a->transform());
    ExpectNear(item->transform().position(), {1, 1});
    ExpectNear(item->transform().localPosition(), {-2, -2});

    // With false the local position is kept instead, so (-2, -2) now counts as the world position.
    // The item joins the end of the roots.
    item->transform().SetParent(nullptr, false);
    ExpectNear(item->transform().position(), {-2, -2});
    EXPECT_EQ(scene.roots().back(), &item->transform());
}

TEST(TransformTest, ACycleIsRefused) {
    Scene scene;
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b", &a->transform());
    // Since b is already a child of a, this would close a loop, and the next call would make a its
    // own parent. Both are ignored and the tree stays as it was.
    a->transform().SetParent(&b->transform());
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST(TransformTest, SiblingOrderCanBeChangedForChildrenAndRoots) {
    Scene scene;
    GameObject* panel = scene.CreateGameObject("panel");
    GameObject* back = scene.CreateGameObject("back", &panel->transform());
    GameObject* front = scene.CreateGameObject("front", &panel->transform());
    // Children start in the order they were made, so moving back to the end shifts front from
    // index 1 to 0.
    back->transform().SetAsLastSibling();
    EXPECT_EQ(panel->transform().GetChild(1), &back->transform());
    EXPECT_EQ(front->transform().GetSiblingIndex(), 0);

    GameObject* popup = scene.CreateGameObject("popup");
    panel->transform().SetAsLastSibling();  // roots are drawn in this order too
    EXPECT_EQ(scene.roots().back(), &panel->transform());
    EXPECT_EQ(popup->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(panel->transform().GetSiblingIndex(), 1);
}

}  // namespace

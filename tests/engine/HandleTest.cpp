/*
 * Checks that references to objects and components read null once their target is gone, even when
 * its slot or memory is in use again. Scenes number their slots independently, so two live objects
 * can share an index, and a handle must tell them apart by more than that. engine::ResolveObject
 * finds the object whichever scene is active, while Scene::Resolve answers only for its own.
 * Destroy makes references null at once, and the next frame completes the removal.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::ObjectHandle;
using engine::Ref;
using engine::Scene;

// Two separate types, so that one object can lose one component and keep the other.
class Part : public Component {};
class OtherPart : public Component {};

TEST(HandleTest, AComponentRefGoesNullWithTheComponentWhileItsObjectLives) {
    Scene scene;
    GameObject* object = scene.CreateGameObject("o");
    auto* doomed = object->AddComponent<Part>();
    auto* kept = object->AddComponent<OtherPart>();
    const Ref<Part> doomedRef = doomed;
    const Ref<OtherPart> keptRef = kept;
    const Ref<GameObject> objectRef = object;

    scene.Destroy(doomed);
    EXPECT_FALSE(doomedRef) << "from the call on";
    scene.Frame();
    EXPECT_FALSE(doomedRef) << "after the frame";
    // Losing one component leaves references to its sibling and to the object itself intact.
    EXPECT_EQ(keptRef.get(), kept);
    EXPECT_EQ(objectRef.get(), object);

    // A fresh component of the same type on the same object (the allocator may well hand it
    // the freed address) is not the one the old reference named.
    auto* successor = object->AddComponent<Part>();
    EXPECT_FALSE(doomedRef);
    // A new reference to the successor works, so the old one is null because of what it named, not
    // because of the object.
    EXPECT_EQ(Ref<Part>(successor).get(), successor);
}

TEST(HandleTest, ARefTakenOfAnAlreadyDestroyedComponentReadsNull) {
    Scene scene;
    auto* part = scene.CreateGameObject("o")->AddComponent<Part>();
    scene.Destroy(part);
    // No frame has run since Destroy, so the pointer can still be passed in, but the component
    // already counts as gone.
    EXPECT_FALSE(Ref<Part>(part));
}

TEST(HandleTest, HandlesKeepToTheirOwnSceneWhicheverIsActive) {
    Scene first;
    GameObject* object = first.CreateGameObject("in first");
    auto* part = object->AddComponent<Part>();
    const Ref<Part> ref = part;
    const ObjectHandle handle = object->handle();

    Scene second;                                                  // now the active one
    GameObject* lookalike = second.CreateGameObject("in second");  // the same slot number
    // The checks below depend on this: with different indices they would pass without showing that
    // scenes are told apart.
    ASSERT_EQ(lookalike->handle().index, handle.index);
    EXPECT_EQ(ref.get(), part);
    EXPECT_EQ(engine::ResolveObject(handle), object);
    EXPECT_EQ(engine::ResolveObject(lookalike->handle()), lookalike);
    // Each scene refuses the other's handle, although the index is valid in both.
    EXPECT_EQ(second.Resolve(handle), nullptr);
    EXPECT_EQ(first.Resolve(lookalike->handle()), nullptr);

    first.Destroy(object);
    first.Frame();
    EXPECT_FALSE(ref);
    // Freeing the slot in the first scene leaves the same slot number in the second untouched.
    EXPECT_EQ(engine::ResolveObject(lookalike->handle()), lookalike);
}

TEST(HandleTest, AnObjectFreedInOneSceneStaysDeadWhenAnotherSceneReusesTheSlot) {
    Scene first;
    GameObject* gone = first.CreateGameObject("gone");
    const Ref<Part> ref = gone->AddComponent<Part>();
    const ObjectHandle handle = gone->handle();
    first.Destroy(gone);
    // The first scene stays alive with its slot now free, so the old handle must not fall through
    // to the second scene's object.
    first.Frame();

    Scene second;
    GameObject* newcomer = second.CreateGameObject("newcomer");
    newcomer->AddComponent<Part>();
    ASSERT_EQ(newcomer->handle().index, handle.index);
    EXPECT_EQ(engine::ResolveObject(handle), nullptr);
    EXPECT_FALSE(ref);
}

TEST(HandleTest, HandlesOfAnEndedSceneReadNullInTheNextOne) {
    auto ended = std::make_unique<Scene>();
    GameObject* object = ended->CreateGameObject("o");
    const Ref<Part> ref = object->AddComponent<Part>();
    const ObjectHandle handle = object->handle();
    // Ends the scene without destroying the object first, so the handle and the reference both
    // outlive their scene.
    ended.reset();

    Scene next;
    // Filled just like the ended scene, so a lookup by index alone could take this object for the
    // old one.
    next.CreateGameObject("o")->AddComponent<Part>();
    EXPECT_EQ(engine::ResolveObject(handle), nullptr);
    EXPECT_FALSE(ref);
}

}  // namespace

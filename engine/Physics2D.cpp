/*
 * Finds the topmost box under a world point in one walk over the active scene's colliders; without
 * an active scene the answer is null.
 */
#include "engine/Physics2D.h"

#include "engine/BoxCollider2D.h"
#include "engine/Scene.h"

namespace engine {

BoxCollider2D* Physics2D::OverlapPoint(Vector2 world) {
    Scene* scene = Scene::Active();
    if (scene == nullptr) {
        return nullptr;
    }
    BoxCollider2D* best = nullptr;
    int bestOrder = 0;
    // Creation order, so ">=" lets the later collider win a tie.
    scene->ForEachOf<BoxCollider2D>([&](BoxCollider2D& collider) {
        if (!collider.isActiveAndEnabled() || !collider.OverlapPoint(world)) {
            return;
        }
        const int order = collider.DrawingOrder();
        // The null test lets a first hit with a negative order win, although bestOrder starts at
        // 0.
        if (best == nullptr || order >= bestOrder) {
            best = &collider;
            bestOrder = order;
        }
    });
    return best;
}

}  // namespace engine

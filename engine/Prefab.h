// A template object: a build function that makes a fresh object tree under a parent and
// wires the references inside it. Scene::Instantiate runs it and then Awake for the tree.
#pragma once

#include <functional>

namespace engine {

class GameObject;
class Scene;
class Transform;

using Prefab = std::function<GameObject*(Scene& scene, Transform* parent)>;

}  // namespace engine

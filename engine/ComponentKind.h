// The engine's own component types that the scene keeps lists of, so that drawing, the
// collider point test and the UI hit test reach them without a type test on every
// component of the scene. A component's kinds are worked out once per C++ type when it is
// added (a subclass counts as its engine base), and kept on the component.
#pragma once

#include <cstdint>

namespace engine {

class BoxCollider2D;
class Camera;
class Canvas;
class Component;
class ParticleSystem;
class SpriteRenderer;
class TextLabel;
class UIElement;
class UIImage;
class UIText;

enum class ComponentKind : std::uint8_t {
    Camera,
    Canvas,
    Collider,
    Sprite,
    Label,
    Particles,
    UIElement,
    Image,
    Text,
    Count
};

using ComponentKinds = std::uint16_t;
inline constexpr int kComponentKindCount = static_cast<int>(ComponentKind::Count);

constexpr ComponentKinds KindBit(ComponentKind kind) {
    return static_cast<ComponentKinds>(1U << static_cast<unsigned>(kind));
}

// Every kind the component's type belongs to (a UIImage is an Image and a UIElement).
ComponentKinds KindsOf(const Component& component);

template <class T>
struct KindOfType;
template <>
struct KindOfType<Camera> {
    static constexpr ComponentKind value = ComponentKind::Camera;
};
template <>
struct KindOfType<Canvas> {
    static constexpr ComponentKind value = ComponentKind::Canvas;
};
template <>
struct KindOfType<BoxCollider2D> {
    static constexpr ComponentKind value = ComponentKind::Collider;
};
template <>
struct KindOfType<SpriteRenderer> {
    static constexpr ComponentKind value = ComponentKind::Sprite;
};
template <>
struct KindOfType<TextLabel> {
    static constexpr ComponentKind value = ComponentKind::Label;
};
template <>
struct KindOfType<ParticleSystem> {
    static constexpr ComponentKind value = ComponentKind::Particles;
};
template <>
struct KindOfType<UIElement> {
    static constexpr ComponentKind value = ComponentKind::UIElement;
};
template <>
struct KindOfType<UIImage> {
    static constexpr ComponentKind value = ComponentKind::Image;
};
template <>
struct KindOfType<UIText> {
    static constexpr ComponentKind value = ComponentKind::Text;
};

}  // namespace engine

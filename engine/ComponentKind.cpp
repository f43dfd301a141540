/*
 * Works out a component's kind bits with one dynamic_cast per listed type and caches them by C++
 * type, so later components of that type cost one map look-up.
 */
#include "engine/ComponentKind.h"

#include <typeindex>
#include <unordered_map>

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/UIElement.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace engine {

namespace {
template <class T>
ComponentKinds BitIf(const Component& component) {
    return dynamic_cast<const T*>(&component) != nullptr ? KindBit(KindOfType<T>::value) : ComponentKinds{0};
}

// A UIImage passes both the UIElement test (bit 6) and the UIImage test (bit 7), giving 0x40 |
// 0x80 = 0xC0.
ComponentKinds Classify(const Component& c) {
    return BitIf<Camera>(c) | BitIf<Canvas>(c) | BitIf<BoxCollider2D>(c) | BitIf<SpriteRenderer>(c) |
           BitIf<TextLabel>(c) | BitIf<ParticleSystem>(c) | BitIf<UIElement>(c) | BitIf<UIImage>(c) | BitIf<UIText>(c);
}
}  // namespace

ComponentKinds KindsOf(const Component& component) {
    // One test per C++ type, not per component: a board builds thousands of the same few.
    static std::unordered_map<std::type_index, ComponentKinds> byType;
    // typeid on a polymorphic reference gives the most derived type, so a subclass gets its own
    // entry.
    const std::type_index type(typeid(component));
    if (const auto it = byType.find(type); it != byType.end()) {
        return it->second;
    }
    const ComponentKinds kinds = Classify(component);
    byType.emplace(type, kinds);
    return kinds;
}

}  // namespace engine

// Small value types of the engine: 2D/3D vectors in world units and RGBA colours (0..1).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

// Equality compares the floats exactly, so results of arithmetic that differ by rounding are
// unequal. Division does not check for zero: at run time it yields infinities or NaN.
struct Vector2 {
    float x = 0.0F;
    float y = 0.0F;

    constexpr Vector2() = default;
    constexpr Vector2(float xIn, float yIn) : x(xIn), y(yIn) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    // Spares the square root; when only comparing lengths, compare this with the squared limit,
    // for example 25 for a length of 5.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

struct Vector3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;

    constexpr Vector3() = default;
    constexpr Vector3(float xIn, float yIn, float zIn = 0.0F) : x(xIn), y(yIn), z(zIn) {}
    // Left implicit so that a Vector2 can be passed wherever a Vector3 is expected; the way back
    // must be asked for with xy(), since it loses z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}  // NOLINT: a 2D point is a 3D point at z 0

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr Vector2 xy() const { return {x, y}; }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Multiplies component by component: (1, 2, 3) and (2, 2, 0) give (2, 4, 0).
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is held to 0..1, so the result never runs past the ends: from x 0 to x 10, t 0.25 gives
    // 2.5 and t 1.5 gives 10.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * std::clamp(t, 0.0F, 1.0F); }
};

// Starts as opaque white, which leaves a sprite unchanged when used as a multiplying tint. The
// components are stored as given, with no clamping to 0..1.
struct Color {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    constexpr Color() = default;
    constexpr Color(float rIn, float gIn, float bIn, float aIn = 1.0F) : r(rIn), g(gIn), b(bIn), a(aIn) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.0F, 1.0F);
        // Alpha is blended like the other channels, and colour is not weighted by it: halfway from
        // White to Clear is (0.5, 0.5, 0.5, 0.5), a half-transparent grey.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // 0xRRGGBB with full alpha.
    static constexpr Color FromHex(unsigned rgb, float alpha = 1.0F) {
        // Each channel is shifted down to its own byte and scaled to 0..1: 0xFF8000 gives r
        // 255/255 = 1, g 128/255 = about 0.502 and b 0. Bits above the lowest 24 are masked away.
        return {static_cast<float>((rgb >> 16U) & 0xFFU) / 255.0F, static_cast<float>((rgb >> 8U) & 0xFFU) / 255.0F,
                static_cast<float>(rgb & 0xFFU) / 255.0F, alpha};
    }
};

// Axis-aligned box in world units, given by centre and half size (extents).
struct Bounds {
    Vector3 center;
    // Half the size on each axis, expected to be non-negative; a negative x or y extent makes
    // Contains false for every point.
    Vector3 extents;

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0F; }
    // Tests x and y only and ignores depth. The edges count as inside: centre x 2 with extent 1
    // accepts x from 1 to 3 inclusive.
    bool Contains(Vector2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y;
    }
};

// The axis-aligned box around the rectangle [min, max] once turned by `degrees`
// (counter-clockwise) about the origin.
struct Box2 {
    Vector2 min;
    Vector2 max;
};

// Turns the four corners and takes the extremes of the results. The rectangle (0,0)-(2,1) turned
// by 90 degrees has corners (0,0), (0,2), (-1,0) and (-1,2), so the box is (-1,0)-(0,2), up to
// rounding.
inline Box2 TurnedBox(Vector2 min, Vector2 max, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0F;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Starts inside out, so the first corner replaces both limits whatever its sign.
    Box2 box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    // All four corners are needed, because which of them is outermost depends on the angle.
    for (const Vector2 corner : {min, Vector2{max.x, min.y}, Vector2{min.x, max.y}, max}) {
        const float x = corner.x * c - corner.y * s;
        const float y = corner.x * s + corner.y * c;
        box.min = {std::min(box.min.x, x), std::min(box.min.y, y)};
        box.max = {std::max(box.max.x, x), std::max(box.max.y, y)};
    }
    return box;
}

// a + b held at the int limits: counters and scores read from a store that may hold any
// value must not overflow (undefined behaviour) when one more is added.
constexpr int SaturatingAdd(int a, int b) {
    // The sum is taken in the wider type before it is clamped: 2147483647 + 1 becomes 2147483648
    // there and comes back as 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace engine

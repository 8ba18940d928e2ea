/*
 * A plain value type whose arithmetic treats all four components alike, alpha included, and leaves
 * results unclamped, so sums and scaled colours may leave 0..1.
 */
#pragma once
// Linear RGBA colour, components nominally 0..1.
#include <cstdint>

#include "engine/math/Mathf.h"

namespace engine {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    // Opaque by default, so Color{} equals Black, not Clear.
    float a = 1;

    // Only declared here because Color is still incomplete; the constexpr definitions follow the
    // class.
    static const Color White;
    static const Color Black;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Clear;

    // Plain division by 255 with no gamma conversion: 255 gives 1, 51 gives 0.2.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Componentwise product, for tinting.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha scales too: White * 0.5f has alpha 0.5, so restore a when only brightness should
    // change.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    // Exact float comparison, so colours reached by different arithmetic may differ.
    constexpr bool operator==(const Color&) const = default;

    // A t outside 0..1 extrapolates: from 0 to 1 with t = 1.5 gives 1.5.
    static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    static constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }
};

constexpr Color operator*(float s, Color c) { return c * s; }

inline constexpr Color Color::White{1, 1, 1, 1};
inline constexpr Color Color::Black{0, 0, 0, 1};
inline constexpr Color Color::Red{1, 0, 0, 1};
inline constexpr Color Color::Green{0, 1, 0, 1};
inline constexpr Color Color::Blue{0, 0, 1, 1};
// A warm yellow, slightly orange, not pure (1, 1, 0), which glares next to white.
inline constexpr Color Color::Yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Color::Clear{0, 0, 0, 0};

}  // namespace engine

#pragma once
// Screen-space triangles for one interface pass, in pixels with the origin bottom-left: plain
// quads and discs, pie-shaped fills and text. A vertex with u < 0 is untextured; the others
// take their alpha from the glyph atlas. CPU only; the renderer uploads Vertices().
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class Font;

struct UiVertex {
    float x, y, u, v;
    float r, g, b, a;
};

class UiBatch {
public:
    void Clear() { vertices_.clear(); }
    // Drops what was added after the first `count` vertices.
    void Truncate(std::size_t count) {
        if (count < vertices_.size()) vertices_.resize(count);
    }
    const std::vector<UiVertex>& Vertices() const { return vertices_; }

    void Quad(const Rect& rect, Color color);
    // A rect with its corners rounded by `radius` pixels (kept within half the shorter side).
    void RoundedQuad(const Rect& rect, float radius, Color color, int cornerSegments = 8);
    void Triangle(Vector2 a, Vector2 b, Vector2 c, Color color);
    void Disc(Vector2 centre, float radius, Color color, int segments = 32);
    // The part of `rect` swept from `startDegrees` (0 = up, growing clockwise when `clockwise`)
    // over fraction `amount` of a full turn, as a radial fill clipped to the rect.
    void Pie(const Rect& rect, float amount, float startDegrees, bool clockwise, Color color);
    // A ring between two radii; with `amount` below 1 only that share of it, from the top,
    // clockwise.
    void Ring(Vector2 centre, float outerRadius, float innerRadius, Color color, float amount = 1, int segments = 48);
    // One glyph (an icon) scaled to fit `rect`, centred; false when the font lacks it.
    bool Icon(const Font& font, std::uint32_t codePoint, const Rect& rect, Color color);
    // Lines split at '\n', placed by `alignment` inside `rect`; returns the ink's bounds.
    Rect Text(const Font& font, std::string_view utf8, const Rect& rect, float pixelSize, TextAlignment alignment, Color color);
    // Where Text would put those lines, drawing nothing.
    static Rect TextBounds(const Font& font, std::string_view utf8, const Rect& rect, float pixelSize, TextAlignment alignment);

private:
    void Vertex(float x, float y, float u, float v, Color c) { vertices_.push_back({x, y, u, v, c.r, c.g, c.b, c.a}); }
    std::vector<UiVertex> vertices_;
};

}  // namespace engine

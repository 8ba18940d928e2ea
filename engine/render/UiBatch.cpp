/*
 * Turns interface shapes and text into one flat list of coloured triangles, in pixels with y
 * pointing up. Solid shapes carry texture coordinates of -1 and glyphs carry atlas coordinates, so
 * both fit in one list and one draw. Calls only append, so a later shape covers an earlier one.
 * Measuring and drawing text share the same layout helpers, which is why a backdrop measured first
 * fits the text drawn over it.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Font.h"

namespace engine {

void UiBatch::Quad(const Rect& r, Color c) {
    const float x0 = r.XMin(), y0 = r.YMin(), x1 = r.XMax(), y1 = r.YMax();
    Vertex(x0, y0, -1, -1, c);
    Vertex(x1, y0, -1, -1, c);
    Vertex(x1, y1, -1, -1, c);
    Vertex(x0, y0, -1, -1, c);
    Vertex(x1, y1, -1, -1, c);
    Vertex(x0, y1, -1, -1, c);
}

void UiBatch::RoundedQuad(const Rect& r, float radius, Color c, int cornerSegments) {
    // At most half the shorter side: a 100 x 30 rectangle asked for a radius of 40 gets 15, which
    // makes a pill.
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.5f || cornerSegments < 1) return Quad(r, c);
    // A fan from the centre round the outline: four quarter circles joined by the straight sides.
    const Vector2 centre = r.Center();
    // Centres of the corner arcs, counter-clockwise from the upper right. The order must match the
    // angles below, where corner 0 sweeps from 0 to 90 degrees, corner 1 from 90 to 180, and so
    // on.
    const Vector2 corners[4] = {{r.XMax() - radius, r.YMax() - radius},
                                {r.XMin() + radius, r.YMax() - radius},
                                {r.XMin() + radius, r.YMin() + radius},
                                {r.XMax() - radius, r.YMin() + radius}};
    Vector2 previous{};
    bool first = true;
    // The fifth turn adds only the starting point again, which closes the outline. With 4
    // segments, 20 outline points give 20 triangles.
    for (int corner = 0; corner <= 4; ++corner) {
        const Vector2 k = corners[corner % 4];
        for (int i = 0; i <= cornerSegments; ++i) {
            if (corner == 4 && i > 0) break;  // back at the start
            const float a = (float(corner) + float(i) / float(cornerSegments)) * Mathf::PI * 0.5f;
            const Vector2 p{k.x + radius * std::cos(a), k.y + radius * std::sin(a)};
            if (!first) {
                Vertex(centre.x, centre.y, -1, -1, c);
                Vertex(previous.x, previous.y, -1, -1, c);
                Vertex(p.x, p.y, -1, -1, c);
            }
            previous = p;
            first = false;
        }
    }
}

void UiBatch::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    Vertex(a.x, a.y, -1, -1, color);
    Vertex(b.x, b.y, -1, -1, color);
    Vertex(c.x, c.y, -1, -1, color);
}

void UiBatch::Disc(Vector2 centre, float radius, Color c, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * Mathf::PI * float(i) / float(segments), a1 = 2 * Mathf::PI * float(i + 1) / float(segments);
        Vertex(centre.x, centre.y, -1, -1, c);
        Vertex(centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), -1, -1, c);
        Vertex(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), -1, -1, c);
    }
}

void UiBatch::Pie(const Rect& r, float amount, float startDegrees, bool clockwise, Color c) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0) return;
    const Vector2 centre = r.Center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // A full pie has 64 slices, a quarter 16, and the thinnest still one.
    const int steps = std::max(1, int(std::ceil(amount * 64)));
    // Points on the rect's edge along each angle (a square pie stretched to the rect).
    auto edge = [&](float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const float dx = std::sin(a), dy = std::cos(a);
        // Stretches the direction until it meets a square of half side 1: at 45 degrees 0.707
        // becomes 1, a corner. Sine and cosine are never both zero, so the division holds.
        const float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{centre.x + dx * k * hw, centre.y + dy * k * hh};
    };
    // Angles grow clockwise here, since x is the sine and y the cosine.
    const float sweep = (clockwise ? 360.0f : -360.0f) * amount;
    for (int i = 0; i < steps; ++i) {
        const Vector2 a = edge(startDegrees + sweep * float(i) / float(steps));
        const Vector2 b = edge(startDegrees + sweep * float(i + 1) / float(steps));
        Vertex(centre.x, centre.y, -1, -1, c);
        Vertex(a.x, a.y, -1, -1, c);
        Vertex(b.x, b.y, -1, -1, c);
    }
}

void UiBatch::Ring(Vector2 centre, float outer, float inner, Color c, float amount, int segments) {
    amount = Mathf::Clamp01(amount);
    // The number of pieces follows the amount, so a short arc is as smooth as a full ring: 40
    // segments at 0.25 give 10.
    const int steps = std::max(1, int(std::ceil(float(segments) * amount)));
    if (amount <= 0) return;
    // Angles from the top, clockwise: x = sin, y = cos.
    for (int i = 0; i < steps; ++i) {
        const float a0 = 2 * Mathf::PI * amount * float(i) / float(steps), a1 = 2 * Mathf::PI * amount * float(i + 1) / float(steps);
        const Vector2 o0{centre.x + outer * std::sin(a0), centre.y + outer * std::cos(a0)};
        const Vector2 o1{centre.x + outer * std::sin(a1), centre.y + outer * std::cos(a1)};
        const Vector2 i0{centre.x + inner * std::sin(a0), centre.y + inner * std::cos(a0)};
        const Vector2 i1{centre.x + inner * std::sin(a1), centre.y + inner * std::cos(a1)};
        // Each piece is a four-sided strip between the two radii, split into two triangles.
        Vertex(o0.x, o0.y, -1, -1, c);
        Vertex(o1.x, o1.y, -1, -1, c);
        Vertex(i1.x, i1.y, -1, -1, c);
        Vertex(o0.x, o0.y, -1, -1, c);
        Vertex(i1.x, i1.y, -1, -1, c);
        Vertex(i0.x, i0.y, -1, -1, c);
    }
}

bool UiBatch::Icon(const Font& font, std::uint32_t codePoint, const Rect& rect, Color c) {
    GlyphQuad q;
    float advance = 0;
    // A glyph without ink, such as a space, counts as missing. The test also keeps the divisions
    // below away from zero, and nothing has been appended when it fails.
    if (!font.IsLoaded() || !font.Glyph(codePoint, 1, q, advance) || q.x1 <= q.x0 || q.y1 <= q.y0) return false;
    // The ink box at size 1, scaled to fit and centred.
    const float size = std::min(rect.width / (q.x1 - q.x0), rect.height / (q.y1 - q.y0));
    const float w = (q.x1 - q.x0) * size, h = (q.y1 - q.y0) * size;
    const float x0 = rect.Center().x - w * 0.5f, y0 = rect.Center().y - h * 0.5f, x1 = x0 + w, y1 = y0 + h;
    Vertex(x0, y0, q.u0, q.v0, c);
    Vertex(x1, y0, q.u1, q.v0, c);
    Vertex(x1, y1, q.u1, q.v1, c);
    Vertex(x0, y0, q.u0, q.v0, c);
    Vertex(x1, y1, q.u1, q.v1, c);
    Vertex(x0, y1, q.u0, q.v1, c);
    return true;
}

namespace {

// Where lines of text sit in `rect`: the block's top and height, and each line's left end.
struct TextBlock {
    int column = 0;
    int lines = 1;
    float lineHeight = 0, height = 0, top = 0;
};

TextBlock Block(const Font& font, std::string_view text, const Rect& rect, float size, TextAlignment alignment) {
    TextBlock b;
    const int a = int(alignment);
    // Relies on the alignments being numbered row by row, three to a row: 5 is column 2, row 1, so
    // middle right.
    b.column = a % 3;  // left, centre, right
    const int row = a / 3;  // upper, middle, lower
    // A newline at the very end counts as one more, empty line.
    b.lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    b.lineHeight = font.LineHeight(size);
    b.height = font.Ascent(size) + font.Descent(size) + b.lineHeight * float(b.lines - 1);
    // `top` is the upper edge, as y points up, so the block hangs down from it. A block taller
    // than the rectangle sticks out rather than being cut.
    b.top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + b.height * 0.5f : rect.YMin() + b.height;
    return b;
}

// Worked out for each line from its own width, so centred lines are centred one by one.
float LineStart(const TextBlock& b, const Rect& rect, float width) {
    return b.column == 0 ? rect.XMin() : b.column == 1 ? rect.Center().x - width * 0.5f : rect.XMax() - width;
}

}  // namespace

Rect UiBatch::TextBounds(const Font& font, std::string_view text, const Rect& rect, float size, TextAlignment alignment) {
    if (!font.IsLoaded() || size <= 0 || text.empty()) return {rect.Center().x, rect.Center().y, 0, 0};
    const TextBlock b = Block(font, text, rect, size, alignment);
    // Both start at the opposite edge, so the first line sets them.
    float minX = rect.XMax(), maxX = rect.XMin();
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        const float width = font.LineWidth(text.substr(at), size);
        const float pen = LineStart(b, rect, width);
        minX = std::min(minX, pen);
        maxX = std::max(maxX, pen + width);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return Rect::MinMax(minX, b.top - b.height, maxX, b.top);
}

Rect UiBatch::Text(const Font& font, std::string_view text, const Rect& rect, float size, TextAlignment alignment, Color c) {
    if (!font.IsLoaded() || size <= 0 || text.empty()) return {rect.Center().x, rect.Center().y, 0, 0};
    const TextBlock b = Block(font, text, rect, size, alignment);
    float minX = rect.XMax(), maxX = rect.XMin();
    std::size_t at = 0;
    for (int line = 0; line < b.lines; ++line) {
        const std::string_view rest = text.substr(at);
        const float width = font.LineWidth(rest, size);
        float pen = LineStart(b, rect, width);
        minX = std::min(minX, pen);
        maxX = std::max(maxX, pen + width);
        // The first baseline lies one ascent below the top, each further one a line height lower.
        const float baseline = b.top - font.Ascent(size) - b.lineHeight * float(line);
        while (at < text.size()) {
            const std::uint32_t code = Font::NextCodePoint(text, at);
            // The newline has already been consumed, so `at` stands at the start of the next line.
            if (code == '\n') break;
            GlyphQuad q;
            float advance = 0;
            // A character the font cannot supply is skipped without moving the pen.
            if (!font.Glyph(code, size, q, advance)) continue;
            // A space has no ink and adds no triangles, but its advance still moves the pen.
            if (q.x1 > q.x0) {
                const float x0 = pen + q.x0, x1 = pen + q.x1, y0 = baseline + q.y0, y1 = baseline + q.y1;
                Vertex(x0, y0, q.u0, q.v0, c);
                Vertex(x1, y0, q.u1, q.v0, c);
                Vertex(x1, y1, q.u1, q.v1, c);
                Vertex(x0, y0, q.u0, q.v0, c);
                Vertex(x1, y1, q.u1, q.v1, c);
                Vertex(x0, y1, q.u0, q.v1, c);
            }
            pen += advance;
        }
    }
    return Rect::MinMax(minX, b.top - b.height, maxX, b.top);
}

}  // namespace engine

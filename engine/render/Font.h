#pragma once
// A TrueType font baked into a one-channel glyph atlas (Latin-1 and the few symbols that serve
// as interface icons, kSymbols), optionally with chosen glyphs of a second, icon font (picture
// icons at their own code points, drawn like any character), with the layout arithmetic
// the UI needs: line metrics, string widths and glyph quads in pixels. No GL here; the
// renderer uploads Pixels() as a texture.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

enum class FontStatus { Ok, IoError, BadFont };

struct GlyphQuad {
    // Pixels, y up, relative to the pen on the baseline.
    float x0, y0, x1, y1;
    // Atlas coordinates, 0..1; v grows downwards in the atlas image.
    float u0, v0, u1, v1;
};

class Font {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224;  // up to U+00FF
    // Icons drawn as text: stack, lightning, gear, note, cross, tick, up arrow, star, play.
    static constexpr std::uint32_t kSymbols[] = {0x26C1, 0x26A1, 0x2699, 0x266A, 0x2715, 0x2713, 0x2B06, 0x2605, 0x25B6};

    // Bakes the font at `bakePixelHeight`. An atlas too small for the glyphs is BadFont.
    FontStatus Load(const std::string& path, float bakePixelHeight = 48, int atlasWidth = 1024, int atlasHeight = 512);
    // Also bakes these code points of the icon font at `iconPath` into the atlas, at the next
    // Load. An icon font that cannot be read, or lacks a code point, only costs those icons.
    void SetIcons(std::string iconPath, std::span<const std::uint32_t> codePoints);
    bool IsLoaded() const { return !pixels_.empty(); }
    // The status of the icon font at the last Load (IoError when none was set).
    FontStatus IconStatus() const { return iconStatus_; }
    bool HasGlyph(std::uint32_t codePoint) const;

    int AtlasWidth() const { return width_; }
    int AtlasHeight() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    // At a pixel size: distance above the baseline, below it (positive) and baseline to baseline.
    float Ascent(float pixelSize) const { return ascent_ * pixelSize; }
    float Descent(float pixelSize) const { return descent_ * pixelSize; }
    float LineHeight(float pixelSize) const { return lineHeight_ * pixelSize; }
    // Width of one line of UTF-8 text (stops at a newline).
    float LineWidth(std::string_view utf8, float pixelSize) const;
    // The quad of one code point; false for characters the atlas lacks (they are skipped).
    bool Glyph(std::uint32_t codePoint, float pixelSize, GlyphQuad& quad, float& advance) const;

    // Next code point of a UTF-8 string from `at` (advanced); malformed bytes read as '?'.
    static std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& at);

private:
    struct Baked {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance;
        float pixelScale;  // letter pixels per atlas pixel: below 1 for the larger-baked icons
    };
    std::vector<std::uint8_t> pixels_;
    int IndexOf(std::uint32_t codePoint) const;

    std::vector<Baked> glyphs_;  // Latin-1, then kSymbols in order, then the icons
    std::string iconPath_;
    std::vector<std::uint32_t> iconPoints_;  // those the icon font has, after a Load
    FontStatus iconStatus_ = FontStatus::IoError;
    int width_ = 0;
    int height_ = 0;
    float bakeHeight_ = 1;
    // Per pixel of size.
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
};

}  // namespace engine

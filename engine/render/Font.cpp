/*
 * Bakes a TrueType font, and optionally icons from a second one, into a single atlas with
 * stb_truetype, then serves quads and widths from it. SetIcons only stores the request; Load does
 * the reading and packing. Load lays glyphs_ out as letters, symbols, icons, and IndexOf computes
 * positions from that same order, so the two must change together. Glyph scales the baked metrics
 * to the wanted size, and LineWidth adds up its advances.
 */
#include "engine/render/Font.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// A file that cannot be opened gives the same empty result as an empty file, which Load reports as
// IoError.
std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Load must follow before glyphs are looked up: IndexOf matches against this list, while glyphs_
// is rebuilt only in Load.
void Font::SetIcons(std::string iconPath, std::span<const std::uint32_t> codePoints) {
    iconPath_ = std::move(iconPath);
    iconPoints_.assign(codePoints.begin(), codePoints.end());
}

// Apart from iconStatus_, members change only after all packing has succeeded, so a failed Load
// keeps the font loaded before.
FontStatus Font::Load(const std::string& path, float bakePixelHeight, int atlasWidth, int atlasHeight) {
    const std::vector<unsigned char> file = ReadAll(path);
    if (file.empty()) return FontStatus::IoError;

    stbtt_fontinfo info;
    if (stbtt_GetNumberOfFonts(file.data()) < 1 || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)))
        return FontStatus::BadFont;

    // The icons this icon font really has; the others are dropped, so they read as missing.
    std::vector<unsigned char> iconFile;
    std::vector<int> iconPoints;
    // Stands when no icon path is set or the file yields no bytes.
    iconStatus_ = FontStatus::IoError;
    if (!iconPath_.empty()) iconFile = ReadAll(iconPath_);
    if (!iconFile.empty()) {
        stbtt_fontinfo icons;
        if (stbtt_GetNumberOfFonts(iconFile.data()) >= 1 && stbtt_InitFont(&icons, iconFile.data(), stbtt_GetFontOffsetForIndex(iconFile.data(), 0))) {
            iconStatus_ = FontStatus::Ok;
            // Glyph index 0 is the font's missing glyph.
            for (const std::uint32_t c : iconPoints_)
                if (stbtt_FindGlyphIndex(&icons, int(c)) != 0) iconPoints.push_back(int(c));
        } else {
            iconStatus_ = FontStatus::BadFont;
        }
    }

    std::vector<std::uint8_t> pixels(std::size_t(atlasWidth) * std::size_t(atlasHeight));
    constexpr int kSymbolCount = int(std::size(kSymbols));
    const int iconCount = int(iconPoints.size());
    // One array for all three groups; each range below writes to its own stretch of it.
    std::vector<stbtt_packedchar> packed(std::size_t(kCharCount + kSymbolCount + iconCount));
    int symbolPoints[kSymbolCount];
    for (int i = 0; i < kSymbolCount; ++i) symbolPoints[i] = int(kSymbols[i]);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = bakePixelHeight;
    ranges[0].first_unicode_codepoint_in_range = kFirstChar;
    ranges[0].num_chars = kCharCount;
    ranges[0].chardata_for_range = packed.data();
    // Symbols are scattered code points, so they are given as a list instead of a first character
    // and a count.
    ranges[1].font_size = bakePixelHeight;
    ranges[1].array_of_unicode_codepoints = symbolPoints;
    ranges[1].num_chars = kSymbolCount;
    ranges[1].chardata_for_range = packed.data() + kCharCount;
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows, and the 1 keeps a pixel of padding between glyphs.
    if (!stbtt_PackBegin(&pack, pixels.data(), atlasWidth, atlasHeight, 0, 1, nullptr)) return FontStatus::BadFont;
    // Zero: the glyphs did not all fit. A symbol the font lacks packs as an empty box.
    int fitted = stbtt_PackFontRanges(&pack, file.data(), 0, ranges, 2);
    // Uses the still open pack context, so icons go into the space the letters left.
    if (fitted && iconCount > 0) {
        // Icons are pictures: baked a little larger than the letters, so they stay sharp in bubbles.
        stbtt_pack_range iconRange{};
        iconRange.font_size = bakePixelHeight * 1.25f;
        iconRange.array_of_unicode_codepoints = iconPoints.data();
        iconRange.num_chars = iconCount;
        iconRange.chardata_for_range = packed.data() + kCharCount + kSymbolCount;
        fitted = stbtt_PackFontRanges(&pack, iconFile.data(), 0, &iconRange, 1);
    }
    // Runs before the result is checked, so the context is released on failure too.
    stbtt_PackEnd(&pack);
    if (!fitted) return FontStatus::BadFont;

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // The scale for a height of one pixel makes the metrics plain factors. Ascent 1500, descent
    // -500 and gap 200 give 0.75, 0.25 and 1.1.
    const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = float(ascent) * scale;
    descent_ = float(-descent) * scale;
    lineHeight_ = float(ascent - descent + lineGap) * scale;

    glyphs_.clear();
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& b = packed[i];
        // Icon metrics come out in the icon bake's pixels; kept per letter pixel like the rest.
        const float k = i >= std::size_t(kCharCount + kSymbolCount) ? 1 / 1.25f : 1.0f;
        glyphs_.push_back({b.x0, b.y0, b.x1, b.y1, b.xoff * k, b.yoff * k, b.xadvance * k, k});
    }
    // Keeps only the baked icons, so entry i matches icon glyph i. A later Load without SetIcons
    // starts from this shorter list.
    iconPoints_.assign(iconPoints.begin(), iconPoints.end());
    pixels_ = std::move(pixels);
    width_ = atlasWidth;
    height_ = atlasHeight;
    bakeHeight_ = bakePixelHeight;
    return FontStatus::Ok;
}

int Font::IndexOf(std::uint32_t codePoint) const {
    // Letters come first: 'A' (65) is 33. The nine symbols follow from 224, so 0x26A1 is 225 and
    // the first icon is 233.
    if (codePoint >= std::uint32_t(kFirstChar) && codePoint < std::uint32_t(kFirstChar + kCharCount)) return int(codePoint) - kFirstChar;
    for (std::size_t i = 0; i < std::size(kSymbols); ++i)
        if (kSymbols[i] == codePoint) return kCharCount + int(i);
    for (std::size_t i = 0; i < iconPoints_.size(); ++i)
        if (iconPoints_[i] == codePoint) return kCharCount + int(std::size(kSymbols) + i);
    return -1;
}

bool Font::HasGlyph(std::uint32_t codePoint) const {
    const int index = IndexOf(codePoint);
    // Before the first Load, IndexOf still returns positions but glyphs_ is empty, so the size
    // check is needed.
    return index >= 0 && std::size_t(index) < glyphs_.size();
}

bool Font::Glyph(std::uint32_t codePoint, float pixelSize, GlyphQuad& quad, float& advance) const {
    const int at = IndexOf(codePoint);
    if (at < 0 || std::size_t(at) >= glyphs_.size()) return false;
    const std::size_t index = std::size_t(at);
    const Baked& b = glyphs_[index];
    const float s = pixelSize / bakeHeight_;
    // The atlas offsets are y down from the baseline; the UI is y up.
    quad.x0 = b.xoff * s;
    // pixelScale undoes the larger icon bake: 60 atlas pixels * 0.8 = 48 letter pixels, or 24 at
    // half the bake height.
    quad.x1 = (b.xoff + float(b.x1 - b.x0) * b.pixelScale) * s;
    quad.y0 = -(b.yoff + float(b.y1 - b.y0) * b.pixelScale) * s;
    quad.y1 = -b.yoff * s;
    quad.u0 = float(b.x0) / float(width_);
    quad.u1 = float(b.x1) / float(width_);
    quad.v0 = float(b.y1) / float(height_);  // bottom edge of the glyph
    quad.v1 = float(b.y0) / float(height_);  // top edge
    advance = b.xadvance * s;
    return true;
}

float Font::LineWidth(std::string_view utf8, float pixelSize) const {
    float width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::uint32_t c = NextCodePoint(utf8, at);
        if (c == '\n') break;
        GlyphQuad q;
        float advance = 0;
        // Characters without a glyph add no width.
        if (Glyph(c, pixelSize, q, advance)) width += advance;
    }
    return width;
}

// Needs at < s.size(). It consumes at least one byte per call, which ends the loop in LineWidth.
std::uint32_t Font::NextCodePoint(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(s[i])); };
    const std::uint32_t first = byte(at++);
    if (first < 0x80) return first;
    // Number of continuation bytes; a stray one in first place gives -1.
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // Strips the length bits. For C3 A9 this leaves 3, and 3 << 6 | 0x29 is 0xE9.
    std::uint32_t c = first & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so the next call starts on it.
        if (at >= s.size() || (byte(at) & 0xC0) != 0x80) return '?';
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

}  // namespace engine

/*
 * Loads a system font through engine::Font and checks its measurements, glyph quads, UTF-8
 * decoding and extra icons. The fixture loads the font before a test body runs, so widths and
 * quads are asked of a loaded object, while decoding is a static call that needs no font. The icon
 * test calls SetIcons before Load, because loading is what bakes the letters and icons together.
 * Tests that need an installed font skip when it is missing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/Font.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test reaches an unloaded
        // font. The failed assertion below does the same.
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_EQ(font.Load(kFont), engine::FontStatus::Ok);
    }
    engine::Font font;
};

TEST_F(FontTest, WidthsScaleWithSizeAndStopAtTheLineEnd) {
    const float w = font.LineWidth("$120", 20);
    EXPECT_GT(w, 20);
    // Width is proportional to size, so going from 20 to 40 doubles it.
    EXPECT_NEAR(font.LineWidth("$120", 40), 2 * w, 0.01f);
    EXPECT_FLOAT_EQ(font.LineWidth("$120\nand more", 20), w);
    EXPECT_GT(font.LineWidth("MAX", 20), font.LineWidth("M", 20));
}

TEST_F(FontTest, GlyphsSitOnTheBaselineAndUseTheAtlas) {
    engine::GlyphQuad q;
    float advance = 0;
    ASSERT_TRUE(font.Glyph('A', 32, q, advance));
    EXPECT_GT(advance, 0);
    EXPECT_NEAR(q.y0, 0, 1.5f);  // a capital rests on the baseline
    EXPECT_GT(q.y1, 15);         // and rises above it
    EXPECT_LE(q.y1, font.Ascent(32) + 1);
    // Quad y grows upwards while v grows down the atlas, so the top edge y1 goes with the smaller
    // v1.
    EXPECT_LT(q.v1, q.v0);       // the top edge is higher up the atlas image
    for (float c : {q.u0, q.u1, q.v0, q.v1}) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 1);
    }
    ASSERT_TRUE(font.Glyph(0xE9, 32, q, advance)) << "Latin-1 letters are baked";
    EXPECT_FALSE(font.Glyph(0x20AC, 32, q, advance)) << "beyond Latin-1 is skipped";
    for (std::uint32_t symbol : engine::Font::kSymbols) {
        ASSERT_TRUE(font.Glyph(symbol, 32, q, advance)) << "the interface icons are baked: " << symbol;
        EXPECT_GT(q.x1 - q.x0, 5) << "and have ink: " << symbol;
    }
    EXPECT_FALSE(font.Glyph('\n', 32, q, advance));
}

TEST(Font, MissingAndBadFilesReportAStatus) {
    engine::Font font;
    EXPECT_EQ(font.Load("/nonexistent/font.ttf"), engine::FontStatus::IoError);
    // A short text file that can be read but is no font, which separates BadFont from the IoError
    // of a path that does not exist.
    EXPECT_EQ(font.Load("/etc/hostname"), engine::FontStatus::BadFont);
    EXPECT_FALSE(font.IsLoaded());
}

struct Utf8Case {
    const char* text;
    std::vector<std::uint32_t> codes;
};

TEST(Font, DecodesUtf8AndReplacesMalformedBytes) {
    const std::vector<Utf8Case> cases = {
        {"A$", {'A', '$'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {'?'}},          // cut short
        {"\x80z", {'?', 'z'}},    // stray continuation byte
        {"\xE2(z", {'?', '(', 'z'}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> got;
        const std::string_view s = c.text;
        // NextCodePoint moves `at` forward itself. The loop has no step of its own, so it ends
        // only because each call consumes at least one byte, malformed or not.
        for (std::size_t at = 0; at < s.size();) got.push_back(engine::Font::NextCodePoint(s, at));
        EXPECT_EQ(got, c.codes) << c.text;
    }
}

}  // namespace

// Icons of the icon font bake with the letters at their own code points and scale like them; a
// code point the icon font lacks, or an icon font that is not there, costs only those icons.
TEST(FontIcons, BakedWithTheLettersOrLeftOutCleanly) {
    constexpr const char* kIcons = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const std::uint32_t wanted[] = {0xE323, 0xE312, 0x2603};  // mouse, keyboard, and a snowman it lacks
    struct Case {
        const char* iconPath;
        engine::FontStatus status;
        bool icons;
    };
    for (const Case& c : {Case{kIcons, engine::FontStatus::Ok, true}, Case{"/nonexistent/icons.ttf", engine::FontStatus::IoError, false}}) {
        // Without the icon font installed, the case with the nonexistent path still runs.
        if (c.icons && !std::filesystem::exists(kIcons)) continue;
        engine::Font font;
        font.SetIcons(c.iconPath, wanted);
        // Load reports on the letter font alone. A failed icon font shows up in IconStatus and
        // leaves this result Ok.
        ASSERT_EQ(font.Load(kFont, 48, 1024, 1024), engine::FontStatus::Ok) << c.iconPath;
        EXPECT_EQ(font.IconStatus(), c.status) << c.iconPath;
        EXPECT_TRUE(font.HasGlyph('A'));
        EXPECT_EQ(font.HasGlyph(0xE323), c.icons) << c.iconPath;
        EXPECT_FALSE(font.HasGlyph(0x2603)) << "a code point the icon font lacks";
        if (!c.icons) continue;
        engine::GlyphQuad small, big;
        float advance = 0;
        ASSERT_TRUE(font.Glyph(0xE312, 20, small, advance));
        ASSERT_TRUE(font.Glyph(0xE312, 40, big, advance));
        EXPECT_NEAR(big.x1 - big.x0, 2 * (small.x1 - small.x0), 0.05f);
        EXPECT_GT(small.y1 - small.y0, 10) << "an icon about as tall as the size asked for";
        EXPECT_LT(small.y1 - small.y0, 24);
    }
}

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Font.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_EQ(font.Load(kFont), engine::FontStatus::Ok);
    }
    engine::Font font;
};

TEST_F(FontTest, WidthsScaleWithSizeAndStopAtTheLineEnd) {
    const float w = font.LineWidth("$120", 20);
    EXPECT_GT(w, 20);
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
        for (std::size_t at = 0; at < s.size();) got.push_back(engine::Font::NextCodePoint(s, at));
        EXPECT_EQ(got, c.codes) << c.text;
    }
}

}  // namespace

/*
 * Checks the triangles a UI batch emits for quads, rounded quads, pies and text by looking at
 * vertex positions and covered area. Each case fills a new batch, so vertices from one shape never
 * count towards another. The text tests load a system font in a fixture and skip without it. They
 * compare the rectangle returned by drawing with the one from measuring alone, which must agree
 * because a backdrop can be placed from the measurement before the text is drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Font.h"
#include "engine/render/UiBatch.h"

namespace {

using engine::Rect;
using engine::TextAlignment;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Adds up half the absolute cross product of each vertex triple, so winding does not matter.
// Overlapping triangles count twice, which makes a shape that covers itself come out too large.
double Area(const std::vector<engine::UiVertex>& v) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        area += 0.5 * std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y));
    return area;
}

TEST(UiBatch, QuadsAreUntexturedAndCoverTheRect) {
    engine::UiBatch batch;
    batch.Quad({10, 20, 30, 40}, {1, 0, 0, 1});
    ASSERT_EQ(batch.Vertices().size(), 6u);
    EXPECT_NEAR(Area(batch.Vertices()), 30 * 40, 1e-3);
    // A negative u marks a vertex as untextured, since real atlas coordinates lie between 0 and 1.
    for (const auto& v : batch.Vertices()) EXPECT_LT(v.u, 0);
}

// Rounded corners cut the four corner squares down to quarter circles, and stay inside the rect;
// a radius past half the shorter side makes a pill.
TEST(UiBatch, RoundedQuadsLoseTheirCornersOnly) {
    struct Case {
        float radius;
        double area;
    };
    const double pi = 3.14159265358979;
    // Four corner squares lose (4 - pi) * r * r in total. Radius 10 leaves about 5914 of 6000.
    // Radius 80 is held to 30, half the shorter side, and leaves about 5227.
    for (const Case& c : {Case{0, 100.0 * 60}, Case{10, 100.0 * 60 - (4 - pi) * 100}, Case{80, 100.0 * 60 - (4 - pi) * 900}}) {
        engine::UiBatch batch;
        batch.RoundedQuad({0, 0, 100, 60}, c.radius, {1, 1, 1, 1});
        // Arcs are drawn as straight segments, so the area is allowed to differ by one percent.
        EXPECT_NEAR(Area(batch.Vertices()), c.area, c.area * 0.01) << c.radius;
        for (const auto& v : batch.Vertices()) {
            EXPECT_GE(v.x, -1e-3f);
            EXPECT_LE(v.x, 100 + 1e-3f);
            EXPECT_GE(v.y, -1e-3f);
            EXPECT_LE(v.y, 60 + 1e-3f);
        }
    }
}

// A radial fill covers the asked share of its rect, whichever way it turns.
TEST(UiBatch, PieCoversItsShareOfTheRect) {
    for (float amount : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        for (bool clockwise : {true, false}) {
            engine::UiBatch batch;
            batch.Pie({0, 0, 100, 60}, amount, 90, clockwise, {1, 1, 1, 1});
            // The tolerance is 2 percent of the whole rect, 120 units, and not of the share, so an
            // amount of 0 has some room too.
            EXPECT_NEAR(Area(batch.Vertices()), 6000.0 * amount, 6000 * 0.02) << amount << " " << clockwise;
        }
}

TEST(UiBatch, PieStartsAtItsOriginAndTurnsTheAskedWay) {
    // A quarter from the top, clockwise, is the upper-right quarter of the rect.
    engine::UiBatch batch;
    batch.Pie({0, 0, 100, 100}, 0.25f, 0, true, {1, 1, 1, 1});
    for (const auto& v : batch.Vertices()) {
        // The centre is at (50, 50) and y grows upwards, so the upper-right quarter has both
        // coordinates at 50 or more.
        EXPECT_GE(v.x, 50 - 1e-3);
        EXPECT_GE(v.y, 50 - 1e-3);
    }
}

class UiBatchText : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_EQ(font.Load(kFont), engine::FontStatus::Ok);
    }
    engine::Font font;
};

struct AlignCase {
    TextAlignment alignment;
    int column;  // -1 left, 0 centre, 1 right
    int row;     // 1 upper, 0 middle, -1 lower
};

// The ink lands in the rect where the alignment says, for every alignment.
TEST_F(UiBatchText, AlignmentPlacesTheTextInItsRect) {
    // The rect is much larger than the text, so the nine alignments give clearly different places.
    // Its offset from the origin catches a position that ignores the rect's corner.
    const Rect rect{100, 200, 400, 120};
    const std::vector<AlignCase> cases = {
        {TextAlignment::UpperLeft, -1, 1},   {TextAlignment::UpperCenter, 0, 1},   {TextAlignment::UpperRight, 1, 1},
        {TextAlignment::MiddleLeft, -1, 0},  {TextAlignment::MiddleCenter, 0, 0},  {TextAlignment::MiddleRight, 1, 0},
        {TextAlignment::LowerLeft, -1, -1},  {TextAlignment::LowerCenter, 0, -1},  {TextAlignment::LowerRight, 1, -1},
    };
    for (const auto& c : cases) {
        engine::UiBatch batch;
        const Rect ink = batch.Text(font, "$1.2K", rect, 30, c.alignment, {1, 1, 1, 1});
        ASSERT_FALSE(batch.Vertices().empty());
        // Measuring alone (a backdrop behind the text) finds the same place.
        const Rect measured = engine::UiBatch::TextBounds(font, "$1.2K", rect, 30, c.alignment);
        EXPECT_FLOAT_EQ(measured.XMin(), ink.XMin());
        EXPECT_FLOAT_EQ(measured.XMax(), ink.XMax());
        EXPECT_FLOAT_EQ(measured.YMin(), ink.YMin());
        EXPECT_FLOAT_EQ(measured.YMax(), ink.YMax());
        const float cx = ink.Center().x, cy = ink.Center().y;
        if (c.column < 0) {
            EXPECT_NEAR(ink.XMin(), rect.XMin(), 0.01f);
        }
        if (c.column == 0) {
            EXPECT_NEAR(cx, rect.Center().x, 0.01f);
        }
        if (c.column > 0) {
            EXPECT_NEAR(ink.XMax(), rect.XMax(), 0.01f);
        }
        if (c.row > 0) {
            EXPECT_NEAR(ink.YMax(), rect.YMax(), 0.01f);
        }
        if (c.row == 0) {
            EXPECT_NEAR(cy, rect.Center().y, 0.01f);
        }
        if (c.row < 0) {
            EXPECT_NEAR(ink.YMin(), rect.YMin(), 0.01f);
        }
        // Glyph quads can stick out a little from the box the text is measured by, so vertices get
        // 3 units of slack where the box itself gets 0.01.
        for (const auto& v : batch.Vertices()) {
            EXPECT_GE(v.x, rect.XMin() - 3);
            EXPECT_LE(v.x, rect.XMax() + 3);
            EXPECT_GE(v.y, rect.YMin() - 3);
            EXPECT_LE(v.y, rect.YMax() + 3);
        }
    }
}

TEST_F(UiBatchText, LinesStackDownwardsAndSpacesDrawNothing) {
    engine::UiBatch one, two, spaces;
    one.Text(font, "AB", {0, 0, 300, 300}, 20, TextAlignment::UpperLeft, {1, 1, 1, 1});
    const Rect ink = two.Text(font, "AB\nAB", {0, 0, 300, 300}, 20, TextAlignment::UpperLeft, {1, 1, 1, 1});
    // The line break adds no quad of its own, so two equal lines have exactly twice the vertices
    // of one.
    EXPECT_EQ(two.Vertices().size(), 2 * one.Vertices().size());
    // From the top of the first line to the bottom of the second: one ascent, one step between
    // baselines, one descent.
    EXPECT_NEAR(ink.height, font.Ascent(20) + font.Descent(20) + font.LineHeight(20), 0.01f);
    // Lines of unequal length, right-aligned: measuring alone spans the longest.
    engine::UiBatch uneven;
    const Rect drawn = uneven.Text(font, "AB\nABCD", {0, 0, 300, 300}, 20, TextAlignment::LowerRight, {1, 1, 1, 1});
    const Rect measured = engine::UiBatch::TextBounds(font, "AB\nABCD", {0, 0, 300, 300}, 20, TextAlignment::LowerRight);
    // The longest line sets the width, here the second one.
    EXPECT_NEAR(measured.width, font.LineWidth("ABCD", 20), 0.01f);
    EXPECT_FLOAT_EQ(measured.XMin(), drawn.XMin());
    EXPECT_FLOAT_EQ(measured.YMin(), drawn.YMin());
    EXPECT_FLOAT_EQ(measured.height, drawn.height);
    spaces.Text(font, "   ", {0, 0, 300, 300}, 20, TextAlignment::UpperLeft, {1, 1, 1, 1});
    EXPECT_TRUE(spaces.Vertices().empty());
}

}  // namespace

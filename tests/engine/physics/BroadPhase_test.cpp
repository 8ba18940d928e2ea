#include "engine/physics/BroadPhase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Random.h"

using namespace engine;

namespace {
using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct Layout {
    std::string name;
    int count;
    float side;             // spread of the low corners on x and z
    float minSize, maxSize;  // box widths
    int wideEvery;          // every k-th box is room-sized (0: none)
    bool line;              // all on one row: very many columns
};

struct World {
    std::vector<Aabb> boxes;
    std::vector<std::uint8_t> flags;
};

World Make(const Layout& l, std::uint64_t seed) {
    World w;
    Random rng(seed);
    for (int i = 0; i < l.count; ++i) {
        const float x = rng.Range(0.f, l.side), z = l.line ? 0.f : rng.Range(0.f, l.side), y = rng.Range(-1.f, 1.f);
        float sx = rng.Range(l.minSize, l.maxSize), sz = rng.Range(l.minSize, l.maxSize);
        if (l.wideEvery && i % l.wideEvery == 0) sx = sz = l.side * 0.6f;
        w.boxes.push_back({{x, y, z}, {x + sx, y + rng.Range(0.1f, 1.f), z + sz}});
        // Some gone (0), some plain (1), some triggers (3).
        const int kind = i % 7 == 3 ? 0 : (i % 2 ? 1 : 3);
        w.flags.push_back(std::uint8_t(kind));
    }
    return w;
}

Pairs BruteForce(const World& w, std::uint8_t wanted) {
    Pairs out;
    for (std::uint32_t i = 0; i < w.boxes.size(); ++i)
        for (std::uint32_t j = i + 1; j < w.boxes.size(); ++j)
            if (w.flags[i] && w.flags[j] && (w.flags[i] | w.flags[j]) & wanted && w.boxes[i].Overlaps(w.boxes[j]))
                out.emplace_back(i, j);
    return out;
}

class GridLayouts : public testing::TestWithParam<Layout> {};

// Pairs and queries must be exactly those of testing everything, in the same order; boxes
// exactly touching (shared faces) count, and exact cell-width boxes sit on cell borders.
TEST_P(GridLayouts, MatchesTestingEverything) {
    const Layout& l = GetParam();
    UniformGrid grid;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        World w = Make(l, seed);
        // A pair of boxes touching on a face, and one touching on the far side.
        w.boxes.push_back({{1, 0, 1}, {2, 1, 2}});
        w.boxes.push_back({{2, 0, 1}, {3, 1, 2}});
        w.boxes.push_back({{1, 1, 1}, {2, 2, 2}});
        w.flags.insert(w.flags.end(), {3, 1, 1});
        grid.Build(w.boxes, w.flags);
        for (std::uint8_t wanted : {std::uint8_t(2), std::uint8_t(0xFF)}) {
            Pairs found;
            grid.FindPairs(found, wanted);
            ASSERT_EQ(found, BruteForce(w, wanted)) << "seed " << seed << " wanted " << int(wanted);
        }
        Random rng(seed + 100);
        std::vector<std::uint32_t> hits;
        for (int q = 0; q < 50; ++q) {
            const float x = rng.Range(-2.f, l.side + 2), z = l.line ? 0.f : rng.Range(-2.f, l.side + 2);
            const float s = q % 10 == 0 ? l.side : rng.Range(0.f, 3.f);
            const Aabb box{{x, -0.5f, z}, {x + s, 0.5f, z + s}};
            grid.Query(box, hits);
            std::vector<std::uint32_t> expected;
            for (std::uint32_t i = 0; i < w.boxes.size(); ++i)
                if (w.flags[i] && box.Overlaps(w.boxes[i])) expected.push_back(i);
            ASSERT_EQ(hits, expected) << "seed " << seed << " query " << q;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridLayouts,
    testing::Values(Layout{"Dense", 600, 20, 0.3f, 2.0f, 0, false},
                    Layout{"Sparse", 300, 400, 0.2f, 1.0f, 0, false},
                    Layout{"WithRooms", 500, 30, 0.2f, 1.5f, 50, false},
                    Layout{"MixedSizes", 400, 25, 0.05f, 6.0f, 0, false},
                    Layout{"OneRow", 500, 2000, 0.5f, 3.0f, 0, true},
                    Layout{"EqualSizes", 400, 10, 1.0f, 1.0f, 0, false}),
    [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

TEST(Grid, EmptyAndAllGone) {
    UniformGrid grid;
    Pairs found{{1, 2}};
    grid.Build({}, {});
    grid.FindPairs(found);
    EXPECT_TRUE(found.empty());
    grid.Build({Aabb{{0, 0, 0}, {1, 1, 1}}, Aabb{{0, 0, 0}, {1, 1, 1}}}, {0, 0});
    grid.FindPairs(found);
    EXPECT_TRUE(found.empty());
    std::vector<std::uint32_t> hits{7};
    grid.Query(Aabb{{0, 0, 0}, {1, 1, 1}}, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(grid.Size(), 2u);
}

}  // namespace

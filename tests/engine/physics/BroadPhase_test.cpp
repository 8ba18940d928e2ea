#include "engine/physics/BroadPhase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        // Bounds that went bad: no number for x, and inside out.
        w.boxes.push_back({{std::nanf(""), 0, 1}, {2, 1, 2}});
        w.boxes.push_back({{3, 0, 1}, {1, 1, 2}});
        w.flags.insert(w.flags.end(), {3, 1, 1, 3, 3});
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

std::vector<std::uint32_t> Overlapping(const World& w, const Aabb& box) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < w.boxes.size(); ++i)
        if (w.flags[i] && box.Overlaps(w.boxes[i])) out.push_back(i);
    return out;
}

// The kept grid answers as testing everything does, after it is built and after volumes move
// (growing past a cell, shrinking, leaving the area it was built for) or go.
TEST_P(GridLayouts, KeptGridMatchesTestingEverything) {
    const Layout& l = GetParam();
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        World w = Make(l, seed);
        PersistentGrid grid;
        grid.Rebuild(w.boxes, w.flags);
        Random rng(seed + 200);
        auto check = [&](const char* when) {
            std::vector<std::uint32_t> hits;
            for (int q = 0; q < 50; ++q) {
                const float x = rng.Range(-2.f, l.side + 2), z = l.line ? 0.f : rng.Range(-2.f, l.side + 2);
                const float s = q % 10 == 0 ? l.side : rng.Range(0.f, 3.f);
                const Aabb box{{x, -0.5f, z}, {x + s, 0.5f, z + s}};
                hits.clear();
                grid.Query(box, hits);
                std::sort(hits.begin(), hits.end());
                ASSERT_EQ(hits, Overlapping(w, box)) << when << ", seed " << seed << " query " << q;
            }
        };
        check("built");
        for (std::uint32_t i = 0; i < w.boxes.size(); i += 3) {
            if (!w.flags[i]) continue;
            Aabb& b = w.boxes[i];
            const float x = rng.Range(-0.2f * l.side, 1.2f * l.side), z = l.line ? 0.f : rng.Range(-0.2f * l.side, 1.2f * l.side);
            const float size = i % 2 ? rng.Range(0.f, l.side * 0.5f) : rng.Range(0.01f, 0.5f);
            b = {{x, b.min.y, z}, {x + size, b.max.y, z + size}};
            grid.Place(i, b);
        }
        check("moved");
        for (std::uint32_t i = 1; i < w.boxes.size(); i += 5) {
            grid.Remove(i);
            w.flags[i] = 0;
        }
        check("some gone");
        EXPECT_EQ(grid.Count(), std::size_t(std::count_if(w.flags.begin(), w.flags.end(), [](std::uint8_t f) { return f != 0; })));
    }
}

// Many volumes a few cells wide among small ones (shelves and shoppers in a big store): they
// are filed on coarser levels, not kept aside for every query to look at.
TEST(KeptGrid, VolumesWiderThanACellGoToCoarserLevels) {
    struct Case {
        float wide;           // width of every tenth volume
        std::size_t levels;   // at least
        std::size_t aside;    // kept aside
    };
    for (const Case c : {Case{0.5f, 1, 0}, Case{4, 2, 0}, Case{30, 3, 0}, Case{1000, 1, 100}}) {
        SCOPED_TRACE(c.wide);
        World w;
        for (int i = 0; i < 1000; ++i) {
            const float x = float(i % 40) * 5, z = float(i / 40) * 5, s = i % 10 == 0 ? c.wide : 0.5f;
            w.boxes.push_back({{x, 0, z}, {x + s, 1, z + s}});
            w.flags.push_back(1);
        }
        PersistentGrid grid;
        grid.Rebuild(w.boxes, w.flags);
        EXPECT_GE(grid.Levels(), c.levels);
        EXPECT_EQ(grid.WideCount(), c.aside);
        std::vector<std::uint32_t> hits;
        const Aabb box{{52, 0, 52}, {53, 1, 53}};
        grid.Query(box, hits);
        std::sort(hits.begin(), hits.end());
        EXPECT_EQ(hits, Overlapping(w, box));
    }
}

// Volumes that keep moving: cells fill and empty, their runs move to the end of the shared
// array and the array is packed again; volumes grow where they stand. Every answer after every
// round is that of testing everything.
TEST(KeptGrid, StaysRightThroughManyMoves) {
    enum class Move { SmallSteps, GrowInPlace, CrowdIntoOneCell };
    struct Case {
        const char* name;
        Move move;
        int rounds;
    };
    for (const Case c : {Case{"small steps", Move::SmallSteps, 60}, Case{"grow in place", Move::GrowInPlace, 4},
                         Case{"crowd into one cell and spread", Move::CrowdIntoOneCell, 6}}) {
        SCOPED_TRACE(c.name);
        Random rng(7);
        World w;
        // Small volumes on 10 x 10: cells about 0.3 wide.
        for (int i = 0; i < 400; ++i) {
            const float x = rng.Range(0.f, 10.f), z = rng.Range(0.f, 10.f);
            w.boxes.push_back({{x, 0, z}, {x + 0.1f, 1, z + 0.1f}});
            w.flags.push_back(1);
        }
        PersistentGrid grid;
        grid.Rebuild(w.boxes, w.flags);
        for (int round = 0; round < c.rounds; ++round) {
            for (std::uint32_t i = 0; i < w.boxes.size(); ++i) {
                Aabb& b = w.boxes[i];
                const float sx = b.max.x - b.min.x, sz = b.max.z - b.min.z;
                switch (c.move) {
                    case Move::SmallSteps: {
                        const float dx = rng.Range(-0.2f, 0.2f), dz = rng.Range(-0.2f, 0.2f);
                        b = {{b.min.x + dx, 0, b.min.z + dz}, {b.min.x + dx + sx, 1, b.min.z + dz + sz}};
                        break;
                    }
                    case Move::GrowInPlace: b.max = {b.min.x + sx + 0.04f, 1, b.min.z + sz + 0.04f}; break;
                    case Move::CrowdIntoOneCell: {
                        const bool crowd = round % 2 == 0 && i % 2 == 0;
                        const float x = crowd ? 5.01f : rng.Range(0.f, 10.f), z = crowd ? 5.01f : rng.Range(0.f, 10.f);
                        b = {{x, 0, z}, {x + sx, 1, z + sz}};
                        break;
                    }
                }
                grid.Place(i, b);
            }
            std::vector<std::uint32_t> hits;
            for (int q = 0; q < 40; ++q) {
                const float x = rng.Range(-1.f, 11.f), z = rng.Range(-1.f, 11.f), s = rng.Range(0.f, 0.5f);
                const Aabb box{{x, 0.5f, z}, {x + s, 0.5f, z + s}};
                hits.clear();
                grid.Query(box, hits);
                std::sort(hits.begin(), hits.end());
                ASSERT_EQ(hits, Overlapping(w, box)) << "round " << round << " query " << q;
            }
            ASSERT_EQ(grid.Count(), w.boxes.size());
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

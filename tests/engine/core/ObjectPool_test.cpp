// Where scene objects are allocated: every block keeps its type's alignment, blocks of one size
// or one type lie together and come back for reuse, blocks too big or too aligned for the runs
// still work, and the first blocks of many types do not all fall into the same cache sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/ObjectPool.h"

namespace {

namespace pool = engine::object_pool;

TEST(ObjectPool, KeepsAlignmentForEverySizeAndFallsBackBeyondTheRuns) {
    struct Case {
        std::size_t size, align;
    };
    const Case cases[] = {
        {8, 8}, {24, 16}, {40, 16}, {64, 64}, {192, 64}, {96, 32}, {2048, 16}, {3000, 16}, {256, 128},
    };
    for (const Case& c : cases) {
        std::vector<void*> blocks;
        for (int i = 0; i < 50; ++i) {
            void* b = pool::Allocate(c.size, c.align);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % c.align, 0u) << c.size << " bytes aligned " << c.align;
            std::memset(b, 0xab, c.size);  // the whole block is ours (the sanitizer build checks)
            blocks.push_back(b);
        }
        std::vector<void*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(static_cast<char*>(sorted[i]) - static_cast<char*>(sorted[i - 1]), std::ptrdiff_t(c.size))
                << c.size << " bytes: blocks overlap";
        for (void* b : blocks) pool::Free(b, c.size, c.align);
    }
}

TEST(ObjectPool, BlocksOfOneSizeLieTogetherAndAreReused) {
    if (!pool::Pooling()) GTEST_SKIP() << "this build takes every block from the general heap";
    constexpr std::size_t size = 176;
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i) {
        blocks.push_back(pool::Allocate(size));
        pool::Free(pool::Allocate(size + 300), size + 300);  // other sizes in between take no room here
    }
    const auto [lo, hi] = std::minmax_element(blocks.begin(), blocks.end());
    EXPECT_LT(static_cast<char*>(*hi) - static_cast<char*>(*lo), std::ptrdiff_t(2 * 100 * size));
    void* freed = blocks[37];
    pool::Free(freed, size);
    EXPECT_EQ(pool::Allocate(size), freed);
    for (void* b : blocks) pool::Free(b, size);
}

// A component type has runs of its own: its blocks lie together even when blocks of the same
// size for others come in between, and a freed one goes back to its own type.
TEST(ObjectPool, ATypeKeepsItsOwnRuns) {
    if (!pool::Pooling()) GTEST_SKIP() << "this build takes every block from the general heap";
    struct Mover {
        char bytes[208];
    };
    pool::Pool& movers = pool::TypePool<Mover>();
    std::vector<void*> mine, others;
    for (int i = 0; i < 100; ++i) {
        mine.push_back(pool::Allocate(movers, sizeof(Mover), alignof(Mover)));
        others.push_back(pool::Allocate(sizeof(Mover)));
    }
    const auto [lo, hi] = std::minmax_element(mine.begin(), mine.end());
    EXPECT_LT(static_cast<char*>(*hi) - static_cast<char*>(*lo), std::ptrdiff_t(2 * 100 * sizeof(Mover)));
    void* freed = mine[10];
    pool::Free(freed, sizeof(Mover));  // by size alone, as a deleting destructor does
    others.push_back(pool::Allocate(sizeof(Mover)));
    EXPECT_NE(others.back(), freed) << "went back to the size's pool";
    EXPECT_EQ(pool::Allocate(movers, sizeof(Mover), alignof(Mover)), freed);
    for (void* b : mine) pool::Free(b, sizeof(Mover));
    for (void* b : others) pool::Free(b, sizeof(Mover));
}

template <int N>
struct Lone {
    char bytes[48];
};

template <int... N>
std::vector<std::uintptr_t> FirstBlocks(std::integer_sequence<int, N...>) {
    return {reinterpret_cast<std::uintptr_t>(pool::Allocate(pool::TypePool<Lone<N>>(), sizeof(Lone<N>), alignof(Lone<N>)))...};
}

// Runs are aligned to 64 KB. Were each type's first block at the same place in its run, a
// hundred lone managers would share a handful of cache sets and evict each other every frame.
TEST(ObjectPool, TheFirstBlocksOfManyTypesStartOnDifferentLines) {
    if (!pool::Pooling()) GTEST_SKIP() << "this build takes every block from the general heap";
    const std::vector<std::uintptr_t> first = FirstBlocks(std::make_integer_sequence<int, 100>());
    std::vector<std::uintptr_t> lines;
    for (std::uintptr_t b : first) lines.push_back(b % (64 << 10) / 64);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::unique(lines.begin(), lines.end()) - lines.begin(), 100);
}

}  // namespace

// The tween pool's table of newest tweens: it must answer as a map would through any mix of
// additions and erasures, also when keys crowd the same cells and the table grows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/anim/FlatTable.h"

namespace {

TEST(FlatTable, AnswersAsAMapThroughAddsErasesAndGrowth) {
    struct Case {
        const char* what;
        std::uint64_t keys;  // keys drawn from 1..keys
        int operations;
    };
    // Few keys: the same cells are emptied and filled over and over. Many: several growths.
    const Case cases[] = {{"few keys", 40, 20000}, {"many keys", 5000, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::FlatTable<std::uint32_t> table;
        std::unordered_map<std::uint64_t, std::uint32_t> expected;
        std::mt19937_64 random(7);
        for (int op = 0; op < c.operations; ++op) {
            // Tween keys: an object index shifted past the property's three bits.
            const std::uint64_t key = ((random() % c.keys) + 1) << 3 | (random() % 5);
            if (random() % 3 == 0) {
                table.Erase(key);
                expected.erase(key);
            } else {
                table.FindOrAdd(key) = std::uint32_t(op);
                expected[key] = std::uint32_t(op);
            }
        }
        ASSERT_EQ(table.Size(), expected.size());
        for (std::uint64_t k = 1; k <= c.keys; ++k)
            for (std::uint64_t kind = 0; kind < 5; ++kind) {
                const std::uint64_t key = k << 3 | kind;
                const auto it = expected.find(key);
                const std::uint32_t* got = table.Find(key);
                ASSERT_EQ(got != nullptr, it != expected.end()) << key;
                if (got) {
                    EXPECT_EQ(*got, it->second) << key;
                }
            }
    }
}

TEST(FlatTable, ANewEntryStartsEmpty) {
    engine::FlatTable<std::uint32_t> table;
    EXPECT_EQ(table.Find(8), nullptr);
    table.Erase(8);  // nothing there: no effect
    EXPECT_EQ(table.FindOrAdd(8), 0u);
    table.FindOrAdd(8) = 5;
    table.Erase(8);
    EXPECT_EQ(table.FindOrAdd(8), 0u) << "an erased key comes back empty";
}

}  // namespace

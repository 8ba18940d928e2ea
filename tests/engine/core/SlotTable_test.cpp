// The slot table behind object, job and tween handles: what null and stale mean, in one place.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/SlotTable.h"

namespace {

using engine::Handle;
using engine::SlotTable;

// Slot a is removed and handed out again, so one table holds a live handle, a stale one and a new
// occupant of the same index. Find must tell them apart by generation.
TEST(SlotTable, RefusesNullStaleAndOutOfRangeHandles) {
    SlotTable<int> table;
    const Handle a = table.Add();
    const Handle b = table.Add();
    *table.Find(a) = 10;
    *table.Find(b) = 20;
    EXPECT_EQ(a.index, 1u);  // slot 0 is never handed out
    table.Remove(a.index);
    // Find hands back the value itself, so the 10 written through a would show here if the slot
    // kept its old value.
    const Handle c = table.Add();  // reuses a's slot with a new generation
    ASSERT_EQ(c.index, a.index);
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(*table.Find(c), 0) << "a reused slot starts from a fresh value";

    struct Case {
        const char* what;
        Handle handle;
        const int* expected;
    };
    // The two past-the-end rows try the first index beyond the slots and the largest index there
    // is, where adding one would wrap to 0.
    const Case cases[] = {
        {"the default handle", Handle{}, nullptr},
        {"index 0 with a live generation", Handle{0, b.generation}, nullptr},
        {"a removed occupant", a, nullptr},
        {"past the end", Handle{table.Size(), 1}, nullptr},
        {"far past the end", Handle{0xFFFFFFFFu, 1}, nullptr},
        {"a live occupant", b, table.Find(b)},
        {"the new occupant of a reused slot", c, table.Find(c)},
    };
    for (const Case& k : cases) EXPECT_EQ(table.Find(k.handle), k.expected) << k.what;
    EXPECT_EQ(*table.Find(b), 20);
}

// Retire makes handles stale at once but holds the index back until Release, so b gets another
// slot and c gets a's. The old handle stays stale even then.
TEST(SlotTable, ARetiredSlotStopsAnsweringButIsReusedOnlyOnceReleased) {
    SlotTable<int> table;
    const Handle a = table.Add();
    table.Retire(a.index);
    EXPECT_EQ(table.Find(a), nullptr);
    const Handle b = table.Add();
    EXPECT_NE(b.index, a.index) << "not reused while retired";
    table.Release(a.index);
    const Handle c = table.Add();
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(table.Find(c), nullptr);
    EXPECT_EQ(table.Find(a), nullptr);
}

}  // namespace

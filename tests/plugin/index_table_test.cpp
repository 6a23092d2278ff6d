// The hash table of item numbers: the first of equal items found again
// after the table has grown from a small reservation, and a growth without
// memory refused with the table as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fault_injection.h"
#include "lists/index_table.h"

namespace {

// Items 0..n-1 with the values n % kDistinct: items k and k + kDistinct
// are equal. Few hashes are spread so that many unequal items share one
// and each search walks past them.
constexpr LONG kItems = 20000;
constexpr LONG kDistinct = 5000;
constexpr LONG kHashes = 97;

std::uint64_t HashOf(LONG value)
{
    KeyHash hash;
    hash.Add(static_cast<std::uint32_t>(value % kHashes));
    return hash.Value();
}

// Enters every item, growing the table as it needs; the numbers found.
std::vector<LONG> EnterAll(IndexTable& table)
{
    std::vector<LONG> found;
    for (LONG item = 0; item < kItems; ++item) {
        const LONG value = item % kDistinct;
        EXPECT_TRUE(table.RoomForOneMore());
        found.push_back(table.FindOrEnter(HashOf(value), item,
                                          [&](LONG other) { return other % kDistinct == value; }));
    }
    return found;
}

TEST(IndexTable, FindsTheFirstOfEqualItemsAsItGrows)
{
    IndexTable table;
    ASSERT_TRUE(table.Reserve(1));
    const std::vector<LONG> found = EnterAll(table);
    for (LONG item = 0; item < kItems; ++item)
        ASSERT_EQ(found[static_cast<std::size_t>(item)], item % kDistinct) << item;
    for (LONG value : {LONG{0}, kDistinct - 1})
        EXPECT_EQ(table.Find(HashOf(value), [&](LONG other) { return other % kDistinct == value; }), value);
    EXPECT_EQ(table.Find(HashOf(kDistinct), [](LONG other) { return other == kDistinct; }), -1);
}

TEST(IndexTable, AGrowthWithoutMemoryLeavesTheTableAsItWas)
{
    IndexTable table;
    ASSERT_TRUE(table.Reserve(8));  // 16 slots: room for 8 items
    for (LONG item = 0; item < 8; ++item) {
        ASSERT_TRUE(table.RoomForOneMore());
        table.FindOrEnter(HashOf(item), item, [](LONG) { return false; });
    }
    host::FailNth(host::Fault::allocation, 1);
    EXPECT_FALSE(table.RoomForOneMore());
    host::ResetFaults();
    for (LONG item = 0; item < 8; ++item)
        EXPECT_EQ(table.Find(HashOf(item), [&](LONG other) { return other == item; }), item);
    EXPECT_TRUE(table.RoomForOneMore());
    EXPECT_EQ(table.FindOrEnter(HashOf(8), 8, [](LONG) { return false; }), 8);
}

}  // namespace

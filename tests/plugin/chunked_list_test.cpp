// The chunked list the keyframes of an animation are kept in: records kept
// where they are as it grows, and a growth without memory refused with the
// list as it was.
#include <gtest/gtest.h>

#include "fault_injection.h"
#include "lists/chunked_list.h"

namespace {

struct Record {
    LONG number;
    Real value;
};

// Past a few chunks, so that both the chunks and their table grow.
constexpr LONG kManyRecords = 9 * (1 << 14) + 5;

TEST(ChunkedList, KeepsEveryRecordWhereItIsAsItGrows)
{
    ChunkedList<Record> list;
    ASSERT_TRUE(list.Append({0, 0.5f}));
    const Record* first = &list[0];
    for (LONG n = 1; n < kManyRecords; ++n)
        ASSERT_TRUE(list.Append({n, static_cast<Real>(n) / 2}));
    EXPECT_EQ(list.Count(), kManyRecords);
    EXPECT_EQ(&list[0], first);
    for (LONG n = 0; n < kManyRecords; ++n)
        ASSERT_EQ(list[n].number, n);
    list[kManyRecords - 1].value = -1;
    EXPECT_EQ(list[kManyRecords - 1].value, -1.0f);
}

// Each chunk is one allocation: the one a full chunk needs next fails, and
// the list is as it was; with memory again, it goes on.
TEST(ChunkedList, AGrowthWithoutMemoryLeavesTheListAsItWas)
{
    ChunkedList<Record> list;
    const LONG chunk = 1 << 14;
    for (LONG n = 0; n < chunk; ++n)
        ASSERT_TRUE(list.Append({n, 0}));
    host::FailNth(host::Fault::allocation, 1);
    EXPECT_FALSE(list.Append({chunk, 0}));
    host::ResetFaults();
    EXPECT_EQ(list.Count(), chunk);
    EXPECT_EQ(list[chunk - 1].number, chunk - 1);
    EXPECT_TRUE(list.Append({chunk, 0}));
    EXPECT_EQ(list[chunk].number, chunk);
}

}  // namespace

#include <gmock/gmock.h>

#include "engine/base/containers.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// A small vector compares by its items, wherever it keeps them: those within it, those moved out past its room, and
// none of those that a clear left behind.
TEST(SmallVectorTest, ComparesByItsItemsWithinItAndPastItsRoom) {
    SmallVector<int, 2> held;
    held.push_back(1);
    held.push_back(2);
    SmallVector<int, 2> spilled;
    for (const int item : {1, 2, 3}) spilled.push_back(item);
    EXPECT_THAT(spilled, ElementsAre(1, 2, 3));
    EXPECT_NE(held, spilled);
    held.push_back(3);
    EXPECT_EQ(held, spilled);

    spilled.push_back(4);
    EXPECT_NE(held, spilled);
    spilled.clear();
    EXPECT_TRUE(spilled.empty());
    spilled.push_back(1);
    spilled.push_back(5);
    EXPECT_THAT(spilled, ElementsAre(1, 5));
    SmallVector<int, 2> copy = held;
    EXPECT_EQ(copy, held);
    copy[2] = 9;
    EXPECT_NE(copy, held);
    copy = spilled;
    EXPECT_EQ(copy, spilled);
    EXPECT_EQ(copy.size(), 2u);
}

}  // namespace
}  // namespace engine

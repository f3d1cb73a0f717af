/*
 * Takes records from a fixed-capacity container in index order until it answers null, then rewinds
 * it with Reset or rebuilds it with Init.
 */
#include "Engine/Includes/Container_Z.h"

#include <gtest/gtest.h>

namespace {
struct Node {
    int Cost = 5;
};
} // namespace

TEST(Container_Z, HandsOutInIndexOrder) {
    Container_Z<Node> c;
    EXPECT_EQ(c.GetNew(), nullptr);
    ASSERT_TRUE(c.Init(3));
    Node* a = c.GetNew();
    EXPECT_EQ(a, &c[0]);
    EXPECT_EQ(a->Cost, 5);
    a->Cost = 1;
    EXPECT_EQ(c.GetNew(), &c[1]);
    EXPECT_EQ(c.GetNew(), &c[2]);
    EXPECT_EQ(c.GetNew(), nullptr);
    EXPECT_EQ(c.GetNbUsed(), 3u);
    c.Reset();
    EXPECT_EQ(c.GetNew(), a);
    EXPECT_EQ(a->Cost, 1);  // records are not reinitialised by Reset
    // A second Init replaces the storage with fresh records, so Cost is 5 again.
    ASSERT_TRUE(c.Init(1));
    EXPECT_EQ(c.GetCapacity(), 1u);
    EXPECT_EQ(c.GetNew()->Cost, 5);
}

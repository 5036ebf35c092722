/*
 * Draws from seeded generators and checks what a seed and a range promise: the same seed repeats
 * the whole sequence, an integer range leaves out its upper bound, and a generator can live in an
 * engine as one of its systems. The seeds are fixed, so the spread checks see the same draws on
 * every run.
 */
#include "engine/scene/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/scene/Engine.h"

namespace tw {
namespace {

std::vector<uint32_t> Draw(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextUInt());
    return out;
}

TEST(Random, TheSameSeedReplaysTheSameSequenceAndAnotherSeedDoesNot) {
    Random a(12345), b(12345), c(12346);
    const auto first = Draw(a, 64);
    EXPECT_EQ(first, Draw(b, 64));
    EXPECT_NE(first, Draw(c, 64));
    a.Reseed(12345);
    EXPECT_EQ(first, Draw(a, 64));
    EXPECT_EQ(a.seed(), 12345u);
}

TEST(Random, RangesStayInsideTheirBoundsAndReachEveryValue) {
    Random r(7);
    int seen[9] = {};
    for (int i = 0; i < 9000; ++i) {
        const int v = r.Range(-4, 5);
        ASSERT_GE(v, -4);
        ASSERT_LT(v, 5);
        // Shifts -4..4 to 0..8. The assertions above leave the test before a bad value could index
        // outside the array.
        ++seen[v + 4];
    }
    // Each of the nine values near a ninth of the draws.
    for (int count : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
    for (int i = 0; i < 1000; ++i) {
        const float f = r.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const float g = r.Range(2.0f, 3.0f);
        ASSERT_GE(g, 2.0f);
        ASSERT_LE(g, 3.0f);
    }
}

TEST(Random, EmptyAndWidestRangesAreSafe) {
    Random r(99);
    EXPECT_EQ(r.Range(3, 3), 3);
    // Reversed bounds count as empty too, and the first argument comes back.
    EXPECT_EQ(r.Range(5, 1), 5);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int.
        const int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, IsASystemOfItsEngine) {
    Engine engine;
    Random& random = engine.AddSystem<Random>(42);
    EXPECT_EQ(&engine.Get<Random>(), &random);
    EXPECT_EQ(random.seed(), 42u);
}

}  // namespace
}  // namespace tw

// Edges of one frame land together when they are within a hair of each other, whatever
// order they come in and however many the frame places.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/EdgeSnap.h"

namespace {

using engine::EdgeSnap;

TEST(EdgeSnap, EdgesWithinAHairLandWithTheFirstPlaced) {
    struct Case {
        const char* what;
        float first;
        float second;
        float secondLands;
    };
    const Case cases[] = {
        {"alone, to the nearest edge", 10.4f, 20.6f, 21.0f},
        {"just under a half, joined to one just over", 10.51f, 10.495f, 11.0f},
        {"just over a half, joined to one just under", 10.49f, 10.505f, 10.0f},
        {"a bucket below", 3.5f, 3.5f - EdgeSnap::kHair * 0.75f, 4.0f},
        {"a bucket above", -3.5f + 0.001f, -3.5f - 0.004f, -3.0f},
        {"more than a hair away stays apart", 10.51f, 10.49f, 10.0f},
        {"negative edges halve upwards", -7.5f, -7.5f, -7.0f},
    };
    for (const Case& c : cases) {
        EdgeSnap snap;
        snap.place(c.first);
        EXPECT_EQ(snap.place(c.second), c.secondLands) << c.what;
    }
}

TEST(EdgeSnap, AFrameForgetsTheEdgesOfTheOneBefore) {
    EdgeSnap snap;
    EXPECT_EQ(snap.place(10.51f), 11.0f);
    EXPECT_EQ(snap.place(10.495f), 11.0f);
    snap.clear();
    EXPECT_EQ(snap.place(10.495f), 10.0f);
}

TEST(EdgeSnap, ManyEdgesKeepWhereTheyLandedAsTheTableGrows) {
    EdgeSnap snap;
    // Each first edge just over a half lands up; a later one just under it joins it.
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(snap.place(static_cast<float>(i) + 0.505f), static_cast<float>(i + 1));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(snap.place(static_cast<float>(i) + 0.495f), static_cast<float>(i + 1)) << i;
}

TEST(EdgeSnap, EdgesFarOffOrNotANumberStillLand) {
    EdgeSnap snap;
    EXPECT_EQ(snap.place(3e30f), 3e30f);
    EXPECT_EQ(snap.place(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(snap.place(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(snap.place(0.2f), 0.0f);
}

}  // namespace

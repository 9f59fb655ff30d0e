// The hit records of the selection pass on hand-made buffers: the nearest node of a
// click, the box rules, and buffers that end in the middle of a record.
#include "vykorvane/view/pick_hits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Buffer = std::vector<std::uint32_t>;

// One record: names, min depth, max depth, then the names.
void add_record(Buffer& b, std::uint32_t max_depth, std::initializer_list<std::uint32_t> names) {
    b.push_back(static_cast<std::uint32_t>(names.size()));
    b.push_back(0);
    b.push_back(max_depth);
    b.insert(b.end(), names);
}

TEST(ClickHits, TheNearestRecordWinsAndAllNamesAreKeptOnce) {
    Buffer b;
    add_record(b, 900, {4});
    add_record(b, 300, {7});
    add_record(b, 300, {2});  // as near, but drawn later
    add_record(b, 500, {4, 9});
    const ClickHits hits = read_click_hits(b.data(), 4, b.size());
    EXPECT_EQ(hits.nearest, 7);
    EXPECT_EQ(hits.names, (std::vector<std::int32_t>{2, 4, 7, 9}));
}

TEST(ClickHits, RecordsWithoutNamesAndTheFarthestDepthNeverWin) {
    Buffer b;
    add_record(b, 10, {});
    add_record(b, 0xFFFFFFFFu, {5});
    const ClickHits hits = read_click_hits(b.data(), 2, b.size());
    EXPECT_EQ(hits.nearest, -1);
    EXPECT_EQ(hits.names, (std::vector<std::int32_t>{5}));
}

TEST(ClickHits, ARecordRunningPastTheBufferEndsTheReading) {
    Buffer b;
    add_record(b, 10, {3});
    b.push_back(50);  // claims 50 names, but the buffer ends
    b.push_back(0);
    b.push_back(1);
    b.push_back(8);
    const ClickHits hits = read_click_hits(b.data(), 5, b.size());
    EXPECT_EQ(hits.nearest, 3);
    EXPECT_EQ(hits.names, (std::vector<std::int32_t>{3}));
}

struct BoxCase {
    const char* name;
    bool add, remove;
    std::vector<unsigned char> before, after;
};

class BoxHits : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxHits, FirstNameOfEachRecordChangesItsByte) {
    Buffer b;
    add_record(b, 5, {1, 3});  // node 2 (and node 4 named second)
    add_record(b, 5, {});
    add_record(b, 5, {4});     // node 5
    add_record(b, 5, {99});    // outside the model: ignored
    std::vector<unsigned char> picked = GetParam().before;
    const std::vector<std::int32_t> names =
        apply_box_hits(b.data(), 4, b.size(), GetParam().add, GetParam().remove, picked.data(), 6);
    EXPECT_EQ(picked, GetParam().after);
    EXPECT_EQ(names, (std::vector<std::int32_t>{1, 3, 4, 99}));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoxHits,
    ::testing::Values(BoxCase{"select_replaces", false, false, {1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 0}},
                      BoxCase{"add_keeps", true, false, {1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 1}},
                      BoxCase{"remove_takes_away", true, true, {1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 1}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST(BoxHits, InTheSurfaceViewOnlySurfaceNodesStaySelected) {
    std::vector<unsigned char> picked = {1, 1, 1, 1, 1};
    const std::int32_t surface[] = {1, 3, 5};
    keep_surface_nodes_selected(picked.data(), 5, surface, 3);
    EXPECT_EQ(picked, (std::vector<unsigned char>{1, 0, 1, 0, 1}));
}

TEST(PickRegion, BoxFromStartToPointerInWholePixels) {
    const PickBox box = box_pick_region(40.7, 10.2, 100, 50);
    EXPECT_EQ(box.width, 59);
    EXPECT_EQ(box.height, 39);
    EXPECT_DOUBLE_EQ(box.centre_x, 40.7 + 29.5);
    EXPECT_DOUBLE_EQ(box.centre_y, 10.2 + 19.5);
    EXPECT_EQ(box_pick_region(100, 80, 100, 50).width, 0);
}

TEST(PickRegion, PixelsToViewUnits) {
    double x = 0, y = 0;
    pixel_to_view_units(0, 0, 200, 100, -100, 100, -50, 50, x, y);
    EXPECT_DOUBLE_EQ(x, -100);
    EXPECT_DOUBLE_EQ(y, 50);
    pixel_to_view_units(150, 75, 200, 100, -100, 100, -50, 50, x, y);
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_DOUBLE_EQ(y, -25);
}

}  // namespace

// The hit records of the selection pass on hand-made buffers: the nearest node of a
// click, the box rules, and buffers that end in the middle of a record.
#include "vykorvane/view/pick_hits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Buffer = std::vector<std::uint32_t>;

// One record: name count, min depth, max depth, then the names.
void add_record(Buffer& b, std::uint32_t min_depth, std::uint32_t max_depth,
                std::initializer_list<std::uint32_t> names) {
    b.push_back(static_cast<std::uint32_t>(names.size()));
    b.push_back(min_depth);
    b.push_back(max_depth);
    b.insert(b.end(), names);
}
// A point hit: its minimum and maximum depth are the same.
void add_record(Buffer& b, std::uint32_t depth, std::initializer_list<std::uint32_t> names) {
    add_record(b, depth, depth, names);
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

TEST(ClickHits, TheSmallestMinimumDepthIsTheNearest) {
    // Mesa reports the hidden points under the region too; a record reaching from the
    // front (100) to far behind (900) is still in front of one at 300.
    Buffer b;
    add_record(b, 300, 300, {6});
    add_record(b, 100, 900, {2});
    EXPECT_EQ(read_click_hits(b.data(), 2, b.size()).nearest, 2);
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
    add_record(b, 5, {4});   // node 5
    add_record(b, 5, {99});  // outside the model: ignored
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

namespace {

// process_pick_hits on hand-made buffers: a table of passes over the same records.
struct PassCase {
    const char* name;
    long record_count;
    PickPass pass;
    std::vector<unsigned char> after;
    std::vector<std::int32_t> names;
    std::int32_t nearest;
    bool overflow;
};

const std::vector<unsigned char> before_pass = {1, 0, 1, 0, 0, 1};
const std::int32_t surface[] = {2, 3, 5};

PickPass box(bool add, bool remove) {
    PickPass p;
    p.box = true;
    p.add = add;
    p.remove = remove;
    return p;
}
PickPass degenerate_box() {
    PickPass p = box(false, false);
    p.degenerate = true;
    return p;
}
PickPass surface_box(bool add) {
    PickPass p = box(add, false);
    p.surface_view = true;
    p.surface_nodes = surface;
    p.surface_node_count = 3;
    return p;
}

class PickPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(PickPasses, ChangeTheSelectionByTheirRules) {
    Buffer b;
    add_record(b, 50, {});            // a mesh face drawn before the first name
    add_record(b, 700, {3});          // node 4
    add_record(b, 200, {1});          // node 2, nearest
    add_record(b, 200, {4});          // node 5, as near but drawn later
    add_record(b, 0xFFFFFFFFu, {0});  // node 1 at the farthest depth
    std::vector<unsigned char> picked = before_pass;
    const PickResult r =
        process_pick_hits(b.data(), GetParam().record_count, b.size(), GetParam().pass, picked.data(), 6);
    EXPECT_EQ(picked, GetParam().after);
    EXPECT_EQ(r.names, GetParam().names);
    EXPECT_EQ(r.nearest, GetParam().nearest);
    EXPECT_EQ(r.overflow, GetParam().overflow);
}

const std::vector<std::int32_t> all_names = {0, 1, 3, 4};

INSTANTIATE_TEST_SUITE_P(
    Table, PickPasses,
    ::testing::Values(
        PassCase{"click_changes_no_byte_and_names_the_nearest", 5, PickPass{}, before_pass, all_names, 1, false},
        PassCase{"click_on_unnamed_records_only", 1, PickPass{}, before_pass, {}, -1, false},
        PassCase{"negative_count_is_an_overflow", -1, PickPass{}, before_pass, {}, -1, true},
        PassCase{"negative_count_in_a_box_changes_nothing", -1, box(false, false), before_pass, {}, -1, true},
        PassCase{"box_replaces_the_selection", 5, box(false, false), {1, 1, 0, 1, 1, 0}, all_names, -1, false},
        PassCase{"box_adds", 5, box(true, false), {1, 1, 1, 1, 1, 1}, all_names, -1, false},
        PassCase{"box_removes", 5, box(true, true), {0, 0, 1, 0, 0, 1}, all_names, -1, false},
        PassCase{"zero_width_box_changes_nothing", 5, degenerate_box(), before_pass, {}, -1, false},
        PassCase{
            "surface_view_keeps_surface_nodes_only", 5, surface_box(false), {0, 1, 0, 0, 1, 0}, all_names, -1, false},
        PassCase{
            "surface_view_add_drops_inner_old_picks", 5, surface_box(true), {0, 1, 1, 0, 1, 0}, all_names, -1, false}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

}  // namespace

// Key sequences of the main view on the pure handlers: which commands they ask for and
// what state they leave.
#include "vykorvane/view/view_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = ViewCommand;
namespace k = view_key;

// One step of a sequence: a key press, a key release, a button press (Ctrl or not) or
// a wheel step.
struct Step {
    enum Kind { press, release, click, ctrl_click, scroll } kind;
    unsigned key = 0;
    ScrollDirection direction = ScrollDirection::up;
};
Step P(unsigned key) { return {Step::press, key}; }
Step R() { return {Step::release, 0}; }
Step Click() { return {Step::click, 0}; }
Step CtrlClick() { return {Step::ctrl_click, 0}; }
Step Wheel(ScrollDirection d) { return {Step::scroll, 0, d}; }

// The active panel holds for every step, and all results are taken at the end, so a rule about a
// middle step needs a later step that shows it.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    int active_panel;
    std::vector<ViewCommand> commands;  // every command of the whole sequence, in order
    int picks;                          // clicks that start a single pick
    int altgr_armed_after;
};

// Replays the steps on the one state given, so what a key arms or holds acts on the steps after
// it. The commands are joined without marks between steps; picks is set to 0 first and then counts
// the clicks that were taken as picks.
std::vector<ViewCommand> run(ViewInteraction& s, const SequenceCase& c, int& picks) {
    std::vector<ViewCommand> all;
    const double ortho[4] = {-100, 100, -75, 75};
    picks = 0;
    for (const Step& step : c.steps) {
        std::vector<ViewCommand> got;
        int x = 0, y = 0;
        switch (step.kind) {
        case Step::press: got = view_key_press(s, step.key, c.active_panel); break;
        case Step::release: got = view_key_release(s, ortho); break;
        case Step::click: picks += view_button_press_picks(s, false, 10.7, 20.2, x, y); break;
        case Step::ctrl_click: picks += view_button_press_picks(s, true, 10.7, 20.2, x, y); break;
        case Step::scroll: got = view_scroll(s, step.direction, 100); break;
        }
        all.insert(all.end(), got.begin(), got.end());
    }
    return all;
}

class KeySequences : public ::testing::TestWithParam<SequenceCase> {};

// Every row starts from a fresh ViewInteraction. The commands are compared as a whole list, so an
// extra redraw or a changed order fails as a missing command does. The call to run must stay ahead
// of the check on picks, which it fills.
TEST_P(KeySequences, AskForTheirCommandsOnly) {
    ViewInteraction s;
    int picks = 0;
    EXPECT_EQ(run(s, GetParam(), picks), GetParam().commands);
    EXPECT_EQ(picks, GetParam().picks);
    EXPECT_EQ(s.altgr_armed, GetParam().altgr_armed_after);
}

const unsigned AltGr = k::alt_right;

// A letter such as p or d uses up the arming when it acts, while c, f1 to f4 and home keep it: in
// the row with all of f1 to f4, they give four redraws, home gives reset_zoom and redraw, and p
// still opens the panel and ends at 0. An armed c gives two commands with panel 4 and none with
// panel 2. The row name becomes the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, KeySequences,
    ::testing::Values(
        SequenceCase{"altgr_held_then_p_opens_the_preprocessor", {P(AltGr), P('p')}, 0, {C::preprocessor_panel}, 0, 0},
        SequenceCase{
            "altgr_as_level3_shift_arms_too", {P(k::iso_level3_shift), P('i')}, 0, {C::import_export_panel}, 0, 0},
        SequenceCase{"altgr_released_before_p_opens_nothing", {P(AltGr), R(), P('p')}, 0, {}, 0, 0},
        SequenceCase{"p_without_altgr_is_no_shortcut", {P('p'), P('s'), P('n')}, 0, {}, 0, 0},
        SequenceCase{"upper_case_is_no_shortcut", {P(AltGr), P('P'), P('S'), P('O')}, 0, {}, 0, 1},
        SequenceCase{"only_the_first_letter_acts", {P(AltGr), P('s'), P('p')}, 0, {C::solver_page}, 0, 0},
        SequenceCase{"euro_opens_the_postprocessor", {P(AltGr), P(k::euro)}, 0, {C::postprocessor_panel}, 0, 0},
        SequenceCase{"altgr_n_project_information", {P(AltGr), P('n')}, 0, {C::project_information}, 0, 0},
        SequenceCase{"altgr_o_options", {P(AltGr), P('o')}, 0, {C::options_dialog}, 0, 0},
        SequenceCase{"altgr_d_clears_the_selection", {P(AltGr), P('d')}, 0, {C::clear_selection}, 0, 0},
        SequenceCase{"altgr_c_without_postprocessor_does_nothing", {P(AltGr), P('c')}, 2, {}, 0, 1},
        SequenceCase{"altgr_c_after_postprocessor_stays_armed",
                     {P(AltGr), P('c'), P('c')},
                     4,
                     {C::color_scale_popup, C::redraw, C::color_scale_popup, C::redraw},
                     0,
                     1},
        SequenceCase{"c_unarmed_after_postprocessor_does_nothing", {P('c')}, 4, {}, 0, 0},
        SequenceCase{"f1_to_f4_and_home_keep_altgr_armed",
                     {P(AltGr), P(k::f1), P(k::f2), P(k::f3), P(k::f4), P(k::home), P('p')},
                     0,
                     {C::redraw, C::redraw, C::redraw, C::redraw, C::reset_zoom, C::redraw, C::preprocessor_panel},
                     0,
                     0},
        SequenceCase{"f5_disarms", {P(AltGr), P(k::f5), P('p')}, 0, {}, 0, 0},
        SequenceCase{"f5_released_with_zero_corners_changes_nothing", {P(k::f5), R()}, 0, {}, 0, 0},
        SequenceCase{"f6_and_dead_circumflex_open_the_selection_menu",
                     {P(k::f6), P(k::dead_circumflex)},
                     0,
                     {C::selection_menu, C::selection_menu},
                     0,
                     0},
        SequenceCase{"end_toggles_the_surface_set", {P(k::end)}, 0, {C::toggle_surface_set}, 0, 0},
        SequenceCase{"ctrl_click_picks_click_without_ctrl_not", {Click(), CtrlClick()}, 0, {}, 1, 0},
        SequenceCase{"ctrl_click_while_alt_held_picks_nothing", {P(k::alt_left), CtrlClick()}, 0, {}, 0, 0},
        SequenceCase{"ctrl_click_while_shift_held_picks_nothing", {P(k::shift_left), CtrlClick()}, 0, {}, 0, 0},
        SequenceCase{"ctrl_click_while_f7_held_picks_nothing", {P(k::f7), CtrlClick()}, 0, {}, 0, 0},
        SequenceCase{"ctrl_click_while_less_held_picks_nothing", {P(k::less), CtrlClick()}, 0, {}, 0, 0},
        SequenceCase{
            "ctrl_click_after_the_box_key_went_up_picks", {P(k::alt_left), R(), CtrlClick()}, 0, {C::redraw}, 1, 0},
        SequenceCase{"wheel_steps_redraw",
                     {Wheel(ScrollDirection::up), Wheel(ScrollDirection::left)},
                     0,
                     {C::redraw, C::redraw},
                     0,
                     0}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    unsigned key;
    int mode, wireframe, box, add, remove, drag;
};

class ModeKeys : public ::testing::TestWithParam<ModeCase> {};

// Checks the state twice: with the key down against the row, then after the release, when the box
// flags and the drag must be gone but the display mode must still be the row's.
TEST_P(ModeKeys, SetTheDisplayAndTheBoxModes) {
    ViewInteraction s;
    s.pick_wireframe = 7;  // left alone by the keys that do not choose a mesh
    view_key_press(s, GetParam().key, 0);
    EXPECT_EQ(s.display_mode, GetParam().mode);
    EXPECT_EQ(s.pick_wireframe, GetParam().wireframe);
    EXPECT_EQ(s.box_pick_active, GetParam().box);
    EXPECT_EQ(s.pick_add, GetParam().add);
    EXPECT_EQ(s.pick_remove, GetParam().remove);
    EXPECT_EQ(s.mouse_drag_state, GetParam().drag);
    const double ortho[4] = {-100, 100, -75, 75};
    view_key_release(s, ortho);
    EXPECT_EQ(s.box_pick_active + s.pick_add + s.pick_remove + s.mouse_drag_state, 0);
    EXPECT_EQ(s.display_mode, GetParam().mode) << "the display stays after the key went up";
}

// The box keys build on each other: all four switch to mode 139 and start the drag at 1, left
// shift also sets add, and f7 and less set add and remove together. Only f2 and f3 write
// pick_wireframe, 0 and 1; the 7 in the other rows is the value the test put there.
INSTANTIATE_TEST_SUITE_P(Keys, ModeKeys,
                         ::testing::Values(ModeCase{"f1_shaded", k::f1, 130, 7, 0, 0, 0, 0},
                                           ModeCase{"f2_hidden_line", k::f2, 131, 0, 0, 0, 0, 0},
                                           ModeCase{"f3_wire_frame", k::f3, 132, 1, 0, 0, 0, 0},
                                           ModeCase{"f4_picking", k::f4, 139, 7, 0, 0, 0, 0},
                                           ModeCase{"left_alt_selects", k::alt_left, 139, 7, 1, 0, 0, 1},
                                           ModeCase{"left_shift_adds", k::shift_left, 139, 7, 1, 1, 0, 1},
                                           ModeCase{"f7_removes", k::f7, 139, 7, 1, 1, 1, 1},
                                           ModeCase{"less_removes", k::less, 139, 7, 1, 1, 1, 1}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// From a fresh state a box key sets the drag to 1, as the left_alt_selects row shows; a drag
// already at 2 must not fall back to 1.
TEST(ViewKeys, ABoxKeyDoesNotRestartADragInProgress) {
    ViewInteraction s;
    s.mouse_drag_state = 2;
    view_key_press(s, k::alt_left, 0);
    EXPECT_EQ(s.mouse_drag_state, 2);
}

// The step is added for up, 80 + 70 = 150, and subtracted for down, 80 - 70 = 10. Sideways steps
// leave the pointer but still set drag_kind to 110, so the kind alone does not tell that anything
// moved.
TEST(ViewScroll, UpAndDownMoveThePointerAndSidewaysDoesNot) {
    struct Case {
        ScrollDirection direction;
        double pointer_after;
    } cases[] = {{ScrollDirection::up, 150.0},
                 {ScrollDirection::down, 10.0},
                 {ScrollDirection::left, 80.0},
                 {ScrollDirection::right, 80.0}};
    for (const Case& c : cases) {
        ViewInteraction s;
        s.pointer_y = 80.0;
        view_scroll(s, c.direction, 70);
        EXPECT_EQ(s.pointer_y, c.pointer_after);
        EXPECT_EQ(s.drag_kind, 110);
    }
}

// The box runs from -10 to 30 in x and from 5 to 35 in y, so it is 40 by 30 with its centre at
// (10, 20). The view is 200 by 150, which makes both ratios 5 and the new scale 2 * 5 = 10. The
// shifts are the negated centre divided by the scale from before the release: -10 / 2 = -5 and -20
// / 2 = -10.
TEST(ZoomBox, ReleaseFillsTheViewWithTheBoxAndShiftsTheAuxiliaryViews) {
    ViewInteraction s;
    s.zoom_scale = 2.0;
    view_key_press(s, k::f5, 0);
    EXPECT_EQ(s.zoom_box_active, zoom_box_held);
    EXPECT_EQ(s.mouse_drag_state, 1);
    // x right, x left, y lower, y upper
    s.zoom_box_corners[0] = 30;
    s.zoom_box_corners[1] = -10;
    s.zoom_box_corners[2] = 5;
    s.zoom_box_corners[3] = 35;
    const double ortho[4] = {-100, 100, -75, 75};
    EXPECT_EQ(view_key_release(s, ortho), std::vector<ViewCommand>{ViewCommand::redraw});
    EXPECT_EQ(s.zoom_box_active, zoom_box_applied);
    EXPECT_EQ(s.mouse_drag_state, 0);
    EXPECT_DOUBLE_EQ(s.aux_shift_x, -(20 * 0.5) / 2.0);
    EXPECT_DOUBLE_EQ(s.aux_shift_y, -(40 * 0.5) / 2.0);
    EXPECT_DOUBLE_EQ(s.zoom_scale, 2.0 * 0.5 * (200.0 / 40.0 + 150.0 / 30.0));
    for (double corner : s.zoom_box_corners) EXPECT_EQ(corner, 0.0);
}

TEST(ZoomBox, AFlatBoxOnlyShiftsAndKeepsItsCorners) {
    ViewInteraction s;
    view_key_press(s, k::f5, 0);
    s.zoom_box_corners[0] = 10;
    s.zoom_box_corners[1] = 10;
    s.zoom_box_corners[2] = 0;
    s.zoom_box_corners[3] = 8;
    const double ortho[4] = {-100, 100, -75, 75};
    EXPECT_TRUE(view_key_release(s, ortho).empty());
    EXPECT_EQ(s.zoom_scale, 1.0);
    EXPECT_DOUBLE_EQ(s.aux_shift_x, -10.0);
    EXPECT_EQ(s.zoom_box_corners[3], 8.0);
}

TEST(ViewButtons, ThePickPositionIsTruncatedTowardZero) {
    ViewInteraction s;
    int x = 0, y = 0;
    // 10.9 tells cutting off from rounding, which would give 11. ASSERT stops the test when
    // nothing is picked, as the position would then mean nothing.
    ASSERT_TRUE(view_button_press_picks(s, true, 10.9, 3.2, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 3);
}

// The temperature page's area: Alt spans a box as the box keys do in the main view,
// a box already being dragged keeps its start, anything else ends the box modes.
struct ThermalRow {
    const char* name;
    ThermalPress press;
    int drag_state_before;
    int add, remove, drag_state, display_mode;
    bool box_started, picks;
};

// Alt is decided before Ctrl: with both held the press starts a box and returns false. Without Alt
// the box flags and the drag state go to 0, whether Ctrl picks or not.
TEST(ThermalButtons, AltSpansABoxAndCtrlPicks) {
    const auto press = [](bool alt, bool shift, bool caps, bool ctrl) {
        ThermalPress p;
        p.alt = alt;
        p.shift = shift;
        p.caps_lock = caps;
        p.ctrl = ctrl;
        p.x = 12.8;
        p.y = 7.4;
        return p;
    };
    // The arguments of press are alt, shift, caps lock and ctrl. Display mode 139 comes with the
    // rows that start a box; in alt_during_a_drag_keeps_the_start the state goes from 2 to 1, yet
    // the mode is 130 and no start is written.
    const ThermalRow rows[] = {
        // Shift sets only the adding flag: removing stays as it was.
        {"alt_shift_adds", press(true, true, false, false), 0, 1, 1, 1, 139, true, false},
        {"alt_caps_adds_and_removes", press(true, false, true, false), 0, 1, 1, 1, 139, true, false},
        {"alt_alone_replaces", press(true, false, false, false), 0, 0, 0, 1, 139, true, false},
        {"alt_during_a_drag_keeps_the_start", press(true, false, false, false), 2, 0, 0, 1, 130, false, false},
        {"ctrl_picks", press(false, false, false, true), 2, 0, 0, 0, 130, false, true},
        {"a_plain_press_ends_the_box", press(false, true, false, false), 1, 0, 0, 0, 130, false, false},
        {"ctrl_with_alt_is_a_box_not_a_pick", press(true, false, false, true), 0, 0, 0, 1, 139, true, false},
    };
    for (const ThermalRow& row : rows) {
        ViewInteraction s;
        // Both flags start at 1 so that a press which clears them can be told from one that leaves
        // them alone; that is why alt_shift_adds expects remove to be 1.
        s.pick_add = 1;
        s.pick_remove = 1;
        s.mouse_drag_state = row.drag_state_before;
        // The press at 12.8 and 7.4 cannot deliver -1, so finding it afterwards shows that the
        // output was not written.
        double box_x = -1.0, box_y = -1.0;
        int x = -1, y = -1;
        EXPECT_EQ(thermal_button_press(s, row.press, box_x, box_y, x, y), row.picks) << row.name;
        EXPECT_EQ(s.pick_add, row.add) << row.name;
        EXPECT_EQ(s.pick_remove, row.remove) << row.name;
        EXPECT_EQ(s.mouse_drag_state, row.drag_state) << row.name;
        EXPECT_EQ(s.display_mode, row.display_mode) << row.name;
        EXPECT_EQ(box_x, row.box_started ? 12.0 : -1.0) << row.name;
        EXPECT_EQ(box_y, row.box_started ? 7.0 : -1.0) << row.name;
        EXPECT_EQ(x, row.picks ? 12 : -1) << row.name;
        EXPECT_EQ(y, row.picks ? 7 : -1) << row.name;
    }
}

}  // namespace

// The two GL views (the main 3-D view and the second view on a notebook page) draw
// with one display mode variable: each keeps its own mode, and the view about to
// draw takes its mode back when the other view drew last.
#pragma once

constexpr int main_view_number = 1;
constexpr int second_view_number = 2;

// 1 while the second view's notebook page exists.
extern int g_second_view_open;
// The view that drew last (1 main, 2 second), and the display mode of the view that
// is not drawing.
extern int g_last_drawn_view;
extern int g_other_view_display_mode;

// The start of a view's pass: when the other view drew last, swaps g_display_mode
// with g_other_view_display_mode; then marks `view` as the one drawing.
void take_display_mode_for_view(int view);

// The cantilever loaded in a main window: the example project copied into a fresh
// installation folder with hand-written results beside it, the main window built in
// this process under the virtual display, its structure read, in English, with a
// shaded undeformed view of eleven colour bands far apart from each other, from the
// white background and from the black mesh lines. A test reaches every panel from
// here through the real menu, toolbar and panels.
#pragma once

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

struct Rgb {
    int r, g, b;
};

// The colours of bands 0 (black) to 11 in the window.
extern const Rgb band_colours[12];

class CantileverWindow : public ::testing::Test {
protected:
    // Without `results`, the project holds the example alone, as before its first run.
    explicit CantileverWindow(bool results = true) : results_(results) {}

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The state a test file starts its tests from, set after the structure is read
    // and before the window first draws.
    virtual void set_start_state() {}

    TempFolder root;      // the installation root: bin/linux64 is the current folder
    std::string project;  // the cantilever's project folder, the open project

private:
    bool results_;
};

// Takes the main window of a test down with its panels, pages and picture window, and
// sets the panel state and the modal answerer back, so the next test starts afresh.
void take_down_main_window();

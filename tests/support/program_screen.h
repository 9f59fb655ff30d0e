// Pictures of windows on the virtual display for the program tests: a screenshot as
// RGB rows, the colour classes of a result picture, the white lists of a side panel,
// and a status-bar text drawn by GTK in this process for comparison with the program's.
#pragma once

#include "waits.h"

#include <functional>
#include <string>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// 8-bit RGB rows; empty (width 0) when no picture could be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x); }
    // Outside the picture a colour far from every real one, so nothing matches there.
    Rgb colour(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1000, -1000, -1000};
        const unsigned char* p = at(x, y);
        return {p[0], p[1], p[2]};
    }
    // The pixels that `wanted` accepts.
    long count(const std::function<bool(const unsigned char*)>& wanted) const {
        long n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += wanted(at(x, y)) ? 1 : 0;
        return n;
    }
    bool operator==(const Picture& other) const {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
};

// A rectangle in picture coordinates.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest difference of the three channels.
int colour_distance(const Rgb& a, const Rgb& b);

// The _NET_WM_PID property of an X window (its program's process id), or -1.
long window_pid(void* display, unsigned long window);

// Reads a binary PPM ("P6") with a maximum of 255.
Picture read_ppm(const std::string& path);

// The window `window` (an X window id) as it is on the screen, through ImageMagick's
// import; `scratch` is a file the picture passes through, `log` takes the tool's output.
Picture take_screenshot(unsigned long window, const std::string& scratch, const std::string& log);

// Takes screenshots until `wanted` accepts one or `ms` of real time have passed; the
// last one. Giving up, it names `what` it waited for and the caller's line on stderr.
Picture wait_for_picture(const std::function<Picture()>& shoot, const std::function<bool(const Picture&)>& wanted,
                         int ms, const std::string& what = "a picture", WaitPlace place = {});

// Takes screenshots until two in a row are equal (nothing is drawn any more) or `ms`
// of real time have passed; the last one. Giving up, it says so as wait_for_picture.
Picture wait_until_still(const std::function<Picture()>& shoot, int ms,
                         const std::string& what = "the picture to stand still", WaitPlace place = {});

// The runs of rows of `area` in which at least `share` of the pixels have `colour` and
// that are at least `min_height` rows high: in plain white the lists and entries of a
// panel, in the selection colour the chosen row of a list.
std::vector<Area> colour_runs(const Picture& picture, const Area& area, const Rgb& colour, double share,
                              int min_height);

// `text` on a GtkStatusbar of this process, in a window of its own at `x`, `y` of the
// display, as the screen shows it. GTK is started on first use.
Picture status_bar_picture(const std::string& text, int x, int y, const std::string& scratch, const std::string& log,
                           WaitPlace place = {});

// The first and last column in which two pictures of one size differ; false when they
// are equal or differ in size. Of a text and an empty text on the same widget: the letters.
bool differing_columns(const Picture& a, const Picture& b, int& first, int& last);

// Whether `part` (its columns `from` to `to`, all rows) stands somewhere in `picture`
// with its upper left corner inside `where`, every channel within `tolerance`.
bool shows_part(const Picture& picture, const Area& where, const Picture& part, int from, int to, int tolerance);

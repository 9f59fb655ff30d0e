/*
 * Takes pictures of X windows and measures them. A screenshot goes through an external tool into a
 * scratch file and is read back as RGB rows; the waits call a function that makes such pictures
 * until one suits or two in a row agree. The measuring functions work on colour distances, to find
 * bands of a colour, the columns where two pictures differ, or a piece of one picture inside
 * another. A picture of width 0 stands for a failed read.
 */
#include "program_screen.h"

#include "platform/process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int colour_distance(const Rgb& a, const Rgb& b) {
    // For {10, 20, 30} and {12, 15, 30} the differences are 2, 5 and 0, so the distance is 5.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

long window_pid(void* display, unsigned long window) {
    Display* x = static_cast<Display*>(display);
    const Atom property = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    long found = -1;
    // Xlib hands over items of format 32 as longs, so the value is read as an unsigned long even
    // where that has 64 bits.
    if (XGetWindowProperty(x, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data) ==
            Success &&
        data && count == 1 && format == 32)
        found = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

Picture read_ppm(const std::string& path) {
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    auto skip_comments = [&] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
    };
    in >> magic;
    skip_comments();
    in >> picture.width;
    skip_comments();
    in >> picture.height;
    skip_comments();
    in >> max;
    // Exactly one whitespace byte parts the maximum from the pixels. Skipping more would swallow
    // pixel bytes that happen to equal a space or a newline.
    in.get();
    if (!in || magic != "P6" || max != 255 || picture.width <= 0 || picture.height <= 0) return {};
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(picture.rgb.size())) return {};
    return picture;
}

Picture take_screenshot(unsigned long window, const std::string& scratch, const std::string& log) {
    // Without this, a failed import would leave the previous picture to be read as if it were new.
    std::remove(scratch.c_str());
    platform::run_program(
        {"timeout", {"10", "import", "-window", std::to_string(window), "-depth", "8", "ppm:" + scratch}, "", log});
    return read_ppm(scratch);
}

Picture wait_for_picture(const std::function<Picture()>& shoot, const std::function<bool(const Picture&)>& wanted,
                         int ms, const std::string& what, WaitPlace place) {
    Wait wait(what, ms, place);
    while (true) {
        Picture picture = shoot();
        // A failed shot does not reach `wanted`; it is tried again like a refused one, and is what
        // the caller gets if it was the last.
        if (picture.width > 0 && wanted(picture)) return picture;
        if (!wait.time_left()) {
            wait.give_up();
            return picture;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

Picture wait_until_still(const std::function<Picture()>& shoot, int ms, const std::string& what, WaitPlace place) {
    Wait wait(what, ms, place);
    Picture last = shoot();
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Picture next = shoot();
        // Two failed shots are equal as well, so the width is tested to keep them from counting as
        // stillness.
        if (next.width > 0 && next == last) return next;
        last = std::move(next);
        if (!wait.time_left()) {
            wait.give_up();
            return last;
        }
    }
}

std::vector<Area> colour_runs(const Picture& picture, const Area& area, const Rgb& colour, double share,
                              int min_height) {
    std::vector<Area> runs;
    const int x_end = std::min(picture.width, area.x + area.width);
    const int y_end = std::min(picture.height, area.y + area.height);
    int start = -1;
    auto close_run = [&](int y) {
        // Row y is the first one after the run: rows 10 to 14, closed at y = 15, are 5 high.
        if (start >= 0 && y - start >= min_height) runs.push_back({area.x, start, x_end - area.x, y - start});
        start = -1;
    };
    for (int y = std::max(0, area.y); y < y_end; ++y) {
        int matching = 0;
        for (int x = std::max(0, area.x); x < x_end; ++x) {
            matching += colour_distance(picture.colour(x, y), colour) == 0;
        }
        // The share is taken of the area's width, cut at the picture's right edge: 200 columns at
        // 0.9 need 180 pixels of exactly this colour.
        if (matching >= share * (x_end - area.x)) {
            if (start < 0) start = y;
        } else {
            close_run(y);
        }
    }
    // A run that reaches the last row has no row after it to close it.
    close_run(y_end);
    return runs;
}

Picture status_bar_picture(const std::string& text, int x, int y, const std::string& scratch, const std::string& log,
                           WaitPlace place) {
    static const bool started = gtk_init_check(nullptr, nullptr);
    if (!started) return {};
    // The window manager leaves a popup window alone, so it gets no frame and stays where it is
    // put.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(window), x, y);
    gtk_window_set_default_size(GTK_WINDOW(window), 600, -1);
    GtkWidget* bar = gtk_statusbar_new();
    gtk_container_add(GTK_CONTAINER(window), bar);
    gtk_statusbar_push(GTK_STATUSBAR(bar), gtk_statusbar_get_context_id(GTK_STATUSBAR(bar), "test"), text.c_str());
    gtk_widget_show_all(window);
    const unsigned long id = GDK_WINDOW_XID(gtk_widget_get_window(window));
    // No GTK main loop runs here, so each shot first handles the waiting events and draws what is
    // due; otherwise the window could be pictured unpainted.
    auto shoot = [&] {
        while (gtk_events_pending()) gtk_main_iteration();
        gdk_window_process_all_updates();
        gdk_flush();
        return take_screenshot(id, scratch, log);
    };
    wait_for_picture(
        shoot, [](const Picture&) { return true; }, 5000, "a picture of the status bar", place);
    Picture picture = wait_until_still(shoot, 3000, "the status bar to stand still", place);
    gtk_widget_destroy(window);
    while (gtk_events_pending()) gtk_main_iteration();
    return picture;
}

bool differing_columns(const Picture& a, const Picture& b, int& first, int& last) {
    first = a.width;
    last = -1;
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (colour_distance(a.colour(x, y), b.colour(x, y)) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last >= 0;
}

bool shows_part(const Picture& picture, const Area& where, const Picture& part, int from, int to, int tolerance) {
    // Columns 40 to 69 of `part` make a strip 30 wide. It is tried at the corners inside `where`
    // that keep it wholly within the picture, and a place is given up at its first pixel beyond
    // the tolerance.
    const int columns = to - from + 1;
    for (int top = std::max(0, where.y); top < where.y + where.height && top + part.height <= picture.height; ++top)
        for (int left = std::max(0, where.x); left < where.x + where.width && left + columns <= picture.width; ++left) {
            bool same = true;
            for (int y = 0; y < part.height && same; ++y)
                for (int x = 0; x < columns && same; ++x)
                    same = colour_distance(picture.colour(left + x, top + y), part.colour(from + x, y)) <= tolerance;
            if (same) return true;
        }
    return false;
}

/*
 * Draws the model into a small GL window and saves what it drew as numbered BMP files. For each
 * picture, run_picture_series opens a new window and then has write_picture_bmp render, read back
 * and store it. The same render_picture pass serves the expose handler, which only swaps the
 * result onto the screen. Pointer motion and resizing do not draw the model themselves: they
 * invalidate the area, and the next expose runs the pass. The window must be realized before
 * anything can be rendered, and the pixels must be read before the buffers are swapped.
 */
#include "vykorvane/post/gui/picture_series.h"

#include "formats/bmp_picture.h"
#include "platform/atomic_file.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/gui/aux_view_drawing.h"
#include "vykorvane/post/gui/temperature_page.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/condition_drawing.h"
#include "vykorvane/view/gui/element_drawing.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/logo_drawing.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

// GTK owns both widgets. open_picture_window registers weak pointers that set these variables to
// null when a widget goes, which is why the users below test for null.
GtkWidget* g_picture_window = nullptr;
GtkWidget* g_picture_gl_area = nullptr;

namespace {

// The size request is a minimum: the window may give the area more room, and the picture takes the
// size actually allocated.
constexpr int picture_width = 400;
constexpr int picture_height = 300;
// The 14-byte file header and the 40-byte information header.
constexpr std::size_t bmp_header_bytes = 54;

// Display lists belong to a GL context, and each picture's area brings its own. The flag left by
// another context is therefore reset before the lists are built here.
void on_picture_area_realize(GtkWidget* widget, gpointer /*data*/) {
    if (!gtk_gl_area_make_current(GTK_GL_AREA(widget))) return;
    g_font_lists_built = flag_off;
    build_bitmap_font_lists();
}

// In these modes render_picture draws node band faces and lines instead of calling
// draw_aux_structure, unless the deformed structure is shown over the undeformed one.
bool is_picture_band_mode(int mode) { return mode == 133 || mode == 136 || mode == 137 || mode == 138 || mode == 140; }

// Draws the picture into the back buffer of the area's context: the logo, the triad
// and the deformed structure by display mode, seen through the camera of the
// auxiliary views, which the area's own drags move.
bool render_picture(GtkWidget* area, int& width, int& height) {
    if (!area || !gtk_widget_get_realized(area) || !gtk_gl_area_make_current(GTK_GL_AREA(area))) return false;
    GtkAllocation allocation;
    gtk_widget_get_allocation(area, &allocation);
    width = allocation.width;
    height = allocation.height;
    // Keeps the division by width below valid; callers may use width and height only after a true
    // result.
    if (width < 1 || height < 1) return false;
    glViewport(0, 0, width, height);
    glClearColor(g_background_color[0], g_background_color[1], g_background_color[2], g_background_color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);

    // The picture keeps the proportions of the model whatever the window's shape.
    const double aspect = static_cast<double>(height) / width;
    // An area of 400 by 300 gives 0.75, so a top base of 10 becomes 7.5 while left and right stay
    // as they are.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom_base * aspect, g_ortho_top_base * aspect, g_ortho_near,
            g_ortho_far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Drawn while the modelview matrix is still the identity, so the camera loaded further down
    // does not move the logo.
    draw_logo_image(g_logo_image, g_logo_width, g_logo_height, 75, -70, -98);
    if (g_extent_state == extent_to_compute) compute_model_extent();

    // The motion handler only records the pointer; the camera moves here. It is stored back before
    // the view matrix is loaded, so that this same pass already shows the step.
    if (aux_motion_is_from(area)) {
        AuxViewCamera camera = load_aux_camera();
        step_picture_view_drag(camera, g_drag_kind, g_pointer_x, g_pointer_y, width, g_ortho_top_base);
        store_aux_camera(camera);
    }
    load_aux_view_matrix();
    // The series magnifies the deformation from picture to picture.
    compute_deformed_display_coordinates();
    if (g_axis_triad_shown == triad_shown) {
        glColor3fv(g_hidden_line_color);
        draw_axis_triad();
    }
    const int mode = g_display_mode;
    if (is_picture_band_mode(mode) && g_structure_view_mode != view_deformed_over_undeformed) {
        glShadeModel(GL_SMOOTH);
        // The offset pushes the filled faces slightly back in depth. Without it the mesh and band
        // lines, which lie in the same planes, would flicker through the faces.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        draw_node_band_faces();
        glDisable(GL_POLYGON_OFFSET_FILL);
        draw_aux_mesh_overlay();
        draw_node_band_lines();
    } else {
        draw_aux_structure(mode);
        if (mode == display_shaded && g_constraints_shown == constraints_shown) {
            glDisable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
            draw_thermal_condition_points();
        }
    }
    // Waits until GL has carried out the pass. The swap is left to the caller, because
    // write_picture_bmp still has to read the back buffer.
    glFinish();
    return true;
}

// A new size: the viewport and the projection over the whole area (each pass sets
// them again), then a pass.
gboolean on_picture_area_configure(GtkWidget* widget, GdkEventConfigure* /*event*/, gpointer /*data*/) {
    if (!gtk_gl_area_make_current(GTK_GL_AREA(widget))) return TRUE;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.width < 1 || allocation.height < 1) return TRUE;
    glViewport(0, 0, allocation.width, allocation.height);
    const double aspect = static_cast<double>(allocation.height) / allocation.width;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom_base * aspect, g_ortho_top_base * aspect, g_ortho_near,
            g_ortho_far);
    glMatrixMode(GL_MODELVIEW);
    redraw_picture_window();
    return TRUE;
}

// Repaints the whole picture whatever part was exposed. After a failed pass there is no swap,
// since the back buffer would hold nothing meaningful.
gboolean on_picture_area_expose(GtkWidget* widget, GdkEventExpose* /*event*/, gpointer /*data*/) {
    int width = 0, height = 0;
    if (render_picture(widget, width, height)) gtk_gl_area_swap_buffers(GTK_GL_AREA(widget));
    return TRUE;
}

// Returns once the queue is empty instead of waiting for new events. Handlers run inside this
// call, the area's own configure and expose among them.
void process_pending_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

gboolean on_picture_area_motion(GtkWidget* widget, GdkEventMotion* event, gpointer /*data*/) {
    if (record_aux_motion(widget, event)) redraw_picture_window();
    return TRUE;
}

// The image is encoded in memory first, so that the padding can be corrected before the file is
// written in one go.
bool write_bmp_picture(const std::string& path, const unsigned char* rgb, int width, int height, int row_bytes) {
    if (!rgb || width < 1 || height < 1 || row_bytes < 3 * width) return false;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf) return false;
    // A pixbuf holds its rows from the top; the read-back gave the bottom row first.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // The colour bytes of a row without padding. Source rows advance by row_bytes and pixbuf rows
    // by stride, and both may be larger.
    const std::size_t packed_row = static_cast<std::size_t>(3) * width;
    // With a height of 300, source row 0 lands in pixbuf row 299. Only the colour bytes are
    // copied, because the last pixbuf row need not extend to the full stride.
    for (int y = 0; y < height; ++y)
        std::copy(rgb + static_cast<std::size_t>(y) * row_bytes,
                  rgb + static_cast<std::size_t>(y) * row_bytes + packed_row,
                  pixels + static_cast<std::size_t>(height - 1 - y) * stride);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "bmp", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        if (error) g_error_free(error);
        g_free(buffer);
        return false;
    }
    std::string bytes(buffer, size);
    g_free(buffer);
    // GdkPixbuf writes the headers of the table (bottom row first, 24 bits, rows padded
    // to four bytes) but leaves each row's padding as its buffer held it: the padding
    // becomes zero bytes, as the table has it.
    const std::size_t row = static_cast<std::size_t>(bmp_row_bytes(width));
    // The fill below relies on this exact layout and would otherwise run past the data. 400 by 300
    // pixels make rows of 1200 bytes and 360054 bytes in all.
    if (bytes.size() != bmp_header_bytes + row * height) return false;
    // A width of 402 has 1206 colour bytes in a row of 1208, so two bytes are cleared per row; at
    // width 400 the range is empty.
    for (int y = 0; y < height; ++y)
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bmp_header_bytes + y * row + packed_row),
                  bytes.begin() + static_cast<std::ptrdiff_t>(bmp_header_bytes + (y + 1) * row), '\0');
    // Written whole or not at all.
    return write_file_atomically(path, bytes);
}

void redraw_picture_window() {
    if (!g_picture_gl_area) return;
    // There is no GdkWindow before the area is realized, and then there is nothing to invalidate.
    GdkWindow* window = gtk_widget_get_window(g_picture_gl_area);
    if (window) gdk_window_invalidate_rect(window, nullptr, TRUE);
}

bool open_picture_window() {
    if (!gdk_gl_query()) {
        std::printf("OpenGL geht nicht!\n");
        return false;
    }
    g_picture_window = gtk_dialog_new();
    g_object_add_weak_pointer(G_OBJECT(g_picture_window), reinterpret_cast<gpointer*>(&g_picture_window));
    gtk_window_set_position(GTK_WINDOW(g_picture_window), GTK_WIN_POS_CENTER);
    gtk_window_set_icon_from_file(GTK_WINDOW(g_picture_window), "../../ico/orvane.png", nullptr);
    g_picture_gl_area = gtk_gl_area_new(g_gl_attributes);
    if (!g_picture_gl_area) {
        // Destroying the dialog also resets g_picture_window through its weak pointer.
        gtk_widget_destroy(g_picture_window);
        std::printf("OpenGL geht nicht!\n");
        return false;
    }
    g_object_add_weak_pointer(G_OBJECT(g_picture_gl_area), reinterpret_cast<gpointer*>(&g_picture_gl_area));
    gtk_widget_set_size_request(g_picture_gl_area, picture_width, picture_height);
    // The mask has to be set before the widget is realized. Motion is requested only with a button
    // held, so plain pointer movement causes no redraw.
    gtk_widget_set_events(g_picture_gl_area,
                          GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON1_MOTION_MASK |
                              GDK_BUTTON2_MOTION_MASK | GDK_BUTTON3_MOTION_MASK);
    g_signal_connect(G_OBJECT(g_picture_gl_area), "motion_notify_event", G_CALLBACK(on_picture_area_motion), nullptr);
    g_signal_connect(G_OBJECT(g_picture_gl_area), "configure_event", G_CALLBACK(on_picture_area_configure), nullptr);
    g_signal_connect(G_OBJECT(g_picture_gl_area), "expose_event", G_CALLBACK(on_picture_area_expose), nullptr);
    // Connected after the default handler, which creates the window that the GL context needs to
    // become current.
    g_signal_connect_after(G_OBJECT(g_picture_gl_area), "realize", G_CALLBACK(on_picture_area_realize), nullptr);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(g_picture_window))), g_picture_gl_area, TRUE,
                       TRUE, 0);
    gtk_widget_show_all(g_picture_window);
    // The area must be realized and sized before its pixels can be read.
    process_pending_events();
    return gtk_widget_get_realized(g_picture_gl_area);
}

bool write_picture_bmp(int n) {
    int width = 0, height = 0;
    if (!render_picture(g_picture_gl_area, width, height)) return false;
    // Rounded up to a multiple of four to match the pack alignment set below: width 401 needs 1203
    // bytes and gets 1204. If the two disagreed, glReadPixels would skew the rows or overrun the
    // buffer.
    const int row_bytes = (3 * width + 3) / 4 * 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(row_bytes) * height);
    // Read before the swap: the back buffer holds the picture just drawn.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    gtk_gl_area_swap_buffers(GTK_GL_AREA(g_picture_gl_area));
    const std::string name = "vyk" + std::to_string(n) + ".bmp";
    // Cleared so that a failure which sets no errno, such as one in the encoder, is not reported
    // with the reason of some earlier call.
    errno = 0;
    if (write_bmp_picture(name, pixels.data(), width, height, row_bytes)) return true;
    // The picture that stood under the name stays; the status bar says which and why.
    const int error = errno;
    user_interface().push_status_text(write_failure_text(name, error).c_str());
    return false;
}

// The callback keeps a missing window apart from a failed write, so post_run_picture_series can
// tell the two outcomes apart.
int run_picture_series() {
    return post_run_picture_series([](int n) {
        if (!open_picture_window()) return PictureOutcome::no_window;
        return write_picture_bmp(n) ? PictureOutcome::written : PictureOutcome::not_written;
    });
}

// The numbered error box and the warning box as GTK message dialogs.
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/widgets/modal.h"

#include "german_locale.h"
#include "waits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct SeenDialog {
    GtkMessageType type = GTK_MESSAGE_OTHER;
    std::string text;
    std::string title;
    bool modal = false;
    int count = 0;
};
SeenDialog g_seen;

gint answer_ok(GtkDialog* dialog) {
    ++g_seen.count;
    g_seen.modal = gtk_window_get_modal(GTK_WINDOW(dialog));
    gchar* text = nullptr;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(G_OBJECT(dialog), "text", &text, "message-type", &type, nullptr);
    g_seen.text = text ? text : "";
    g_free(text);
    g_seen.type = type;
    const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
    g_seen.title = title ? title : "";
    return GTK_RESPONSE_OK;
}

class MessageBoxes : public ::testing::Test {
protected:
    static void start_suite() {
        int argc = 0;
        char** argv = nullptr;
        ASSERT_TRUE(start_toolkit(&argc, &argv)) << "the GUI tests need a display (xvfb-run)";
    }
    void SetUp() override {
        // The one-time start runs in the first test's set-up, so a missing display
        // fails the tests instead of skipping them.
        static bool started = false;
        if (!started) {
            start_suite();
            if (HasFatalFailure()) return;
            started = true;
        }
        g_seen = SeenDialog{};
        g_language = language_english;
        set_modal_answerer(answer_ok);
    }
    void TearDown() override { set_modal_answerer(nullptr); }
};

TEST_F(MessageBoxes, NumberedErrorIsAnInformationBoxWithoutTitle) {
    EXPECT_EQ(show_error_message(3050), 0);
    EXPECT_EQ(g_seen.count, 1);
    EXPECT_TRUE(g_seen.modal);
    EXPECT_EQ(g_seen.type, GTK_MESSAGE_INFO);
    EXPECT_EQ(g_seen.text, "Structure file not found!\nEnter a valid filename.");
    EXPECT_EQ(g_seen.title, "");
}

TEST_F(MessageBoxes, GermanTextsAndUnknownCodes) {
    g_language = language_german;
    show_error_message(3300);
    EXPECT_EQ(g_seen.text, "Keine Datei ausgewaehlt!");
    show_error_message(3230);
    EXPECT_EQ(g_seen.text, "Unbekannten Fehler endeckt!");
}

TEST_F(MessageBoxes, WarningBoxHasItsTitle) {
    show_warning_box("Memory overflow! Increase MAXK!");
    EXPECT_EQ(g_seen.type, GTK_MESSAGE_WARNING);
    EXPECT_EQ(g_seen.title, "warning");
    EXPECT_EQ(g_seen.text, "Memory overflow! Increase MAXK!");
}

TEST_F(MessageBoxes, FatalCodeShowsAnErrorBoxThenEnds) {
    EXPECT_EXIT(
        {
            set_modal_answerer([](GtkDialog* dialog) {
                answer_ok(dialog);
                // The box is shown before the program ends.
                std::fprintf(stderr, "[box %d: %s]", g_seen.type == GTK_MESSAGE_ERROR, g_seen.text.c_str());
                return static_cast<gint>(GTK_RESPONSE_OK);
            });
            show_error_message(3100);
        },
        ::testing::ExitedWithCode(1), "\\[box 1: Wrong dimension in structur file ! STOP !");
}

// What a box looked like on the screen when its user would answer it.
struct PaintedBox {
    int count = 0;
    bool inside_expose = false;
    long dark_pixels = 0;  // letters of the text and the button's
    bool has_ok_button = false;
};
PaintedBox g_painted;

void collect_buttons(GtkWidget* widget, gpointer data) {
    if (GTK_IS_BUTTON(widget)) *static_cast<int*>(data) += 1;
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect_buttons, data);
}

gint look_at_box(GtkDialog* dialog) {
    ++g_painted.count;
    GdkEvent* event = gtk_get_current_event();
    g_painted.inside_expose = event && event->type == GDK_EXPOSE;
    if (event) gdk_event_free(event);
    // The answerer stands in for the modal run, which shows the box first.
    gtk_widget_show(GTK_WIDGET(dialog));
    // Give the toolkit the time a user's eye would: the box is mapped and painted.
    const gint64 until = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < until) {
        while (gtk_events_pending()) gtk_main_iteration();
        g_usleep(20000);
    }
    GtkWidget* box = GTK_WIDGET(dialog);
    int buttons = 0;
    collect_buttons(box, &buttons);
    g_painted.has_ok_button = buttons > 0;
    if (box->window) {
        int width = 0, height = 0;
        gdk_drawable_get_size(box->window, &width, &height);
        if (GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, box->window, nullptr, 0, 0, 0, 0, width, height)) {
            const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
            const guchar* pixels = gdk_pixbuf_get_pixels(shot);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const guchar* p = pixels + y * stride + x * channels;
                    if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++g_painted.dark_pixels;
                }
            g_object_unref(shot);
        }
    }
    return GTK_RESPONSE_OK;
}

gboolean raise_box_while_drawing(GtkWidget*, GdkEventExpose*, gpointer raised) {
    if (*static_cast<bool*>(raised)) return FALSE;
    *static_cast<bool*>(raised) = true;
    user_interface().show_message_box(MessageBoxKind::information, "", "File VYKO8.TXT is missing or wrong!");
    return FALSE;
}

// A reader that misses its file during the view's pass raises its box from inside
// the expose handler; the box is shown once the pass is over, painted with its text
// and its button.
TEST_F(MessageBoxes, BoxRaisedWhileTheViewDrawsIsShownAfterThePass) {
    g_painted = PaintedBox{};
    set_modal_answerer(look_at_box);
    bool raised = false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 200, 150);
    g_signal_connect(G_OBJECT(area), "expose_event", G_CALLBACK(raise_box_while_drawing), &raised);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);

    wait_until(
        [] {
            if (g_painted.count > 0) return true;
            while (gtk_events_pending()) gtk_main_iteration();
            return false;
        },
        60000, "the box to be shown", 10);
    gtk_widget_destroy(window);

    ASSERT_TRUE(raised);
    EXPECT_EQ(g_painted.count, 1);
    EXPECT_FALSE(g_painted.inside_expose);
    EXPECT_TRUE(g_painted.has_ok_button);
    // The text and the button's label are drawn in dark letters on the light box.
    EXPECT_GT(g_painted.dark_pixels, 50);
}

// A German user's locale gives printf a decimal comma; numbers the program writes and
// reads keep their point once the toolkit is started.
TEST(Toolkit, NumbersKeepTheirPointUnderTheUsersLocale) {
    if (!use_german_numeric_locale()) GTEST_SKIP() << "no German locale could be compiled here";
    restore_numeric_locale();
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    int argc = 1;
    char name[] = "message_boxes_test";
    char* args[] = {name, nullptr};
    char** argv = args;
    const bool started = start_toolkit(&argc, &argv);
    unsetenv("LC_ALL");
    if (!started) GTEST_SKIP() << "no display";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 25.5);
    EXPECT_STREQ(text, "25.5");
    EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
}

}  // namespace

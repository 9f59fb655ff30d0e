// The numbered error box and the warning box as GTK message dialogs.
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/modal.h"

#include <gtest/gtest.h>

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
        g_language = 2;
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
    g_language = 1;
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

}  // namespace

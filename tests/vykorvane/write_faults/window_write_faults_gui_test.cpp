// The window's own save handlers on a full disk, in a main window built in this process
// under the virtual display: each keeps the file the user chose to replace byte for
// byte, says on the status bar that it could not be written with the file and the
// system's reason, and never says it was saved. The disk is full for the handler alone:
// once the user has answered the file chooser, the files of this process may not grow
// (RLIMIT_FSIZE, lifted again after the handler; a window's process cannot move into a
// mount namespace of its own, its toolkit runs threads).
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "vykorvane/conditions/gui/thermal_panel.h"
#include "vykorvane/conditions/thermal_conditions.h"
#include "vykorvane/exchange/gui/exchange_dialogs.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/gui/node_results_panel.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two hexahedra, the second turned inside out: the mesh check finds one bad element
// and has a line to export.
const char* const flipped_structure =
    "2 16 2 16 1 0 0 0 0\n"
    "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
    "9 3 3 1 1\n10 3 2 1 1\n11 3 2 0 1\n12 3 3 0 1\n13 3 3 1 0\n14 3 2 1 0\n15 3 2 0 0\n16 3 3 0 0\n"
    "1 1\n1 2 3 4 5 6 7 8\n"
    "2 1\n13 14 15 16 9 10 11 12\n"
    "1 2 206000 0.3 2\n";

// While it stands, no file of this process may grow: a write fails with EFBIG as one
// on a full disk fails with ENOSPC. The hard limit stays, so the old one comes back.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal_before_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_before_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    void (*signal_before_)(int) = nullptr;
};

using Fill = std::function<void()>;

// An answer that gives `answer`'s response and lets the disk run full right after it.
DialogAnswer then_full(DialogAnswer answer, const Fill& fill) {
    return [answer, fill](GtkDialog* dialog) {
        const gint response = answer(dialog);
        fill();
        return response;
    };
}

struct HandlerRow {
    const char* name;
    const char* file;  // in the project folder: stands before, must stay byte for byte
    // Presses what the user presses; `fill` makes the disk full once the file is
    // chosen, just before the handler writes.
    std::function<void(const std::string& target, const Fill& fill)> press;
    const char* success;  // the word the success message has, which must not come
};
void PrintTo(const HandlerRow& row, std::ostream* out) { *out << row.name; }

const HandlerRow rows[] = {
    {"node_results_csv", "nodes.csv",
     [](const std::string& target, const Fill& fill) {
         ScriptedAnswers answers({then_full(choose_file(target, -1, true), fill)});
         on_node_results_export_csv(nullptr, nullptr);
     },
     "exported"},
    {"mesh_check_export", "bad.txt",
     [](const std::string& target, const Fill& fill) {
         gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Mesh check")));
         ASSERT_NE(current_tool_panel(), nullptr);
         // The file is there: the question whether to replace it comes, Yes replaces.
         ScriptedAnswers answers({choose_file(target, -1, true), then_full(respond(GTK_RESPONSE_YES), fill)});
         gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "save")));
         EXPECT_EQ(answers.answered(), 2u);
     },
     "exported"},
    // The name is chosen without its ending, which the handler adds.
    {"picture_of_the_view", "view.bmp",
     [](const std::string& target, const Fill& fill) {
         gtk_widget_show_all(g_main_window);
         process_events();
         ASSERT_TRUE(gtk_widget_get_realized(g_main_gl_widget));
         ScriptedAnswers answers({then_full(choose_file(target.substr(0, target.size() - 4), -1, true), fill)});
         on_menu_export_picture(nullptr, nullptr);
     },
     "saved"},
    // A temperature on node 1 from the thermal panel, then Save.
    {"thermal_conditions", "vykti1.txt",
     [](const std::string&, const Fill& fill) {
         g_simulation_type = simulation_static_temperature;
         point_project_paths_at_folder();
         for (std::int32_t n = 0; n <= g_node_count; ++n) g_node_thermal_conditions[n] = NodeThermalRecord{};
         show_thermal_condition_panel(nullptr, nullptr);
         process_events();
         const ThermalPanelWidgets& w = thermal_panel_widgets();
         ASSERT_NE(w.panel, nullptr);
         std::fill(g_node_picked, g_node_picked + g_node_count, 0);
         g_node_picked[0] = 1;
         gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), 0);
         gtk_combo_box_set_active(GTK_COMBO_BOX(w.operation), 0);
         gtk_entry_set_text(GTK_ENTRY(w.value), "20");
         gtk_button_clicked(GTK_BUTTON(w.apply));
         process_events();
         fill();
         gtk_button_clicked(GTK_BUTTON(w.save));
     },
     "saved"},
};

class WindowHandlerOnAFullDisk : public ::testing::TestWithParam<HandlerRow> {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        project = install.make_project("project", flipped_structure);
        ASSERT_EQ(set_project_folder(0, project), 0);
        ASSERT_EQ(load_project_structure(), 0);
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        if (g_thermal_panel_open == flag_on) on_thermal_close_clicked(nullptr, nullptr);
        g_simulation_type = simulation_linear_strength;
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_language = language_english;
    }

    InstallationFolder install;
    std::string project;
};

TEST_P(WindowHandlerOnAFullDisk, KeepsTheOldFileAndSaysWhyNeverSaved) {
    const HandlerRow& row = GetParam();
    const std::string target = project + "/" + row.file;
    const std::string old = std::string("the user's earlier ") + row.file + "\n";
    write_text_file(target, old);
    g_shell.status.clear();

    std::unique_ptr<FullDisk> disk;
    row.press(target, [&disk] { disk = std::make_unique<FullDisk>(); });
    const bool was_full = disk != nullptr;
    disk.reset();

    ASSERT_TRUE(was_full) << "the handler never came to its file";
    EXPECT_EQ(read_text_file(target), old);
    ASSERT_FALSE(g_shell.status.empty());
    // The last line says why: the file (by its path or, in the project, its name) and the
    // system's reason.
    const std::string& said = g_shell.status.back();
    EXPECT_NE(said.find(row.file), std::string::npos) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    // No line of the handler's says it was saved, neither before nor after the failure.
    for (const std::string& line : g_shell.status) EXPECT_EQ(line.find(row.success), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Handlers, WindowHandlerOnAFullDisk, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The thermal conditions from the thermal condition panel through "vykti1.txt" to the
// temperature page and back, in the main window built in this process under the
// virtual display, in German and in English: what the panel saves, the page reads and
// shows, and a file the page cannot read is named with its line.
#include "dialog_test_support.h"
#include "back_buffer.h"
#include "cantilever_window.h"
#include "formats/csv_exports.h"
#include "vykorvane/conditions/gui/thermal_panel.h"
#include "vykorvane/conditions/thermal_conditions.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/gui/temperature_page.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/view/condition_symbol_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Language {
    int language;
    const char* name;
    const char* saved;      // the status line after Save
    const char* page_tab;   // the temperature page's tab
    const char* box_start;  // the first words of the box of a file the page cannot read
};

const Language german{language_german, "German", "Randbedingungsparameter gespeichert", "3D-Temperatur",
                      "Die Temperatur-Randbedingungen werden nicht dargestellt"};
const Language english{language_english, "English", "Constraint parameter saved", "Thermo",
                       "The thermal conditions are not shown"};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

class ThermalConditions : public CantileverWindow, public ::testing::WithParamInterface<Language> {
protected:
    void set_start_state() override {
        g_language = GetParam().language;
        g_simulation_type = simulation_static_temperature;
        point_project_paths_at_folder();
        for (std::int32_t n = 0; n <= g_node_count; ++n) g_node_thermal_conditions[n] = NodeThermalRecord{};
        g_node_thermal_labels.clear();
        // The temperature results come from the thermal add-on, which lies outside the
        // suite: every node at 300 K, one strain, forces in x.
        std::string temperatures = "h\nh\nh\nh\nh\n";
        for (int i = 1; i <= g_node_count; ++i) temperatures += std::to_string(i) + " 300\n";
        write_text_file(project + "/vykto0.txt", temperatures);
        write_text_file(project + "/vykto1.txt", "1 1\n5 0 1e-4\n");
        std::string forces = "0 0\n";
        for (int i = 1; i <= g_node_count; ++i) forces += std::to_string(i) + " 0 1 0 0\n";
        write_text_file(project + "/vykto2.txt", forces);
    }

    void TearDown() override {
        if (g_thermal_panel_open == flag_on) on_thermal_close_clicked(nullptr, nullptr);
        g_constraints_shown = constraints_hidden;
        g_simulation_type = simulation_linear_strength;
        CantileverWindow::TearDown();
    }

    static void pick_only(std::initializer_list<int> nodes) {
        std::fill(g_node_picked, g_node_picked + g_node_count, 0);
        for (int n : nodes) g_node_picked[n - 1] = 1;
    }

    // A temperature applied in the panel to `nodes`: kind row 0 Celsius, 1 kelvin;
    // operation 0 add, 1 delete.
    static void apply(std::initializer_list<int> nodes, int kind, int operation, const char* value, const char* label) {
        const ThermalPanelWidgets& w = thermal_panel_widgets();
        pick_only(nodes);
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), kind);
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.operation), operation);
        gtk_entry_set_text(GTK_ENTRY(w.value), value);
        gtk_entry_set_text(GTK_ENTRY(w.label), label);
        gtk_button_clicked(GTK_BUTTON(w.apply));
        process_events();
    }

    static void save() {
        gtk_button_clicked(GTK_BUTTON(thermal_panel_widgets().save));
        process_events();
    }

    // The panel opened as a user opens it; with the page open it asks the page to read
    // the conditions again at its next pass.
    static void open_panel() {
        show_thermal_condition_panel(nullptr, nullptr);
        process_events();
        ASSERT_NE(thermal_panel_widgets().panel, nullptr);
    }

    static void close_panel() {
        gtk_button_clicked(GTK_BUTTON(thermal_panel_widgets().close));
        process_events();
    }

    // The temperature page shown, realized, with the condition symbols on.
    void open_page() {
        ASSERT_EQ(show_temperature_window(), 0);
        process_events();
        ASSERT_NE(g_second_view_page, nullptr);
        EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_main_notebook), g_second_view_page),
                     GetParam().page_tab);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook),
                                      gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_second_view_page));
        process_events();
        ASSERT_TRUE(gtk_widget_get_realized(g_second_view_area));
    }

    // One pass of the page with the condition symbols on, shaded, read back.
    static Pixels page_picture() {
        g_constraints_shown = constraints_shown;
        g_last_drawn_view = second_view_number;
        g_display_mode = display_shaded;
        EXPECT_TRUE(render_temperature_view(g_second_view_area));
        GtkAllocation allocation;
        gtk_widget_get_allocation(g_second_view_area, &allocation);
        return read_back_buffer(allocation.width, allocation.height);
    }

    static int pixels_of(const Pixels& p, const Rgb& c) {
        int n = 0;
        for (std::size_t i = 0; i < p.size(); i += 3) n += p[i] == c.r && p[i + 1] == c.g && p[i + 2] == c.b;
        return n;
    }

    static std::string page_conditions() {
        std::string text;
        for (const ThermalConditionLine& c : temperature_page_conditions())
            text += std::to_string(c.node) + " " + c_format_general(c.celsius) + " " + c.label + "\n";
        return text;
    }
};

TEST_P(ThermalConditions, WhatThePanelSavesThePageReadsAndShows) {
    open_panel();
    // The first value, -20, takes band colour 1; 20 takes 11, 20.5 takes 9.
    apply({1, 50}, 0, 0, "-20", "kalt Rand");
    apply({83}, 1, 0, "293.15", "warm");  // kelvin, written in Celsius
    apply({99}, 0, 0, "20.5", "");
    save();
    EXPECT_EQ(status_text(), GetParam().saved);
    EXPECT_EQ(read_text_file(project + "/vykti1.txt"),
              "4\n1 12 -20 kalt_Rand\n50 12 -20 kalt_Rand\n83 12 20 warm\n99 12 20.5\n");
    close_panel();

    open_page();
    EXPECT_EQ(page_conditions(), "1 -20 kalt_Rand\n50 -20 kalt_Rand\n83 20 warm\n99 20.5 \n");
    const Pixels all = page_picture();
    for (int colour : {1, 11, 9}) EXPECT_GT(pixels_of(all, band_colours[colour]), 10) << "colour " << colour;
    EXPECT_EQ(pixels_of(all, band_colours[7]), 0);

    // Back in the panel: the 20 degrees of node 83 deleted and saved. The panel asks the
    // page to read again: the page shows what the file holds now.
    open_panel();
    apply({83}, 0, 1, "0", "");
    save();
    EXPECT_EQ(read_text_file(project + "/vykti1.txt"), "3\n1 12 -20 kalt_Rand\n50 12 -20 kalt_Rand\n99 12 20.5\n");
    const Pixels fewer = page_picture();
    EXPECT_EQ(page_conditions(), "1 -20 kalt_Rand\n50 -20 kalt_Rand\n99 20.5 \n");
    EXPECT_GT(pixels_of(fewer, band_colours[1]), 10);
    EXPECT_GT(pixels_of(fewer, band_colours[11]), 10);  // 20.5 is the second value now
    EXPECT_EQ(pixels_of(fewer, band_colours[9]), 0);
}

// A file of another layout is not cleared in silence: the page names it with its line
// in a box, in the window's language, and shows no conditions.
TEST_P(ThermalConditions, AFileThePageCannotReadIsNamedWithItsLine) {
    open_panel();
    apply({1}, 0, 0, "-20", "kalt");
    save();
    close_panel();
    open_page();
    ASSERT_EQ(page_conditions(), "1 -20 kalt\n");

    const std::string path = project + "/vykti1.txt";
    write_text_file(path, "2\n1 12 -20 kalt\n50 1 0 20 warm\n");
    std::string said;
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            for (const std::string& text : label_texts(GTK_WIDGET(dialog))) said += text + "\n";
            return static_cast<gint>(GTK_RESPONSE_OK);
        }});
        // Opened again, the panel asks the page to read the file: in the page's next pass,
        // which may come with the panel's redraw or with the picture here.
        open_panel();
        page_picture();
        process_events();
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    // Drawn again without a box: no condition points, no legend.
    EXPECT_EQ(pixels_of(page_picture(), band_colours[1]), 0);
    EXPECT_NE(said.find(GetParam().box_start), std::string::npos) << said;
    EXPECT_NE(said.find(path + ":3: "), std::string::npos) << said;
    EXPECT_EQ(page_conditions(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ThermalConditions, ::testing::Values(german, english),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace

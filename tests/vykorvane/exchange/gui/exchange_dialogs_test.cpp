// The import and export commands in the main window built in this process, started
// from the real File menu, the import/export side toolbar and the import/export
// panel; file choosers and boxes are answered through the modal answerer, and
// stand-in converters (shell scripts) or none at all do the converting.
#include "../../model/project_test_support.h"
#include "dialog_test_support.h"
#include "run_watch_support.h"
#include "temp_folder.h"
#include "vykorvane/exchange/gui/exchange_dialogs.h"
#include "formats/material_assignment_file.h"
#include "platform/lock_file.h"
#include "road_test_support.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/widgets/run_box.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const one_facet_stl =
    "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n";

// Answers a box after keeping its label texts.
DialogAnswer keep_box(std::vector<std::string>& texts) {
    return [&texts](GtkDialog* dialog) -> gint {
        for (const std::string& t : label_texts(GTK_WIDGET(dialog))) texts.push_back(t);
        return GTK_RESPONSE_OK;
    };
}

bool contains_text(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

class ExchangeDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        project = install.make_project("project");
        work = install.make_working_folder("work");
        outside = install.make_folder("outside");
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        ASSERT_EQ(g_structure_loaded, flag_off);
        setup.working_folder = work;
        set_exchange_setup(setup);
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        remove_side_panel();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        g_language = language_english;
        set_exchange_setup({});
    }

    std::string program(const std::string& name, const std::string& body) {
        const std::string path = install.root() + "/" + name;
        write_text_file(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    std::string chosen(const std::string& name, const std::string& text) {
        write_text_file(outside + "/" + name, text);
        return outside + "/" + name;
    }
    void activate(const std::string& item, const std::string& within) {
        gtk_menu_item_activate(GTK_MENU_ITEM(menu_item(item, within)));
        process_events();
    }
    // What an import showed: the titles of its dialogs, the chooser first, and the
    // texts of the box after the chooser.
    struct ImportBox {
        std::vector<std::string> titles;
        std::vector<std::string> box;
    };
    // Imports `file` through the Import menu's `item` (the chooser's list of kinds set
    // to `kind` when one is given); the one box that follows is answered with OK.
    ImportBox import_with_box(const std::string& item, const std::string& file, int kind = -1) {
        ImportBox seen;
        ScriptedAnswers answers({choose_file(file, kind), keep_box(seen.box)});
        activate(item, "Import");
        EXPECT_EQ(answers.unexpected(), 0) << item;
        EXPECT_EQ(answers.answered(), 2u) << item;
        seen.titles = answers.titles();
        return seen;
    }
    // The same for an import that fails: its box, then the error box, closed with Cancel.
    std::vector<std::string> refused_import_box(const std::string& item, const std::string& file, int kind = -1) {
        std::vector<std::string> box;
        ScriptedAnswers answers({choose_file(file, kind), keep_box(box), respond(GTK_RESPONSE_CANCEL)});
        activate(item, "Import");
        EXPECT_EQ(answers.unexpected(), 0) << item;
        EXPECT_EQ(answers.answered(), 3u) << item;
        return box;
    }
    void load_cube() {
        write_text_file(project + "/vyki1.txt", cube_structure);
        ASSERT_EQ(load_project_structure(), 0);
        ASSERT_EQ(g_structure_loaded, flag_on);
    }
    // The import/export toolbar button with the tooltip.
    GtkWidget* toolbar_button(const std::string& tip) {
        if (!g_import_export_toolbar) on_menu_toolbar_import_export(nullptr, nullptr);
        // The side toolbars keep their tips in the toolbar's own tooltips.
        for (GtkWidget* w : widgets_of(g_import_export_toolbar, GTK_TYPE_BUTTON)) {
            GtkTooltipsData* data = gtk_tooltips_data_get(w);
            if (data && data->tip_text && tip == data->tip_text) return w;
        }
        ADD_FAILURE() << "no toolbar button " << tip;
        return nullptr;
    }

    InstallationFolder install;
    std::string project, work, outside;
    ExchangeSetup setup;
};

TEST_F(ExchangeDialogs, AbaqusImportThroughTheMenuLoadsTheModelAndShowsSkippedKeywords) {
    setup.vykainp =
        program("vykainp",
                std::string("printf '") + cube_structure +
                    "' > vyki1.txt\nprintf 'Start\\nWarnung: vyk.inp, Zeile 3: *Orientation wird "
                    "nicht uebernommen (warning: line 3: *Orientation is not imported)\\n' > vykainp.log\n");
    set_exchange_setup(setup);
    const std::string file = chosen("cube.inp", "*Heading\n");
    const ImportBox seen = import_with_box("ABAQUS-files (*.INP)", file);
    const std::vector<std::string>& box = seen.box;
    EXPECT_EQ(seen.titles.at(0), "Abaqus structure");
    // The model came in: the box says so in its title.
    EXPECT_EQ(seen.titles.at(1), "Imported with warnings");
    EXPECT_TRUE(contains_text(box, "*Orientation is not imported")) << "the skipped keyword is shown";
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_node_count, 8);
    EXPECT_EQ(g_shell.status.back(), "Abaqus-File: " + file + " chosen");
    EXPECT_TRUE(fs::exists(project + "/cube.inp"));
    EXPECT_TRUE(fs::exists(project + "/vykainp.log"));

    // A second import is refused before any dialog opens.
    ScriptedAnswers none({});
    activate("ABAQUS-files (*.INP)", "Import");
    EXPECT_EQ(none.answered(), 0u);
    EXPECT_EQ(g_shell.status.back(), "FE-structure loaded -> open empty project");
}

// A converter that ends well but writes a structure that does not read: the import
// closes with the error box naming the file and line and the failure text on the
// status bar, never with its success text, and no structure counts as loaded.
TEST_F(ExchangeDialogs, AnImportWhoseStructureDoesNotReadClosesWithItsError) {
    const std::string damaged = std::string("3 8 1 24 1 0 0 0 0\n1 3 1 1 1\n2 3 0 1 1\n3 3 0 zero 1\n");
    const std::string write = "printf '" + damaged + "' > vyki1.txt\n";
    struct Row {
        const char* item;
        std::string ExchangeSetup::*slot;
        const char* program;
        std::string body;
        const char* deck;
        std::vector<DialogAnswer> (*answers)(const std::string& file, std::vector<std::string>& box);
        const char* failure;
    };
    const Row rows[] = {
        {"ABAQUS-files (*.INP)", &ExchangeSetup::vykainp, "vykainp", write + "echo Start > vykainp.log\n", "cube.inp",
         [](const std::string& file, std::vector<std::string>& box) {
             return std::vector<DialogAnswer>{choose_file(file), keep_box(box)};
         },
         "error in Abaqus-file: "},
        {"ANSYS-files (*.ANS*)", &ExchangeSetup::vykans, "vykans", write, "cube.ans",
         [](const std::string& file, std::vector<std::string>& box) {
             return std::vector<DialogAnswer>{choose_file(file), keep_box(box)};
         },
         "error in ANSYS-file: "},
        {"NASTRAN-files (*.BDF, *.NAS)", &ExchangeSetup::vykg, "vykg",
         write + "echo '1 tetrahed. detected' > vykg.log\n", "cube.nas",
         [](const std::string& file, std::vector<std::string>& box) {
             return std::vector<DialogAnswer>{choose_file(file, 0), keep_box(box)};
         },
         "error in Nastran-file: "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt"}) fs::remove(project + "/" + name);
        load_project_structure();
        setup.*r.slot = program(r.program, r.body);
        set_exchange_setup(setup);
        const std::string file = chosen(r.deck, "deck\n");
        std::vector<std::string> box;
        {
            ScriptedAnswers answers(r.answers(file, box));
            activate(r.item, "Import");
            EXPECT_EQ(answers.unexpected(), 0);
        }
        EXPECT_TRUE(contains_text(box, project + "/vyki1.txt:4:")) << ::testing::PrintToString(box);
        EXPECT_EQ(g_structure_loaded, flag_off);
        ASSERT_FALSE(g_shell.status.empty());
        EXPECT_EQ(g_shell.status.back(), r.failure + file);
        EXPECT_FALSE(contains_text(g_shell.status, file + " chosen")) << ::testing::PrintToString(g_shell.status);
    }
}

TEST_F(ExchangeDialogs, EveryImportWithItsConverterMissingOrSilentEndsInItsFailure) {
    // Outputs of an earlier run lie in the working folder; none may pass as this run's.
    const std::string silent = program("silent", "exit 0\n");
    const std::string missing = install.root() + "/no-such-converter";
    const struct {
        const char* name;
        const char* item;
        std::string file;
        std::string ExchangeSetup::*slot;
        std::string converter;
        std::vector<gint> boxes;  // boxes after the chooser; the chooser's Cancel ends a retry loop
        bool chooser_again;
        std::string status_part;
    } rows[] = {
        {"abaqus_silent",
         "ABAQUS-files (*.INP)",
         "m.inp",
         &ExchangeSetup::vykainp,
         silent,
         {GTK_RESPONSE_OK},
         false,
         "error in Abaqus-file: "},
        {"abaqus_missing",
         "ABAQUS-files (*.INP)",
         "m.inp",
         &ExchangeSetup::vykainp,
         missing,
         {GTK_RESPONSE_OK},
         false,
         "error in Abaqus-file: "},
        {"ansys_silent",
         "ANSYS-files (*.ANS*)",
         "m.ans",
         &ExchangeSetup::vykans,
         silent,
         {GTK_RESPONSE_OK},
         true,
         "vykans wrote no vyki1.txt"},
        {"ansys_missing",
         "ANSYS-files (*.ANS*)",
         "m.ans",
         &ExchangeSetup::vykans,
         missing,
         {},
         true,
         "vykans not found"},
        {"nastran_silent",
         "NASTRAN-files (*.BDF, *.NAS)",
         "m.nas",
         &ExchangeSetup::vykg,
         silent,
         {GTK_RESPONSE_OK},
         true,
         "vykg wrote no vykg.log"},
        {"cosmos_missing",
         "COSMOS-files (*.COS)",
         "m.cos",
         &ExchangeSetup::vykg,
         missing,
         {GTK_RESPONSE_OK},
         true,
         "vykg not found"},
        {"dxf_silent", "DXF-files (*.DXF)", "m.dxf", &ExchangeSetup::vykx, silent, {}, false, "vykx wrote no vykx.log"},
        {"dxf_missing", "DXF-files (*.DXF)", "m.dxf", &ExchangeSetup::vykx, missing, {}, false, "vykx not found"},
        {"step_silent",
         "Geometry (*.STP, *STEP)",
         "m.step",
         &ExchangeSetup::vykgeocon,
         silent,
         {},
         true,
         "### Mistake during geometry import!"},
        {"step_missing",
         "Geometry (*.STP, *STEP)",
         "m.step",
         &ExchangeSetup::vykgeocon,
         missing,
         {},
         true,
         "vykGeoCon not found"},
    };
    for (const auto& r : rows) {
        for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt", "vykni.txt", "vykg.log", "vykx.log"})
            write_text_file(work + "/" + name, std::string(name) == "vyki1.txt" ? cube_structure : "stale\n");
        write_text_file(project + "/vykGeocon.stl", one_facet_stl);
        ExchangeSetup s = setup;
        s.*r.slot = r.converter;
        set_exchange_setup(s);
        const std::string file = chosen(r.file, "content\n");
        std::vector<DialogAnswer> answers = {choose_file(file)};
        for (gint box : r.boxes) answers.push_back(respond(box));
        if (r.chooser_again) answers.push_back(respond(GTK_RESPONSE_CANCEL));
        g_shell.status.clear();
        {
            ScriptedAnswers scripted(answers);
            activate(r.item, "Import");
            EXPECT_EQ(scripted.unexpected(), 0) << r.name;
            EXPECT_EQ(scripted.answered(), answers.size()) << r.name;
        }
        EXPECT_TRUE(contains_text(g_shell.status, r.status_part)) << r.name;
        EXPECT_EQ(g_structure_loaded, flag_off) << r.name;
        EXPECT_FALSE(fs::exists(project + "/vyki1.txt")) << r.name;
        EXPECT_FALSE(fs::exists(project + "/vyki1_stl.txt")) << r.name;
        if (std::string(r.name).rfind("step", 0) == 0) {
            EXPECT_FALSE(fs::exists(project + "/vykGeocon.stl")) << r.name;
        } else {
            // A model import that failed leaves no copy of the chosen file behind.
            EXPECT_FALSE(fs::exists(project + "/" + r.file)) << r.name;
        }
    }
}

// vykans's refusal reaches the window in its own words, naming the chosen file, not
// as a file format it does not know; the chooser comes back and the refused copy is
// gone. A conversion that passed over commands says so, each named with its line.
TEST_F(ExchangeDialogs, AnAnsysRefusalSaysWhyAndSkippedCommandsAreNamed) {
    setup.vykans =
        program("vykans",
                "printf '\\nData error: %s, line 5: element 2 names the element type 3, which no ET line "
                "defines.\\n\\nProcess aborted because of errors in the original data!\\n' \"$1\"\nexit 1\n");
    set_exchange_setup(setup);
    const std::string file = chosen("frame.ans", "/PREP7\n");
    const std::vector<std::string> box = refused_import_box("ANSYS-files (*.ANS*)", file);
    const std::string error =
        "Data error: " + file + ", line 5: element 2 names the element type 3, which no ET line defines.";
    EXPECT_TRUE(contains_text(box, "Error at converting with VYKANS: " + file)) << ::testing::PrintToString(box);
    EXPECT_TRUE(contains_text(box, error)) << ::testing::PrintToString(box);
    EXPECT_FALSE(contains_text(box, "File format not supported!"));
    EXPECT_TRUE(contains_text(g_shell.status, error)) << ::testing::PrintToString(g_shell.status);
    EXPECT_FALSE(fs::exists(project + "/frame.ans"));
    EXPECT_EQ(g_structure_loaded, flag_off);

    setup.vykans = program("vykans",
                           std::string("printf '") + cube_structure +
                               "' > vyki1.txt\nprintf '\\nWarning: %s, line 7: ETABLE is not "
                               "imported.\\n\\nProcess completed!\\n' \"$1\"\n");
    set_exchange_setup(setup);
    g_shell.status.clear();
    const std::vector<std::string> warned = import_with_box("ANSYS-files (*.ANS*)", file).box;
    EXPECT_TRUE(contains_text(warned, "Warning: " + file + ", line 7: ETABLE is not imported."))
        << ::testing::PrintToString(warned);
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_TRUE(contains_text(g_shell.status, "VYKANS finished with warnings!"));
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "ANSYS-file: " + file + " chosen");
    EXPECT_TRUE(fs::exists(project + "/frame.ans"));
    EXPECT_TRUE(fs::exists(project + "/vykans.log"));
}

// A deck of two materials whose elements alternate: the real vykainp writes one
// material-set line per element; the project gets one material file per material,
// named as the deck names it, which the material page shows. Add over those rows
// replaces them, so the assignment the solver and the export read is the new one.
TEST_F(ExchangeDialogs, AnAbaqusDeckOfTwoMaterialsOnAlternateElementsKeepsTwoNamedMaterials) {
    fs::copy(std::string(VYK_SOURCE_DIR) + "/data", install.root() + "/data", fs::copy_options::recursive);
    setup.vykainp = VYK_VYKAINP_EXE;
    set_exchange_setup(setup);
    const std::string file = chosen("two.inp",
                                    "*Heading\n*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n"
                                    "5, 1., 1., 1.\n6, 1., 1., 0.\n*Element, type=C3D4, elset=All\n1, 1, 2, 3, 4\n"
                                    "2, 2, 3, 4, 5\n3, 2, 6, 3, 5\n4, 6, 3, 5, 4\n*Elset, elset=Odd\n1, 3\n"
                                    "*Elset, elset=Even\n2, 4\n*Solid Section, elset=Odd, material=Steel\n"
                                    "*Solid Section, elset=Even, material=Alu\n*Material, name=Steel\n*Elastic\n"
                                    "210000., 0.3\n*Density\n7.85e-9,\n*Material, name=Alu\n*Elastic\n70000., 0.33\n"
                                    "*Nset, nset=Base\n1, 2, 3\n*Step\n*Static\n*Boundary\nBase, 1, 3\n*End Step\n");
    const std::vector<std::string> box = import_with_box("ABAQUS-files (*.INP)", file).box;
    ASSERT_EQ(g_structure_loaded, flag_on) << ::testing::PrintToString(g_shell.status);
    EXPECT_EQ(g_shell.status.back(), "Abaqus-File: " + file + " chosen");
    // What vykainp did not take names the chosen deck, not its working copy.
    EXPECT_TRUE(contains_text(box, file)) << ::testing::PrintToString(box);
    EXPECT_FALSE(contains_text(box, "vyk.inp")) << ::testing::PrintToString(box);
    EXPECT_EQ(read_text_file(project + "/vykmat.txt"),
              "4\n1 1 1 1 0 mat1_Steel.csv\n2 2 1 1 0 mat2_Alu.csv\n3 3 1 1 0 mat1_Steel.csv\n"
              "4 4 1 1 0 mat2_Alu.csv\n");
    std::vector<std::string> csv;
    for (const auto& entry : fs::directory_iterator(project))
        if (entry.path().extension() == ".csv") csv.push_back(entry.path().filename().string());
    std::sort(csv.begin(), csv.end());
    EXPECT_EQ(csv, (std::vector<std::string>{"mat1_Steel.csv", "mat2_Alu.csv"}));

    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Select material")));
    process_events();
    const MaterialAssignmentPageWidgets& page = material_assignment_page_widgets();
    ASSERT_NE(page.page, nullptr);
    const auto names = [&page] { return tree_rows(page.assignment_list); };
    EXPECT_EQ(names(), (std::vector<std::string>{"Steel", "Alu", "Steel", "Alu"}));
    select_tree_row(page.database_list, "S235JR");
    click(page.add);
    EXPECT_EQ(last_status(), "Material added! It replaces the earlier material of these elements.");
    EXPECT_EQ(names(), std::vector<std::string>{"S235JR"});
    click(page.save);
    EXPECT_EQ(last_status(), "Material saved");
    const ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges(project + "/vykmat.txt");
    ASSERT_TRUE(ranges.ok());
    ASSERT_EQ(ranges->size(), 1u);
    EXPECT_EQ((*ranges)[0].first, 1);
    EXPECT_EQ((*ranges)[0].last, 4);
    EXPECT_EQ((*ranges)[0].material_file.find("mat"), std::string::npos) << (*ranges)[0].material_file;
    close_material_pages();
}

// Clicks Cancel in the run box of `program` once the converter has started.
struct ConverterCancel {
    std::string program, pid_file;
    int ticks = 0;
    bool clicked = false;
};

gboolean cancel_when_started(gpointer data) {
    ConverterCancel& seen = *static_cast<ConverterCancel*>(data);
    GtkWidget* box = shown_window(seen.program);
    // The stand-in's pid file exists as soon as its shell opens it, before the number is in
    // it: Cancel waits for the whole line. The fallback (at least 40 s of ticks) only
    // ends a run that never started.
    const std::string pid_line = read_text_file(seen.pid_file);
    if (++seen.ticks < 2000 && !(box && !pid_line.empty() && pid_line.back() == '\n')) return TRUE;
    if (GtkWidget* cancel = box ? find_button(box, "Cancel") : nullptr) {
        gtk_button_clicked(GTK_BUTTON(cancel));
        seen.clicked = true;
    }
    return FALSE;
}

// Each import changes the project before its converter starts (old inputs or the old
// geometry removed, the chosen file copied in): Cancel in the run box puts every file
// back byte for byte, and nothing of the cancelled model is read.
TEST_F(ExchangeDialogs, ACancelledImportLeavesTheProjectAsItWas) {
    const struct {
        const char* item;
        const char* file;
        std::string ExchangeSetup::*slot;
        const char* program;
        bool chooser_again;
    } rows[] = {
        {"ABAQUS-files (*.INP)", "m.inp", &ExchangeSetup::vykainp, "vykainp", false},
        {"ANSYS-files (*.ANS*)", "m.ans", &ExchangeSetup::vykans, "vykans", true},
        {"NASTRAN-files (*.BDF, *.NAS)", "m.nas", &ExchangeSetup::vykg, "vykg", true},
        {"COSMOS-files (*.COS)", "m.cos", &ExchangeSetup::vykg, "vykg", true},
        {"DXF-files (*.DXF)", "m.dxf", &ExchangeSetup::vykx, "vykx", false},
        {"Geometry (*.STP, *STEP)", "m.step", &ExchangeSetup::vykgeocon, "vykGeoCon", true},
    };
    for (const char* name : {"vyki2.txt", "vyki3.txt", "vyki5.txt"}) write_text_file(project + "/" + name, "old\n");
    write_text_file(project + "/vykGeocon.stl", one_facet_stl);
    g_stl_path = project + "/vykGeocon.stl";
    for (const auto& r : rows) {
        // An older copy of the chosen file lies in the project under its name.
        write_text_file(project + "/" + r.file, "older copy\n");
        const std::map<std::string, std::string> before = folder_files(project);
        ConverterCancel seen;
        seen.program = r.program;
        seen.pid_file = install.root() + "/" + r.program + ".pid";
        fs::remove(seen.pid_file);
        ExchangeSetup s = setup;
        s.*r.slot = program(r.program, "echo $$ > '" + seen.pid_file + "'\nsleep 60\n");
        set_exchange_setup(s);
        const std::string file = chosen(r.file, "content\n");
        std::vector<DialogAnswer> answers = {choose_file(file)};
        if (r.chooser_again) answers.push_back(respond(GTK_RESPONSE_CANCEL));
        g_shell.status.clear();
        const guint watch = g_timeout_add(20, cancel_when_started, &seen);
        {
            ScriptedAnswers scripted(answers);
            activate(r.item, "Import");
            EXPECT_EQ(scripted.unexpected(), 0) << r.item;
            EXPECT_EQ(scripted.answered(), answers.size()) << r.item;
        }
        end_watch(watch);
        EXPECT_TRUE(seen.clicked) << r.item << ": no run box with Cancel";
        EXPECT_TRUE(contains_text(g_shell.status, std::string(r.program) + " cancelled")) << r.item;
        EXPECT_EQ(shown_window(r.program), nullptr) << r.item;
        EXPECT_TRUE(live_processes(std::atol(read_text_file(seen.pid_file).c_str())).empty()) << r.item;
        EXPECT_EQ(folder_files(project), before) << r.item;
        EXPECT_EQ(g_structure_loaded, flag_off) << r.item;
        EXPECT_EQ(g_stl_path, project + "/vykGeocon.stl") << r.item;
    }
}

// The seconds the run box believes it has been up.
double g_box_seconds = 0.0;
double box_seconds() { return g_box_seconds; }

// Presses Escape in the run box of `program` once the converter has started and notes
// whether the run goes on; one that does is then ended by the box's Cancel.
struct EscapeInBox {
    std::string program, pid_file;
    int ticks = 0;
    bool pressed = false;
    bool alive_after_escape = false;
};

gboolean escape_when_started(gpointer data) {
    EscapeInBox& seen = *static_cast<EscapeInBox*>(data);
    GtkWidget* box = shown_window(seen.program);
    const std::string pid_line = read_text_file(seen.pid_file);
    if (++seen.ticks < 2000 && !(box && !pid_line.empty() && pid_line.back() == '\n')) return TRUE;
    if (!box) return FALSE;
    GdkEventKey key{};
    key.type = GDK_KEY_PRESS;
    key.window = gtk_widget_get_window(box);
    key.keyval = GDK_Escape;
    gboolean handled = FALSE;
    g_signal_emit_by_name(box, "key-press-event", &key, &handled);
    seen.pressed = handled;
    seen.alive_after_escape = !live_processes(std::atol(pid_line.c_str())).empty();
    if (seen.alive_after_escape)
        if (GtkWidget* cancel = find_button(box, "Cancel")) gtk_button_clicked(GTK_BUTTON(cancel));
    return FALSE;
}

// Escape in the run box ends a young run at once; a run that has worked longer asks
// first, and No lets it go on (its Cancel button then ends it without asking).
TEST_F(ExchangeDialogs, EscapeInTheRunBoxAsksBeforeItCancelsALongRun) {
    const struct {
        const char* name;
        double seconds;             // how long the run has been up when Escape comes
        std::vector<gint> answers;  // to the question, when one is asked
        bool goes_on;               // the run survives Escape
    } rows[] = {
        {"young", 2.0, {}, false},
        {"long_yes", 45.0, {GTK_RESPONSE_YES}, false},
        {"long_no", 45.0, {GTK_RESPONSE_NO}, true},
        {"long_closed", 45.0, {GTK_RESPONSE_DELETE_EVENT}, true},
    };
    set_run_box_clock(box_seconds);
    for (const auto& r : rows) {
        g_box_seconds = r.seconds;
        const std::map<std::string, std::string> before = folder_files(project);
        EscapeInBox seen;
        seen.program = "vykainp";
        seen.pid_file = install.root() + "/vykainp.pid";
        fs::remove(seen.pid_file);
        ExchangeSetup s = setup;
        s.vykainp = program("vykainp", "echo $$ > '" + seen.pid_file + "'\nsleep 60\n");
        set_exchange_setup(s);
        std::vector<DialogAnswer> answers = {choose_file(chosen("m.inp", "content\n"))};
        for (gint answer : r.answers) answers.push_back(respond_titled("Cancel the run?", answer));
        g_shell.status.clear();
        const guint watch = g_timeout_add(20, escape_when_started, &seen);
        {
            ScriptedAnswers scripted(answers);
            activate("ABAQUS-files (*.INP)", "Import");
            EXPECT_EQ(scripted.unexpected(), 0) << r.name;
            EXPECT_EQ(scripted.answered(), answers.size()) << r.name;
        }
        end_watch(watch);
        EXPECT_TRUE(seen.pressed) << r.name << ": no run box took Escape";
        EXPECT_EQ(seen.alive_after_escape, r.goes_on) << r.name;
        EXPECT_TRUE(contains_text(g_shell.status, "vykainp cancelled")) << r.name;
        EXPECT_EQ(shown_window("vykainp"), nullptr) << r.name;
        EXPECT_TRUE(live_processes(std::atol(read_text_file(seen.pid_file).c_str())).empty()) << r.name;
        EXPECT_EQ(folder_files(project), before) << r.name;
    }
    set_run_box_clock(nullptr);
}

// The real vykg on a deck whose element names a property without a material: no
// modulus is guessed (a default would be wrong by the deck's units alone); the import
// is refused naming the property, and the project's model stays as it was.
TEST_F(ExchangeDialogs, NastranImportOfElementsWithoutAMaterialIsRefusedNamingTheProperty) {
    setup.vykg = VYK_VYKG_EXE;
    set_exchange_setup(setup);
    const std::string file = chosen("tetra.nas",
                                    "BEGIN BULK\n"
                                    "GRID    1               0.      0.      0.\n"
                                    "GRID    2               1.      0.      0.\n"
                                    "GRID    3               0.      1.      0.\n"
                                    "GRID    4               0.      0.      1.\n"
                                    "CTETRA  1       1       1       2       3       4\n"
                                    "ENDDATA\n");
    for (int language : {language_english, language_german}) {
        g_language = language;
        load_project_structure();
        const int elements_before = g_element_count;
        const std::vector<std::string> box = refused_import_box("NASTRAN-files (*.BDF, *.NAS)", file, 0);
        const std::string said =
            language == language_english ? "property 1: no material (1 elements)" : "Eigenschaft 1: kein Material";
        EXPECT_TRUE(contains_text(box, said)) << language;
        EXPECT_EQ(g_element_count, elements_before);
    }
}

// The real vykg on a deck whose case control leaves a force set aside: the model comes
// in, and the box, titled so, names the set that was not applied.
TEST_F(ExchangeDialogs, NastranImportNamesTheSetsItsCaseControlLeftAside) {
    setup.vykg = VYK_VYKG_EXE;
    set_exchange_setup(setup);
    const std::string file = chosen("cases.nas",
                                    "SUBCASE 1\n"
                                    "  SPC = 1\n"
                                    "  LOAD = 1\n"
                                    "BEGIN BULK\n"
                                    "GRID    1               0.      0.      0.\n"
                                    "GRID    2               1.      0.      0.\n"
                                    "GRID    3               0.      1.      0.\n"
                                    "GRID    4               0.      0.      1.\n"
                                    "CTETRA  1       1       1       2       3       4\n"
                                    "PSOLID  1       1\n"
                                    "MAT1    1       210000.         0.3\n"
                                    "SPC1    1       123     1       2       3\n"
                                    "FORCE   1       4               1.      0.      0.      1.\n"
                                    "FORCE   2       4               1.      1.      0.      0.\n"
                                    "ENDDATA\n");
    const ImportBox seen = import_with_box("NASTRAN-files (*.BDF, *.NAS)", file, 0);
    ASSERT_EQ(seen.titles.size(), 2u);
    EXPECT_EQ(seen.titles[1], "Imported with warnings");
    EXPECT_TRUE(contains_text(seen.box, "card FORCE, set 2: not selected, not applied (1)"))
        << ::testing::PrintToString(seen.box);
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_element_count, 1);
}

// The real vykg on a deck cut short before ENDDATA: the box says what the status bar
// says, not the question about the element type, and the chooser is offered again.
TEST_F(ExchangeDialogs, ACutNastranDeckGetsABoxThatSaysWhatTheStatusBarSays) {
    setup.vykg = VYK_VYKG_EXE;
    set_exchange_setup(setup);
    const std::string file = chosen("cut.nas",
                                    "BEGIN BULK\n"
                                    "GRID    1               0.      0.      0.\n"
                                    "GRID    2               1.      0.      0.\n"
                                    "GRID    3               0.      1.      0.\n"
                                    "GRID    4               0.      0.      1.\n"
                                    "PSOLID  1       1\n"
                                    "MAT1    1       210000.         .3\n"
                                    "CTETRA  1       1       1       2       3       4\n");
    const std::vector<std::string> box = refused_import_box("NASTRAN-files (*.BDF, *.NAS)", file, 0);
    EXPECT_FALSE(contains_text(box, "Call of VYKG wrong!")) << ::testing::PrintToString(box);
    EXPECT_TRUE(contains_text(box, "cut short before ENDDATA")) << ::testing::PrintToString(box);
    const auto said = std::find_if(g_shell.status.begin(), g_shell.status.end(),
                                   [](const std::string& s) { return s.find("ENDDATA") != std::string::npos; });
    ASSERT_NE(said, g_shell.status.end());
    EXPECT_TRUE(contains_text(box, *said));
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_FALSE(fs::exists(project + "/vyki1.txt"));
}

// The real vykg refuses an element on a grid point the deck lacks: the box and the
// status bar say why in the window's language alone.
TEST_F(ExchangeDialogs, ARefusedNastranDeckIsSaidInTheWindowsLanguage) {
    setup.vykg = VYK_VYKG_EXE;
    set_exchange_setup(setup);
    const std::string file = chosen("missing.nas",
                                    "BEGIN BULK\n"
                                    "GRID    1               0.      0.      0.\n"
                                    "GRID    2               1.      0.      0.\n"
                                    "GRID    3               0.      1.      0.\n"
                                    "CTETRA  1       1       1       2       3       9\n"
                                    "PSOLID  1       1\n"
                                    "MAT1    1       210000.         0.3\n"
                                    "ENDDATA\n");
    const struct {
        int language;
        const char* said;
        const char* other;
    } rows[] = {{language_english, "element 1: node 9 is not defined", "fehlt"},
                {language_german, "Element 1: Knoten 9 fehlt", "not defined"}};
    for (const auto& r : rows) {
        g_language = r.language;
        const std::vector<std::string> box = refused_import_box("NASTRAN-files (*.BDF, *.NAS)", file, 0);
        EXPECT_TRUE(contains_text(box, r.said)) << ::testing::PrintToString(box);
        EXPECT_FALSE(contains_text(box, r.other)) << ::testing::PrintToString(box);
        const auto said = std::find_if(g_shell.status.begin(), g_shell.status.end(),
                                       [&](const std::string& s) { return s.find(r.said) != std::string::npos; });
        EXPECT_NE(said, g_shell.status.end()) << r.language;
        EXPECT_EQ(g_structure_loaded, flag_off);
    }
}

TEST_F(ExchangeDialogs, NastranImportConvertsTheGroupPressuresOfThisImportOnly) {
    // An 8-node plate element of type 20 with a pressure in its material-set line.
    // The tenth header value 1 says the set lines carry values behind the section.
    std::string plate = "3 8 1 24 1 0 0 0 0 1\n";
    for (int n = 1; n <= 8; ++n) plate += std::to_string(n) + " 3 " + std::to_string(n) + " 0 0\n";
    plate += "1 20\n1 2 3 4 5 6 7 8\n1 1 206000 0.3 2 10 0.5\n";
    setup.vykg = program("vykg", "printf '" + plate + "' > vyki1.txt; echo '1 plate detected' > vykg.log\n");
    set_exchange_setup(setup);
    const std::string file = chosen("plate.nas", "GRID\n");
    {
        ScriptedAnswers answers({choose_file(file, 2)});
        activate("NASTRAN-files (*.BDF, *.NAS)", "Import");
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(g_shell.status.back(), "Nastran-File: " + file + " chosen");
    EXPECT_EQ(read_text_file(project + "/vyki5.txt"), "1  1 case_1\n1 0.5 1 2 3 4 5 6 7 8\n");

    // A later import of a model without pressures keeps vykg's own surface loads.
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt"}) fs::remove(project + "/" + name);
    load_project_structure();
    std::string plain = plate.substr(0, plate.rfind("1 1 206000")) + "1 1 206000 0.3 2 10\n";
    setup.vykg = program("vykg",
                         "printf '" + plain +
                             "' > vyki1.txt; printf '1\\n1 2.0 1 2 3 4 5 6 7 8\\n' > vyki5.txt;"
                             " echo '1 plate detected' > vykg.log\n");
    set_exchange_setup(setup);
    {
        ScriptedAnswers answers({choose_file(file, 2)});
        activate("NASTRAN-files (*.BDF, *.NAS)", "Import");
    }
    EXPECT_EQ(read_text_file(project + "/vyki5.txt"), "1 1\n1 2.0 1 2 3 4 5 6 7 8\n");
}

TEST_F(ExchangeDialogs, StlImportFromTheToolbarAndAGeometryCountsAsNoStructure) {
    const std::string file = chosen("part.stl", one_facet_stl);
    {
        ScriptedAnswers answers({choose_file(file)});
        gtk_button_clicked(GTK_BUTTON(toolbar_button("Import:\nSTL (*.stl)")));
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"geometry file"});
    }
    EXPECT_EQ(g_geometry_loaded, flag_on);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_node_count, 4);
    EXPECT_EQ(g_shell.status.back(), "geometry file \"" + file + "\" chosen");
    EXPECT_TRUE(fs::exists(project + "/vyki1_stl.txt"));

    // Every export refuses a geometry.
    for (const char* item : {"Geometry (*.STL)", "DXF (*.DXF)", "ABAQUS (*.INP)"}) {
        ScriptedAnswers none({});
        activate(item, "Export");
        EXPECT_EQ(none.answered(), 0u) << item;
        EXPECT_EQ(g_shell.status.back(), "no FE Structure loaded -> export canceled") << item;
    }
    // A second geometry is refused with box 3340.
    EXPECT_TRUE(contains_text(import_with_box("stl-files (*.STL)", file).box, "Structure is already imported!"));
}

TEST_F(ExchangeDialogs, StepImportWithAnOpenSurfaceShowsItsMessage) {
    setup.vykgeocon = program("vykGeoCon",
                              std::string("printf '") + one_facet_stl +
                                  "' > \"$2\"\necho 'Oberflaeche nicht geschlossen: 3 freie Kanten, 0 falsch "
                                  "orientierte Kanten (surface not closed: 3 free edges, 0 badly oriented "
                                  "edges)'\nexit 2\n");
    set_exchange_setup(setup);
    const std::string file = chosen("part.stp", "ISO-10303-21;\n");
    const ImportBox seen = import_with_box("Geometry (*.STP, *STEP)", file);
    const std::vector<std::string>& box = seen.box;
    EXPECT_EQ(seen.titles.at(0), "step-file");
    EXPECT_TRUE(contains_text(box, "surface not closed: 3 free edges"));
    EXPECT_NE(g_shell.status.back().find("surface not closed: 3 free edges"), std::string::npos);
    EXPECT_EQ(g_geometry_loaded, flag_on);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_node_count, 4);
    EXPECT_TRUE(fs::exists(project + "/vykGeocon.stl"));
    EXPECT_TRUE(fs::exists(project + "/part.stp"));
}

// Whether the chooser's filter shows a file of that name.
bool shows(GtkWidget* chooser, const char* name) {
    GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
    if (!filter) return true;
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info);
}

// A fresh installation: vykenviro writes the first start's environment file, whose
// ADDONS line names the converter's folder the Windows way, the converter stands where
// the installation puts it, and a ".STEP" file is imported through the File menu by
// the real converter. The chooser opens on a filter that shows every CAD file.
TEST_F(ExchangeDialogs, StepImportOfAFreshInstallationRunsTheConverterItsEnvironmentNames) {
    const std::string addon = install.make_folder("addons/geocon");
    fs::copy_file(VYK_GEOCON_EXE, addon + "/vykGeoCon");
    ASSERT_NO_FATAL_FAILURE(install.install_fresh(VYK_VYKENVIRO_EXE, project));
    ASSERT_NE(read_text_file(install.program() + "/vykenviro.dyn").find("addons\\geocon"), std::string::npos);
    setup = ExchangeSetup{};
    setup.working_folder = install.program();
    set_exchange_setup(setup);
    const std::string file = chosen("Box.STEP", read_text_file(std::string(VYK_FIXTURES_DIR) + "/vykGeoCon/box.step"));
    std::vector<std::pair<std::string, bool>> seen;
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            for (const char* name : {"Box.STEP", "part.step", "part.stp", "PART.IGES", "part.igs", "part.stl"})
                seen.emplace_back(name, shows(GTK_WIDGET(dialog), name));
            return choose_file(file)(dialog);
        }});
        activate("Geometry (*.STP, *STEP)", "Import");
        EXPECT_EQ(answers.unexpected(), 0);
    }
    const std::vector<std::pair<std::string, bool>> expected = {{"Box.STEP", true}, {"part.step", true},
                                                                {"part.stp", true}, {"PART.IGES", true},
                                                                {"part.igs", true}, {"part.stl", false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(g_geometry_loaded, flag_on) << (g_shell.status.empty() ? "" : g_shell.status.back());
    // The box's six faces, two triangles each.
    const std::string stl = read_text_file(project + "/vykGeocon.stl");
    std::size_t facets = 0;
    for (std::size_t at = stl.find("facet normal"); at != std::string::npos; at = stl.find("facet normal", at + 1))
        ++facets;
    EXPECT_EQ(facets, 12u);
}

TEST_F(ExchangeDialogs, ABinaryStlFromThePanelShowsWhyAndWritesNoGeometry) {
    const std::string file = chosen("binary.stl", std::string("solid x\0\0\0", 10) + std::string(90, 'b'));
    std::vector<std::string> box;
    show_import_export_panel();
    {
        ScriptedAnswers answers({choose_file(file), keep_box(box)});
        gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "STL-File")));
    }
    EXPECT_TRUE(contains_text(box, "Structure file not found!"));
    EXPECT_TRUE(contains_text(g_shell.status, "binary STL"));
    EXPECT_FALSE(fs::exists(project + "/vyki1_stl.txt"));
}

TEST_F(ExchangeDialogs, VykFilesFromThePanel) {
    show_import_export_panel();
    const std::string constraints = chosen("old2.txt", "1\n3 1 2 0.0\n");
    {
        ScriptedAnswers answers({choose_file(constraints, 2)});
        gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "Vyk-File")));
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Vyk-input file"});
    }
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "1 1 0 0 0 0 Loadcase_1\n3 1 2 0.0\n");
    EXPECT_EQ(g_shell.status.back(), constraints + " imported as vyki2.txt (load cases: 1)");

    // A broken file writes nothing and says why.
    const std::string broken = chosen("bad2.txt", "5\n3 1 2 0.0\n");
    {
        ScriptedAnswers answers({choose_file(broken, 2)});
        on_menu_import_input_file(nullptr, nullptr);
    }
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "1 1 0 0 0 0 Loadcase_1\n3 1 2 0.0\n");
    EXPECT_NE(g_shell.status.back().find("asks for more lines than the file holds"), std::string::npos);

    // A structure file through the menu is loaded.
    const std::string structure = chosen("cube.txt", cube_structure);
    {
        ScriptedAnswers answers({choose_file(structure, 0)});
        activate("Vyk-files (*.TXT)", "Import");
    }
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(read_text_file(project + "/vyki1.txt"), cube_structure);
}

// A user who selects the project's own "vyki1.txt" in the chooser's list, then types
// the path of a constraints file, picks its kind and clicks OK imports the typed file,
// with every load case it holds; a file that names a node the structure lacks is
// refused by name and line, and the project keeps its constraints.
TEST_F(ExchangeDialogs, VykConstraintsComeWholeFromTheFileTypedAfterARowWasSelected) {
    load_cube();
    const auto typed_over_selected_row = [&](const std::string& path) -> DialogAnswer {
        return [this, path](GtkDialog* dialog) -> gint {
            GtkWidget* chooser = find_widget(GTK_WIDGET(dialog), GTK_TYPE_FILE_CHOOSER_WIDGET);
            set_chooser_folder(chooser, project);
            gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), (project + "/vyki1.txt").c_str());
            EXPECT_TRUE(wait_for_chosen(chooser, project + "/vyki1.txt", 30000, "the chooser to select vyki1.txt", 5));
            // Typing a "/" in the list opens the location entry with it; the rest follows.
            GtkWidget* inner = find_widget(chooser, g_type_from_name("GtkFileChooserDefault"));
            EXPECT_NE(inner, nullptr);
            if (inner) g_signal_emit_by_name(inner, "location-popup", path.c_str());
            process_events();
            GtkWidget* kinds = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX).back();
            gtk_widget_grab_focus(kinds);
            gtk_combo_box_set_active(GTK_COMBO_BOX(kinds), 2);
            // The click on OK takes the focus to the button.
            gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK));
            process_events();
            return GTK_RESPONSE_OK;
        };
    };
    const std::string two_cases = "2 1 0 0 0 0 Hold\n7 1 2 0.0\n7 2 2 0.0\n1 2 0 0 0 0 Pull\n1 3 1 -5.0\n";
    const std::string file = chosen("cases2.txt", two_cases);
    {
        ScriptedAnswers answers({typed_over_selected_row(file)});
        on_menu_import_input_file(nullptr, nullptr);
        EXPECT_EQ(answers.answered(), 1u);
    }
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), two_cases);
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), file + " imported as vyki2.txt (load cases: 2)");

    const std::string beyond = chosen("beyond2.txt", "1 1 0 0 0 0 Hold\n7 1 2 0.0\n1 1 0 0 0 0 Pull\n9 3 1 -5.0\n");
    {
        ScriptedAnswers answers({typed_over_selected_row(beyond)});
        on_menu_import_input_file(nullptr, nullptr);
    }
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), two_cases);
    EXPECT_EQ(g_shell.status.back(), beyond + ", line 4: node 9 is not in the structure (8 nodes)");
}

TEST_F(ExchangeDialogs, DxfImportAndExportThroughTheMenu) {
    setup.vykx = program("vykx",
                         std::string("case \"$1\" in -i1fx) printf '") + cube_structure +
                             "' > vyki1.txt;; -i1tx) cp vyki1.txt vykx.dxf;; esac\n");
    set_exchange_setup(setup);
    const std::string file = chosen("cube.dxf", "0\nEOF\n");
    {
        ScriptedAnswers answers({choose_file(file, 0)});
        activate("DXF-files (*.DXF)", "Import");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"DXF structure"});
    }
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_shell.status.back(), "DXF-file: " + file + " chosen");

    const std::string folder = install.make_folder("dxf-out");
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) -> gint {
            GtkWidget* chooser = find_widget(GTK_WIDGET(dialog), GTK_TYPE_FILE_CHOOSER_WIDGET);
            set_chooser_folder(chooser, folder);
            return GTK_RESPONSE_OK;
        }});
        activate("DXF (*.DXF)", "Export");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"DXF Export FE Structure"});
    }
    EXPECT_EQ(read_text_file(folder + "/vykx.dxf"), cube_structure);
    EXPECT_EQ(g_shell.status.back(), "FE Structure exported to " + folder);
}

// What vykx passed over is said in a box titled by what happened: the model came in.
TEST_F(ExchangeDialogs, ADxfImportSaysWhatTheDrawingHeldThatWasNotTaken) {
    setup.vykx = program("vykx",
                         std::string("printf '") + cube_structure +
                             "' > vyki1.txt\nprintf 'vykx\\nWarnung: 2 LINE nicht uebernommen / not taken\\n"
                             "1 Elemente\\n' > vykx.log\n");
    set_exchange_setup(setup);
    const ImportBox seen = import_with_box("DXF-files (*.DXF)", chosen("lines.dxf", "0\nEOF\n"), 0);
    ASSERT_EQ(seen.titles.size(), 2u);
    EXPECT_EQ(seen.titles[1], "Imported with warnings");
    EXPECT_TRUE(contains_text(seen.box, "2 LINE nicht uebernommen / not taken")) << ::testing::PrintToString(seen.box);
    EXPECT_EQ(g_structure_loaded, flag_on);
}

TEST_F(ExchangeDialogs, AFailingAbaqusExportKeepsTheTargetAndSaysWhy) {
    load_cube();
    const std::string target = chosen("deck.inp", "the user's deck\n");
    write_text_file(work + "/vyk.inp", "a deck of another model\n");
    setup.vykaexp = program("vykaexp", "echo 'Programm wurde mit Rueckgabewert 5 ausgefuehrt.'; exit 5\n");
    set_exchange_setup(setup);
    {
        ScriptedAnswers answers({choose_file(target, -1, true)});
        activate("ABAQUS (*.INP)", "Export");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Abaqus export FE structure"});
    }
    EXPECT_EQ(read_text_file(target), "the user's deck\n");
    // The converter's German code line reaches the English window in English.
    EXPECT_EQ(g_shell.status.back(),
              "vykaexp ended with status 5: processing problem, perhaps an element type that is not supported");

    setup.vykaexp = program("vykaexp", "cp vyki1.txt vyk.inp\n");
    set_exchange_setup(setup);
    {
        ScriptedAnswers answers({choose_file(target, -1, true)});
        gtk_button_clicked(GTK_BUTTON(toolbar_button("Export:\nAbaqus (*.inp)")));
    }
    EXPECT_EQ(read_text_file(target), cube_structure);
    EXPECT_EQ(g_shell.status.back(), "FE Structure exported to " + target);
}

TEST_F(ExchangeDialogs, StlExportWritesTheOuterSurfaceAndLeavesTheDrawnSetAsItWas) {
    load_cube();
    const int drawn = g_surface_view_state;
    const std::string target = outside + "/cube.stl";
    {
        ScriptedAnswers answers({choose_file(target, -1, true)});
        activate("Geometry (*.STL)", "Export");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"STL export FE Structure"});
    }
    EXPECT_EQ(g_shell.status.back(), "FE Structure exported to geometry in file " + target);
    const std::string stl = read_text_file(target);
    EXPECT_EQ(stl.rfind("solid onlysolid\n", 0), 0u);
    std::size_t facets = 0;
    for (std::size_t at = stl.find("facet normal"); at != std::string::npos; at = stl.find("facet normal", at + 1))
        ++facets;
    EXPECT_EQ(facets, 12u);
    EXPECT_EQ(g_surface_view_state == surface_view_surface, drawn == 1);
}

TEST_F(ExchangeDialogs, APictureOfTheViewReadsBackWithTheViewsPixels) {
    load_cube();
    gtk_widget_show_all(g_main_window);
    process_events();
    ASSERT_TRUE(gtk_widget_get_realized(g_main_gl_widget));
    // The view at 401 x 300: a width whose rows need padding.
    GtkAllocation allocation;
    gtk_widget_get_allocation(g_main_gl_widget, &allocation);
    allocation.width = 401;
    allocation.height = 300;
    gtk_widget_size_allocate(g_main_gl_widget, &allocation);
    std::vector<unsigned char> view;
    int width = 0, height = 0;
    ASSERT_TRUE(read_main_view_pixels(view, width, height));
    ASSERT_EQ(width, 401);
    ASSERT_EQ(height, 300);

    const std::string chosen_name = outside + "/view";
    {
        ScriptedAnswers answers({choose_file(chosen_name, -1, true)});
        activate("Image (*.BMP)", "Export");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"picture-file"});
    }
    EXPECT_EQ(g_shell.status.back(), "visualisation saved in File " + chosen_name);
    const std::string file = chosen_name + ".bmp";
    EXPECT_EQ(fs::file_size(file), 54u + 1204u * 300u);
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(file.c_str(), &error);
    ASSERT_NE(picture, nullptr) << (error ? error->message : "");
    ASSERT_EQ(gdk_pixbuf_get_width(picture), 401);
    ASSERT_EQ(gdk_pixbuf_get_height(picture), 300);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixels = gdk_pixbuf_get_pixels(picture);
    long differing = 0, unlike_the_first = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 401; ++x) {
            // The view's rows run from the bottom, the picture's from the top.
            const unsigned char* v = view.data() + 3 * (static_cast<std::size_t>(299 - y) * 401 + x);
            const guchar* p = pixels + y * stride + x * channels;
            if (v[0] != p[0] || v[1] != p[1] || v[2] != p[2]) ++differing;
            if (v[0] != view[0] || v[1] != view[1] || v[2] != view[2]) ++unlike_the_first;
        }
    g_object_unref(picture);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(unlike_the_first, 1000) << "the view shows the model, not one colour";

    // A file that cannot be created is said so.
    const std::string gone = install.make_folder("gone");
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) -> gint {
            const gint response = choose_file(gone + "/view.bmp", -1, true)(dialog);
            fs::remove_all(gone);
            return response;
        }});
        on_menu_export_picture(nullptr, nullptr);
    }
    EXPECT_EQ(g_shell.status.back(), gone + "/view.bmp cannot be written (No such file or directory)");
    EXPECT_FALSE(fs::exists(gone + "/view.bmp"));

    // With a side panel open the picture is refused.
    show_import_export_panel();
    ScriptedAnswers none({});
    gtk_button_clicked(GTK_BUTTON(toolbar_button("Export:\nPicture (*.bmp)")));
    EXPECT_EQ(none.answered(), 0u);
    EXPECT_EQ(g_shell.status.back(), "please close sidemenu first");
}

}  // namespace

// The database export is reached by no menu item; called as its handler, it copies the
// database's index to the chosen file without a structure, and Cancel says so.
TEST_F(ExchangeDialogs, MaterialDatabaseExportCopiesTheIndexToTheChosenFile) {
    GtkWidget* export_menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menu_item("Export")));
    EXPECT_EQ(find_menu_item(export_menu, "Material data (*.CSV)"), nullptr);
    fs::create_directories(install.root() + "/data");
    const std::string index = "1;Stahl;Steel;St;S235;;\n2;Aluminium;Aluminium;Al;AlMg3;;\n";
    write_text_file(install.root() + "/data/vykmat.csv", index);
    const std::string target = chosen("materials.csv", "the user's old list\n");
    ASSERT_EQ(g_structure_loaded, flag_off);
    {
        ScriptedAnswers answers({choose_file(target)});
        on_menu_export_material_database(nullptr, nullptr);
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"material Export Structur"});
    }
    EXPECT_EQ(read_text_file(target), index);
    EXPECT_EQ(g_shell.status.back(), "Material Database exported to " + target);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
        on_menu_export_material_database(nullptr, nullptr);
        EXPECT_EQ(answers.answered(), 1u);
    }
    EXPECT_EQ(g_shell.status.back(), "export canceled");
    // Without a database nothing is claimed, and the chosen file stays as it was.
    fs::remove(install.root() + "/data/vykmat.csv");
    {
        ScriptedAnswers answers({choose_file(target)});
        on_menu_export_material_database(nullptr, nullptr);
    }
    EXPECT_EQ(read_text_file(target), index);
    EXPECT_EQ(g_shell.status.back().rfind("cannot copy, no such file: ", 0), 0u) << g_shell.status.back();
}

namespace {

// What a folder holds, each entry by its kind and its content or the place a link
// leads to: an export that was refused leaves it as it was.
std::map<std::string, std::string> folder_state(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_fifo())
            entries[name] = "pipe";
        else if (entry.is_regular_file())
            entries[name] = "file " + read_text_file(entry.path().string());
        else
            entries[name] = "other";
    }
    return entries;
}

// Chooses `path` in a save chooser and keeps what the chooser's "Replace?" step would
// do for it (the question, or the name taken without one).
DialogAnswer choose_and_judge(const std::string& path, bool save, GtkFileChooserConfirmation& judged) {
    const DialogAnswer choose = choose_file(path, -1, save);
    return [choose, save, &judged](GtkDialog* dialog) -> gint {
        const gint response = choose(dialog);
        if (save) g_signal_emit_by_name(dialog, "confirm-overwrite", &judged);
        return response;
    };
}

}  // namespace

// An export never writes over a file of the open project, its lock, its own input
// (also through a link) or a named pipe: it names the file and writes nothing, and the
// chooser asks no "Replace?" for it, which a Yes would have let through.
TEST_F(ExchangeDialogs, ExportsRefuseTheProjectsFilesItsLockTheirOwnInputAndPipes) {
    load_cube();
    std::string holder;
    ASSERT_EQ(take_project_lock(project, holder), ProjectLock::taken);
    setup.vykaexp = program("vykaexp", "cp vyki1.txt vyk.inp\n");
    set_exchange_setup(setup);
    fs::create_directories(install.root() + "/data");
    write_text_file(install.root() + "/data/vykmat.csv", "1;Stahl;Steel;St;S235;;\n");
    // A working copy an earlier export left, which the ABAQUS export reads again.
    write_text_file(work + "/vyki1.txt", cube_structure);
    fs::create_symlink(project + "/vyki1.txt", outside + "/structure.inp");
    fs::create_symlink(work + "/vyki1.txt", outside + "/working.inp");
    fs::create_symlink(install.root() + "/data/vykmat.csv", outside + "/database.csv");
    ASSERT_EQ(mkfifo((outside + "/pipe.fifo").c_str(), 0644), 0);

    struct Export {
        const char* name;
        bool save;  // a save chooser, which asks before it replaces a file
        std::function<void()> start;
    };
    const std::vector<Export> exports = {
        {"ABAQUS", true, [&] { activate("ABAQUS (*.INP)", "Export"); }},
        {"STL", true, [&] { activate("Geometry (*.STL)", "Export"); }},
        {"picture", true, [&] { activate("Image (*.BMP)", "Export"); }},
        {"material database", false, [] { on_menu_export_material_database(nullptr, nullptr); }},
    };
    struct Target {
        std::string path;
        std::string why;
        std::vector<std::string> exports;  // empty: every export
    };
    const std::vector<Target> targets = {
        {project + "/vyki1.txt", " is a file of the open project", {}},
        {project + "/vykmanage.txt", " is a file of the open project", {}},
        {project + "/vykproject.lock", " is the lock file of the open project", {}},
        {outside + "/structure.inp", " is a file of the open project", {}},
        {outside + "/working.inp", " is the input file itself", {"ABAQUS"}},
        {outside + "/database.csv", " is the input file itself", {"material database"}},
        {outside + "/pipe.fifo", " is a named pipe, not a file", {}},
    };
    for (const Export& e : exports) {
        for (const Target& t : targets) {
            if (!t.exports.empty() && std::find(t.exports.begin(), t.exports.end(), e.name) == t.exports.end())
                continue;
            SCOPED_TRACE(std::string(e.name) + " to " + t.path);
            const auto project_before = folder_state(project);
            const auto work_before = folder_state(work);
            const auto outside_before = folder_state(outside);
            GtkFileChooserConfirmation judged = GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
            {
                ScriptedAnswers answers({choose_and_judge(t.path, e.save, judged)});
                e.start();
                EXPECT_EQ(answers.answered(), 1u);
                EXPECT_EQ(answers.unexpected(), 0);
            }
            EXPECT_EQ(g_shell.status.back(), "Export refused: " + t.path + t.why + ", nothing was written");
            if (e.save) {
                EXPECT_EQ(judged, GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME) << "asked to replace it";
            }
            EXPECT_EQ(folder_state(project), project_before);
            EXPECT_EQ(folder_state(work), work_before);
            EXPECT_EQ(folder_state(outside), outside_before);
        }
    }
    // The lock was never replaced: another program still finds the project held.
    std::string seen;
    EXPECT_EQ(platform::LockFile::probe(project, "vykproject.lock", seen), platform::LockFile::State::held);

    // An ordinary file of the user's is asked about and, once answered, written.
    const std::string deck = chosen("deck.inp", "the user's old deck\n");
    GtkFileChooserConfirmation judged = GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
    {
        ScriptedAnswers answers({choose_and_judge(deck, true, judged)});
        activate("ABAQUS (*.INP)", "Export");
    }
    EXPECT_EQ(judged, GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM);
    EXPECT_EQ(g_shell.status.back(), "FE Structure exported to " + deck);
    EXPECT_EQ(read_text_file(deck), cube_structure);
    release_project_lock();
}

// The DXF export writes "vykx.dxf" into the chosen folder: a pipe under that name, or
// the working folder, where the converter's own "vykx.dxf" stands, is refused.
TEST_F(ExchangeDialogs, TheDxfExportRefusesAPipeAndItsOwnDrawing) {
    load_cube();
    setup.vykx = program("vykx", "cp vyki1.txt vykx.dxf\n");
    set_exchange_setup(setup);
    const std::string folder = install.make_folder("dxf-out");
    ASSERT_EQ(mkfifo((folder + "/vykx.dxf").c_str(), 0644), 0);
    write_text_file(work + "/vykx.dxf", "a drawing\n");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {folder, folder + "/vykx.dxf is a named pipe, not a file"},
        {work, work + "/vykx.dxf is the input file itself"},
    };
    for (const auto& [chosen_folder, why] : cases) {
        SCOPED_TRACE(chosen_folder);
        const auto before = folder_state(chosen_folder);
        {
            ScriptedAnswers answers({choose_folder(chosen_folder)});
            activate("DXF (*.DXF)", "Export");
            EXPECT_EQ(answers.answered(), 1u);
        }
        EXPECT_EQ(g_shell.status.back(), "Export refused: " + why + ", nothing was written");
        EXPECT_EQ(folder_state(chosen_folder), before);
    }
}

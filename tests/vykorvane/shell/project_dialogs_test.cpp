// New, Open, Close, Save project as and Remove project data through their dialogs,
// answered as a user would: the chooser set to a folder, OK, Cancel or the frame.
#include "platform/lock_file.h"
#include "damaged_projects.h"
#include "dialog_test_support.h"
#include "road_test_support.h"

#include "platform/program_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/project_dialogs.h"
#include "vykorvane/shell/start_dialog.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/display_appearance.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string example_project = std::string(VYK_SOURCE_DIR) + "/examples/cantilever";

std::set<std::string> file_names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}

bool pushed(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ProjectDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        start_dialog_tests();
        install_recording_interface();
        reset_project_paths();
        g_project_dir.clear();
        g_project_open = flag_off;
        g_project_dir_chosen = flag_off;
        g_simulation_type = simulation_linear_strength;
        g_language = language_english;
        write_text_file("vykenviro.dyn", "#Projektverzeichnis\n\nWORKPATH           C:\\\n\nFLAG   CPU            1\n");
    }

    // Opens the example project (a copy) through the File menu's Open dialog.
    std::string open_example() {
        const std::string folder = install.make_folder("cantilever", example_project);
        ScriptedAnswers answers({choose_folder(folder)});
        on_menu_open_project(nullptr, nullptr);
        EXPECT_EQ(answers.unexpected(), 0);
        return folder;
    }

    // What the boxes said while a folder was opened.
    struct OpenedWithBoxes {
        std::string said;                 // every label of every box, a line each
        std::vector<std::string> titles;  // of every dialog, the Open dialog first
        std::size_t answered = 0;         // dialogs answered, the Open dialog with them
        int unexpected = 0;               // boxes beyond `boxes`
    };

    // Opens `folder` through the File menu's Open dialog and answers the next `boxes`
    // boxes with OK, as a user who reads each of them would.
    OpenedWithBoxes open_reading_boxes(const std::string& folder, std::size_t boxes) {
        OpenedWithBoxes opened;
        const DialogAnswer read_box = [&opened](GtkDialog* dialog) {
            for (const std::string& text : label_texts(GTK_WIDGET(dialog))) opened.said += text + "\n";
            return static_cast<gint>(GTK_RESPONSE_OK);
        };
        std::vector<DialogAnswer> script = {choose_folder(folder)};
        script.insert(script.end(), boxes, read_box);
        ScriptedAnswers answers(script);
        on_menu_open_project(nullptr, nullptr);
        opened.titles = answers.titles();
        opened.answered = answers.answered();
        opened.unexpected = answers.unexpected();
        return opened;
    }

    InstallationFolder install;
};

TEST_F(ProjectDialogs, NewOnAnEmptyFolderCreatesTheProject) {
    const std::string folder = install.make_folder("new project");
    std::string combo_text;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Choose empty project");
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
        gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(g_simulation_type_box));
        combo_text = text ? text : "";
        g_free(text);
        return choose_folder(folder)(dialog);
    }});
    on_menu_new_project(nullptr, nullptr);

    EXPECT_EQ(answers.titles().size(), 1u);
    EXPECT_EQ(combo_text, "Linear strength determination");
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_dir, folder);
    EXPECT_EQ(g_simulation_type, simulation_linear_strength);
    // The project lock names this program while the project is open here.
    EXPECT_EQ(file_names(folder), (std::set<std::string>{"vykmanage.txt", "vykmat.txt", "vykproject.lock"}));
    EXPECT_EQ(read_text_file(folder + "/vykproject.lock"), platform::LockFile::this_holder() + "\n");
    EXPECT_NE(read_text_file(folder + "/vykmanage.txt").find("   SIMCASE         1\n"), std::string::npos);
    EXPECT_NE(read_text_file("vykenviro.dyn").find("WORKPATH   " + folder + "\n"), std::string::npos);
    EXPECT_TRUE(pushed(g_shell.status, "Empty project chosen"));
    EXPECT_TRUE(pushed(g_shell.path_status, "Project directory: " + folder));
    EXPECT_EQ(g_project_dialog, nullptr);
    EXPECT_GE(g_shell.main_window_shown, 1);
}

// The New dialog offers the types the solver page's question offers: linear always,
// free vibration when the environment file names vykei; the type chosen is the new
// project's.
TEST_F(ProjectDialogs, NewOffersFreeVibrationWhenTheEnvironmentNamesItsAddon) {
    const struct {
        const char* name;
        const char* addons;
        int entry;
        std::vector<std::string> rows;
        int type;
    } cases[] = {
        {"without add-ons", "", 0, {"Linear strength determination"}, simulation_linear_strength},
        {"vykei named, linear chosen",
         "ADDONS   vykei   ../../addons/vykei/\n",
         0,
         {"Linear strength determination", "Free vibration analysis"},
         simulation_linear_strength},
        {"vykei named, free vibration chosen",
         "ADDONS   vykei   ../../addons/vykei/\n",
         1,
         {"Linear strength determination", "Free vibration analysis"},
         simulation_free_vibration},
        {"a commented line names no add-on",
         "#ADDONS   vykei   ../../addons/vykei/\n",
         0,
         {"Linear strength determination"},
         simulation_linear_strength},
    };
    int n = 0;
    for (const auto& c : cases) {
        write_text_file("vykenviro.dyn", std::string("WORKPATH           C:\\\n") + c.addons);
        g_project_open = flag_off;
        g_simulation_type = simulation_linear_strength;
        const std::string folder = install.make_folder("new" + std::to_string(n++));
        std::vector<std::string> rows;
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            rows = list_entries(g_simulation_type_box);
            EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(g_simulation_type_box)), 0) << c.name;
            gtk_combo_box_set_active(GTK_COMBO_BOX(g_simulation_type_box), c.entry);
            return choose_folder(folder)(dialog);
        }});
        on_menu_new_project(nullptr, nullptr);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(g_simulation_type, c.type) << c.name;
        const std::string manage = read_text_file(folder + "/vykmanage.txt");
        EXPECT_NE(manage.find("   SIMCASE         " + std::to_string(c.type) + "\n"), std::string::npos) << c.name;
        EXPECT_EQ(manage.find("VIBRATION START") != std::string::npos, c.type == simulation_free_vibration) << c.name;
    }
}

TEST_F(ProjectDialogs, TheChooserOpensAtTheStoredWorkpath) {
    const std::string last = install.make_folder("last project");
    write_text_file("vykenviro.dyn", "WORKPATH           " + last + "\n");
    std::string shown;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        shown = chooser_folder(find_widget(GTK_WIDGET(dialog), GTK_TYPE_FILE_CHOOSER_WIDGET));
        return static_cast<gint>(GTK_RESPONSE_CANCEL);
    }});
    on_menu_open_project(nullptr, nullptr);
    EXPECT_EQ(shown, last);
}

// A folder that the command cannot take is refused with a message, and the same
// dialog runs again; Cancel then leaves everything as it was.
TEST_F(ProjectDialogs, RefusedFoldersRunTheDialogAgain) {
    struct Row {
        const char* name;
        bool is_new;
        bool with_file;
        bool program_folder;
        const char* message;
    } rows[] = {
        {"New on a folder with files", true, true, false, "Please choose empty project"},
        {"Open on an empty folder", false, false, false, "Project does not contain files"},
        {"New in the program folder", true, false, true, "The program folder cannot be a project folder"},
        {"Open in the program folder", false, false, true, "The program folder cannot be a project folder"},
    };
    int n = 0;
    for (const Row& row : rows) {
        g_shell = ShellRecord{};
        // The core's program folder is the folder of this test program.
        const std::string folder =
            row.program_folder ? platform::program_folder() : install.make_folder("refused" + std::to_string(n++));
        if (row.with_file) write_text_file(folder + "/notes.txt", "kept");
        const auto before = row.program_folder ? std::set<std::string>{} : file_names(folder);
        const std::string environment = read_text_file("vykenviro.dyn");
        {
            ScriptedAnswers answers({choose_folder(folder), respond(GTK_RESPONSE_CANCEL)});
            if (row.is_new)
                on_menu_new_project(nullptr, nullptr);
            else
                on_menu_open_project(nullptr, nullptr);
            EXPECT_EQ(answers.titles().size(), 2u) << row.name;
            if (answers.titles().size() == 2) {
                EXPECT_EQ(answers.titles()[0], answers.titles()[1]) << row.name;
            }
        }
        EXPECT_TRUE(pushed(g_shell.status, row.message)) << row.name;
        EXPECT_EQ(g_project_open, flag_off) << row.name;
        EXPECT_EQ(g_project_dir_chosen, flag_off) << row.name;
        if (!row.program_folder) {
            EXPECT_EQ(file_names(folder), before) << row.name;
        }
        EXPECT_EQ(read_text_file("vykenviro.dyn"), environment) << row.name;
    }
}

TEST_F(ProjectDialogs, NewAndOpenRefuseWhileAProjectIsOpen) {
    struct Row {
        const char* name;
        void (*handler)(GtkWidget*, gpointer);
        const char* message;
    } rows[] = {
        {"menu New", on_menu_new_project, "Please close project first"},
        {"menu Open", on_menu_open_project, "Please close project first"},
        {"start New", on_start_new_project, "Please close project first"},
        {"start Open", on_start_open_project, "please close project first"},
    };
    for (const Row& row : rows) {
        g_shell = ShellRecord{};
        g_project_open = flag_on;
        ScriptedAnswers answers({});
        row.handler(nullptr, nullptr);
        EXPECT_TRUE(answers.titles().empty()) << row.name;
        EXPECT_EQ(g_shell.status, std::vector<std::string>{row.message}) << row.name;
    }
    g_language = language_german;
    g_shell = ShellRecord{};
    ScriptedAnswers answers({});
    on_menu_open_project(nullptr, nullptr);
    EXPECT_EQ(g_shell.status, std::vector<std::string>{"Bitte Projektmappe erst schliessen"});
}

// A project whose files are damaged opens, and the box names the first damaged file
// and its line, each file spoilt as it typically is: a field that is no number, a
// block cut short, a row too short.
TEST_F(ProjectDialogs, OpenNamesTheFirstDamagedProjectFileAndLine) {
    struct Row {
        const char* file;
        const char* text;  // the whole damaged file
        long line;
    };
    const Row rows[] = {
        {"vyki2.txt", "36 1 0 0 0 0 Lastfall_1\n1 1 2 0.000000\n1 2 x 0.000000\n", 3},
        {"vyki3.txt", "2 zero 1\n", 1},
        {"vyki5.txt", "2 1 Lastfall_1\n", 1},
        {"vykmanage.txt",
         "DYNAMIC START\nGLOBAL START\n   SIMCASE         1\n   NEG             one\nGLOBAL END\nDYNAMIC END\n", 4},
        {"vykmat.txt", "1\n1 40 2 1\n", 2},
        {"mat1_STEEL.csv", "210000;0.3;7.85e-9\n--;--\n2\n0;x\n", 5},
    };
    int row_number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string folder = install.make_folder("damaged" + std::to_string(++row_number), example_project);
        write_text_file(folder + "/" + row.file, row.text);
        g_shell = ShellRecord{};
        // A damaged assignment file is also said by the box of the material table.
        const OpenedWithBoxes opened = open_reading_boxes(folder, 2);
        const std::string& said = opened.said;
        EXPECT_GE(opened.answered, 2u);
        EXPECT_NE(
            said.find("A project file is damaged:\n" + folder + "/" + row.file + ":" + std::to_string(row.line) + ": "),
            std::string::npos)
            << said;
        EXPECT_EQ(g_project_open, flag_on);
        close_project();
    }
    // The intact example opens without a box.
    ScriptedAnswers answers({choose_folder(install.make_folder("intact", example_project))});
    on_menu_open_project(nullptr, nullptr);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(answers.unexpected(), 0);
}

// The first `bytes` of a file of the example, as a copy cut off there leaves it.
std::string example_head(const char* name, std::size_t bytes) {
    return read_text_file(example_project + "/" + name).substr(0, bytes);
}

// The example's file with its first line that contains `from` replaced by `to`
// (removed when `to` is empty).
std::string example_with(const char* name, const std::string& from, const std::string& to) {
    std::string text = read_text_file(example_project + "/" + name);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return text;
    const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    text.replace(start, end == std::string::npos ? std::string::npos : end + 1 - start, to.empty() ? "" : to + "\n");
    return text;
}

// Files the solver refuses, each damaged as users found them: the project opens, the
// box names the file and its line, and the status bar says which files are damaged
// where it used to say "Project loaded" of them.
TEST_F(ProjectDialogs, OpenNamesEveryFileTheSolverRefusesWithItsLine) {
    struct Row {
        const char* name;
        const char* file;
        std::string text;  // the whole damaged file
        long line;
        const char* says;
    };
    const Row rows[] = {
        {"header_five_values_missing", "vyki1.txt", example_with("vyki1.txt", "3 99 40 297", "3 99 40 297"), 1,
         "needs the dimension"},
        {"header_coordinate_flag", "vyki1.txt", example_with("vyki1.txt", "3 99 40 297", "3 99 40 297 1 7 0 0 0"), 1,
         "coordinate flag 7"},
        {"header_degrees_of_freedom", "vyki1.txt",
         example_with("vyki1.txt", "3 99 40 297", "3 99 40 2147483647 1 0 0 0 0"), 1, "degrees of freedom"},
        {"surface_load_not_a_face", "vyki5.txt", "1 1 Lastfall_1\n1 -1.5 0.0 0.0 1 12 46 35\n", 2,
         "no face of element 1"},
        {"surface_load_hexadecimal", "vyki5.txt", "1 1 Lastfall_1\n1 0x1p3 0.0 0.0 1 12 13 2\n", 2, "load values"},
        {"surface_load_infinite", "vyki5.txt", "1 1 Lastfall_1\n1 inf 0.0 0.0 1 12 13 2\n", 2, "load values"},
        {"management_cut_short", "vykmanage.txt", example_head("vykmanage.txt", 225), 6, "cut short"},
        {"management_without_start", "vykmanage.txt", example_with("vykmanage.txt", "DYNAMIC START", ""), 1,
         "DYNAMIC START"},
        {"management_without_ninto", "vykmanage.txt", example_with("vykmanage.txt", "NINTO", ""), 45,
         "no line holds the key NINTO"},
        {"management_eps_infinite", "vykmanage.txt", example_with("vykmanage.txt", "EPS", "  EPS        inf"), 28,
         "EPS is no number"},
        {"management_maxit_hexadecimal", "vykmanage.txt", example_with("vykmanage.txt", "MAXIT", "  MAXIT      0x2710"),
         27, "MAXIT is no whole number"},
        {"assignment_order_hexadecimal", "vykmat.txt", "1\n1 40 0x2 1 0 mat1_STEEL.csv\n", 2, "no whole number"},
        {"assignment_material_missing", "vykmat.txt", "1\n1 40 2 1 0 mat9.csv\n", 2, "mat9.csv is missing"},
        {"assignment_material_outside", "vykmat.txt", "1\n1 40 2 1 0 ../mat1_STEEL.csv\n", 2,
         "does not lie in the project"},
        {"material_young_hexadecimal", "mat1_STEEL.csv", "0x1p3;0.3;7.85e-9\n--;--\n", 1, "must be numbers"},
        {"material_young_infinite", "mat1_STEEL.csv", "inf;0.3;7.85e-9\n--;--\n", 1, "must be numbers"},
        {"material_poisson_missing", "mat1_STEEL.csv", "210000\n", 1, "must be numbers"},
        {"material_poisson_half", "mat1_STEEL.csv", "210000;0.5;7.85e-9\n--;--\n", 1, "out of range"},
        {"material_density_negative", "mat1_STEEL.csv", "210000;0.3;-7.85e-9\n--;--\n", 1, "negative"},
        {"material_density_nan", "mat1_STEEL.csv", "210000;0.3;nan\n--;--\n", 1, "density \"nan\" is no number"},
    };
    int row_number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = install.make_folder("refused" + std::to_string(++row_number), example_project);
        write_text_file(folder + "/" + row.file, row.text);
        g_shell = ShellRecord{};
        // A damaged assignment file is also said by the box of the material table.
        const std::string said = open_reading_boxes(folder, 2).said;
        const std::string named = folder + "/" + row.file + ":" + std::to_string(row.line) + ": ";
        const std::size_t at = said.find("A project file is damaged:\n" + named);
        EXPECT_NE(at, std::string::npos) << said;
        if (at != std::string::npos) {
            const std::string message = said.substr(at, said.find('\n', at + 28) - at);
            EXPECT_NE(message.find(row.says), std::string::npos) << message;
        }
        EXPECT_EQ(g_project_open, flag_on);
        EXPECT_EQ(g_structure_loaded, flag_on);
        EXPECT_FALSE(pushed(g_shell.status, "Project loaded"));
        EXPECT_TRUE(pushed(g_shell.status, std::string("Project opened, damaged files: ") + row.file));
        close_project();
    }
}

// Each damaged project opens with its file and line named in the box and on the status
// bar, where "Project loaded" once said nothing of them.
TEST_F(ProjectDialogs, OpenNamesEveryDamagedProjectWithFileAndLine) {
    int row_number = 0;
    for (const DamagedProject& row : damaged_projects(example_project)) {
        SCOPED_TRACE(row.name);
        const std::string folder = install.make_folder("spoilt" + std::to_string(++row_number), example_project);
        row.spoil(folder);
        g_shell = ShellRecord{};
        const std::string said = open_reading_boxes(folder, 2).said;
        const std::string named = folder + "/" + row.file + ":" + std::to_string(row.line) + ": ";
        const std::size_t at = said.find(named);
        EXPECT_NE(at, std::string::npos) << said;
        if (at != std::string::npos) {
            const std::string message = said.substr(at, said.find('\n', at) - at);
            EXPECT_NE(message.find(row.says), std::string::npos) << message;
        }
        EXPECT_EQ(g_project_open, flag_on);
        EXPECT_FALSE(pushed(g_shell.status, "Project loaded"));
        EXPECT_TRUE(std::any_of(g_shell.status.begin(), g_shell.status.end(), [&](const std::string& text) {
            return text.rfind("Project opened, damaged files: ", 0) == 0 && text.find(row.file) != std::string::npos;
        })) << row.name;
        close_project();
    }
}

// Several damaged files are listed together, each with its line.
TEST_F(ProjectDialogs, OpenListsEveryDamagedFile) {
    const std::string folder = install.make_folder("two damaged", example_project);
    write_text_file(folder + "/vyki5.txt", "2 1 Lastfall_1\n1 -1.5 0.0 0.0 1 12 13 2\n");
    write_text_file(folder + "/mat1_STEEL.csv", "0x1p3;0.3;7.85e-9\n--;--\n");
    const OpenedWithBoxes opened = open_reading_boxes(folder, 1);
    const std::string& said = opened.said;
    EXPECT_EQ(opened.unexpected, 0);
    EXPECT_NE(said.find("Project files are damaged:\n" + folder + "/vyki5.txt:2: "), std::string::npos) << said;
    EXPECT_NE(said.find("\n" + folder + "/mat1_STEEL.csv:1: "), std::string::npos) << said;
    EXPECT_TRUE(pushed(g_shell.status, "Project opened, damaged files: vyki5.txt, mat1_STEEL.csv"));
    close_project();
}

// A structure header whose counts its file has no room for is a damaged file, named
// with its line; the limits dialog, which would write the settings on its way out and
// end the program, is not shown for it.
TEST_F(ProjectDialogs, AHeaderBeyondItsFileIsDamagedNotAModelBeyondTheLimits) {
    const char* const headers[] = {"3 2000000000 40 297 1 0 0 0 0", "3 99 2147483647 297 1 0 0 0 0"};
    int row_number = 0;
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        const std::string folder = install.make_folder("huge" + std::to_string(++row_number), example_project);
        write_text_file(folder + "/vyki1.txt", example_with("vyki1.txt", "3 99 40 297", header));
        const std::string settings = read_text_file("vyk.dyn");
        const std::string manage = read_text_file(folder + "/vykmanage.txt");
        g_shell = ShellRecord{};
        // Every dialog is answered with OK, as a user who takes the offer would.
        const OpenedWithBoxes opened = open_reading_boxes(folder, 4);
        const std::string& said = opened.said;
        const std::vector<std::string>& titles = opened.titles;
        EXPECT_NE(said.find(folder + "/vyki1.txt:1: the header announces"), std::string::npos) << said;
        EXPECT_EQ(said.find("Memory overflow"), std::string::npos) << said;
        EXPECT_EQ(std::find(titles.begin(), titles.end(), "Options"), titles.end());
        EXPECT_EQ(read_text_file("vyk.dyn"), settings);
        EXPECT_EQ(read_text_file(folder + "/vykmanage.txt"), manage);
        EXPECT_EQ(g_project_open, flag_on);
        EXPECT_EQ(g_structure_loaded, flag_off);
        EXPECT_TRUE(pushed(g_shell.status, "Project opened, structure not loaded"));
        close_project();
    }
}

// A structure file that cannot be read: its box names the file and the line, the
// project stays open without a model, and the status bar does not call it loaded.
TEST_F(ProjectDialogs, ADamagedStructureIsNamedWithItsLineAndNotCalledLoaded) {
    const struct {
        const char* name;
        const char* text;  // the whole damaged vyki1.txt
        long line;
    } rows[] = {
        {"field_no_number", "3 2 0 6 0 0 0 0 0\n1 3 0 0 0\n2 3 x 0 0\n", 3},
        {"negative_count", "3 -2 0 6 0 0 0 0 0\n", 1},
        {"cut_short", "3 3 0 9 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n", 4},
        {"header_value_no_number", "3 1 0 3 0x1 0 0 0 0\n1 3 0 0 0\n", 1},
        {"header_counts_beyond_the_file", "3 2000000000 0 0 0 0 0 0 0\n1 3 0 0 0\n", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = install.make_folder(row.name, example_project);
        write_text_file(folder + "/vyki1.txt", row.text);
        g_shell = ShellRecord{};
        const std::string said = open_reading_boxes(folder, 3).said;
        EXPECT_NE(said.find("Structure file damaged or incomplete!"), std::string::npos) << said;
        EXPECT_NE(said.find(folder + "/vyki1.txt:" + std::to_string(row.line) + ": "), std::string::npos) << said;
        EXPECT_EQ(g_project_open, flag_on);
        EXPECT_EQ(g_structure_loaded, flag_off);
        EXPECT_FALSE(pushed(g_shell.status, "Project loaded"));
        EXPECT_TRUE(pushed(g_shell.status, "Project opened, structure not loaded"));
        close_project();
    }
}

// Every project file the Open reads, replaced by an input that never ends (a link to
// /dev/zero, a FIFO nobody writes): the project opens at once, and a box names the
// file and why it is not read, where it used to be taken in silence for a missing one.
TEST_F(ProjectDialogs, OpenRefusesProjectFilesThatNeverEnd) {
    const char* const names[] = {"vyki1.txt",     "vyki2.txt",  "vyki3.txt",     "vyki5.txt",
                                 "vykmanage.txt", "vykmat.txt", "mat1_STEEL.csv"};
    int row_number = 0;
    for (const char* name : names) {
        for (const bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " linked to /dev/zero"));
            const std::string folder = install.make_folder("endless" + std::to_string(++row_number), example_project);
            const std::string path = folder + "/" + name;
            fs::remove(path);
            if (fifo)
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            else
                fs::create_symlink("/dev/zero", path);
            g_shell = ShellRecord{};
            alarm(30);  // an open that waits or reads on ends the test program here
            const std::string said = open_reading_boxes(folder, 3).said;
            alarm(0);
            EXPECT_EQ(g_project_open, flag_on);
            EXPECT_NE(said.find(path + (fifo ? ": is a named pipe, not a file" : ": is a device, not a file")),
                      std::string::npos)
                << said;
            if (std::string(name) == "vyki1.txt") {
                EXPECT_EQ(g_structure_loaded, flag_off);
                EXPECT_FALSE(pushed(g_shell.status, "Project loaded"));
            }
            close_project();
        }
    }
}

TEST_F(ProjectDialogs, OpenLoadsTheExampleProject) {
    const std::string folder = open_example();
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_dir, folder);
    EXPECT_EQ(g_node_count, 99);
    EXPECT_EQ(g_element_count, 40);
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_TRUE(pushed(g_shell.status, "Project loaded"));
    ASSERT_FALSE(g_shell.path_status.empty());
    EXPECT_EQ(g_shell.path_status.back(), "Project directory: " + folder);
    EXPECT_NE(read_text_file("vykenviro.dyn").find("WORKPATH   " + folder + "\n"), std::string::npos);
    // Opening changes none of the project's files.
    for (const std::string& name : file_names(example_project))
        EXPECT_EQ(read_text_file(folder + "/" + name), read_text_file(example_project + "/" + name)) << name;
}

TEST_F(ProjectDialogs, ProjectInformationInTheOpenDialogTakesTheFolder) {
    const std::string folder = install.make_folder("cantilever", example_project);
    std::vector<std::string> column;
    std::vector<std::vector<std::string>> table;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        choose_folder(folder)(dialog);
        GtkWidget* button = find_button(GTK_WIDGET(dialog), "Project information");
        EXPECT_NE(button, nullptr);
        EXPECT_EQ(tooltip_of(button), "Load project information");
        if (button) gtk_button_clicked(GTK_BUTTON(button));
        column = label_texts(g_project_dialog_column);
        table = table_rows(find_widget(g_project_dialog_column, GTK_TYPE_TABLE));
        return static_cast<gint>(GTK_RESPONSE_CANCEL);
    }});
    on_menu_open_project(nullptr, nullptr);

    ASSERT_GE(column.size(), 2u);
    EXPECT_EQ(column[0], "Project information");
    EXPECT_EQ(column[1], folder);
    // The example's assignment names "mat1_STEEL.csv", which the empty database lacks.
    const std::vector<std::vector<std::string>> expected = {{"Analysis: ", "Linear strength determination"},
                                                            {"Number of nodes: ", "99"},
                                                            {"Number of elements: ", "40"},
                                                            {"Material: ", "?"},
                                                            {"Results: ", "--"}};
    EXPECT_EQ(table, expected);
    // The information already made the folder the project; Cancel of the menu
    // dialog keeps it open, so New and Open refuse until Close.
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_dir, folder);
    EXPECT_EQ(g_project_dir_chosen, flag_off);
    g_shell = ShellRecord{};
    on_menu_new_project(nullptr, nullptr);
    EXPECT_EQ(g_shell.status, std::vector<std::string>{"Please close project first"});
}

TEST_F(ProjectDialogs, AFolderWithoutManagementFileShowsNoInformation) {
    const std::string folder = install.make_folder("plain");
    write_text_file(folder + "/vyki1.txt", "3 1 0\n");
    std::vector<std::string> column;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        choose_folder(folder)(dialog);
        gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Project information")));
        column = label_texts(g_project_dialog_column);
        return static_cast<gint>(GTK_RESPONSE_CANCEL);
    }});
    on_menu_open_project(nullptr, nullptr);
    EXPECT_EQ(column, std::vector<std::string>{"Project information"});
}

TEST_F(ProjectDialogs, ClosedByTheFrameTheDialogGoesAndNothingChanges) {
    const std::string folder = install.make_folder("empty");
    for (auto handler : {on_menu_new_project, on_menu_open_project}) {
        g_shell = ShellRecord{};
        ScriptedAnswers answers({respond(GTK_RESPONSE_DELETE_EVENT)});
        handler(nullptr, nullptr);
        EXPECT_EQ(g_project_dialog, nullptr);
        EXPECT_EQ(g_folder_chooser, nullptr);
        EXPECT_EQ(g_project_open, flag_off);
        EXPECT_EQ(g_shell.main_window_shown, 0);
    }
    EXPECT_TRUE(file_names(folder).empty());
}

// A project of imported geometry not yet meshed (the geometry file of two facets of
// the unit square, as the STL import writes it, and the STL beside it) opens showing
// that geometry, whether it is the first project opened or follows another: the view
// has a model to draw and its caption says geometry.
TEST_F(ProjectDialogs, AGeometryProjectOpensShowingItsGeometry) {
    const char* const geometry =
        "3 8 2 24 1 0 0 0 0\n"
        "1 3 0.333333 0.333333 -0.500000\n2 3 0.000000 0.000000 0.000000\n"
        "3 3 1.000000 0.000000 0.000000\n4 3 0.000000 1.000000 0.000000\n"
        "5 3 0.666667 0.666667 -0.500000\n6 3 1.000000 0.000000 0.000000\n"
        "7 3 1.000000 1.000000 0.000000\n8 3 0.000000 1.000000 0.000000\n"
        "1 17\n1 2 3 4\n2 17\n5 6 7 8\n1 2 206000 0.3 4 0\n";
    for (const bool after_another : {false, true}) {
        SCOPED_TRACE(after_another ? "after another project" : "first project");
        g_view_draw_state = view_nothing_to_draw;
        if (after_another) {
            open_example();
            on_menu_close_project(nullptr, nullptr);
        }
        const std::string folder = install.make_project(after_another ? "bracket_2" : "bracket");
        write_text_file(folder + "/vyki1_stl.txt", geometry);
        write_text_file(folder + "/vykGeocon.stl", "solid part\nendsolid part\n");
        g_shell = ShellRecord{};
        ScriptedAnswers answers({choose_folder(folder)});
        on_menu_open_project(nullptr, nullptr);
        EXPECT_EQ(answers.unexpected(), 0);
        EXPECT_EQ(g_project_open, flag_on);
        EXPECT_EQ(g_geometry_loaded, flag_on);
        EXPECT_EQ(g_structure_loaded, flag_off);
        EXPECT_EQ(g_node_count, 8);
        EXPECT_EQ(g_element_count, 2);
        EXPECT_EQ(g_view_draw_state, view_model_loaded);
        EXPECT_GT(g_shell.redraws, 0);
        EXPECT_TRUE(pushed(g_shell.status, "Project loaded"));
        EXPECT_FALSE(fs::exists(folder + "/vyki1.txt"));
        on_menu_close_project(nullptr, nullptr);
    }
}

TEST_F(ProjectDialogs, CloseEndsTheProject) {
    const std::string folder = open_example();
    g_shell = ShellRecord{};
    on_menu_close_project(nullptr, nullptr);
    EXPECT_EQ(g_project_open, flag_off);
    EXPECT_EQ(g_project_dir_chosen, flag_off);
    EXPECT_EQ(g_node_count, 0);
    EXPECT_EQ(g_element_count, 0);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_shell.path_status, std::vector<std::string>{"Project closed"});
    EXPECT_TRUE(pushed(g_shell.status, " "));
    EXPECT_EQ(g_shell.pages_removed, 1);
    EXPECT_EQ(g_shell.zoom_resets, 1);
    // The project's files stay; New and Open work again.
    EXPECT_EQ(file_names(folder), file_names(example_project));
}

enum class Target { project_itself, empty, with_files };
// What stands under the target's lock name: nothing, the lock of another vykorvane
// (naming "otherhost 4242"), or a link to a file elsewhere.
enum class TargetLock { none, open_elsewhere, link };

struct SaveAsRow {
    const char* name;
    Target target;
    std::vector<gint> question_answers;  // answers to the delete question, in order
    bool moved;
    std::vector<std::string> titles;
    TargetLock lock = TargetLock::none;
    const char* refusal = "";  // after "The choosen folder <target>", when the target is refused for its lock
};

class SaveProjectAs : public ProjectDialogs, public ::testing::WithParamInterface<SaveAsRow> {};

TEST_P(SaveProjectAs, CopiesOnlyWhereTheUserAgreed) {
    const SaveAsRow& row = GetParam();
    const std::string project = open_example();
    const auto project_files = file_names(project);
    std::string target = project;
    if (row.target != Target::project_itself) target = install.make_folder("target");
    if (row.target == Target::with_files) write_text_file(target + "/old.txt", "old");
    const std::string elsewhere = install.make_folder("elsewhere") + "/notes.txt";
    write_text_file(elsewhere, "keep\n");
    platform::LockFile other;
    if (row.lock == TargetLock::open_elsewhere) {
        ASSERT_EQ(other.take(target, "vykproject.lock"), platform::LockFile::State::taken);
        write_text_file(target + "/vykproject.lock", "otherhost 4242\n");
    }
    if (row.lock == TargetLock::link) fs::create_symlink(elsewhere, target + "/vykproject.lock");
    const auto target_files = file_names(target);
    g_shell = ShellRecord{};

    std::vector<DialogAnswer> script = {choose_folder(target)};
    for (gint answer : row.question_answers) {
        script.push_back(respond(answer));
        if (answer == GTK_RESPONSE_NO) script.push_back(respond(GTK_RESPONSE_CANCEL));
    }
    if (row.target == Target::project_itself || *row.refusal) script.push_back(respond(GTK_RESPONSE_CANCEL));
    ScriptedAnswers answers(script);
    on_menu_save_project_as(nullptr, nullptr);

    EXPECT_EQ(answers.titles(), row.titles);
    EXPECT_EQ(answers.unexpected(), 0);
    platform::LockFile second;
    if (row.moved) {
        // The lock went with the project: only the target holds one, this program's.
        auto left = project_files;
        left.erase("vykproject.lock");
        EXPECT_EQ(file_names(project), left);
        EXPECT_EQ(g_project_dir, target);
        EXPECT_EQ(file_names(target), project_files);
        EXPECT_EQ(read_text_file(target + "/vykproject.lock"), platform::LockFile::this_holder() + "\n");
        EXPECT_EQ(second.take(target, "vykproject.lock"), platform::LockFile::State::held);
        EXPECT_EQ(second.take(project, "vykproject.lock"), platform::LockFile::State::taken);
        second.release(true);
        EXPECT_EQ(g_project_paths[path_structure], target + "/vyki1.txt");
        EXPECT_NE(read_text_file("vykenviro.dyn").find("WORKPATH   " + target + "\n"), std::string::npos);
        EXPECT_TRUE(pushed(g_shell.path_status, "Project directory: " + target));
    } else {
        EXPECT_EQ(file_names(project), project_files);
        EXPECT_EQ(second.take(project, "vykproject.lock"), platform::LockFile::State::held);
        EXPECT_EQ(g_project_dir, project);
        EXPECT_EQ(file_names(target), target_files);
    }
    EXPECT_EQ(read_text_file(elsewhere), "keep\n");
    if (row.target == Target::project_itself) {
        EXPECT_TRUE(pushed(g_shell.status, "The choosen folder is the current project folder!"));
    }
    if (*row.refusal) {
        EXPECT_TRUE(pushed(g_shell.status, "The choosen folder " + target + row.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveProjectAs,
    ::testing::Values(
        SaveAsRow{"OntoItselfIsRefused", Target::project_itself, {}, false, {"Save project as", "Save project as"}},
        SaveAsRow{"IntoAnEmptyFolder", Target::empty, {}, true, {"Save project as"}},
        SaveAsRow{"YesDeletesTheTargetFiles",
                  Target::with_files,
                  {GTK_RESPONSE_YES},
                  true,
                  {"Save project as", "Accept to delete folder content"}},
        SaveAsRow{"NoAsksForAnotherFolder",
                  Target::with_files,
                  {GTK_RESPONSE_NO},
                  false,
                  {"Save project as", "Accept to delete folder content", "Save project as"}},
        SaveAsRow{"ClosedQuestionEndsTheCommand",
                  Target::with_files,
                  {GTK_RESPONSE_DELETE_EVENT},
                  false,
                  {"Save project as", "Accept to delete folder content"}},
        // Refused before the question: the files of a project open elsewhere never go.
        SaveAsRow{"TargetOpenElsewhereIsRefused",
                  Target::with_files,
                  {},
                  false,
                  {"Save project as", "Save project as"},
                  TargetLock::open_elsewhere,
                  " is open in another vykorvane (host and process: otherhost 4242)"},
        SaveAsRow{"EmptyTargetOpenElsewhereIsRefused",
                  Target::empty,
                  {},
                  false,
                  {"Save project as", "Save project as"},
                  TargetLock::open_elsewhere,
                  " is open in another vykorvane (host and process: otherhost 4242)"},
        SaveAsRow{"TargetWithALinkUnderTheLocksNameIsRefused",
                  Target::with_files,
                  {},
                  false,
                  {"Save project as", "Save project as"},
                  TargetLock::link,
                  " cannot be locked: a link or no plain file stands under the name vykproject.lock"}),
    [](const ::testing::TestParamInfo<SaveAsRow>& info) { return std::string(info.param.name); });

TEST_F(ProjectDialogs, SaveAsQuestionTexts) {
    const std::string project = open_example();
    const std::string target = install.make_folder("target");
    write_text_file(target + "/old.txt", "old");
    struct Row {
        int language;
        std::vector<std::string> labels;
    } rows[] = {
        // The toolkit's own No and Yes speak the window's language too.
        {1,
         {"Das gewaehlte Verzeichnis enthaelt Dateien!",
          "\nSollen sie geloescht werden? Andernfalls muss ein neues Verzeichnis gewaehlt werden!", "Nein", "Ja"}},
        {2,
         {"The choosen folder contains files!",
          "\nDelete these files? In the other caseyou have to choose a new folder!", "No", "Yes"}},
    };
    for (const Row& row : rows) {
        g_language = row.language;
        std::vector<std::string> seen;
        ScriptedAnswers answers({choose_folder(target), [&](GtkDialog* dialog) {
                                     seen = label_texts(GTK_DIALOG(dialog)->vbox);
                                     return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
                                 }});
        on_menu_save_project_as(nullptr, nullptr);
        EXPECT_EQ(seen, row.labels) << row.language;
    }
}

TEST_F(ProjectDialogs, RemoveProjectDataEmptiesTheFolderAndKeepsTheProject) {
    const std::string folder = open_example();
    write_text_file(folder + "/vyko2.txt", "results");
    g_shell = ShellRecord{};
    ScriptedAnswers answers({respond(GTK_RESPONSE_YES)});
    on_menu_remove_project_data(nullptr, nullptr);
    EXPECT_EQ(answers.unexpected(), 0);
    // The project's lock stays with the open project: another vykorvane is still asked.
    EXPECT_EQ(file_names(folder), (std::set<std::string>{"vykmanage.txt", "vykmat.txt", "vykproject.lock"}));
    platform::LockFile second;
    EXPECT_EQ(second.take(folder, "vykproject.lock"), platform::LockFile::State::held);
    EXPECT_EQ(read_text_file(folder + "/vykmat.txt"), "0\n");
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_dir, folder);
    EXPECT_EQ(g_element_count, 0);
    EXPECT_EQ(g_node_count, 99);  // the node count of the removed model stays
    EXPECT_TRUE(pushed(g_shell.status, " "));
}

// Every file of the folder goes: the user is asked first, seeing the folder and the
// number of files; only Yes deletes.
TEST_F(ProjectDialogs, RemoveProjectDataAsksFirst) {
    const struct {
        const char* name;
        gint answer;
        bool removed;
    } rows[] = {
        {"No", GTK_RESPONSE_NO, false},
        {"closed by its frame", GTK_RESPONSE_DELETE_EVENT, false},
        {"Yes", GTK_RESPONSE_YES, true},
    };
    const std::string folder = open_example();
    const std::set<std::string> before = file_names(folder);
    for (const auto& row : rows) {
        g_shell = ShellRecord{};
        std::vector<std::string> labels;
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            labels = label_texts(GTK_WIDGET(dialog));
            return row.answer;
        }});
        on_menu_remove_project_data(nullptr, nullptr);
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Remove project data"}) << row.name;
        // The lock is not counted: it stays.
        const std::string question = "Every file of the project folder\n" + folder + "\nwill be deleted (" +
            std::to_string(before.size() - before.count("vykproject.lock")) + " files). Go on?";
        EXPECT_TRUE(pushed(labels, question)) << row.name;
        if (row.removed) {
            EXPECT_EQ(file_names(folder), (std::set<std::string>{"vykmanage.txt", "vykmat.txt", "vykproject.lock"}))
                << row.name;
        } else {
            EXPECT_EQ(file_names(folder), before) << row.name;
            EXPECT_EQ(g_shell.status, std::vector<std::string>{"Project data not removed"}) << row.name;
        }
    }
}

// Files that may not grow while the object lives: the project lock's line cannot be
// written, as on a full disk (a file is still made, empty). `lift` ends it early.
class FullDiskForLocks {
public:
    FullDiskForLocks() {
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit none = previous_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDiskForLocks() {
        lift();
        std::signal(SIGXFSZ, previous_signal_);
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
    void (*previous_signal_)(int) = nullptr;
};

// Open of a project with something else in its lock's place (a link or a folder
// planted under its name, another user's lock file) is refused with the reason and the
// holder the file names: unlocked, another vykorvane would open it unasked. Nothing is
// written through a link or into another user's file. Where nothing is in the way but
// no lock can be made (a full disk), and where another vykorvane holds the project,
// the user is told why and decides.
TEST_F(ProjectDialogs, OpenRefusesAProjectItCannotLockAndAsksAboutOneInUse) {
    enum class Plant { symbolic_link, hard_link, folder, foreign_owner, full_disk, open_elsewhere };
    // The box's text after the folder, for each reason.
    const std::string not_opened =
        ".\nIt is not opened: another vykorvane would open it at the same time without asking.";
    const std::string a_link =
        "\ncannot be locked: a link or no plain file stands under the name vykproject.lock" + not_opened;
    const std::string foreign =
        "\ncannot be locked: vykproject.lock belongs to another user (user id 1000) (host and process: "
        "otherhost 77)" +
        not_opened;
    const std::string disk_full =
        "\ncannot be locked: the disk is full.\nAnother vykorvane would open it at the same time without "
        "asking.\nOpen it anyway?";
    const std::string held_elsewhere =
        "\nis open in another vykorvane (host and process: otherhost 4242).\nTwo programs on one project mix their "
        "files.\nOpen it anyway?";
    const struct Row {
        const char* name;
        Plant plant;
        gint answer;
        const char* title;
        const std::string& reason;
    } rows[] = {
        {"link", Plant::symbolic_link, GTK_RESPONSE_OK, "Project not locked", a_link},
        {"hard link", Plant::hard_link, GTK_RESPONSE_OK, "Project not locked", a_link},
        {"folder", Plant::folder, GTK_RESPONSE_OK, "Project not locked", a_link},
        {"another user's lock", Plant::foreign_owner, GTK_RESPONSE_OK, "Project not locked", foreign},
        {"full disk, No", Plant::full_disk, GTK_RESPONSE_NO, "Project not locked", disk_full},
        {"full disk, Yes", Plant::full_disk, GTK_RESPONSE_YES, "Project not locked", disk_full},
        {"open elsewhere, No", Plant::open_elsewhere, GTK_RESPONSE_NO, "Project in use", held_elsewhere},
        {"open elsewhere, Yes", Plant::open_elsewhere, GTK_RESPONSE_YES, "Project in use", held_elsewhere},
    };
    int n = 0;
    for (const Row& row : rows) {
        g_shell = ShellRecord{};
        const std::string folder = install.make_folder("locked" + std::to_string(n), example_project);
        const std::string elsewhere = install.make_folder("elsewhere" + std::to_string(n++)) + "/notes.txt";
        const std::string lock = folder + "/vykproject.lock";
        write_text_file(elsewhere, "keep\n");
        platform::LockFile other;
        if (row.plant == Plant::symbolic_link) fs::create_symlink(elsewhere, lock);
        if (row.plant == Plant::hard_link) fs::create_hard_link(elsewhere, lock);
        if (row.plant == Plant::folder) fs::create_directory(lock);
        if (row.plant == Plant::foreign_owner) {
            write_text_file(lock, "otherhost 77\n");
            ASSERT_EQ(chown(lock.c_str(), 1000, 1000), 0);
        }
        if (row.plant == Plant::open_elsewhere) {
            ASSERT_EQ(other.take(folder, "vykproject.lock"), platform::LockFile::State::taken);
            write_text_file(lock, "otherhost 4242\n");
        }
        const auto before = file_names(folder);
        const std::string lock_before = read_text_file(lock);
        std::optional<FullDiskForLocks> full_disk;
        if (row.plant == Plant::full_disk) full_disk.emplace();
        std::vector<std::string> question;
        std::vector<std::string> dialog_says;
        std::vector<DialogAnswer> script = {choose_folder(folder), [&](GtkDialog* dialog) {
                                                if (full_disk) full_disk->lift();
                                                question = label_texts(GTK_WIDGET(dialog));
                                                return respond_titled(row.title, row.answer)(dialog);
                                            }};
        if (row.answer != GTK_RESPONSE_YES)
            script.push_back([&](GtkDialog* dialog) {
                dialog_says = label_texts(GTK_WIDGET(dialog));
                return static_cast<gint>(GTK_RESPONSE_CANCEL);
            });
        {
            ScriptedAnswers answers(script);
            on_menu_open_project(nullptr, nullptr);
            EXPECT_EQ(answers.unexpected(), 0) << row.name;
            EXPECT_EQ(answers.answered(), script.size()) << row.name;
        }
        full_disk.reset();
        EXPECT_TRUE(pushed(question, "The project folder\n" + folder + row.reason)) << row.name;
        EXPECT_EQ(read_text_file(elsewhere), "keep\n") << row.name;
        if (row.answer == GTK_RESPONSE_YES) {
            EXPECT_EQ(g_project_open, flag_on) << row.name;
            EXPECT_EQ(g_project_dir, folder) << row.name;
            EXPECT_TRUE(pushed(g_shell.status, "Project loaded")) << row.name;
            on_menu_close_project(nullptr, nullptr);
        } else {
            EXPECT_TRUE(pushed(dialog_says, "Project not opened")) << row.name;
            EXPECT_EQ(g_project_open, flag_off) << row.name;
            EXPECT_EQ(file_names(folder), before) << row.name;
            EXPECT_EQ(read_text_file(lock), lock_before) << row.name;
        }
        // No empty lock file stays behind from the full disk.
        if (row.plant == Plant::full_disk) {
            EXPECT_FALSE(fs::exists(lock)) << row.name;
        }
    }
}

// A folder that cannot take the project's files is refused before New or Open says
// anything is done, and nothing is written for it.
TEST_F(ProjectDialogs, FolderThatCannotBeWrittenIsRefused) {
    const std::string environment = read_text_file("vykenviro.dyn");
    EXPECT_EQ(set_project_folder(1, "/proc/self"), 2);
    EXPECT_EQ(g_shell.status, std::vector<std::string>{"The project folder cannot be written: /proc/self"});
    EXPECT_EQ(read_text_file("vykenviro.dyn"), environment);
    EXPECT_EQ(g_project_open, flag_off);
}

std::string bar_text(GtkWidget* bar) {
    GtkWidget* label = find_widget(gtk_statusbar_get_message_area(GTK_STATUSBAR(bar)), GTK_TYPE_LABEL);
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

// The interface that the program itself installs, not a recording one: Open, Save as
// and Close reach the real status bars, and Close sets the zoom back.
TEST_F(ProjectDialogs, TheProgramsInterfaceShowsTheProjectOnThePathStatusBar) {
    install_gtk_user_interface();
    build_status_bars();
    EXPECT_EQ(bar_text(g_path_status_bar), "Vyk Orvane V1c: Choose working-directory");

    const std::string folder = open_example();
    EXPECT_EQ(bar_text(g_path_status_bar), "Project directory: " + folder);
    EXPECT_EQ(bar_text(g_status_bar), "Project loaded");

    const std::string target = install.make_folder("saved as");
    {
        ScriptedAnswers answers({choose_folder(target)});
        on_menu_save_project_as(nullptr, nullptr);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(g_project_dir, target);
    EXPECT_EQ(bar_text(g_path_status_bar), "Project directory: " + target);

    g_zoom_scale = 4.0;
    on_menu_close_project(nullptr, nullptr);
    EXPECT_EQ(bar_text(g_path_status_bar), "Project closed");
    EXPECT_EQ(g_zoom_scale, 1.0);
}

// Open and New through the File menu of the main window, with the program's own
// interface: a refusal is read in the dialog itself, and a folder that holds neither a
// structure nor a management file becomes a project only when the user says so.
TEST_F(ProjectDialogs, OpenAndNewSayInTheDialogWhatTheyRefuse) {
    fs::create_directory_symlink(VYK_ICON_DIR, install.root() + "/ico");
    reset_display_settings();
    g_draw_area_width = 600;
    g_draw_area_height = 500;
    install_gtk_user_interface();
    ASSERT_TRUE(build_main_window());
    enum class Answer { none, no, yes };
    const struct Row {
        const char* name;
        const char* menu;
        std::vector<std::string> files;  // what the folder holds before
        Answer question;                 // the answer to "New project?", none when it must not come
        const char* message;             // the dialog's refusal, "" when the folder is taken
    } rows[] = {
        {"Open on a folder of other files, No", "Open project", {"notes.txt"}, Answer::no, "No project chosen"},
        {"Open on a folder of other files, Yes", "Open project", {"notes.txt"}, Answer::yes, ""},
        {"Open on a folder with a structure", "Open project", {"vyki1.txt"}, Answer::none, ""},
        {"Open on a folder with a management file", "Open project", {"vykmanage.txt"}, Answer::none, ""},
        {"Open on an empty folder", "Open project", {}, Answer::none, "Project does not contain files"},
        {"New on a folder with files", "New", {"notes.txt"}, Answer::none, "Please choose empty project"},
        {"Open in the program folder",
         "Open project",
         {},
         Answer::none,
         "The program folder cannot be a project folder"},
    };
    int n = 0;
    for (const Row& row : rows) {
        const bool program_folder = std::string(row.name).find("program folder") != std::string::npos;
        const std::string folder =
            program_folder ? platform::program_folder() : install.make_folder("folder" + std::to_string(n++));
        for (const std::string& name : row.files)
            write_text_file(folder + "/" + name,
                            name == "vyki1.txt" || name == "vykmanage.txt"
                                ? read_text_file(example_project + "/" + name)
                                : "kept\n");
        const auto before = program_folder ? std::set<std::string>{} : file_names(folder);
        std::vector<std::string> shown;
        std::vector<DialogAnswer> script = {choose_folder(folder)};
        if (row.question != Answer::none)
            script.push_back(
                respond_titled("New project?", row.question == Answer::yes ? GTK_RESPONSE_YES : GTK_RESPONSE_NO));
        if (*row.message)
            script.push_back([&](GtkDialog* dialog) {
                shown = label_texts(GTK_WIDGET(dialog));
                return static_cast<gint>(GTK_RESPONSE_CANCEL);
            });
        {
            ScriptedAnswers answers(script);
            gtk_menu_item_activate(GTK_MENU_ITEM(menu_item(row.menu)));
            process_events();
            EXPECT_EQ(answers.unexpected(), 0) << row.name;
            EXPECT_EQ(answers.answered(), script.size()) << row.name;
        }
        if (*row.message) {
            EXPECT_TRUE(pushed(shown, row.message)) << row.name;
            EXPECT_EQ(g_project_open, flag_off) << row.name;
            if (!program_folder) {
                EXPECT_EQ(file_names(folder), before) << row.name;
            }
        } else {
            EXPECT_EQ(g_project_open, flag_on) << row.name;
            EXPECT_EQ(g_project_dir, folder) << row.name;
            EXPECT_EQ(bar_text(g_status_bar), "Project loaded") << row.name;
            gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Close project")));
        }
    }
    gtk_widget_destroy(g_main_window);
    process_events();
}

}  // namespace

// What the README, the manuals and the worked examples' walk-throughs tell a new user,
// held against the program: every menu path they name leads through the real menus,
// the console programs' table names every option the programs' --help gives and the
// status an export of other elements than solids ends with, the README names the
// balance vykr allows each kind of model as its log does, and the walk-throughs name
// the box and the list entries the condition steps meet, in both languages. Where a
// sentence describes behaviour no run shows in a document test (the run box, the
// session log), the table at the end holds each document to the sentence that its
// own test elsewhere checks.
#include "dialog_test_support.h"
#include "road_test_support.h"
#include "temp_folder.h"

#include "formats/element_types.h"
#include "formats/structure_file.h"
#include "platform/process.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string sources = VYK_SOURCE_DIR;

// `text` with every run of blanks, tabs and line breaks made one blank: a sentence
// reads the same wherever the Markdown source breaks its lines, and a menu label its
// tabs align reads as a document quotes it.
std::string one_spaced(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string flowing_text(const std::string& path) { return one_spaced(read_text_file(path)); }

// The Markdown documents a user reads in one language: the README is English.
std::vector<std::string> documents_in(int language) {
    std::vector<std::string> files;
    const bool german = language == language_german;
    if (!german) files = {sources + "/README.md", sources + "/docs/examples/README.md"};
    for (const std::string& folder : {std::string(german ? "/docs/de" : "/docs/engl"),
                                      std::string(german ? "/docs/examples/de" : "/docs/examples/engl")})
        for (const auto& entry : fs::directory_iterator(sources + folder))
            if (entry.path().extension() == ".md") files.push_back(entry.path().string());
    return files;
}

std::string short_name(const std::string& path) { return path.substr(sources.size() + 1); }

// The items of a menu that carry a label, with their labels as a document quotes them.
std::vector<std::pair<std::string, GtkWidget*>> labelled_items(GtkWidget* menu) {
    std::vector<std::pair<std::string, GtkWidget*>> items;
    for (GtkWidget* item : children_of(menu)) {
        if (!GTK_IS_MENU_ITEM(item) || GTK_IS_SEPARATOR_MENU_ITEM(item)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
        if (child && GTK_IS_LABEL(child)) items.push_back({one_spaced(gtk_label_get_text(GTK_LABEL(child))), item});
    }
    return items;
}

// Follows the menu path that starts at `at` of `text` (just after "Title > ") through
// `menu`: each step an item's label, quoted or not, or the label without its trailing
// "(*.STL)"-like part; a step on " > " goes into the item's submenu. `fault` names
// the step that no item matches.
void follow_menu_path(const std::string& text, std::size_t at, GtkWidget* menu, std::string path, std::string& fault) {
    while (menu) {
        const bool quoted = at < text.size() && text[at] == '"';
        if (quoted) ++at;
        std::string best;
        GtkWidget* best_item = nullptr;
        for (const auto& [label, item] : labelled_items(menu)) {
            const std::size_t bracket = label.find(" (");
            for (const std::string& form : {label, label.substr(0, bracket)})
                if (form.size() > best.size() && text.compare(at, form.size(), form) == 0) {
                    best = form;
                    best_item = item;
                }
        }
        if (!best_item) {
            fault = path + " > \"" + text.substr(at, 40) + "...\"";
            return;
        }
        path += " > " + best;
        at += best.size();
        if (quoted && at < text.size() && text[at] == '"') ++at;
        if (text.compare(at, 3, " > ") != 0) break;
        at += 3;
        menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(best_item));
    }
}

// Every "Title > Item > ..." a document of either language names, where Title is one of
// the menu bar's titles in that language, leads to an item of the menus the program
// builds (the postprocessor's "Calculate from selected" stands under "Forces").
TEST(DocumentMenuPaths, LeadToItemsOfTheRealMenusInBothLanguages) {
    start_dialog_tests();
    const int saved = g_language;
    for (int language : {language_english, language_german}) {
        g_language = language;
        GtkWidget* bar = build_menu_bar();
        g_object_ref_sink(bar);
        int paths = 0;
        for (const std::string& document : documents_in(language)) {
            const std::string text = flowing_text(document);
            for (const auto& [title, title_item] : labelled_items(bar)) {
                GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(title_item));
                for (const std::string& start : {title + " > ", "\"" + title + "\" > "}) {
                    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
                        // A word that merely ends in a title ("...Solver") starts no path.
                        if (start[0] != '"' && at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])))
                            continue;
                        std::string fault;
                        follow_menu_path(text, at + start.size(), menu, title, fault);
                        EXPECT_EQ(fault, "") << short_name(document) << " names a menu path the menus do not hold";
                        ++paths;
                    }
                }
            }
        }
        // The documents lead through the menus often; a search that finds none is broken.
        EXPECT_GT(paths, 30) << "language " << language;
        gtk_widget_destroy(bar);
        g_object_unref(bar);
    }
    g_language = saved;
}

// The row of the console programs' table that names `program`, in a manual.
std::string console_row(const std::string& manual, const std::string& program) {
    const std::string text = read_text_file(manual);
    const std::size_t at = text.find("\n| `" + program + "` |");
    if (at == std::string::npos) return "";
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

const struct {
    const char* folder;
    const char* name;
    const char* exit_status;  // how the manual says "exit status"
} manuals[] = {{"engl", "userguide", "exit status "}, {"de", "benutzerhandbuch", "Rückgabewert "}};

std::string manual_path(const char* folder, const char* name) {
    return sources + "/docs/" + folder + "/" + name + ".md";
}

// A run of `program` with `args` in `folder` (which holds "vyk.dyn" as a program
// folder does); its status, its output in `output`.
int run_in(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
           std::string& output) {
    const std::string log = folder + "/run.out";
    const int status = platform::run_program({program, args, folder, log});
    output = read_text_file(log);
    return status;
}

// A folder laid out as the program folder the console programs run in, with the files
// of `from` when given.
std::string program_folder_copy(const TempFolder& root, const std::string& name, const std::string& from = "") {
    const std::string folder = root.file(name);
    fs::create_directories(folder);
    fs::copy_file(sources + "/resources/program/vyk.dyn", folder + "/vyk.dyn");
    if (!from.empty())
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
    return folder;
}

// Each console program's row in both manuals names every option its --help gives
// (vykainp's --deck-name, which the window's import passes).
TEST(ConsoleProgramsTable, NamesEveryOptionTheProgramsHelpGives) {
    const struct {
        const char* name;
        const char* program;
    } programs[] = {{"vykaexp", VYKAEXP_PROGRAM},
                    {"vykainp", VYKAINP_PROGRAM},
                    {"vykans", VYKANS_PROGRAM},
                    {"vykGeoCon", VYKGEOCON_PROGRAM}};
    TempFolder root;
    const std::string folder = program_folder_copy(root, "bin");
    const std::regex option("--[a-z][a-z-]*");
    for (const auto& p : programs) {
        std::string help;
        ASSERT_EQ(run_in(folder, p.program, {"--help"}, help), 0) << p.name << ": " << help;
        std::set<std::string> options;
        for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
            if (it->str() != "--help") options.insert(it->str());
        for (const auto& m : manuals) {
            const std::string row = console_row(manual_path(m.folder, m.name), p.name);
            ASSERT_NE(row, "") << m.name << " has no row of " << p.name;
            for (const std::string& word : options)
                EXPECT_NE(row.find(word), std::string::npos) << m.name << " does not name " << word << ": " << row;
        }
    }
}

// The library of elements in both languages puts each mid-side node of the 10-node
// tetrahedron on the edge the program's own element puts it: a file written as the
// library says must hold the element the solver computes.
TEST(ElementLibrary, NamesTheEdgesOfTheTetrahedronsMidSideNodesAsTheProgramTakesThem) {
    std::set<std::vector<int>> program;  // mid-side node, then its corners, all from 1
    for (const ElementFace& f : element_faces(element_type::tetrahedron10))
        if (f.edge)
            program.insert(
                {f.nodes[2] + 1, std::min(f.nodes[0], f.nodes[1]) + 1, std::max(f.nodes[0], f.nodes[1]) + 1});
    ASSERT_EQ(program.size(), 6u);
    const struct {
        const char* file;
        const char* opening;
    } libraries[] = {{"/docs/engl/element_library.md", "The 10-node tetrahedron adds"},
                     {"/docs/de/elementbibliothek.md", "Der 10-Knoten-Tetraeder fügt"}};
    const std::regex node(R"re((\d+) \((?:between |zwischen )?(\d)(?: and | und |–)(\d)\))re");
    for (const auto& l : libraries) {
        const std::string text = flowing_text(sources + l.file);
        const std::size_t from = text.find(l.opening);
        ASSERT_NE(from, std::string::npos) << l.file;
        const std::string sentence = text.substr(from, text.find('.', from) - from);
        std::set<std::vector<int>> said;
        for (auto it = std::sregex_iterator(sentence.begin(), sentence.end(), node); it != std::sregex_iterator();
             ++it) {
            const int a = std::stoi((*it)[2]), b = std::stoi((*it)[3]);
            said.insert({std::stoi((*it)[1]), std::min(a, b), std::max(a, b)});
        }
        EXPECT_EQ(said, program) << l.file << ": " << sentence;
    }
}

bool solids_only(const StructureFile& structure) {
    for (int type : structure.element_type)
        if (type != element_type::hexahedron8 && type != element_type::hexahedron20 &&
            type != element_type::tetrahedron4 && type != element_type::tetrahedron10)
            return false;
    return true;
}

// vykaexp writes solids only: every shipped example of hexahedra and tetrahedra exports,
// every other one ends with one status and leaves no deck; both manuals name that status.
TEST(ConsoleProgramsTable, NamesTheStatusAnExportOfOtherElementsEndsWith) {
    TempFolder root;
    std::set<int> refused;
    int exported = 0;
    for (const auto& entry : fs::directory_iterator(sources + "/examples")) {
        if (!fs::exists(entry.path() / "vyki1.txt")) continue;
        const std::string name = entry.path().filename().string();
        const ReadResult<StructureFile> structure = read_structure_file((entry.path() / "vyki1.txt").string());
        ASSERT_TRUE(structure) << name;
        const std::string folder = program_folder_copy(root, name, entry.path().string());
        std::string output;
        const int status = run_in(folder, VYKAEXP_PROGRAM, {"2"}, output);
        if (solids_only(*structure)) {
            EXPECT_EQ(status, 0) << name << ": " << output;
            EXPECT_TRUE(fs::exists(folder + "/vyk.inp")) << name;
            ++exported;
        } else {
            EXPECT_NE(status, 0) << name;
            EXPECT_FALSE(fs::exists(folder + "/vyk.inp")) << name;
            refused.insert(status);
        }
    }
    EXPECT_GT(exported, 0);
    ASSERT_EQ(refused.size(), 1u) << "one status for every model of other elements";
    for (const auto& m : manuals) {
        const std::string row = console_row(manual_path(m.folder, m.name), "vykaexp");
        const std::string status = m.exit_status + std::to_string(*refused.begin());
        EXPECT_NE(row.find(status), std::string::npos) << m.name << " does not say \"" << status << "\": " << row;
    }
}

// vykGeoCon refuses an STL path that is its own input with one status before it
// touches anything; both manuals name that status in its row.
TEST(ConsoleProgramsTable, NamesTheStatusARefusedGeoConOutputEndsWith) {
    TempFolder root;
    const std::string folder = program_folder_copy(root, "bin");
    write_text_file(folder + "/part.step", "ISO-10303-21;\n");
    std::string output;
    const int status = run_in(folder, VYKGEOCON_PROGRAM, {"part.step", "part.step"}, output);
    EXPECT_NE(status, 0) << output;
    EXPECT_EQ(read_text_file(folder + "/part.step"), "ISO-10303-21;\n");
    for (const auto& m : manuals) {
        const std::string row = console_row(manual_path(m.folder, m.name), "vykGeoCon");
        const std::string said = m.exit_status + std::to_string(status);
        EXPECT_NE(row.find(said), std::string::npos) << m.name << " does not say \"" << said << "\": " << row;
    }
}

// The README names the share of the loads that vykr allows the balance of each kind of
// model, with the figure vykr's log gives it: the direct solver on solids, beams,
// bars, and an iterative solver.
TEST(ReadmeBalance, NamesTheShareVykrAllowsEachKindOfModel) {
    const struct {
        const char* example;
        const char* solver;
        const char* kind;  // as the README names it after the figure and " for "
    } runs[] = {
        {"cantilever", "-choly", "a model of solids"},
        {"crane_girder", "-choly", "a model with beams or bars"},
        {"electrical_tower", "-choly", "a model with beams or bars"},
        {"cantilever", "-siccg", "the iterative solvers"},
    };
    const std::string readme = flowing_text(sources + "/README.md");
    const std::regex allowed("allowed ([0-9.e+-]+ %)");
    TempFolder root;
    int k = 0;
    for (const auto& r : runs) {
        const std::string folder =
            program_folder_copy(root, "run" + std::to_string(++k), sources + "/examples/" + r.example);
        std::string output;
        ASSERT_EQ(run_in(folder, VYKR_PROGRAM, {"-c", r.solver}, output), 0) << r.example << " " << r.solver;
        const std::string log = read_text_file(folder + "/vykr.log");
        std::smatch share;
        ASSERT_TRUE(std::regex_search(log, share, allowed)) << log;
        const std::string said = share[1].str() + " for " + r.kind;
        EXPECT_NE(readme.find(said), std::string::npos)
            << r.example << " " << r.solver << ": the README does not say \"" << said << "\"";
    }
}

// The walk-throughs' condition steps against the window in each language: the box the
// load case list's Add opens and the name an empty entry gives, and the entry the force
// allocation list of the condition panel starts at.
class WalkThroughConditionSteps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }
    void TearDown() override {
        end_window();
        g_language = saved_language_;
    }

    // The main window and its panels go; the next build starts from nothing.
    static void end_window() {
        close_road_window();
        g_main_window = nullptr;
    }

    struct Seen {
        std::string box_title;
        std::string case_name;
        std::vector<std::string> allocations;
        std::string allocation_start;
    };

    // The cantilever example without its load case, opened in `language`; Add with an
    // empty name, then Apply constraints on the new case.
    Seen walk(int language, const char* add, const char* remove, const char* apply) {
        Seen seen;
        InstallationFolder install;
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        g_language = language;
        const std::string project = install.make_folder("cantilever", sources + "/examples/cantilever");
        EXPECT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        EXPECT_EQ(g_structure_loaded, flag_on);
        EXPECT_TRUE(build_main_window());
        EXPECT_EQ(show_preprocessor_panel(), 0);
        choose_loadcase_row(1);
        click(find_button(g_side_panel_box, remove));
        {
            ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
            click(find_button(g_side_panel_box, add));
            EXPECT_EQ(answers.titles().size(), 1u);
            if (!answers.titles().empty()) seen.box_title = answers.titles()[0];
        }
        const std::vector<std::string> rows = tree_rows(find_widget(g_side_panel_box, GTK_TYPE_TREE_VIEW), 1);
        if (rows.size() == 2) seen.case_name = rows[1];
        choose_loadcase_row(1);
        click(find_button(g_side_panel_box, apply));
        GtkWidget* allocation = condition_panel_widgets().distribution;
        EXPECT_NE(allocation, nullptr);
        if (!allocation) return seen;
        seen.allocations = list_entries(allocation);
        const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(allocation));
        if (active >= 0 && active < static_cast<int>(seen.allocations.size()))
            seen.allocation_start = seen.allocations[static_cast<std::size_t>(active)];
        end_window();
        return seen;
    }

    int saved_language_ = g_language;
};

TEST_F(WalkThroughConditionSteps, NameTheLoadCaseBoxAndWhereTheForceAllocationStarts) {
    const struct {
        int language;
        const char* folder;
        const char* add;
        const char* remove;
        const char* apply;
        const char* keep;  // how a walk-through would say "leave it as it stands": never of another entry
    } languages[] = {
        {language_english, "engl", "Add", "Remove", "Apply constraints", "keep \"%\""},
        {language_german, "de", "Hinzufuegen", "Entfernen", "Randbedingungen aufgeben", "\"%\" lassen"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.folder);
        const Seen seen = walk(l.language, l.add, l.remove, l.apply);
        ASSERT_NE(seen.box_title, "");
        ASSERT_NE(seen.case_name, "");
        ASSERT_NE(seen.allocation_start, "");
        int walked = 0;
        for (const auto& entry : fs::directory_iterator(sources + "/docs/examples/" + l.folder)) {
            const std::string text = flowing_text(entry.path().string());
            const std::string name = entry.path().filename().string();
            const auto quoted = [&text](const std::string& words) {
                return text.find("\"" + words + "\"") != std::string::npos;
            };
            // A case comes before its conditions: a walk-through that applies them
            // makes the case through the box.
            if (quoted(l.apply)) {
                ++walked;
                EXPECT_TRUE(quoted(seen.box_title)) << name << " does not name the box \"" << seen.box_title << "\"";
                EXPECT_TRUE(quoted(seen.case_name)) << name << " does not name the case \"" << seen.case_name << "\"";
            }
            bool names_allocation = false;
            for (const std::string& allocation : seen.allocations) {
                names_allocation = names_allocation || quoted(allocation);
                if (allocation == seen.allocation_start) continue;
                std::string keep = l.keep;
                keep.replace(keep.find('%'), 1, allocation);
                EXPECT_EQ(text.find(keep), std::string::npos)
                    << name << ": the list starts at \"" << seen.allocation_start << "\"";
            }
            if (names_allocation) {
                EXPECT_TRUE(quoted(seen.allocation_start))
                    << name << " does not say where the list starts: \"" << seen.allocation_start << "\"";
            }
        }
        EXPECT_GT(walked, 0);
    }
}

// Sentences each document must hold because the program does what they say; each row
// names where the behaviour itself is tested.
TEST(DocumentStatements, SayWhatTheProgramDoes) {
    const struct {
        const char* document;
        const char* words;
        const char* because;
    } statements[] = {
        // scripts/run.sh starts the program without a project: the start dialog
        // (startup_test, start_dialog_test).
        {"README.md", "which shows its start dialog", "the first command of the README"},
        // The run box holds the grab and asks before Escape ends a run older than five
        // seconds (the run box's tests).
        {"README.md", "the window keeps drawing but takes no other input", "the run box"},
        {"README.md", "after the run's first five seconds only once you confirm it", "Escape in the run box"},
        {"docs/engl/userguide.md", "the window keeps drawing but takes no other input until the run ends",
         "the run box"},
        {"docs/engl/userguide.md", "after the run's first five seconds only once you confirm it",
         "Escape in the run box"},
        {"docs/de/benutzerhandbuch.md",
         "das Hauptfenster zeichnet weiter, nimmt aber bis zum Ende des Laufs keine andere Eingabe an", "the run box"},
        {"docs/de/benutzerhandbuch.md", "nach den ersten fünf Sekunden des Laufs erst nach einer Rückfrage",
         "Escape in the run box"},
        // Close clears the loaded structure before the working folder is cleaned up,
        // which copies the session log only for a loaded structure (project_folder_test).
        {"docs/engl/userguide.md",
         "copied into the project folder only when the program ends (File > Exit, or closing the window)",
         "the session log"},
        {"docs/de/benutzerhandbuch.md",
         "in den Projektordner kopiert wird es nur, wenn das Programm endet (Datei > Beenden oder Schließen des "
         "Fensters)",
         "the session log"},
        // A word too many or too few: vykaexp and vykans keep their own status 1 and
        // say so on standard error (vykaexp_program_test, vykans_program_test); the
        // start box of RUN cancels visibly (solver_page_test).
        {"docs/engl/userguide.md", "2 - to ccx\") on standard error and exits with 1", "vykaexp's wrong call"},
        {"docs/engl/userguide.md", "as the first argument.\" on standard error and exits with 1", "vykans' wrong call"},
        {"docs/de/benutzerhandbuch.md", "2 - to ccx\" auf die Standardfehlerausgabe und endet mit 1",
         "vykaexp's wrong call"},
        {"docs/de/benutzerhandbuch.md", "as the first argument.\" auf die Standardfehlerausgabe und endet mit 1",
         "vykans' wrong call"},
        {"docs/engl/userguide.md", "Cancel or Escape in that box starts nothing", "the start box of RUN"},
        {"docs/de/benutzerhandbuch.md", "\"Abbrechen\" oder Escape in dieser Abfrage starten nichts",
         "the start box of RUN"},
        // vykn refuses a shared face divided differently on its two sides, the window
        // shows its line (mapped_mesher_test, linear_road_test).
        {"docs/engl/userguide.md",
         "Otherwise `vykn` refuses the structure and the status bar names both superelements and the face",
         "the mapped mesher's refusal"},
        {"docs/de/benutzerhandbuch.md",
         "Sonst weist `vykn` die Struktur ab, und die Statusleiste nennt beide Superelemente und die Fläche",
         "the mapped mesher's refusal"},
    };
    for (const auto& s : statements)
        EXPECT_NE(flowing_text(sources + "/" + s.document).find(s.words), std::string::npos)
            << s.document << " (" << s.because << ") does not say: " << s.words;
}

}  // namespace

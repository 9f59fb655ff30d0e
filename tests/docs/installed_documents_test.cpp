// The documents as the installation holds them: the build's documents installed into a
// fresh root, the desktop opener replaced by a stand-in that writes down where it was
// started and what it was asked to open. Each Help item, in each language, must reach
// the stand-in with a PDF that is there; the compatibility help must reach it with the
// overview text. The text of every installed PDF (pdftotext) prints measured figures
// only and names no folder of the machine that made it.
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "waits.h"

#include "formats/environment_file.h"
#include "platform/process.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/launchers.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/shell/main_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct HelpItem {
    const char* name;
    const char* within_english;  // the submenu of Help that holds the item, or ""
    const char* within_german;
    const char* english_label;
    const char* german_label;
    const char* english_file;  // under docu/engl/
    const char* german_file;   // under docu/de/
};

const HelpItem help_items[] = {
    {"user_manual", "", "", "User manual", "Benutzerhandbuch", "userguide.pdf", "benutzerhandbuch.pdf"},
    {"theory_manual", "", "", "Theory manual", "Theoriehandbuch", "theoryguide.pdf", "theoriehandbuch.pdf"},
    {"element_library", "", "", "Library of elements", "Elementbibliothek", "element_library.pdf",
     "elementbibliothek.pdf"},
    {"piston_rod", "Examples", "Beispiele", "Piston rod", "Pleuel", "bsp/piston_rod.pdf", "bsp/pleuel.pdf"},
    {"electrical_tower", "Examples", "Beispiele", "Electrical tower", "Strommast", "bsp/electrical_tower.pdf",
     "bsp/strommast.pdf"},
    {"fork_wrench", "Examples", "Beispiele", "Fork wrench", "Gabelschluessel", "bsp/fork_wrench.pdf",
     "bsp/gabelschluessel.pdf"},
    {"square_end_liner", "Examples", "Beispiele", "Square-end liner", "Vierkantrohr", "bsp/square_end_liner.pdf",
     "bsp/vierkantrohr.pdf"},
    {"piston", "Examples", "Beispiele", "Piston", "Motorkolben", "bsp/piston.pdf", "bsp/motorkolben.pdf"},
    {"crane_girder", "Examples", "Beispiele", "Crane girder", "Krantraeger", "bsp/crane_girder.pdf",
     "bsp/krantraeger.pdf"},
    {"plate_segment", "Examples", "Beispiele", "Plate segment", "Plattensegment", "bsp/plate_segment.pdf",
     "bsp/plattensegment.pdf"},
    {"clamping_disc", "Examples", "Beispiele", "Clamping disc", "Spannscheibe", "bsp/clamping_disc.pdf",
     "bsp/spannscheibe.pdf"},
    {"motorcycle_crank", "Examples", "Beispiele", "Motorcycle crank", "Motorrad-Kurbelwelle",
     "bsp/motorcycle-crank.pdf", "bsp/motorrad-kurbelwelle.pdf"},
    {"pinion", "Examples", "Beispiele", "Pinion", "Zahnrad", "bsp/pinion.pdf", "bsp/zahnrad.pdf"},
    {"cycle_plate", "Examples", "Beispiele", "Cycle plate", "Kreisplatte", "bsp/cycle_plate.pdf",
     "bsp/kreisplatte.pdf"},
    {"tooth_base_load", "Examples", "Beispiele", "Tooth base load", "Zahnfussbeanspruchung", "bsp/tooth_base_load.pdf",
     "bsp/zahnfussbeanspruchung.pdf"},
    {"crane", "Examples", "Beispiele", "Crane", "Verladekran", "bsp/crane.pdf", "bsp/verladekran.pdf"},
};

// The test list names a row by its document, not by its bytes.
void PrintTo(const HelpItem& item, std::ostream* out) { *out << item.name; }

// The Markdown source a document is made from: docs/<language>/<name>.md, a worked
// example's docs/examples/<language>/<name>.md.
std::string source_of(const std::string& language, const std::string& file) {
    const bool example = file.rfind("bsp/", 0) == 0;
    const std::string name = fs::path(file).stem().string();
    return std::string(VYK_SOURCE_DIR) + "/docs/" + (example ? "examples/" : "") + language + "/" + name + ".md";
}

bool is_pdf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    return in.gcount() == 5 && std::string(head, 5) == "%PDF-";
}

class InstalledDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        start_dialog_tests();
        install_recording_interface();
        const platform::ProgramRun install{
            VYK_CMAKE_COMMAND,
            {"--install", VYK_BUILD_DIR, "--component", "docu", "--prefix", install_.root()},
            "",
            install_.root() + "/install.log"};
        ASSERT_EQ(platform::run_program(install), 0) << read_text_file(install_.root() + "/install.log");
        // The stand-in of the desktop opener, found first in PATH: one line with its
        // working folder, then one per argument.
        const std::string bin = install_.make_folder("opener");
        record_ = install_.root() + "/opened.txt";
        write_text_file(bin + "/xdg-open",
                        "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } >> '" + record_ + "'\n");
        fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin + ":" + saved_path_).c_str(), 1);
        // A fresh installation's environment file: every document goes to xdg-open.
        write_text_file("vykenviro.dyn", default_environment_text(2));
        reset_project_paths();
        saved_language_ = g_language;
    }
    void TearDown() override {
        setenv("PATH", saved_path_.c_str(), 1);
        g_language = saved_language_;
    }

    // The lines the stand-in wrote since the last call, once it has written `count`.
    std::vector<std::string> opened(std::size_t count, WaitPlace place = {}) {
        std::vector<std::string> lines;
        wait_until(
            [&] {
                lines.clear();
                std::ifstream in(record_);
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                return lines.size() >= count;
            },
            10000, std::to_string(count) + " lines of the opener's stand-in", 20, place);
        fs::remove(record_);
        return lines;
    }

    InstallationFolder install_;
    std::string record_, saved_path_;
    int saved_language_ = 2;
};

class HelpItemOpensItsPdf : public InstalledDocuments, public ::testing::WithParamInterface<HelpItem> {};

TEST_P(HelpItemOpensItsPdf, InBothLanguages) {
    const HelpItem& item = GetParam();
    struct Language {
        int number;
        const char* folder;
        const char* within;
        const char* label;
        const char* file;
    };
    const Language languages[] = {
        {language_english, "engl", item.within_english, item.english_label, item.english_file},
        {language_german, "de", item.within_german, item.german_label, item.german_file},
    };
    // A worked example comes with its walk-through: until that is written there is
    // nothing to build, and the gap is reported rather than passed over.
    for (const Language& l : languages)
        if (!fs::exists(source_of(l.folder, l.file)))
            GTEST_SKIP() << "no walk-through yet: " << source_of(l.folder, l.file);
    for (const Language& l : languages) {
        g_language = l.number;
        GtkWidget* bar = build_menu_bar();
        g_object_ref_sink(bar);
        GtkWidget* help =
            gtk_menu_item_get_submenu(GTK_MENU_ITEM(find_menu_item(bar, l.number == 1 ? "Hilfe" : "Help")));
        GtkWidget* menu = help;
        if (*l.within) menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(find_menu_item(help, l.within)));
        GtkWidget* entry = find_menu_item(menu, l.label);
        ASSERT_NE(entry, nullptr) << l.label;
        gtk_menu_item_activate(GTK_MENU_ITEM(entry));
        const std::vector<std::string> lines = opened(2);
        gtk_widget_destroy(bar);
        g_object_unref(bar);
        ASSERT_EQ(lines.size(), 2u) << l.label << " started nothing";
        const std::string expected = std::string("../../docu/") + l.folder + "/" + l.file;
        EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(install_.program()));
        EXPECT_EQ(lines[1], expected);
        EXPECT_TRUE(is_pdf(install_.program() + "/" + lines[1])) << lines[1];
    }
}

INSTANTIATE_TEST_SUITE_P(All, HelpItemOpensItsPdf, ::testing::ValuesIn(help_items),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstalledDocuments, TheCompatibilityHelpOpensTheOverviewText) {
    ASSERT_TRUE(start_launch(compatibility_help_launch()));
    const std::vector<std::string> lines = opened(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "../../docu/vykorvane/vykwat.dyn");
    // It names every element type of the structure file and both analyses.
    const std::string text = read_text_file(install_.program() + "/" + lines[1]);
    for (const char* word : {"C3D8I", "C3D20R", "C3D10", "C3D4", "T3D2", "U1", "B31", "CPS8", "CAX8", "S8R", "S6"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

// Every installed PDF, read back as text: each figure it prints is a measured one, and no
// folder of the machine that built it shows (a picture's status bar, a build tree).
TEST_F(InstalledDocuments, PrintMeasuredFiguresAndNoMachinePath) {
    std::vector<std::string> pdfs;
    for (const auto& entry : fs::recursive_directory_iterator(install_.root() + "/docu"))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
    ASSERT_FALSE(pdfs.empty());
    const char* forbidden[] = {"not measured", "nicht gemessen", "/tmp/",        "/home/",     "/root/",
                               "/work/",       "/build/",        VYK_SOURCE_DIR, VYK_BUILD_DIR};
    for (const std::string& pdf : pdfs) {
        const std::string text_file = install_.root() + "/document.txt";
        const platform::ProgramRun extract{
            "pdftotext", {"-enc", "UTF-8", pdf, text_file}, "", install_.root() + "/pdftotext.log"};
        ASSERT_EQ(platform::run_program(extract), 0)
            << pdf << ": " << read_text_file(install_.root() + "/pdftotext.log");
        const std::string text = read_text_file(text_file);
        EXPECT_GT(text.size(), 500u) << pdf;
        for (const char* word : forbidden) {
            const std::size_t at = text.find(word);
            EXPECT_EQ(at, std::string::npos) << pdf << " prints \"" << word << "\": ..."
                                             << text.substr(at == std::string::npos ? 0 : (at < 60 ? 0 : at - 60), 120);
        }
    }
}

// The headings of a Markdown source, as their text reads.
std::set<std::string> headings_of(const std::string& source) {
    std::set<std::string> headings;
    std::istringstream in(read_text_file(source));
    for (std::string line; std::getline(in, line);)
        if (line.rfind('#', 0) == 0 && line.find("# ") != std::string::npos)
            headings.insert(line.substr(line.find("# ") + 2));
    return headings;
}

// The pages of a PDF that hold a picture, as pdfimages lists them ("page num type ...").
std::set<int> pages_with_pictures(const std::string& pdf, const std::string& list) {
    std::set<int> pages;
    if (platform::run_program({"pdfimages", {"-list", pdf}, "", list}) != 0) return pages;
    std::istringstream rows(read_text_file(list));
    int row = 0;
    for (std::string line; std::getline(rows, line); ++row) {
        std::istringstream fields(line);
        int page = 0;
        if (row >= 2 && fields >> page) pages.insert(page);
    }
    return pages;
}

// No page of an installed PDF holds a heading and nothing else (a long table that will
// not start under its chapter's heading leaves the heading alone on a page).
TEST_F(InstalledDocuments, NoPageHoldsAHeadingAlone) {
    int checked = 0;
    for (const HelpItem& item : help_items) {
        for (const auto& [language, file] : {std::pair<std::string, std::string>{"engl", item.english_file},
                                             std::pair<std::string, std::string>{"de", item.german_file}}) {
            const std::string source = source_of(language, file);
            if (!fs::exists(source)) continue;
            const std::string pdf = install_.root() + "/docu/" + language + "/" + file;
            const std::string text_file = install_.root() + "/pages.txt";
            ASSERT_EQ(platform::run_program({"pdftotext", {"-enc", "UTF-8", pdf, text_file}, "", text_file + ".log"}),
                      0)
                << pdf;
            ++checked;
            const std::set<std::string> headings = headings_of(source);
            // The pages whose one line of text (beside the page number) is a heading;
            // pdftotext ends every page with a form feed.
            std::map<int, std::string> heading_pages;
            std::istringstream pages(read_text_file(text_file));
            int number = 0;
            for (std::string page; std::getline(pages, page, '\f');) {
                ++number;
                std::vector<std::string> lines;
                std::istringstream in(page);
                for (std::string line; std::getline(in, line);)
                    if (line.find_first_not_of(" 0123456789") != std::string::npos) lines.push_back(line);
                if (lines.size() == 1 && headings.count(lines[0]) == 1) heading_pages[number] = lines[0];
            }
            if (heading_pages.empty()) continue;
            // A heading above a picture that fills the rest of its page stands rightly there.
            const std::set<int> pictured = pages_with_pictures(pdf, install_.root() + "/images.txt");
            for (const auto& [page, heading] : heading_pages)
                EXPECT_EQ(pictured.count(page), 1u)
                    << pdf << ": page " << page << " holds only the heading \"" << heading << "\"";
        }
    }
    EXPECT_GT(checked, 20);
}

// The user manual's road from a structure to its results, step by step, with the shots of
// the real window each step shows (scripts/doc_pictures.py makes them).
struct RoadStep {
    const char* english;
    const char* german;
    std::vector<std::string> pictures;
};

const RoadStep road[] = {
    {"The window", "Das Fenster", {"main_window.png", "start_dialog.png"}},
    {"1. A structure", "1. Eine Struktur", {"import_panel.png", "stl_import.png", "free_mesher.png"}},
    {"2. Element parameters", "2. Elementparameter", {"element_parameters.png"}},
    {"3. Materials", "3. Werkstoffe", {"materials.png"}},
    {"4. Conditions and load cases", "4. Randbedingungen und Lastfälle", {"load_cases.png", "condition_panel.png"}},
    {"5. The solver", "5. Der Solver", {"solver_page.png", "run_box.png"}},
    {"6. The postprocessor", "6. Der Postprozessor", {"stresses.png"}},
    {"7. Node tables and statistics", "7. Knotentabellen und Statistik", {"node_table.png", "statistics.png"}},
    {"The options", "Die Optionen", {"options.png"}},
};

// The pictures a Markdown source names, by the heading they stand under, and how many it names.
std::map<std::string, std::set<std::string>> pictures_by_heading(const std::string& source, int& named) {
    std::map<std::string, std::set<std::string>> found;
    std::istringstream in(read_text_file(source));
    std::string heading;
    named = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) heading = line.substr(line.find(' ') + 1);
        if (line.rfind("![", 0) != 0) continue;
        ++named;
        const std::size_t open = line.rfind("](");
        const std::size_t close = line.find(')', open);
        if (open != std::string::npos && close != std::string::npos)
            found[heading].insert(fs::path(line.substr(open + 2, close - open - 2)).filename().string());
    }
    return found;
}

// Each step of the road shows its pictures in both languages, and every picture the source
// names reaches the installed PDF (pdfimages lists the images it holds).
TEST_F(InstalledDocuments, TheUserManualShowsEveryStepOfItsRoad) {
    struct Manual {
        const char* folder;
        const char* name;
        bool german;
    };
    for (const Manual m : {Manual{"engl", "userguide", false}, Manual{"de", "benutzerhandbuch", true}}) {
        int named = 0;
        const auto pictures =
            pictures_by_heading(std::string(VYK_SOURCE_DIR) + "/docs/" + m.folder + "/" + m.name + ".md", named);
        for (const RoadStep& step : road) {
            const std::string heading = m.german ? step.german : step.english;
            const auto under = pictures.find(heading);
            for (const std::string& picture : step.pictures)
                EXPECT_TRUE(under != pictures.end() && under->second.count(picture) == 1)
                    << m.name << ": \"" << heading << "\" shows no " << picture;
        }
        const std::string pdf = install_.root() + "/docu/" + m.folder + "/" + m.name + ".pdf";
        const std::string list = install_.root() + "/images.txt";
        ASSERT_EQ(platform::run_program({"pdfimages", {"-list", pdf}, "", list}), 0) << read_text_file(list);
        // Two header lines, then one line per image ("page num type ..."; a mask is of type smask).
        std::istringstream rows(read_text_file(list));
        int images = 0, row = 0;
        for (std::string line; std::getline(rows, line); ++row) {
            std::istringstream fields(line);
            std::string page, number, type;
            if (row >= 2 && fields >> page >> number >> type && type == "image") ++images;
        }
        EXPECT_EQ(images, named) << pdf;
    }
}

}  // namespace

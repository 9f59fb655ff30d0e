// vykh: the band of a scrambled numbering shrinks, the three files keep naming the
// same points, the solver gives the same answer, and a faulty file changes nothing.
#include "vykh/node_renumbering.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formats/input_bounds.h"
#include "formats/structure_file.h"
#include "platform/process.h"
#include "solver_models.h"
#include "temp_folder.h"
#include "deck/export_model.h"

namespace {

using Point = std::tuple<double, double, double>;

// A node numbering scrambled by a fixed seed: the band spans almost the whole model.
SolverModel scrambled(const SolverModel& model) {
    std::vector<int> new_of_old(model.nodes.size());
    for (std::size_t i = 0; i < new_of_old.size(); ++i) new_of_old[i] = static_cast<int>(i + 1);
    std::mt19937 random(12345);
    std::shuffle(new_of_old.begin(), new_of_old.end(), random);
    SolverModel out = model;
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        out.nodes[static_cast<std::size_t>(new_of_old[i] - 1)] = model.nodes[i];
    for (ModelElement& e : out.elements)
        for (int& n : e.nodes) n = new_of_old[static_cast<std::size_t>(n - 1)];
    for (ModelCondition& c : out.conditions) c.node = new_of_old[static_cast<std::size_t>(c.node - 1)];
    return out;
}

struct Files {
    std::vector<Point> nodes;
    std::vector<std::vector<int>> elements;
};

Files read_structure(const std::string& path) {
    Files f;
    std::ifstream in(path);
    int dimension = 0, nodes = 0, elements = 0;
    std::string line;
    std::getline(in, line);
    std::istringstream(line) >> dimension >> nodes >> elements;
    for (int i = 0; i < nodes; ++i) {
        std::getline(in, line);
        int number = 0, dofs = 0;
        double x = 0, y = 0, z = 0;
        std::istringstream(line) >> number >> dofs >> x >> y >> z;
        EXPECT_EQ(number, i + 1);
        f.nodes.emplace_back(x, y, z);
    }
    for (int e = 0; e < elements; ++e) {
        int number = 0, type = 0;
        std::getline(in, line);
        std::istringstream(line) >> number >> type;
        std::getline(in, line);
        std::istringstream list(line);
        std::vector<int> n(static_cast<std::size_t>(element_node_count(type)));
        for (int& k : n) list >> k;
        f.elements.push_back(n);
    }
    return f;
}

int bandwidth(const Files& f) {
    int width = 0;
    for (const auto& e : f.elements)
        width = std::max(width, *std::max_element(e.begin(), e.end()) - *std::min_element(e.begin(), e.end()));
    return width;
}

// Every line of a block file with its node numbers turned into points.
std::vector<std::string> located_lines(const std::string& path, const Files& s, int first_node_word, int node_words) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) w.push_back(word);
        int count = 0;
        std::istringstream(w.at(0)) >> count;
        out.push_back("header " + line);
        for (int k = 0; k < count; ++k) {
            std::getline(in, line);
            std::istringstream fields(line);
            std::vector<std::string> f;
            while (fields >> word) f.push_back(word);
            std::ostringstream located;
            for (std::size_t i = 0; i < f.size(); ++i) {
                const int at = static_cast<int>(i);
                if (at >= first_node_word && at < first_node_word + node_words) {
                    const Point& p = s.nodes.at(static_cast<std::size_t>(std::stoi(f[i]) - 1));
                    located << "(" << std::get<0>(p) << "," << std::get<1>(p) << "," << std::get<2>(p) << ") ";
                } else {
                    located << f[i] << " ";
                }
            }
            out.push_back(located.str());
        }
    }
    return out;
}

// A cantilever of 8-node hexahedra with two load cases in both condition files.
SolverModel scrambled_cantilever(const TempFolder& folder) {
    SolverModel model = make_box(1, 100, 10, 10, 10, 2, 2);
    clamp_end(model);
    load_end(model, 100, 2, -100);
    model = scrambled(model);
    write_solver_model(folder.path(), model);
    // Second load-case blocks, and a pressure on the first element's face 1-2-6-5.
    std::string constraints = read_text_file(folder.file("vyki2.txt"));
    constraints += "1 2 0 0 0 0 Lastfall_2\n" + std::to_string(model.elements[3].nodes[2]) + " 3 1 5.000000\n";
    write_text_file(folder.file("vyki2.txt"), constraints);
    const std::vector<int>& e1 = model.elements[0].nodes;
    write_text_file(folder.file("vyki5.txt"),
                    "1 1 Lastfall_1\n1 2.5 0.0 0.0 " + std::to_string(e1[0]) + " " + std::to_string(e1[1]) + " " +
                        std::to_string(e1[5]) + " " + std::to_string(e1[4]) + " \n1 2 Lastfall_2\n2 1.5 0.0 0.0 " +
                        std::to_string(model.elements[1].nodes[0]) + " " + std::to_string(model.elements[1].nodes[1]) +
                        " " + std::to_string(model.elements[1].nodes[5]) + " " +
                        std::to_string(model.elements[1].nodes[4]) + " \n");
    return model;
}

// The log speaks the language of "vyk.dyn" in the working folder.
TEST(Renumbering, TheLogSpeaksTheLanguageOfTheDimensionFile) {
    const struct {
        const char* language;
        const char* says;
    } rows[] = {{"GERMAN", "vyki1.txt, vyki2.txt und vyki5.txt neu nummeriert\n"},
                {"ENGLISH", "vyki1.txt, vyki2.txt and vyki5.txt renumbered\n"}};
    for (const auto& row : rows) {
        TempFolder folder;
        scrambled_cantilever(folder);
        write_text_file(folder.file("vyk.dyn"), std::string("DYNAMIC START\n  LANGUAGE\n    ") + row.language + "\n");
        platform::ProgramRun run{VYKH_PROGRAM, {}, folder.path(), folder.file("out.txt")};
        ASSERT_EQ(platform::run_program(run), 0) << read_text_file(folder.file("out.txt"));
        EXPECT_NE(read_text_file(folder.file("vykh.log")).find(row.says), std::string::npos) << row.language;
    }
}

TEST(Renumbering, NarrowsTheBandAndKeepsTheThreeFilesConsistent) {
    TempFolder folder;
    scrambled_cantilever(folder);
    const Files before = read_structure(folder.file("vyki1.txt"));
    const auto constraints_before = located_lines(folder.file("vyki2.txt"), before, 0, 1);
    const auto loads_before = located_lines(folder.file("vyki5.txt"), before, 4, 4);

    platform::ProgramRun run{VYKH_PROGRAM, {}, folder.path(), folder.file("out.txt")};
    ASSERT_EQ(platform::run_program(run), 0) << read_text_file(folder.file("out.txt"));

    const Files after = read_structure(folder.file("vyki1.txt"));
    EXPECT_LT(bandwidth(after), bandwidth(before) / 4);
    // Numbered along its length, a 10x2x2 bar of hexahedra has a band of two
    // cross-sections of 3x3 nodes (19); RCM stays close to that.
    EXPECT_LE(bandwidth(after), 25);

    // The same elements over the same points.
    ASSERT_EQ(after.elements.size(), before.elements.size());
    for (std::size_t e = 0; e < before.elements.size(); ++e)
        for (std::size_t k = 0; k < before.elements[e].size(); ++k)
            EXPECT_EQ(after.nodes[static_cast<std::size_t>(after.elements[e][k] - 1)],
                      before.nodes[static_cast<std::size_t>(before.elements[e][k] - 1)]);
    // Both blocks of both condition files name the same points with the same values.
    EXPECT_EQ(located_lines(folder.file("vyki2.txt"), after, 0, 1), constraints_before);
    EXPECT_EQ(located_lines(folder.file("vyki5.txt"), after, 4, 4), loads_before);
}

TEST(Renumbering, TheSolverGivesTheSameTipDeflection) {
    TempFolder folder;
    SolverModel model = scrambled_cantilever(folder);
    write_text_file(folder.file("vyki5.txt"), "0 1 Lastfall_1\n");
    auto tip = [&](const Files& s) {
        platform::ProgramRun ccx{VYKR_PROGRAM_FOR_VYKH, {"-c", "-choly"}, folder.path(), folder.file("vykr.out")};
        EXPECT_EQ(platform::run_program(ccx), 0) << read_text_file(folder.file("vykr.out"));
        NodeValues u;
        long load_case = 0;
        EXPECT_TRUE(read_displacements_file(folder.file("vyko2.txt"), static_cast<int>(s.nodes.size()), u, load_case));
        for (std::size_t i = 0; i < s.nodes.size(); ++i)
            if (s.nodes[i] == Point(100, 0, 0)) return u.y[i];
        return 0.0;
    };
    const double before = tip(read_structure(folder.file("vyki1.txt")));
    platform::ProgramRun run{VYKH_PROGRAM, {}, folder.path(), folder.file("out.txt")};
    ASSERT_EQ(platform::run_program(run), 0);
    const double after = tip(read_structure(folder.file("vyki1.txt")));
    EXPECT_LT(before, 0.0);
    // Same equations in another order: equal to the printed digits.
    EXPECT_NEAR(after, before, 1e-6 * std::fabs(before));
}

TEST(Renumbering, AGoodNumberingIsKept) {
    TempFolder folder;
    SolverModel model = make_box(1, 100, 10, 10, 10, 1, 1);
    clamp_end(model);
    write_solver_model(folder.path(), model);
    vykh::RenumberReport report;
    std::string error;
    ASSERT_TRUE(vykh::renumber_folder(folder.path(), report, error)) << error;
    const std::string once = read_text_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(vykh::renumber_folder(folder.path(), report, error)) << error;
    EXPECT_FALSE(report.renumbered);
    EXPECT_EQ(report.bandwidth_after, report.bandwidth_before);
    EXPECT_EQ(read_text_file(folder.file("vyki1.txt")), once);
}

struct FaultCase {
    const char* name;
    const char* file;
    const char* text;
    const char* message;
};

const FaultCase fault_cases[] = {
    {"constraint_on_a_missing_node", "vyki2.txt", "1 1 0 0 0 0 Lastfall_1\n999 1 2 0.000000\n",
     "### vyki2.txt: line 2 names a node"},
    {"constraint_block_longer_than_the_file", "vyki2.txt", "5 1 0 0 0 0 Lastfall_1\n1 1 2 0.000000\n",
     "### vyki2.txt: line 2: the block header in line 1 announces 5 lines"},
    {"surface_load_on_a_missing_element", "vyki5.txt", "1 1 Lastfall_1\n777 2.5 0.0 0.0 1 2 3 4 \n",
     "### vyki5.txt: line 2"},
    {"unknown_element_type", "vyki1.txt", "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 99\n1 2\n",
     "### vyki1.txt: element type 99"},
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, LeaveEveryFileAsItWas) {
    const FaultCase& c = GetParam();
    TempFolder folder;
    scrambled_cantilever(folder);
    write_text_file(folder.file(c.file), c.text);
    const std::string files[3] = {read_text_file(folder.file("vyki1.txt")), read_text_file(folder.file("vyki2.txt")),
                                  read_text_file(folder.file("vyki5.txt"))};
    platform::ProgramRun run{VYKH_PROGRAM, {}, folder.path(), folder.file("out.txt")};
    EXPECT_EQ(platform::run_program(run), 2);
    EXPECT_NE(read_text_file(folder.file("vykh.log")).find(c.message), std::string::npos)
        << read_text_file(folder.file("vykh.log"));
    EXPECT_EQ(read_text_file(folder.file("vyki1.txt")), files[0]);
    EXPECT_EQ(read_text_file(folder.file("vyki2.txt")), files[1]);
    EXPECT_EQ(read_text_file(folder.file("vyki5.txt")), files[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, Faults, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A constraint or load file that never ends (a link to /dev/zero, a FIFO nobody
// writes) is named and stops the renumbering: taken as missing, the nodes would be
// renumbered while its node numbers stayed the old ones.
TEST(Renumbering, AnInputThatNeverEndsIsNamedNotTakenAsMissing) {
    const struct {
        const char* file;
        bool fifo;
    } rows[] = {{"vyki2.txt", false}, {"vyki5.txt", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        TempFolder folder;
        scrambled_cantilever(folder);
        const std::string structure = read_text_file(folder.file("vyki1.txt"));
        std::remove(folder.file(row.file).c_str());
        if (row.fifo)
            ASSERT_EQ(mkfifo(folder.file(row.file).c_str(), 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", folder.file(row.file));
        platform::ProgramRun run{VYKH_PROGRAM, {}, folder.path(), folder.file("out.txt")};
        EXPECT_EQ(platform::run_program(run), 2);
        const std::string log = read_text_file(folder.file("vykh.log"));
        const char* const what = row.fifo ? " is a named pipe, not a file" : " is a device, not a file";
        EXPECT_NE(log.find(std::string("### ") + row.file + what), std::string::npos) << log;
        EXPECT_EQ(read_text_file(folder.file("vyki1.txt")), structure);
    }
}

// An outside program reads the structure file within what its header's counts can
// need: a file of exactly that size is renumbered, one byte more is named with both
// sizes and stops the run before anything is read or written.
TEST(Renumbering, AStructureFileBeyondWhatItsHeaderCanNeedIsNamed) {
    for (const bool beyond : {false, true}) {
        SCOPED_TRACE(beyond ? "beyond" : "at the bound");
        TempFolder folder;
        scrambled_cantilever(folder);
        const std::string model = read_text_file(folder.file("vyki1.txt"));
        const ReadResult<StructureHeaderLine> header = read_structure_header(folder.file("vyki1.txt"));
        ASSERT_TRUE(header.ok());
        const std::uintmax_t bound =
            input_bounds::structure_file_bound(header->header.node_count, header->header.element_count,
                                               header->header.material_set_count)
                .bytes;
        const std::uintmax_t size = bound + (beyond ? 1 : 0);
        // The model with a line of text behind its sets, up to the size.
        const std::string padded = model + std::string(size - model.size() - 1, 'x') + "\n";
        write_text_file(folder.file("vyki1.txt"), padded);
        platform::ProgramRun run{VYKH_PROGRAM, {}, folder.path(), folder.file("out.txt")};
        EXPECT_EQ(platform::run_program(run), beyond ? 2 : 0);
        const std::string log = read_text_file(folder.file("vykh.log"));
        if (beyond) {
            EXPECT_NE(log.find("### vyki1.txt: the file is larger than the header's " +
                               std::to_string(header->header.node_count) + " nodes"),
                      std::string::npos)
                << log;
            EXPECT_EQ(read_text_file(folder.file("vyki1.txt")), padded);
        }
    }
}

}  // namespace

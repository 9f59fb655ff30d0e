// A model imported from ANSYS in N-mm-t units keeps its density through the
// converter's material file and vibrates as the same model written directly.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "solver_models.h"
#include "temp_folder.h"

namespace {

// The model as an APDL command file: 4-node tetrahedra (type 92 with four nodes),
// steel in N, mm and t, the clamped end as D lines.
std::string apdl_of(const SolverModel& model) {
    char line[160];
    std::string text = "/PREP7\nET,1,92\nMP,EX,1,210000\nMP,NUXY,1,0.3\nMP,DENS,1,7.85e-9\nMP,ALPX,1,1.2e-5\n";
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        std::snprintf(line, sizeof line, "N,%zu,%.17g,%.17g,%.17g\n", i + 1, model.nodes[i].x, model.nodes[i].y,
                      model.nodes[i].z);
        text += line;
    }
    text += "TYPE,1\nMAT,1\n";
    for (std::size_t e = 0; e < model.elements.size(); ++e) {
        const std::vector<int>& n = model.elements[e].nodes;
        std::snprintf(line, sizeof line, "EN,%zu,%d,%d,%d,%d\n", e + 1, n[0], n[1], n[2], n[3]);
        text += line;
    }
    const char* labels[] = {"", "UX", "UY", "UZ"};
    for (const ModelCondition& c : model.conditions) {
        std::snprintf(line, sizeof line, "D,%d,%s,0\n", c.node, labels[c.dof]);
        text += line;
    }
    return text + "FINISH\n";
}

// The first frequency of "vykeio0.txt" after a run of vykei in `folder`.
double first_frequency(const std::string& folder) {
    platform::ProgramRun run{VYKEI_PROGRAM, {}, folder, folder + "/out.txt"};
    setenv("VYK_CCX", VYK_CCX_PROGRAM, 1);
    EXPECT_EQ(platform::run_program(run), 0)
        << read_text_file(folder + "/out.txt") << read_text_file(folder + "/vykei.log");
    std::ifstream in(folder + "/vykeio0.txt");
    std::string title, count, line;
    std::getline(in, title);
    std::getline(in, count);
    std::getline(in, line);
    long mode = 0;
    double frequency = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "%ld %lf", &mode, &frequency), 2) << line;
    return frequency;
}

TEST(AnsysImport, ADensityInTonnesPerCubicMillimetreReachesTheVibrationRun) {
    SolverModel model = make_box(17, 100, 10, 10, 4, 1, 1);
    clamp_end(model);
    model.young = 210000;
    model.poisson = 0.3;
    model.density = 7.85e-9;

    TempFolder direct;
    write_solver_model(direct.path(), model, 2);
    const double expected = first_frequency(direct.path());
    ASSERT_GT(expected, 0.0);

    // The settings and management files of a vibration run, then the converter's
    // structure, constraints, assignment and material files over the model's own.
    TempFolder imported;
    write_solver_model(imported.path(), model, 2);
    // Whatever the solver then reads of the model must come from the converter.
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt", "vykmat.txt", "1.csv"})
        std::remove(imported.file(name).c_str());
    write_text_file(imported.file("vyk.ans"), apdl_of(model));
    platform::ProgramRun convert{VYKANS_PROGRAM, {"vyk.ans"}, imported.path(), imported.file("vykans.txt")};
    ASSERT_EQ(platform::run_program(convert), 0) << read_text_file(imported.file("vykans.txt"));

    EXPECT_EQ(read_text_file(imported.file("mat1.csv")), "210000;0.3;7.85e-09\n0;1.2e-05");
    EXPECT_EQ(read_text_file(imported.file("vykmat.txt")),
              "1 \n1 " + std::to_string(model.elements.size()) + " 5 1 0 mat1.csv");

    // The same mesh, material and supports: the same frequency, to the digits the
    // result file carries.
    const double frequency = first_frequency(imported.path());
    EXPECT_NEAR(frequency / expected, 1.0, 1e-5) << frequency << " against " << expected;
}

}  // namespace

// A block of NASTRAN tetrahedra, clamped by SPC1 at x = 0 and loaded by a FORCE and
// a PLOAD4 pressure at x = L, goes through vykg, vykaexp and CalculiX: the reactions
// must balance the force and the pressure, and a positive pressure must push into
// the solid.
#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string field(const std::string& text)
{
    std::string f = text;
    f.resize(8, ' ');
    return f;
}

std::string field(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return field(std::string(text));
}

int run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
        const std::string& output)
{
    platform::ProgramRun r;
    r.program = program;
    r.args = args;
    r.working_folder = folder;
    r.output_file = folder + "/" + output;
    return platform::run_program(r);
}

TEST(VykgThroughCalculix, ReactionsBalanceForceAndPressure)
{
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const int nx = 3, ny = 2, nz = 2;
    const double lx = 3.0, ly = 1.0, lz = 1.0, pressure = 2.0, force = 7.0;
    const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };

    std::ostringstream bulk;
    bulk << "BEGIN BULK\n";
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                bulk << field("GRID") << field(std::to_string(id(i, j, k))) << field("") << field(i * lx / nx)
                     << field(j * ly / ny) << field(k * lz / nz) << "\n";
            }
        }
    }
    // Six tetrahedra around the diagonal of each cell; faces on x = L get the pressure.
    const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    std::ostringstream pressures;
    int element = 0;
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const int c[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),
                                  id(i, j + 1, k),     id(i, j, k + 1),         id(i + 1, j, k + 1),
                                  id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                const bool end = i == nx - 1;
                for (const auto& t : tets) {
                    ++element;
                    bulk << field("CTETRA") << field(std::to_string(element)) << field("1");
                    for (int v : t) bulk << field(std::to_string(c[v]));
                    bulk << "\n";
                    // Corners 1, 2, 5, 6 of the cell lie at x = L.
                    std::vector<int> on, off;
                    for (int v : t) (v == 1 || v == 2 || v == 5 || v == 6 ? on : off).push_back(c[v]);
                    if (end && on.size() == 3) {
                        pressures << field("PLOAD4") << field("1") << field(std::to_string(element)) << field(pressure)
                                  << field("") << field("") << field("") << field(std::to_string(on[0]))
                                  << field(std::to_string(off[0])) << "\n";
                    }
                }
            }
        }
    }
    bulk << pressures.str();
    bulk << field("PSOLID") << field("1") << field("1") << "\n";
    bulk << field("MAT1") << field("1") << field("2.1+5") << field("") << field(".3") << "\n";
    std::set<int> clamped;
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            clamped.insert(id(0, j, k));
            bulk << field("SPC1") << field("1") << field("123") << field(std::to_string(id(0, j, k))) << "\n";
        }
    }
    bulk << field("FORCE") << field("1") << field(std::to_string(id(nx, ny, nz))) << field("") << field(force)
         << field(0.0) << field(1.0) << field(0.0) << "\n";
    bulk << "ENDDATA\n";

    TempFolder folder;
    write_text_file(folder.file("vykg.nas"), bulk.str());
    ASSERT_EQ(run(VYKG_PROGRAM, {"-nas", "-tetra"}, folder.path(), "vykg.out"), 0)
        << read_text_file(folder.file("vykg.log"));
    write_text_file(folder.file("vyk.dyn"),
                    "DYNAMIC START\n  LANGUAGE        GERMAN\n  COMMON START\n\tMAXKOI          100000\n"
                    "\tMAXK            10000\n\tMAXE            10000\n\tMAXNEG          10\n\tMAXGP           100\n"
                    "\tMAXNFG          30000\n\tMAXPR           10000\n\tMAXPRT          7\n  COMMON END\nDYNAMIC END\n");
    ASSERT_EQ(run(VYKAEXP_PROGRAM, {"2"}, folder.path(), "vykaexp.out"), 0) << read_text_file(folder.file("vykaexp.out"));
    std::rename(folder.file("vyk.inp").c_str(), folder.file("block.inp").c_str());
    ASSERT_EQ(run(ccx, {"-i", "block"}, folder.path(), "ccx.log"), 0) << read_text_file(folder.file("ccx.log"));

    // The structure renumbers the grid points in the order of their numbers, which
    // here are already 1 to n.
    std::ifstream dat(folder.file("block.dat"));
    std::string line;
    double sum[3] = {0, 0, 0};
    bool found = false;
    while (std::getline(dat, line)) {
        if (line.find("forces (fx,fy,fz) for set KNOTENSET") == std::string::npos) continue;
        found = true;
        std::getline(dat, line);
        while (std::getline(dat, line)) {
            std::istringstream row(line);
            long node;
            double f[3];
            if (!(row >> node >> f[0] >> f[1] >> f[2])) break;
            if (!clamped.count(static_cast<int>(node))) continue;
            for (int c = 0; c < 3; ++c) sum[c] += f[c];
        }
    }
    ASSERT_TRUE(found) << read_text_file(folder.file("block.dat"));
    // ccx prints seven significant digits.
    const double tolerance = 1e-5 * pressure * ly * lz;
    // The pressure pushes the end face towards -x: the clamp holds it with +x.
    EXPECT_NEAR(sum[0], pressure * ly * lz, tolerance);
    EXPECT_NEAR(sum[1], -force, tolerance);
    EXPECT_NEAR(sum[2], 0.0, tolerance);
}

}  // namespace

// A model imported from ANSYS, given a material on the material page, solved with RUN
// and exported to ABAQUS, the way a user does it in a fresh installation: the real
// vykans, vykr with CalculiX and vykaexp, started from the menus. The exported deck,
// solved by ccx, bends the cantilever as vykr did: it carries the material chosen on
// the page, not the one of the structure file's group line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculix_dat.h"
#include "dialog_test_support.h"
#include "road_test_support.h"
#include "platform/process.h"
#include "solver_models.h"
#include "temp_folder.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/tool_panel_place.h"

namespace fs = std::filesystem;

namespace {

// A cantilever of length 10 and a unit square section along x, in ten-node
// tetrahedra (element type 92): 10 x 1 x 2 boxes of 1 x 1 x 0.5 (within the test
// window's small limits), each cut into six. Clamped
// at x = 0 (every node there), a force of `force` in z shared by the tip's corner
// nodes; the file's own material is steel.
struct AnsysCantilever {
    std::string text;
    std::vector<long> tip_corners;
};

AnsysCantilever ansys_cantilever(double force) {
    const int nx = 10, ny = 1, nz = 2;
    const double hx = 1.0, hy = 1.0, hz = 0.5;
    std::vector<std::array<double, 3>> nodes;
    auto corner = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) nodes.push_back({i * hx, j * hy, k * hz});
    std::map<std::pair<long, long>, long> mids;
    auto mid = [&](long a, long b) {
        const std::pair<long, long> key{std::min(a, b), std::max(a, b)};
        const auto found = mids.find(key);
        if (found != mids.end()) return found->second;
        const auto& p = nodes[static_cast<std::size_t>(a - 1)];
        const auto& q = nodes[static_cast<std::size_t>(b - 1)];
        nodes.push_back({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
        mids.emplace(key, static_cast<long>(nodes.size()));
        return static_cast<long>(nodes.size());
    };
    // The six paths from a cube's corner (0,0,0) to (1,1,1), one axis after the other.
    const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    std::vector<std::array<long, 10>> elements;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                for (const auto& path : paths) {
                    int c[3] = {i, j, k};
                    long v[4];
                    v[0] = corner(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[path[s]];
                        v[s + 1] = corner(c[0], c[1], c[2]);
                    }
                    // ANSYS turns the first three corners counter-clockwise seen from the fourth.
                    const auto& a = nodes[static_cast<std::size_t>(v[0] - 1)];
                    double e[3][3];
                    for (int s = 0; s < 3; ++s)
                        for (int d = 0; d < 3; ++d) e[s][d] = nodes[static_cast<std::size_t>(v[s + 1] - 1)][d] - a[d];
                    const double volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                        e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                        e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
                    if (volume < 0) std::swap(v[1], v[2]);
                    elements.push_back({v[0], v[1], v[2], v[3], mid(v[0], v[1]), mid(v[1], v[2]), mid(v[0], v[2]),
                                        mid(v[0], v[3]), mid(v[1], v[3]), mid(v[2], v[3])});
                }
    std::ostringstream text;
    text.precision(17);
    text << "/PREP7\nET,1,92\nMP,EX,1,210000\nMP,PRXY,1,0.3\n";
    for (std::size_t n = 0; n < nodes.size(); ++n)
        text << "N," << n + 1 << "," << nodes[n][0] << "," << nodes[n][1] << "," << nodes[n][2] << "\n";
    text << "TYPE,1\nMAT,1\n";
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const auto& v = elements[e];
        text << "EN," << e + 1;
        for (int k = 0; k < 8; ++k) text << "," << v[static_cast<std::size_t>(k)];
        text << "\nEMORE," << v[8] << "," << v[9] << "\n";
    }
    AnsysCantilever model;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (nodes[n][0] != 0.0) continue;
        for (const char* dof : {"UX", "UY", "UZ"}) text << "D," << n + 1 << "," << dof << ",0\n";
    }
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j) model.tip_corners.push_back(corner(nx, j, k));
    for (long n : model.tip_corners)
        text << "F," << n << ",FZ," << force / static_cast<double>(model.tip_corners.size()) << "\n";
    text << "FINISH\n";
    model.text = text.str();
    return model;
}

class AbaqusExportRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        ASSERT_NO_FATAL_FAILURE(install.install_fresh(VYK_VYKENVIRO_EXE));
        // The installation's program folder is the working folder of the solver and
        // of the converters, with the dimension file it ships.
        work = install.program();
        set_solver_page_run_setup({work, VYKR_PROGRAM, VYKH_PROGRAM, ""});
        ExchangeSetup exchange;
        exchange.working_folder = work;
        exchange.vykans = VYKANS_PROGRAM;
        exchange.vykaexp = VYKAEXP_PROGRAM;
        set_exchange_setup(exchange);
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override { close_road_window(); }

    InstallationFolder install;
    std::string work;
};

TEST_F(AbaqusExportRoad, TheExportedDeckBendsAsTheSolverRunWithTheChosenMaterial) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const double force = -30.0;
    const AnsysCantilever model = ansys_cantilever(force);
    const std::string outside = install.make_folder("outside");
    write_text_file(outside + "/bar.ans", model.text);

    // File > New on an empty folder, then File > Import > ANSYS.
    const std::string project = install.make_folder("bar");
    {
        ScriptedAnswers answers({choose_folder(project)});
        activate(menu_item("New"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    {
        ScriptedAnswers answers(
            {choose_file(outside + "/bar.ans"), respond(GTK_RESPONSE_OK), respond(GTK_RESPONSE_OK)});
        activate(menu_item("ANSYS-files (*.ANS*)", "Import"));
    }
    ASSERT_EQ(g_structure_loaded, flag_on) << last_status() << "\n" << read_text_file(work + "/vykans.txt");

    // The imported steel gives way to EN AW-6082 of the database (E = 70000,
    // nu = 0.33) for every element.
    activate(menu_item("Select material"));
    const MaterialAssignmentPageWidgets& materials = material_assignment_page_widgets();
    ASSERT_NE(materials.page, nullptr);
    {
        select_tree_row(materials.assignment_list, 0);
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK), respond(GTK_RESPONSE_YES)});
        click(materials.remove);
    }
    GtkTreeModel* assigned = gtk_tree_view_get_model(GTK_TREE_VIEW(materials.assignment_list));
    ASSERT_EQ(gtk_tree_model_iter_n_children(assigned, nullptr), 0) << last_status();
    select_tree_row(materials.database_list, "EN AW-6082");
    click(materials.add);
    ASSERT_EQ(last_status(), "Material added!");
    click(materials.save);
    ASSERT_EQ(last_status(), "Material saved");
    click(materials.close);

    // RUN on the solver page.
    ASSERT_EQ(show_solver_page(), 0);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
    }
    ASSERT_EQ(last_status(), "Vyk: Calculation finished!") << read_text_file(work + "/vykr.log");
    remove_side_panel();
    NodeValues u;
    long load_case = 0;
    const int node_count = static_cast<int>(g_node_count);
    ASSERT_TRUE(read_displacements_file(project + "/vyko2.txt", node_count, u, load_case));

    // File > Export > ABAQUS.
    const std::string deck = outside + "/bar.inp";
    {
        ScriptedAnswers answers({choose_file(deck, -1, true)});
        activate(menu_item("ABAQUS (*.INP)", "Export"));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(last_status(), "FE Structure exported to " + deck);
    // The material files were the export's for its run only.
    EXPECT_FALSE(fs::exists(work + "/vykmat.txt"));

    // ccx on the exported deck, asked to print every node's displacement.
    std::string text = read_text_file(deck);
    EXPECT_NE(text.find("*Elastic\n70000, 0.33\n"), std::string::npos) << "the chosen material is exported";
    EXPECT_EQ(text.find("210000"), std::string::npos) << "no steel in the deck";
    const std::size_t end = text.find("*End Step");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "*NODE PRINT, NSET=_KnotenSet\nU\n");
    const std::string solve = install.make_folder("ccx");
    write_text_file(solve + "/bar.inp", text);
    ASSERT_EQ(platform::run_program({ccx, {"bar"}, solve, solve + "/ccx.out"}), 0)
        << read_text_file(solve + "/ccx.out");
    const auto ccx_u = calculix_displacements(read_text_file(solve + "/bar.dat"), "_KNOTENSET");
    ASSERT_EQ(static_cast<int>(ccx_u.size()), node_count);

    // The tip's deflection: both solves of the same deck agree to 1e-6, and the
    // material is the chosen one: Timoshenko's cantilever deflects within 5 %.
    double tip_vykr = 0, tip_ccx = 0;
    for (long n : model.tip_corners) {
        tip_vykr += u.z[static_cast<std::size_t>(n - 1)] / static_cast<double>(model.tip_corners.size());
        tip_ccx += ccx_u.at(n)[2] / static_cast<double>(model.tip_corners.size());
    }
    std::printf("tip deflection: vykr %.9g, ccx on the exported deck %.9g\n", tip_vykr, tip_ccx);
    EXPECT_NEAR(tip_ccx / tip_vykr, 1.0, 1e-6) << tip_ccx << " vs " << tip_vykr;
    for (std::size_t n = 0; n < static_cast<std::size_t>(node_count); ++n)
        EXPECT_NEAR(ccx_u.at(static_cast<long>(n + 1))[2], u.z[n], 1e-6 * std::fabs(tip_vykr)) << "node " << n + 1;
    const double young = 70000.0, poisson = 0.33, length = 10.0, inertia = 1.0 / 12.0;
    const double shear_modulus = young / (2 * (1 + poisson));
    const double theory =
        force * length * length * length / (3 * young * inertia) + force * length / (5.0 / 6.0 * shear_modulus);
    std::printf("Timoshenko: %.9g\n", theory);
    EXPECT_NEAR(tip_vykr / theory, 1.0, 0.05) << tip_vykr << " vs " << theory;
}

}  // namespace

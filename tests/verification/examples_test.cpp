// The worked examples as shipped under examples/: each project solves as it stands and
// its figure agrees with the hand calculation its walk-through shows. The folders are
// what the generator writes, so a change of the model code shows here first.
#include "example_models.h"
#include "study.h"

#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/result_files.h"
#include "platform/file_commands.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/assignment_info.h"
#include "vykorvane/material/material_assignment.h"
#include "vykorvane/mesh/free_mesher_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace verification;

constexpr double estimate_only = 0;

// What a check reads from the solved project.
struct Figure {
    const char* name;  // of the figure file for the documents
    const char* example;
    double x, y, z;  // a node (displacement, corner stress) or a point inside the element (stress)
    int dof;         // 1 to 3: displacement component; 0: the element's stress; -1: the node's corner stress
    std::function<double()> reference;
    double tolerance;  // relative; `estimate_only` for an estimate, printed and held to none
    const char* what;
    // When given, reads the figure from the solved project instead of the point above.
    std::function<double(const std::string& folder)> measure = {};
};

// The element whose node centroid lies nearest to the point.
int element_near(const StructureFile& s, double x, double y, double z) {
    int best = 0;
    double distance = 1e300;
    for (std::size_t e = 0; e < s.element_total(); ++e) {
        const std::size_t end = e + 1 < s.element_total() ? s.element_start[e + 1] : s.connectivity.size();
        double c[3] = {0, 0, 0};
        for (std::size_t k = s.element_start[e]; k < end; ++k) {
            const std::size_t n = static_cast<std::size_t>(s.connectivity[k] - 1);
            c[0] += s.x[n] / (end - s.element_start[e]);
            c[1] += s.y[n] / (end - s.element_start[e]);
            c[2] += s.z[n] / (end - s.element_start[e]);
        }
        const double d = std::hypot(c[0] - x, c[1] - y, c[2] - z);
        if (d < distance) distance = d, best = static_cast<int>(e + 1);
    }
    return best;
}

// The deflection at the centre of a simply supported rectangular plate a x b under a
// uniform pressure q: Navier's double sine series (Timoshenko, Theory of Plates and
// Shells), w = 16 q / (pi^6 D) sum over odd m, n of
// sin(m pi / 2) sin(n pi / 2) / (m n (m^2 / a^2 + n^2 / b^2)^2).
double navier_centre_deflection(double q, double a, double b, double d) {
    double sum = 0;
    for (int m = 1; m < 200; m += 2)
        for (int n = 1; n < 200; n += 2) {
            const double sign = ((m + n) / 2) % 2 == 0 ? -1.0 : 1.0;
            const double k = m * m / (a * a) + n * n / (b * b);
            sum += sign / (m * n * k * k);
        }
    return 16 * q / (std::pow(pi, 6) * d) * sum;
}

// The mean displacement along z of the skirt's mid-surface nodes at height z.
double mean_uz_on_ring(const std::string& folder, double z) {
    const ReadResult<StructureFile> read = read_structure_file(folder + "/vyki1.txt");
    if (!read.ok()) return std::nan("");
    const StructureFile& s = *read;
    const double middle = piston::radius - piston::wall / 2;
    double sum = 0;
    int count = 0;
    for (std::size_t n = 0; n < s.node_total(); ++n)
        if (std::fabs(s.z[n] - z) < 1e-6 && std::fabs(std::hypot(s.x[n], s.y[n]) - middle) < bore_tolerance) {
            sum += displacement(folder, static_cast<int>(n + 1), 3);
            ++count;
        }
    return count > 0 ? sum / count : std::nan("");
}
constexpr double skirt_lower_ring = 12.5, skirt_upper_ring = 37.5;

const Figure figures[] = {
    {"crane_girder_deflection", "crane_girder", crane_girder::span / 2, 0, 0, 2,
     [] {
         using namespace crane_girder;
         return -load * span * span * span / (48 * young * i_strong);
     },
     0.01, "deflection at mid-span in mm, F L^3 / (48 E I)"},
    {"crane_girder_stress", "crane_girder", crane_girder::span / 2, 0, 0, -1,
     [] {
         using namespace crane_girder;
         return load * span / 4 / (i_strong / fibre);
     },
     0.01, "bending stress at mid-span in MPa, M / W = F L / (4 W)"},
    {"crane_deflection", "crane", crane::reach, crane::height, 0, 2,
     [] {
         using namespace crane;
         return -load * (reach * reach * reach / 3 + reach * reach * height) / (young * inertia) -
             load * height / (young * area);
     },
     0.01, "deflection of the jib's end in mm, F a^3 / (3 E I) + F a^2 h / (E I) + F h / (E A)"},
    {"electrical_tower_left_leg", "electrical_tower", 0, electrical_tower::panel / 2, 0, 0,
     [] {
         using namespace electrical_tower;
         return (pull * (panels - 1) * panel / width - weight) / area;
     },
     0.005, "stress in the lowest left leg in MPa, (H (n - 1) h / b - V) / A"},
    {"electrical_tower_right_leg", "electrical_tower", electrical_tower::width, electrical_tower::panel / 2, 0, 0,
     [] {
         using namespace electrical_tower;
         return (-pull * panels * panel / width - weight) / area;
     },
     0.005, "stress in the lowest right leg in MPa, (-H n h / b - V) / A"},
    {"cycle_plate_deflection", "cycle_plate", 0, 0, 0, 3,
     [] {
         using namespace cycle_plate;
         const double d = young * thickness * thickness * thickness / (12 * (1 - poisson * poisson));
         // A positive pressure on a plate pushes along +z.
         return pressure * std::pow(radius, 4) / (64 * d);
     },
     0.02, "deflection at the centre in mm, p a^4 / (64 D)"},
    {"clamping_disc_deflection", "clamping_disc", 0, 0, 0, 3,
     [] {
         using namespace clamping_disc;
         const double d = young * thickness * thickness * thickness / (12 * (1 - poisson * poisson));
         return (5 + poisson) * pressure * std::pow(radius, 4) / (64 * (1 + poisson) * d);
     },
     0.02, "deflection at the centre in mm, (5 + nu) p a^4 / (64 (1 + nu) D)"},
    {"square_end_liner_shear", "square_end_liner", 0, -(square_end_liner::side - square_end_liner::wall) / 2,
     square_end_liner::length / 2, 0,
     [] {
         using namespace square_end_liner;
         const double mean = side - wall;
         return std::sqrt(3.0) * torque / (2 * mean * mean * wall);
     },
     0.02, "von Mises stress in a wall at mid-length in MPa, sqrt(3) T / (2 A_m t)"},
    // The skirt carries the gas force as a tube in compression: between two rings of its
    // mid-surface, away from the clamp and the crown, it shortens by F l / (E A). The
    // mid-surface reads the wall's stretch without the bending the crown puts into it.
    {"piston_skirt_shortening", "piston", 0, 0, 0, 0,
     [] {
         using namespace piston;
         const double force = pressure * pi * radius * radius;
         const double area = pi * (radius * radius - (radius - wall) * (radius - wall));
         return -force * (skirt_upper_ring - skirt_lower_ring) / (young * area);
     },
     0.02, "shortening of the skirt between z = 12.5 mm and z = 37.5 mm in mm, F l / (E A)",
     [](const std::string& folder) {
         return mean_uz_on_ring(folder, skirt_upper_ring) - mean_uz_on_ring(folder, skirt_lower_ring);
     }},
    {"piston_rod_shank_stress", "piston_rod", (piston_rod::straight_from + piston_rod::straight_to) / 2,
     piston_rod::shank_width / 8, 0, 0,
     [] {
         using namespace piston_rod;
         return pull / (shank_width * thickness);
     },
     0.01, "von Mises stress in the middle of the shank in MPa, F / A"},
    {"motorcycle_crank_bending", "motorcycle-crank",
     (motorcycle_crank::straight_from + motorcycle_crank::straight_to) / 2, motorcycle_crank::arm_width / 2,
     motorcycle_crank::thickness / 2, -1,
     [] {
         using namespace motorcycle_crank;
         const double section = (straight_from + straight_to) / 2;
         return force * (throw_ - section) / (thickness * arm_width * arm_width / 6);
     },
     0.02, "von Mises stress at the arm's edge in the middle of its straight run in MPa, M / W"},
    {"fork_wrench_bending", "fork_wrench", fork_wrench::length / 2, fork_wrench::width / 2, 0, -1,
     [] {
         using namespace fork_wrench;
         return load * (length - length / 2) / (thickness * width * width / 6);
     },
     0.02, "bending stress at the handle's edge half-way along it in MPa, M / W = F l / (t h^2 / 6)"},
    {"plate_segment_deflection", "plate_segment", plate_segment::length / 2, plate_segment::width / 2, 0, 3,
     [] {
         using namespace plate_segment;
         const double d = young * thickness * thickness * thickness / (12 * (1 - poisson * poisson));
         return navier_centre_deflection(pressure, length, width, d);
     },
     0.02, "deflection at the centre in mm, Navier's series (alpha q b^4 / D, alpha = 0.00772)"},
    // The fillet raises the root stress above the cantilever's: the gear standards'
    // stress correction factor Y_S takes that in, an empirical fit good to some 10 %.
    {"tooth_base_load_root", "tooth_base_load", 0, 0, 0, 0,
     [] {
         using namespace tooth_base_load;
         const ToothRoot root = tooth_root(false);
         return 6 * force * root.arm / (width * root.thickness * root.thickness) * root.correction;
     },
     0.1, "largest principal stress in the root fillet in MPa, 6 F h / (b s^2) Y_S",
     [](const std::string& folder) { return largest_corner_stress(folder, in_root_of(false)); }},
    {"tooth_base_load_reactions", "tooth_base_load", 0, 0, 0, 0, [] { return -tooth_base_load::force; }, 1e-3,
     "reactions along x at the rim's floor in N, -F",
     [](const std::string& folder) {
         return force_sum(folder, 1, [](double, double y, double) { return y < -tooth_base_load::rim + 1e-6; });
     }},
    // The same method on the pinion is an estimate: Y_S was fitted on involute teeth of
    // a solid gear, and here the flanks are bent round the pitch circle, which narrows the
    // fillet where it meets the root circle, and the segment is held at its bore alone.
    {"pinion_root", "pinion", 0, 0, 0, 0,
     [] {
         using namespace pinion;
         const ToothRoot root = tooth_root(true);
         return 6 * force * root.arm / (width * root.thickness * root.thickness) * root.correction;
     },
     estimate_only, "largest principal stress in the root fillet in MPa, 6 F h / (b s^2) Y_S",
     [](const std::string& folder) { return largest_corner_stress(folder, in_root_of(true)); }},
    {"pinion_reactions", "pinion", 0, 0, 0, 0, [] { return -pinion::force; }, 1e-3,
     "reactions along x at the bore in N, -F",
     [](const std::string& folder) { return force_sum(folder, 1, pinion_supports()); }},
};

// Copies the shipped example into `folder` and solves it there; `structure` is its
// structure file.
::testing::AssertionResult solve_shipped(const char* example, const TempFolder& folder, StructureFile& structure) {
    if (!platform::copy_folder_files(std::string(VYK_SOURCE_DIR) + "/examples/" + example, folder.path()).ok())
        return ::testing::AssertionFailure() << "cannot copy example " << example;
    std::string why;
    if (!solve(folder.path(), why)) return ::testing::AssertionFailure() << why;
    const ReadResult<StructureFile> read = read_structure_file(folder.file("vyki1.txt"));
    if (!read.ok()) return ::testing::AssertionFailure() << "no structure file in " << example;
    structure = *read;
    return ::testing::AssertionSuccess();
}

void PrintTo(const Figure& f, std::ostream* out) { *out << f.name; }

class ExampleFigure : public ::testing::TestWithParam<Figure> {};

TEST_P(ExampleFigure, AgreesWithTheHandCalculation) {
    const Figure& f = GetParam();
    TempFolder folder;
    StructureFile structure;
    ASSERT_TRUE(solve_shipped(f.example, folder, structure));
    double measured = 0;
    if (f.measure) {
        measured = f.measure(folder.path());
    } else if (f.dof != 0) {
        int node = 0;
        for (std::size_t n = 0; n < structure.node_total() && node == 0; ++n)
            if (std::hypot(structure.x[n] - f.x, structure.y[n] - f.y, structure.z[n] - f.z) < 1e-6)
                node = static_cast<int>(n + 1);
        ASSERT_GT(node, 0);
        measured = f.dof > 0 ? displacement(folder.path(), node, f.dof) : corner_stress(folder.path(), node);
    } else {
        measured = element_stress(folder.path(), element_near(structure, f.x, f.y, f.z));
    }
    const double reference = f.reference();
    std::printf("%s: %.5g, hand calculation %.5g (%+.2f %%)\n", f.name, measured, reference,
                100 * (measured - reference) / reference);
    const bool estimate = f.tolerance == estimate_only;
    EXPECT_EQ("", record_figure(f.name, measured, reference, f.what, estimate ? Against::estimate : Against::theory));
    if (!estimate) {
        EXPECT_NEAR(measured / reference, 1.0, f.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFigure, ::testing::ValuesIn(figures),
                         [](const auto& info) { return std::string(info.param.name); });

// A solid part without a closed formula for its stresses: its supports carry what is
// put on it, read from the solver's nodal forces ("vyko4.txt") at the held nodes.
struct Balance {
    const char* name;  // of the figure file for the documents
    const char* example;
    std::function<bool(double x, double y, double z)> held;
    int direction;                 // 1 to 3
    std::function<double()> load;  // the sum of the loads along it
    const char* what;
};

const Balance balances[] = {
    {"piston_rod_reaction", "piston_rod",
     [](double x, double y, double) {
         return x <= 1e-6 && std::fabs(std::hypot(x, y) - piston_rod::big_bore) < bore_tolerance;
     },
     1, [] { return piston_rod::pull; }, "reaction along the rod at the big end in N, against minus the pull F"},
    {"piston_reaction", "piston", [](double, double, double z) { return std::fabs(z) < 1e-6; }, 3,
     [] {
         using namespace piston;
         return -pressure * pi * radius * radius;
     },
     "upward reaction at the skirt's lower edge in N, against the gas force p pi R^2"},
    {"motorcycle_crank_reaction", "motorcycle-crank",
     [](double x, double y, double) {
         return std::fabs(std::hypot(x, y) - motorcycle_crank::journal_bore) < bore_tolerance;
     },
     2, [] { return -motorcycle_crank::force; },
     "reaction across the arm at the journal in N, against minus the pin force"},
    {"fork_wrench_reaction", "fork_wrench", fork_wrench::on_flanks, 2, [] { return -fork_wrench::load; },
     "reaction across the handle at the jaw's flanks in N, against minus the force at the handle's end"},
};

void PrintTo(const Balance& b, std::ostream* out) { *out << b.name; }

class ExampleBalance : public ::testing::TestWithParam<Balance> {};

TEST_P(ExampleBalance, SupportsCarryTheLoads) {
    const Balance& b = GetParam();
    TempFolder folder;
    StructureFile structure;
    ASSERT_TRUE(solve_shipped(b.example, folder, structure));
    const ReadResult<NodalForceFile> forces =
        read_nodal_force_file(folder.file("vyko4.txt"), static_cast<long>(structure.node_total()));
    ASSERT_TRUE(forces.ok());
    double sum[3] = {0, 0, 0};
    std::size_t held = 0;
    for (std::size_t n = 0; n < structure.node_total(); ++n) {
        if (!b.held(structure.x[n], structure.y[n], structure.z[n])) continue;
        ++held;
        for (int c = 0; c < 3; ++c) sum[c] += forces->forces[n][static_cast<std::size_t>(c)];
    }
    ASSERT_GT(held, 0u);
    // The reaction balances the load: equal and opposite.
    const double measured = sum[b.direction - 1], reference = -b.load();
    std::printf("%s: %.6g, minus the load %.6g, over %zu held nodes\n", b.name, measured, reference, held);
    EXPECT_EQ("", record_figure(b.name, measured, reference, b.what));
    EXPECT_NEAR(measured / reference, 1.0, 0.002);
    // Across the load the supports carry nothing.
    for (int c = 0; c < 3; ++c)
        if (c != b.direction - 1) {
            EXPECT_NEAR(sum[c] / reference, 0.0, 1e-3) << "direction " << c + 1;
        }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleBalance, ::testing::ValuesIn(balances),
                         [](const auto& info) { return std::string(info.param.name); });

// The piston's crown deflection at its centre on three meshes: the shipped one (2)
// and a finer one (3) agree closely, the coarsest (1) less so. The documents show the
// deflections of the two coarser against the finest.
TEST(ExamplesOnFinerMeshes, PistonDeflectionConverges) {
    const double top = piston::skirt + piston::crown;
    double deflection[4] = {0, 0, 0, 0};
    for (int fineness = 1; fineness <= 3; ++fineness) {
        TempFolder folder;
        std::string why;
        ASSERT_TRUE(write_piston(folder.path(), fineness, why)) << why;
        ASSERT_TRUE(solve(folder.path(), why)) << why;
        const ReadResult<StructureFile> structure = read_structure_file(folder.file("vyki1.txt"));
        ASSERT_TRUE(structure.ok());
        int centre = 0;
        for (std::size_t n = 0; n < structure->node_total() && centre == 0; ++n)
            if (std::hypot(structure->x[n], structure->y[n], structure->z[n] - top) < 1e-6)
                centre = static_cast<int>(n + 1);
        ASSERT_GT(centre, 0);
        deflection[fineness] = displacement(folder.path(), centre, 3);
        std::printf("piston, fineness %d: %zu elements, centre deflection %.6g mm\n", fineness,
                    structure->element_total(), deflection[fineness]);
    }
    EXPECT_EQ("",
              record_figure("piston_deflection_coarse", deflection[1], deflection[3],
                            "centre deflection on the coarsest mesh", Against::finest_mesh));
    EXPECT_EQ("",
              record_figure("piston_deflection", deflection[2], deflection[3], "centre deflection on the shipped mesh",
                            Against::finest_mesh));
    // The gas presses the crown down.
    EXPECT_LT(deflection[3], 0.0);
    EXPECT_LT(std::fabs(deflection[2] - deflection[3]), std::fabs(deflection[1] - deflection[3]));
    EXPECT_NEAR(deflection[2] / deflection[3], 1.0, 0.02);
}

// The shipped folders are the generator's output, file for file.
TEST(ExampleFolders, AreWhatTheGeneratorWrites) {
    for (const std::string& name : example_names()) {
        TempFolder folder;
        std::string why;
        ASSERT_TRUE(write_example(name, folder.path(), why)) << name << ": " << why;
        const std::string shipped = std::string(VYK_SOURCE_DIR) + "/examples/" + name;
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string file = entry.path().filename().string();
            EXPECT_EQ(read_text_file(shipped + "/" + file), read_text_file(entry.path().string()))
                << name << "/" << file;
            ++files;
        }
        std::size_t shipped_files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) (void)entry, ++shipped_files;
        EXPECT_EQ(shipped_files, files) << name;
    }
}

// The material page names each example's material, as it names a material an import
// brought: the rows' files carry the name, and where a deck of the mesh ships beside
// the project, the deck's material is that name with the project's values, so that a
// project built from the deck is the shipped one, material included.
TEST(ExampleFolders, NameTheirMaterialAsTheMaterialPageShowsIt) {
    for (const std::string& name : example_names()) {
        const std::string shipped = std::string(VYK_SOURCE_DIR) + "/examples/" + name;
        const ReadResult<MaterialAssignmentFile> rows = read_material_assignment_file(shipped + "/vykmat.txt");
        ASSERT_TRUE(rows) << name;
        ASSERT_FALSE(rows->lines.empty()) << name;
        std::vector<std::string> shown;
        for (const MaterialAssignmentLine& row : rows->lines) {
            for (int language : {1, 2}) {
                const std::string page_name = project_material_name(row.material_file, {}, language);
                EXPECT_FALSE(is_unknown_material_name(page_name)) << name << ": " << row.material_file;
                if (language == 2) shown.push_back(page_name);
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            if (entry.path().extension() != ".inp") continue;
            const std::vector<DeckMaterial> deck = abaqus_deck_materials(entry.path().string());
            ASSERT_EQ(deck.size(), 1u) << entry.path();
            EXPECT_EQ(std::vector<std::string>{deck[0].name}, shown) << entry.path();
            const ReadResult<MaterialFile> values = read_material_file(shipped + "/" + rows->lines[0].material_file);
            ASSERT_TRUE(values) << name;
            EXPECT_EQ(std::stod(values->young), deck[0].young) << name;
            EXPECT_EQ(std::stod(values->poisson), deck[0].poisson) << name;
        }
    }
}

// The crank's surface shipped for the free mesher is closed, each edge met once in each
// direction by the triangles beside it, and encloses the arm: by the divergence theorem
// its volume is the thickness times the profile, the squares of the eyes less their
// bores (16-sided, as the mesh's corners draw them), the straight run and both tapers.
// The TetGen add-on, started as the free mesher's panel starts it, fills that volume.
TEST(ExampleGeometry, TheCrankSurfaceIsClosedEnclosesTheArmAndMeshes) {
    using namespace motorcycle_crank;
    std::istringstream in(
        read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/motorcycle-crank/motorcycle-crank.stl"));
    std::vector<std::array<double, 3>> vertices;
    std::string word;
    while (in >> word)
        if (word == "vertex") {
            std::array<double, 3> v{};
            ASSERT_TRUE(in >> v[0] >> v[1] >> v[2]);
            vertices.push_back(v);
        }
    ASSERT_FALSE(vertices.empty());
    ASSERT_EQ(vertices.size() % 3, 0u);
    std::map<std::pair<std::array<double, 3>, std::array<double, 3>>, int> edges;
    double volume = 0;
    for (std::size_t t = 0; t < vertices.size(); t += 3) {
        const auto &a = vertices[t], &b = vertices[t + 1], &c = vertices[t + 2];
        for (int k = 0; k < 3; ++k) ++edges[{vertices[t + k], vertices[t + (k + 1) % 3]}];
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) /
            6;
    }
    for (const auto& edge : edges) {
        EXPECT_EQ(edge.second, 1) << "an edge met twice in one direction";
        const auto reverse = edges.find({edge.first.second, edge.first.first});
        EXPECT_TRUE(reverse != edges.end() && reverse->second == 1) << "an open edge";
    }
    const auto polygon = [](double r) { return 8 * r * r * std::sin(2 * pi / 16); };
    const double taper_to_run = (2 * journal_half + arm_width) / 2 * (straight_from - journal_half);
    const double run_to_pin = (arm_width + 2 * pin_half) / 2 * (throw_ - pin_half - straight_to);
    const double profile = 4 * journal_half * journal_half - polygon(journal_bore) + 4 * pin_half * pin_half -
        polygon(pin_bore) + arm_width * (straight_to - straight_from) + taper_to_run + run_to_pin;
    EXPECT_NEAR(volume, thickness * profile, 1e-9 * thickness * profile);

    TempFolder folder;
    // The mesher runs in a program folder, which holds "vyk.dyn".
    std::filesystem::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", folder.file("vyk.dyn"));
    std::filesystem::copy_file(std::string(VYK_SOURCE_DIR) + "/examples/motorcycle-crank/motorcycle-crank.stl",
                               folder.file("vyki1.stl"));
    FreeMeshRequest request;
    request.size = 6;
    platform::ProgramRun tetgen;
    tetgen.program = VYK_TETGEN_ADAPTER;
    tetgen.args = free_mesher_arguments(request);
    tetgen.working_folder = folder.path();
    tetgen.output_file = folder.file("tetgen.log");
    ASSERT_EQ(platform::run_program(tetgen), 0) << read_text_file(tetgen.output_file);
    const ReadResult<StructureFile> mesh = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(mesh.ok()) << mesh.error().text();
    double filled = 0;
    for (std::size_t e = 0; e < mesh->element_total(); ++e) {
        ASSERT_EQ(mesh->element_type[e], 17);
        std::array<double, 3> p[4];
        for (int k = 0; k < 4; ++k) {
            const std::size_t n = static_cast<std::size_t>(
                mesh->connectivity[static_cast<std::size_t>(mesh->element_start[e]) + static_cast<std::size_t>(k)] - 1);
            p[k] = {mesh->x[n], mesh->y[n], mesh->z[n]};
        }
        const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double c[3] = {p[3][0] - p[0][0], p[3][1] - p[0][1], p[3][2] - p[0][2]};
        filled += std::fabs(a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                            a[2] * (b[0] * c[1] - b[1] * c[0])) /
            6;
    }
    EXPECT_NEAR(filled, volume, 1e-6 * volume);
}

}  // namespace

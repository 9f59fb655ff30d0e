// The worked examples as shipped under examples/: each project solves as it stands and
// its figure agrees with the hand calculation its walk-through shows. The folders are
// what the generator writes, so a change of the model code shows here first.
#include "example_models.h"
#include "study.h"

#include "platform/file_commands.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace verification;

// What a check reads from the solved project.
struct Figure {
    const char* name;  // of the figure file for the documents
    const char* example;
    double x, y, z;  // a node (displacement) or a point inside the element (stress)
    int dof;         // 1 to 3: displacement component; 0: the element's stress; -1: the node's corner stress
    std::function<double()> reference;
    double tolerance;  // relative
    const char* what;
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
    const double pi = 3.14159265358979323846;
    double sum = 0;
    for (int m = 1; m < 200; m += 2)
        for (int n = 1; n < 200; n += 2) {
            const double sign = ((m + n) / 2) % 2 == 0 ? -1.0 : 1.0;
            const double k = m * m / (a * a) + n * n / (b * b);
            sum += sign / (m * n * k * k);
        }
    return 16 * q / (std::pow(pi, 6) * d) * sum;
}

const Figure figures[] = {
    {"crane_girder_deflection", "crane_girder", crane_girder::span / 2, 0, 0, 2,
     [] {
         using namespace crane_girder;
         return -load * span * span * span / (48 * young * i_strong);
     },
     0.01, "deflection at mid-span in mm, F L^3 / (48 E I)"},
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
};

void PrintTo(const Figure& f, std::ostream* out) { *out << f.name; }

// The shipped example solved in `folder`: its structure, or the failure.
ReadResult<StructureFile> solved(const char* example, const TempFolder& folder) {
    const std::string source = std::string(VYK_SOURCE_DIR) + "/examples/" + example;
    if (!platform::copy_folder_files(source, folder.path()).ok()) return FormatError{source, 0, "cannot be copied"};
    std::string why;
    if (!solve(folder.path(), why)) return FormatError{folder.path(), 0, why};
    return read_structure_file(folder.file("vyki1.txt"));
}

class ExampleFigure : public ::testing::TestWithParam<Figure> {};

TEST_P(ExampleFigure, AgreesWithTheHandCalculation) {
    const Figure& f = GetParam();
    TempFolder folder;
    const ReadResult<StructureFile> structure = solved(f.example, folder);
    ASSERT_TRUE(structure.ok()) << structure.error().text();
    double measured = 0;
    if (f.dof > 0) {
        int node = 0;
        for (std::size_t n = 0; n < structure->node_total() && node == 0; ++n)
            if (std::hypot(structure->x[n] - f.x, structure->y[n] - f.y, structure->z[n] - f.z) < 1e-6)
                node = static_cast<int>(n + 1);
        ASSERT_GT(node, 0);
        measured = displacement(folder.path(), node, f.dof);
    } else if (f.dof < 0) {
        const int node = Study(*structure).node_at(f.x, f.y, f.z, 1e-6);
        ASSERT_GT(node, 0);
        measured = corner_stress(folder.path(), node);
    } else {
        measured = element_stress(folder.path(), element_near(*structure, f.x, f.y, f.z));
    }
    const double reference = f.reference();
    std::printf("%s: %.5g, hand calculation %.5g (%+.2f %%)\n", f.name, measured, reference,
                100 * (measured - reference) / std::fabs(reference));
    record_figure(f.name, measured, reference, f.what);
    EXPECT_NEAR(measured / reference, 1.0, f.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFigure, ::testing::ValuesIn(figures),
                         [](const auto& info) { return std::string(info.param.name); });

// A support carries what is put on the part: the nodal forces at the held nodes (the
// reactions) balance the load and its moment about the origin.
struct Balance {
    const char* example;
    Where held;
    double force[3], moment[3];  // of the reactions
    double load, lever;          // the scales of the force and the moment
};

void PrintTo(const Balance& b, std::ostream* out) { *out << b.example; }

const Balance balances[] = {
    {"fork_wrench",
     fork_wrench::on_flanks,
     {0, fork_wrench::load, 0},
     {0, 0, fork_wrench::load* fork_wrench::length},
     fork_wrench::load,
     fork_wrench::length},
};

class ExampleReactions : public ::testing::TestWithParam<Balance> {};

TEST_P(ExampleReactions, BalanceTheLoad) {
    const Balance& b = GetParam();
    TempFolder folder;
    const ReadResult<StructureFile> structure = solved(b.example, folder);
    ASSERT_TRUE(structure.ok()) << structure.error().text();
    const Resultant r = resultant(folder.path(), *structure, b.held);
    std::printf("%s reactions: force %.6g %.6g %.6g, moment %.6g %.6g %.6g\n", b.example, r.force[0], r.force[1],
                r.force[2], r.moment[0], r.moment[1], r.moment[2]);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(r.force[c], b.force[c], 1e-4 * b.load) << "force " << c;
        EXPECT_NEAR(r.moment[c], b.moment[c], 1e-4 * b.load * b.lever) << "moment " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleReactions, ::testing::ValuesIn(balances),
                         [](const auto& info) { return std::string(info.param.example); });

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

}  // namespace

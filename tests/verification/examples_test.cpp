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
    int dof;         // 1 to 3: displacement component; 0: the element's stress
    std::function<double()> reference;
    double tolerance;  // relative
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
    // Bent round the pitch circle, the pinion's fillet is tighter than a circle of the
    // basic rack's radius where it meets the root circle, and the fit of Y_S was made
    // on involute teeth: some 15 % here.
    {"pinion_root", "pinion", 0, 0, 0, 0,
     [] {
         using namespace pinion;
         double t, l;
         return force / (width * module * lewis_form_factor(true, t, l)) * tooth_root(true).correction;
     },
     0.15, "largest principal stress in the root fillet in MPa, Lewis F / (b m Y) Y_S",
     [](const std::string& folder) { return largest_corner_stress(folder, in_root_of(true)); }},
    {"pinion_reactions", "pinion", 0, 0, 0, 0, [] { return -pinion::force; }, 1e-3,
     "reactions along x at the bore in N, -F",
     [](const std::string& folder) { return force_sum(folder, 1, pinion_supports()); }},
};

void PrintTo(const Figure& f, std::ostream* out) { *out << f.name; }

class ExampleFigure : public ::testing::TestWithParam<Figure> {};

TEST_P(ExampleFigure, AgreesWithTheHandCalculation) {
    const Figure& f = GetParam();
    TempFolder folder;
    ASSERT_TRUE(
        platform::copy_folder_files(std::string(VYK_SOURCE_DIR) + "/examples/" + f.example, folder.path()).ok());
    std::string why;
    ASSERT_TRUE(solve(folder.path(), why)) << why;
    const ReadResult<StructureFile> structure = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(structure.ok());
    double measured = 0;
    if (f.measure) {
        measured = f.measure(folder.path());
    } else if (f.dof > 0) {
        int node = 0;
        for (std::size_t n = 0; n < structure->node_total() && node == 0; ++n)
            if (std::hypot(structure->x[n] - f.x, structure->y[n] - f.y, structure->z[n] - f.z) < 1e-6)
                node = static_cast<int>(n + 1);
        ASSERT_GT(node, 0);
        measured = displacement(folder.path(), node, f.dof);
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

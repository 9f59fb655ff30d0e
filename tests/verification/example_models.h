// The worked examples of Help > Examples that come with a hand calculation, built by
// code: each is a structure, conditions put on nodes chosen by position with the
// condition panel's code, a material and element parameters, written as a project
// folder that the program opens and solves.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace verification {

// The folder names under examples/ of the installation, in the order of the Examples
// menu.
const std::vector<std::string>& example_names();

// Writes the project of example `name` into `folder` (which exists); false with the
// reason when it cannot be built.
bool write_example(const std::string& name, const std::string& folder, std::string& why);

// The figures of the examples and their hand calculations.
namespace crane_girder {
constexpr double span = 8000, load = 50000;                                        // mm, N at mid-span
constexpr double area = 14910, i_weak = 8.563e7, i_strong = 2.517e8, fibre = 150;  // HEB 300
constexpr double torsion = 1.85e6, torsion_modulus = 9.74e4;                       // It, Wt
}  // namespace crane_girder
namespace crane {
constexpr double height = 4000, reach = 3000, load = 10000;     // column, jib, N at the jib's end
constexpr double area = 14375, inertia = 1.984e8, fibre = 150;  // square hollow section 300 x 12.5
// The calculator's It and Wt of the hollow square: 2 Bm^2 Hm^2 / ((B + b) / (H - h) + (H + h) / (B - b)) and
// 2 Bm Hm t, with the mid-wall sides Bm = Hm = 287.5 and the wall t = 12.5.
constexpr double torsion = 2.971e8, torsion_modulus = 2.066e6;
}  // namespace crane
namespace electrical_tower {
constexpr double width = 2000, panel = 2500, pull = 5000, weight = 10000, area = 1230;
constexpr int panels = 4;
}  // namespace electrical_tower
namespace cycle_plate {
constexpr double radius = 100, thickness = 2, pressure = 0.1;
}
namespace square_end_liner {
constexpr double side = 100, wall = 5, length = 400, torque = 1e6;  // mm, N mm
}
namespace clamping_disc {
constexpr double radius = 60, thickness = 3, pressure = 0.5;
}
namespace fork_wrench {
constexpr double length = 150, width = 20, thickness = 6, load = 200;  // handle: mm, N at its end across it
constexpr double back = 15, jaw = 25, opening = 20, head_width = 50;   // head behind the handle's root at x = 0
// The jaw's flanks, which grip the nut: the prongs' inner faces.
inline bool on_flanks(double x, double y, double) {
    return x <= -back + 1e-6 && std::fabs(std::fabs(y) - opening / 2) < 1e-6;
}
}  // namespace fork_wrench
namespace plate_segment {
constexpr double length = 300, width = 200, thickness = 3, pressure = 0.02;
}
namespace piston_rod {
constexpr double big_bore = 24, big_half = 40, small_bore = 12, small_half = 22, centres = 200;  // mm
constexpr double shank_width = 24, thickness = 20, straight_from = 80, straight_to = 150, pull = 24000;
}  // namespace piston_rod
namespace piston {
constexpr double radius = 40, wall = 5, skirt = 50, crown = 10, centre_half = 15, pressure = 5;  // mm, MPa
}
namespace motorcycle_crank {
constexpr double journal_bore = 15, journal_half = 30, pin_bore = 10, pin_half = 22, throw_ = 120;  // mm
constexpr double arm_width = 40, thickness = 16, straight_from = 45, straight_to = 90, force = 5000;
}  // namespace motorcycle_crank
constexpr double young = 210000, poisson = 0.3;

// How far a node on a bore may lie from its circle, in mm: the mapped mesher puts the
// nodes between a superelement's three on the arc's parabola, not on the circle.
constexpr double bore_tolerance = 0.1;

// The builders of the engine parts.
bool build_piston_rod(const std::string& folder, std::string& why);
bool build_piston(const std::string& folder, std::string& why);
bool build_motorcycle_crank(const std::string& folder, std::string& why);
// The piston with `fineness` divisions on each side of its superelements (the shipped
// one has 2): the same part on finer meshes for its convergence.
bool write_piston(const std::string& folder, int fineness, std::string& why);
// The builders of the fork wrench and the plate segment.
bool build_fork_wrench(const std::string& folder, std::string& why);
bool build_plate_segment(const std::string& folder, std::string& why);
namespace pinion {
constexpr double module = 4, width = 10, bore = 6, force = 1000;  // mm, N along x at the middle tooth's tip
constexpr int teeth = 12;
}  // namespace pinion
namespace tooth_base_load {
constexpr double module = 4, width = 10, rim = 12, force = 1000;  // mm (rim: depth below the root line), N
}
// The gear examples' projects; the single tooth with its superelements meshed
// `divisions` x `divisions` (the shipped project takes 6).
bool write_pinion(const std::string& folder, std::string& why);
bool write_tooth_base_load(const std::string& folder, std::string& why, int divisions = 6);
// The root section of the gear standards' root-stress method: the chord across the
// loaded tooth where the fillet's tangent makes 30 degrees with the tooth's axis, the
// load's height above it, the fillet's radius of curvature there and the stress
// correction factor Y_S = (1.2 + 0.13 L) q^(1 / (1.21 + 2.3 / L)), L = s / h, q = s / (2 r).
struct ToothRoot {
    double thickness = 0, arm = 0, radius = 0, correction = 0;
};
ToothRoot tooth_root(bool on_pinion);
// Holds at the root of the loaded tooth: a band from half a module below the root
// line to a module above it, two modules either side of the tooth's axis. Away from
// the supports, whose corners carry stress peaks of their own.
std::function<bool(double x, double y, double z)> in_root_of(bool on_pinion);
// Holds at the pinion's support, the bore on the shaft.
std::function<bool(double x, double y, double z)> pinion_supports();

}  // namespace verification

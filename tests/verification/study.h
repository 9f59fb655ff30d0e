// A model taken the way a user takes it through the program: a structure file,
// conditions put on nodes chosen by where they lie (with the condition panel's own
// code, as Apply and Save do), the project's working copies, and vykr on CalculiX.
#pragma once

#include "formats/structure_file.h"
#include "vykorvane/conditions/condition_application.h"

#include <functional>
#include <string>
#include <vector>

namespace verification {

inline constexpr double pi = 3.14159265358979323846;

// Puts one material set (steel, E 210000, nu 0.3) over every element and takes the
// header's counts from the arrays; every node has `dofs` degrees of freedom.
void finish_structure(StructureFile& structure, int dimension, int dofs, int integration_order);

// Meshes the superelements with vykn in `folder` into elements of `target_type`, with
// `counts` divisions along the local directions ("l" across the first for a mesh
// finer towards its +1 side when `graded`); the mesher's files do not stay. False with
// the reason when vykn fails.
bool mapped_mesh(const std::string& folder, const StructureFile& super, int target_type, const int counts[3],
                 bool graded, StructureFile& mesh, std::string& why);

// Superelements `first` to `last` (from 1) and their divisions along the local
// directions: parts of different sizes divided alike where they meet.
struct MeshRange {
    int first, last;
    int counts[3];
};

// The same with a division of its own for each range of superelements.
bool mapped_mesh(const std::string& folder, const StructureFile& super, int target_type,
                 const std::vector<MeshRange>& ranges, bool graded, StructureFile& mesh, std::string& why);

using Where = std::function<bool(double x, double y, double z)>;

struct Material {
    // The name the deck and the project's own material file carry, which the material
    // page shows (a file without a name shows as unknown).
    std::string name = "STEEL";
    double young = 210000.0;
    double poisson = 0.3;
    double density = 7.85e-9;
};

class Study {
public:
    // `structure` holds one material set over every element.
    explicit Study(StructureFile structure);

    // What the chosen nodes stand for: a surface (one Apply on them and the mid-side
    // nodes of the faces they span), a line (the mid-side nodes of its edges added,
    // then node by node) or single nodes (node by node).
    enum class Span { surface, line, nodes };

    // Puts the condition of the kind-list row named `row` (its English text) on the
    // nodes for which `where` holds; false when the condition code refuses it.
    bool apply(const std::string& row, const Where& where, double value, std::string& why, Span span = Span::surface);

    // Writes the project into `folder` with the program's own writers: structure,
    // conditions (load case 1), the stress criterion (1 von Mises, 2 principal stress),
    // the management file, the material and, when `section` is not empty, one row of
    // element parameters over every element (QPARA, Iyy, ymax, Izz, zmax, It, Wt; the
    // missing ones 0).
    void write_project(const std::string& folder, int criterion, const Material& material,
                       const std::vector<double>& section = {}) const;

    const StructureFile& structure() const { return structure_; }

    // The first node within `tolerance` of the point, or 0.
    int node_at(double x, double y, double z, double tolerance) const;

private:
    ConditionModel model() const;
    void complete_mid_sides(std::vector<unsigned char>& picked, bool edges) const;

    StructureFile structure_;
    std::vector<std::int32_t> types_, starts_, connectivity_;
    std::vector<double> x_, y_, z_;
    std::vector<NodeConditionRecord> nodes_;
    std::vector<ElementFaceLoadRecord> elements_;
};

// Writes `mesh` as an ABAQUS deck that a user brings into a new project with File >
// Import > ABAQUS: its nodes, its solid elements in the deck's node order and one
// isotropic material over them (its name and elasticity), and nothing else: the
// conditions go on through the condition panel. False with the reason for an element
// that is no solid.
bool write_mesh_deck(const std::string& path, const StructureFile& mesh, const Material& material, std::string& why);

// Writes the outer surface of a mesh of hexahedra as an ASCII STL, each outer face
// as two triangles through its corners, turned outwards: the geometry a user meshes
// with the free mesher. False with the reason for an element that is no hexahedron.
bool write_surface_stl(const std::string& path, const StructureFile& mesh, std::string& why);

// Solves the project in `folder` as RUN on the solver page does (the window's own run:
// the working copies in a program folder, vykr "-t" then "-c" there, the results copied
// back), with Cholesky and the project's stress criterion and integration order; false
// with the status lines and vykr's log in `why` when the run fails.
bool solve(const std::string& folder, std::string& why);

// The corner stress of node `node` from "vyko8.txt", averaged over the elements that
// meet there; NaN when it is missing. The postprocessor's colour bands take the node's
// last value in the file instead, which the documents say beside the figures.
double corner_stress(const std::string& folder, int node);

// The mean stress of element `element` from "vyko8.txt"; NaN when it is missing.
double element_stress(const std::string& folder, int element);

// The largest corner stress, averaged over the elements at each node as
// `corner_stress` does, among the nodes for which `where` holds; NaN when missing.
double largest_corner_stress(const std::string& folder, const Where& where);

// Component `dof` (1 to 3) of the solver's nodal forces "vyko4.txt" summed over the
// nodes for which `where` holds: at the supports, the reactions. NaN when missing.
double force_sum(const std::string& folder, int dof, const Where& where);

// Displacement component `dof` (1 to 3) of `node` from "vyko2.txt"; NaN when missing.
double displacement(const std::string& folder, int node, int dof);

// What a figure of the documents is measured against: a hand calculation or a published
// value, the same model on the finest mesh of a convergence study, or an estimate of a
// method known to hold only roughly for the model, printed with its deviation and held
// to no tolerance.
enum class Against { theory, finest_mesh, estimate };

// A figure the documents print. It is written as one line "name | measured | reference |
// deviation in % | against | note" to the file of its name in the figures folder of the
// build tree, and compared with the line kept for it in docs/figures/ of the sources,
// which the documents print. Returns "" when the kept measured value and reference
// agree with these to the digits they print, otherwise what differs; after a change
// that moves a figure, copy the build tree's file over the kept one.
std::string record_figure(const std::string& name, double measured, double reference, const std::string& note = "",
                          Against against = Against::theory);

// The line `record_figure` writes: measured value and reference to four significant
// digits, the deviation (measured - reference) / reference in per cent with its sign.
std::string figure_line(const std::string& name, double measured, double reference, const std::string& note,
                        Against against);

// "" when `measured` lies within half a unit of the last printed digit of `printed`
// (a number as "%.4g" writes it), otherwise why not.
std::string agrees_to_printed_digits(double measured, const std::string& printed);

}  // namespace verification

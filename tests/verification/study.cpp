/*
 * Carries a finite element model from mesh to checked figure. A mesh, finished by hand or made by
 * the mapped mesher, goes into a Study; apply then fills its two condition tables, and
 * write_project turns mesh and tables into a project folder. solve runs that folder inside this
 * process, and the stress, force and displacement readers take their numbers from the result files
 * found there, so the calls must come in that order. record_figure writes such a number down and
 * compares it with the line kept in the source tree. Failures come back as false with a text in
 * why, as NaN from the readers, or as a text that is not empty from the figure checks.
 */
#include "study.h"

#include "formats/element_orders.h"
#include "formats/element_parameters_file.h"
#include "formats/element_types.h"
#include "formats/management_file.h"
#include "formats/mapped_mesher_input.h"
#include "formats/numbers.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "formats/result_files.h"
#include "formats/solver_parameters_file.h"
#include "platform/file_commands.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/material/imported_materials.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/solver/solver_options.h"
#include "vykorvane/solver/solver_run.h"
#include "vykn/mapped_mesher.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace verification {

namespace {

// Stands for a missing result in the readers below. Comparisons such as < or <= with it are false,
// so a check of the form "error <= tolerance" fails instead of passing on a value that was never
// read.
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The words serve twice: figure_line prints them, and record_figure compares them with the fifth
// field of the kept line. Changing a word here makes the kept lines that carry the old one
// disagree.
const char* against_text(Against against) {
    switch (against) {
    case Against::theory: return "theory";
    case Against::finest_mesh: return "finest mesh";
    case Against::estimate: return "estimate";
    }
    return "";
}

// A file that cannot be opened gives an empty string, so callers can append a log to their message
// without first asking whether it exists.
std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Replaces whatever material sets the structure had with a single one over elements 1 to the last.
// The degrees of freedom are counted per node, so 100 nodes with dofs 2 give 200.
void finish_structure(StructureFile& structure, int dimension, int dofs, int integration_order) {
    structure.header.dimension = dimension;
    MaterialSetLine set;
    set.fields = 5;
    set.first_element = 1;
    set.last_element = static_cast<std::int32_t>(structure.element_total());
    set.young = 210000;
    set.poisson = 0.3;
    set.integration_order = integration_order;
    structure.material_sets.assign(1, set);
    // Runs before the last two header counts are set, so the values written below are the ones
    // that stand.
    structure.count_from_arrays();
    structure.header.dof_count = static_cast<std::int32_t>(dofs * structure.node_total());
    structure.header.material_set_count = 1;
}

// One range from the first to the last super element, so every super element is divided by the
// same three counts.
bool mapped_mesh(const std::string& folder, const StructureFile& super, int target_type, const int counts[3],
                 bool graded, StructureFile& mesh, std::string& why) {
    MeshRange all{1, static_cast<int>(super.element_total()), {counts[0], counts[1], counts[2]}};
    return mapped_mesh(folder, super, target_type, std::vector<MeshRange>{all}, graded, mesh, why);
}

// Talks to the mesher through files with fixed names in the folder: rules and super structure go
// in as vykni.txt, the mesh comes back as vyki1.txt. The caller's mesh is assigned only after a
// good run, so on failure it keeps its old content.
bool mapped_mesh(const std::string& folder, const StructureFile& super, int target_type,
                 const std::vector<MeshRange>& ranges, bool graded, StructureFile& mesh, std::string& why) {
    std::vector<MeshRuleText> rules;
    for (const MeshRange& r : ranges) {
        MeshRuleText rule;
        rule.from = std::to_string(r.first);
        rule.till = std::to_string(r.last);
        rule.target_type = std::to_string(target_type);
        for (int d = 0; d < 3; ++d) {
            rule.count[d] = std::to_string(r.counts[d]);
            rule.division[d] = "E";
        }
        // Grading changes the letter of the first direction only; the second and third keep the
        // one set in the loop.
        if (graded) rule.division[0] = "l";
        rules.push_back(rule);
    }
    // The && keeps the mesher from running when its input could not be written.
    const bool meshed = write_mapped_mesher_input(folder + "/vykni.txt", structure_file_text(super), rules,
                                                  static_cast<long>(super.element_total())) &&
        vykn::run(folder) == 0;
    // Read before the file is removed below, because the failure message quotes it.
    const std::string log = read_all(folder + "/vykn.log");
    std::remove((folder + "/vykni.txt").c_str());
    std::remove((folder + "/vykn.log").c_str());
    ReadResult<StructureFile> read = read_structure_file(folder + "/vyki1.txt");
    // A readable vyki1.txt is not enough: one from an earlier call may still lie in the folder
    // after a failed run, so the run's own result counts as well.
    if (!meshed || !read) {
        why = "the mapped mesher failed: " + log;
        return false;
    }
    mesh = *read;
    return true;
}

// picked has no dummy entry, so node n is at n - 1, while types_ and starts_ count elements from
// 1.
void Study::complete_mid_sides(std::vector<unsigned char>& picked, bool edges) const {
    // As "mark face mid-side nodes" does after a surface search: the nodes of every
    // face whose corners are chosen, or on a line the middle of every edge whose two
    // corners are chosen.
    auto chosen = [&picked](std::int32_t n) { return picked[static_cast<std::size_t>(n - 1)] != 0; };
    // Nodes to add are gathered first and marked after the loop. Every face is thus tested against
    // the selection as it came in, and the result does not depend on the order of the elements.
    std::vector<std::int32_t> add;
    for (std::size_t e = 1; e < types_.size(); ++e) {
        const std::int32_t* nodes = &connectivity_[static_cast<std::size_t>(starts_[e])];
        for (const ElementFace& f : element_faces(types_[e])) {
            // The flag separates edges from faces, so a call handles one kind only. Entries of
            // order below 2 are passed over.
            if (f.edge != edges || f.order < 2) continue;
            bool whole = true;
            for (int k = 0; k < f.corner_count && whole; ++k) whole = chosen(nodes[f.nodes[k]]);
            if (!whole) continue;
            // Relies on each face listing its corners first: what follows corner_count are the
            // nodes between them.
            for (std::size_t k = static_cast<std::size_t>(f.corner_count); k < f.nodes.size(); ++k)
                add.push_back(nodes[f.nodes[k]]);
        }
    }
    for (std::int32_t n : add) picked[static_cast<std::size_t>(n - 1)] = 1;
}

// Copies the mesh into arrays whose entry 0 is a dummy, so node and element numbers index them
// directly. The connectivity has a dummy too: two 8-node elements get the starts 1 and 9.
Study::Study(StructureFile structure) : structure_(std::move(structure)) {
    structure_.count_from_arrays();
    const StructureFile& s = structure_;
    types_.assign(1, 0);
    starts_.assign(1, 0);
    connectivity_.assign(1, 0);
    for (std::size_t e = 0; e < s.element_total(); ++e) {
        types_.push_back(s.element_type[e]);
        starts_.push_back(static_cast<std::int32_t>(connectivity_.size()));
        // An element ends where the next one starts, and the last one ends with the connectivity
        // itself. This needs the elements stored one after another in element order.
        const std::size_t end = e + 1 < s.element_total() ? s.element_start[e + 1] : s.connectivity.size();
        for (std::size_t k = s.element_start[e]; k < end; ++k) connectivity_.push_back(s.connectivity[k]);
    }
    x_.assign(1, 0.0);
    y_.assign(1, 0.0);
    z_.assign(1, 0.0);
    x_.insert(x_.end(), s.x.begin(), s.x.end());
    y_.insert(y_.end(), s.y.begin(), s.y.end());
    z_.insert(z_.end(), s.z.begin(), s.z.end());
    // One record per number plus the dummy, all value-initialised. Each apply writes into these
    // same tables, so conditions build up until write_project turns them into blocks.
    nodes_.assign(s.node_total() + 1, NodeConditionRecord{});
    elements_.assign(s.element_total() + 1, ElementFaceLoadRecord{});
}

// The model only points into this Study's vectors. It must not outlive the Study, nor be used
// after one of those vectors is resized. The counts leave out the dummy entry 0.
ConditionModel Study::model() const {
    ConditionModel m;
    m.types = types_.data();
    m.connectivity_start = starts_.data();
    m.connectivity = connectivity_.data();
    m.element_count = static_cast<std::int32_t>(types_.size()) - 1;
    m.node_count = static_cast<std::int32_t>(x_.size()) - 1;
    m.x = x_.data();
    m.y = y_.data();
    // Anything but a three-dimensional structure is handed on without z, although z_ is filled in
    // either case.
    m.z = structure_.header.dimension == 3 ? z_.data() : nullptr;
    return m;
}

// Picks the condition by the text of its row in the kind list, as a user would, then marks the
// nodes for which where is true. The list is asked for with the type of element 1, so the model
// needs at least one element. A refusal in the node-by-node branch leaves the conditions of the
// nodes before it in the tables.
bool Study::apply(const std::string& row, const Where& where, double value, std::string& why, Span span) {
    const ConditionModel m = model();
    ConditionRequest request;
    request.family = condition_family(m.types, m.element_count);
    request.row = -1;
    const std::vector<std::string> rows = condition_kind_rows(request.family, m.types[1], false);
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == row) request.row = static_cast<int>(r);
    if (request.row < 0) {
        why = "no row \"" + row + "\" in the kind list of family " + std::to_string(request.family);
        return false;
    }
    request.distribution = 0;
    request.value = value;
    std::vector<unsigned char> picked(static_cast<std::size_t>(m.node_count), 0);
    for (std::int32_t n = 1; n <= m.node_count; ++n)
        picked[static_cast<std::size_t>(n - 1)] = where(x_[n], y_[n], z_[n]) ? 1 : 0;
    // Span::nodes takes the picked points exactly as they are. A line gains the middles of its
    // edges, a surface the middles of its faces.
    if (span != Span::nodes) complete_mid_sides(picked, span == Span::line);
    ConditionTables tables;
    tables.nodes = nodes_.data();
    tables.elements = elements_.data();
    ApplyReport report;
    int result = applied;
    if (span == Span::surface) {
        result = apply_condition(m, picked.data(), request, tables, report);
    } else {
        // Node by node, as single clicks: a line or a set of points spans no face.
        std::vector<unsigned char> one(picked.size(), 0);
        // The array holds one mark at a time: set, applied, cleared again. The loop stops at the
        // first refusal, and with no node picked it makes no call, so result stays at applied.
        for (std::size_t n = 0; n < picked.size() && result == applied; ++n) {
            if (!picked[n]) continue;
            one[n] = 1;
            result = apply_condition(m, one.data(), request, tables, report);
            one[n] = 0;
        }
    }
    if (result != applied) {
        why = "\"" + row + "\" refused with " + std::to_string(result);
        return false;
    }
    return true;
}

// Builds the whole deck in memory and opens the file last, so an element type it does not know
// returns false before anything on disk is touched. Nodes and elements are numbered from 1 in
// array order, as in the structure.
bool write_mesh_deck(const std::string& path, const StructureFile& mesh, const Material& material, std::string& why) {
    std::string deck = "*Heading\n" + std::filesystem::path(path).stem().string() + "\n*Node\n";
    for (std::size_t n = 0; n < mesh.node_total(); ++n)
        deck += std::to_string(n + 1) + ", " + format_double(mesh.x[n]) + ", " + format_double(mesh.y[n]) + ", " +
            format_double(mesh.z[n]) + "\n";
    for (std::size_t e = 0; e < mesh.element_total(); ++e) {
        const int type = mesh.element_type[e];
        const char* keyword = type == element_type::hexahedron20 ? "C3D20"
            : type == element_type::hexahedron8                  ? "C3D8"
            : type == element_type::tetrahedron10                ? "C3D10"
            : type == element_type::tetrahedron4                 ? "C3D4"
                                                                 : nullptr;
        // Gives, for each place in the deck's element line, the offset of that node in the
        // structure's own order; the two orders need not be the same.
        const std::vector<int>& order = foreign_from_structure(ForeignOrder::abaqus, type);
        if (!keyword || order.empty()) {
            why = "element " + std::to_string(e + 1) + " of type " + std::to_string(type) + " is no solid";
            return false;
        }
        // One block for each run of elements of one type, all in the one set of the material.
        if (e == 0 || mesh.element_type[e - 1] != type)
            deck += std::string("*Element, type=") + keyword + ", elset=PART\n";
        // The element number is itself an entry of the data line, so 15 nodes fit beside it. With
        // 20 nodes, k from 0 to 14 stay on this line and k from 15 to 19 go on the next; elements
        // of 4, 8 or 10 nodes never reach the break.
        deck += std::to_string(e + 1);
        // A data line holds at most 16 entries: the rest of a 20-node element goes on a second.
        for (std::size_t k = 0; k < order.size(); ++k)
            deck += (k == 15 ? ",\n" : ", ") +
                std::to_string(mesh.connectivity[static_cast<std::size_t>(mesh.element_start[e]) +
                                                 static_cast<std::size_t>(order[k])]);
        deck += "\n";
    }
    // No density: vykainp does not import one and would only add a note about it.
    deck += "*Solid Section, elset=PART, material=" + material.name + "\n*Material, name=" + material.name +
        "\n*Elastic\n" + format_double(material.young) + ", " + format_double(material.poisson) + "\n";
    // Binary mode keeps plain line feeds on every platform.
    std::ofstream out(path, std::ios::binary);
    out << deck;
    // Flushing before the test brings out an error on the last buffered text as well as a file
    // that never opened.
    if (!out.flush()) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

// Finds the outer skin by counting: a face met once belongs to the surface, a face met twice lies
// between two elements. Only corners are used, so a 20-node hexahedron is drawn with straight
// edges and flat triangles.
bool write_surface_stl(const std::string& path, const StructureFile& mesh, std::string& why) {
    // The six faces of a hexahedron by its corners in the structure file's order.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // Keeps the corners in walking order, which the sorted key loses and the triangles need, and
    // the element whose centre tells inside from outside.
    struct Face {
        std::array<std::int32_t, 4> corners;
        std::size_t element;
    };
    std::map<std::array<std::int32_t, 4>, std::vector<Face>> seen;
    for (std::size_t e = 0; e < mesh.element_total(); ++e) {
        const int type = mesh.element_type[e];
        if (type != element_type::hexahedron8 && type != element_type::hexahedron20) {
            why = "element " + std::to_string(e + 1) + " of type " + std::to_string(type) + " is no hexahedron";
            return false;
        }
        const std::int32_t* n = &mesh.connectivity[static_cast<std::size_t>(mesh.element_start[e])];
        for (const auto& f : faces) {
            Face face{{n[f[0]], n[f[1]], n[f[2]], n[f[3]]}, e};
            // Neighbours list a common face from different corners and in different directions.
            // Sorted, 5 1 2 6 and 2 1 5 6 both become 1 2 5 6 and meet under one key.
            std::array<std::int32_t, 4> key = face.corners;
            std::sort(key.begin(), key.end());
            seen[key].push_back(face);
        }
    }
    auto point = [&](std::int32_t node) {
        const std::size_t i = static_cast<std::size_t>(node - 1);
        return std::array<double, 3>{mesh.x[i], mesh.y[i], mesh.z[i]};
    };
    std::string text = "solid " + std::filesystem::path(path).stem().string() + "\n";
    for (const auto& entry : seen) {
        if (entry.second.size() != 1) continue;  // shared by two elements: inside
        const Face& face = entry.second.front();
        // The element's centre lies behind an outward face.
        const std::size_t e = face.element;
        // The mean of the first eight connectivity entries, which are the corners in both accepted
        // types.
        std::array<double, 3> centre{};
        for (int k = 0; k < 8; ++k) {
            const auto p = point(mesh.connectivity[static_cast<std::size_t>(mesh.element_start[e]) + k]);
            for (int d = 0; d < 3; ++d) centre[d] += p[d] / 8;
        }
        // Both triangles share the diagonal from corner 0 to corner 2, so together they cover the
        // face without a gap.
        for (const auto& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            std::array<std::array<double, 3>, 3> v;
            for (int k = 0; k < 3; ++k) v[k] = point(face.corners[triangle[k]]);
            const double a[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
            const double b[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
            double normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            // The sign tells whether the normal points away from the centre. For a unit cube's
            // face at z = 0, corners (0,0,0), (1,0,0), (1,1,0) give the normal (0,0,1) and the
            // product -0.5, so the triangle is turned round.
            const double outward = (v[0][0] - centre[0]) * normal[0] + (v[0][1] - centre[1]) * normal[1] +
                (v[0][2] - centre[2]) * normal[2];
            if (outward < 0) {
                // Swapping two vertices reverses the winding, and the normal is negated with it,
                // so both keep telling the same side.
                std::swap(v[1], v[2]);
                for (double& c : normal) c = -c;
            }
            // The length is twice the triangle's area, so the division below needs three corners
            // that do not lie on one line.
            const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            text += "  facet normal " + format_double(normal[0] / length) + " " + format_double(normal[1] / length) +
                " " + format_double(normal[2] / length) + "\n    outer loop\n";
            for (const auto& p : v)
                text += "      vertex " + format_double(p[0]) + " " + format_double(p[1]) + " " + format_double(p[2]) +
                    "\n";
            text += "    endloop\n  endfacet\n";
        }
    }
    text += "endsolid " + std::filesystem::path(path).stem().string() + "\n";
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

// Writes the folder that solve expects. The structure is copied first because its load flag must
// be set while the Study itself stays unchanged.
void Study::write_project(const std::string& folder, int criterion, const Material& material,
                          const std::vector<double>& section) const {
    const ConditionModel m = model();
    const bool plane = is_plane_model(condition_family(m.types, m.element_count), m.types, m.element_count) ||
        structure_.header.dimension == 2;
    const ConstraintBlock constraints = constraint_block_from_tables(nodes_.data(), m.node_count, plane);
    const SurfaceLoadBlock loads = surface_block_from_tables(m, elements_.data());
    // Decides both the flag in the structure header and IQFLAG in the management file, so the two
    // cannot disagree.
    const bool pressures = !loads.rows.empty();

    StructureFile structure = structure_;
    structure.header.surface_load_flag = pressures ? 1 : 0;
    write_structure_file(folder + "/vyki1.txt", structure);
    // Removed before the condition blocks are written, so nothing from an earlier project in the
    // same folder is left in these two files.
    std::remove((folder + "/vyki2.txt").c_str());
    std::remove((folder + "/vyki5.txt").c_str());
    write_condition_blocks(folder, 1, 1, "Lastfall_1", constraints, loads, m);

    // What the program writes for a project: the management file of a new project (as
    // opening one without it makes), the solver parameters of the solver page, the
    // material assignment and the material file of the material pages.
    const int order = structure.material_sets.empty() ? 2 : structure.material_sets[0].integration_order;
    const std::string elements = std::to_string(structure.element_total());
    // The integration order found above goes into the management file, the solver parameters and
    // the material assignment alike. A structure without material sets uses 2.
    FullManageValues manage;
    manage.NEG = 1;
    manage.IQFLAG = pressures ? 1 : 0;
    manage.LOADCASE = 1;
    manage.NINTO = order;
    manage.ISFLAG = criterion;
    save_management_text(folder + "/" + file_name::management, full_manage_layout(manage));
    write_solver_parameters(folder + "/" + file_name::solver_parameters, SolverParameters{order, 0, criterion});
    // The material file carries the material's name, as an import names a deck's
    // material, so that the material page shows it.
    const std::string material_file = project_material_file(1, material.name);
    // One row covers all elements. It names the material file by the same string under which that
    // file is written below, which ties the two together.
    write_material_assignment_file(
        folder + "/" + file_name::material_assignment,
        MaterialAssignmentFile{{{"1", elements, std::to_string(order), "1", "0", material_file}}});
    MaterialFile values;
    values.young = material_value_text(material.young);
    values.poisson = material_value_text(material.poisson);
    values.density = material_value_text(material.density);
    write_material_file(folder + "/" + material_file, values);
    // An empty section writes no parameter file. Otherwise one row holds for all elements and
    // takes at most the first seven values.
    if (!section.empty()) {
        ElementParameterRange row;
        row.first = 1;
        row.last = static_cast<std::int32_t>(structure.element_total());
        for (std::size_t k = 0; k < section.size() && k < 7; ++k) row.values[k] = section[k];
        write_element_parameter_file(folder + "/" + file_name::element_parameters, ElementParameterFile{{row}});
    }
}

// Returns the number, counted from 1, of the first node in file order within the tolerance, its
// limit included, or 0 when there is none. Outside three dimensions z is ignored.
int Study::node_at(double x, double y, double z, double tolerance) const {
    for (std::size_t n = 0; n < structure_.node_total(); ++n) {
        const double dz = structure_.header.dimension == 3 ? structure_.z[n] - z : 0.0;
        if (std::hypot(structure_.x[n] - x, structure_.y[n] - y, dz) <= tolerance) return static_cast<int>(n + 1);
    }
    return 0;
}

namespace {

// The program folder of this process: vyk.dyn and vykr as an installation holds them,
// where the runs copy the project's working copies, as the window's runs do.
class ProgramFolder {
public:
    // The process number in the name keeps test programs that run at the same time apart.
    // Overwriting lets the copy succeed in a folder left behind by an earlier process with the
    // same number.
    ProgramFolder() {
        path_ = (std::filesystem::temp_directory_path() / ("vyk-verification-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(path_);
        platform::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/" + file_name::dimensions,
                            path_ + "/" + file_name::dimensions);
        std::filesystem::copy_file(VYKR_PROGRAM, path_ + "/vykr", std::filesystem::copy_options::overwrite_existing);
        // The CalculiX the build found, unless the environment names one already.
        setenv("VYK_CCX", VYK_CCX_PROGRAM, 0);
    }
    // The error_code form reports a failed removal there instead of throwing out of a destructor.
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The two functions below receive nothing but the message, so they collect it in this shared list.
// solve empties it before each run and quotes it when the run fails.
std::vector<std::string> g_said;
void keep_status(const char* text) { g_said.emplace_back(text); }
void keep_box(MessageBoxKind, const char*, const char* text) { g_said.emplace_back(text); }

}  // namespace

// Works through process-wide variables, the installed user interface and one program folder, so
// runs must follow one another and never overlap. A failed run puts the outcome's number, the
// messages shown and the solver's log into why.
bool solve(const std::string& folder, std::string& why) {
    // Created by the first call, shared by the later ones and removed when the process ends.
    static const ProgramFolder program;
    // The project opened as the window holds it for RUN: its folder and paths, a linear
    // analysis, the model's element count (which the material check covers).
    const ReadResult<StructureFile> structure = read_structure_file(folder + "/" + file_name::structure);
    if (!structure) {
        why = "no structure file in " + folder;
        return false;
    }
    // Set ahead of the path calls below, which take no argument and so cannot be given the folder
    // directly.
    g_project_dir = folder;
    reset_project_paths();
    point_project_paths_at_folder();
    g_simulation_type = simulation_linear_strength;
    g_element_count = static_cast<std::int32_t>(structure->element_total());
    g_node_sort_runs = 0;
    const ReadResult<SolverParameters> parameters = read_solver_parameters(folder + "/" + file_name::solver_parameters);
    if (!parameters) {
        why = "no solver parameters in " + folder;
        return false;
    }
    // The solver page's choices: Cholesky, the project's stress criterion and order.
    SolverRunChoices choices;
    choices.solver_type = 0;
    choices.stress_criterion = parameters->stress_criterion;
    choices.integration_entry = integration_entry_for_order(parameters->integration_order);
    // Matches the single load case that write_project puts down, and the readers accordingly look
    // at the first result block.
    choices.load_case_count = 1;

    // Only the two message hooks are exchanged; the rest of the interface stays as installed. The
    // saved one goes back right after the run, before the outcome is looked at, so both ways out
    // restore it.
    const UserInterface saved = user_interface();
    UserInterface quiet = saved;
    quiet.push_status_text = keep_status;
    quiet.show_message_box = keep_box;
    install_user_interface(quiet);
    g_said.clear();
    SolverRunSetup setup;
    setup.working_folder = program.path();
    const SolverRunReport report = run_linear_analysis(choices, setup);
    install_user_interface(saved);
    if (report.outcome == SolverRunOutcome::finished) return true;
    why = "the run ended with " + std::to_string(static_cast<int>(report.outcome)) + ":";
    for (const std::string& line : g_said) why += "\n  " + line;
    why += "\n" + read_all(program.path() + "/" + file_name::vykr_log);
    return false;
}

// Each element touching the node has its own corner value, and the mean of them is returned: 100,
// 110 and 120 give 110. A node without corner values gives NaN.
double corner_stress(const std::string& folder, int node) {
    const ReadResult<CornerStressFile> file = read_corner_stress_file(folder + "/vyko8.txt");
    if (!file || file->blocks.empty()) return not_a_number;
    double sum = 0;
    int count = 0;
    for (const CornerStress& c : file->blocks[0].corners) {
        if (c.node != node) continue;
        sum += c.stress;
        ++count;
    }
    return count > 0 ? sum / count : not_a_number;
}

double element_stress(const std::string& folder, int element) {
    const ReadResult<CornerStressFile> file = read_corner_stress_file(folder + "/vyko8.txt");
    if (!file || file->blocks.empty()) return not_a_number;
    for (const ElementStress& e : file->blocks[0].elements)
        if (e.element == element) return e.stress;
    return not_a_number;
}

// Averages at each node as corner_stress does and then takes the largest mean, so a single high
// corner value does not decide alone. The structure file supplies the coordinates for where.
double largest_corner_stress(const std::string& folder, const Where& where) {
    const ReadResult<StructureFile> structure = read_structure_file(folder + "/vyki1.txt");
    const ReadResult<CornerStressFile> file = read_corner_stress_file(folder + "/vyko8.txt");
    if (!structure || !file || file->blocks.empty()) return not_a_number;
    const StructureFile& s = *structure;
    std::vector<double> sum(s.node_total() + 1, 0.0);
    std::vector<int> count(s.node_total() + 1, 0);
    for (const CornerStress& c : file->blocks[0].corners) {
        // A node number outside the structure means that the two files do not belong together, so
        // no figure is given.
        if (c.node < 1 || c.node > static_cast<std::int32_t>(s.node_total())) return not_a_number;
        sum[static_cast<std::size_t>(c.node)] += c.stress;
        ++count[static_cast<std::size_t>(c.node)];
    }
    double largest = not_a_number;
    for (std::size_t n = 0; n < s.node_total(); ++n) {
        // Nodes without a corner value are left out, which also avoids dividing by zero.
        if (count[n + 1] == 0 || !where(s.x[n], s.y[n], s.z[n])) continue;
        const double stress = sum[n + 1] / count[n + 1];
        // Written as a negation because largest starts as NaN. 50 is taken since "50 <= NaN" is
        // false, then 40 is passed over and 70 replaces it; a plain "greater than" would never
        // leave NaN.
        if (!(stress <= largest)) largest = stress;
    }
    return largest;
}

// Adds up one force component, dof counted from 1, over the chosen nodes. If where picks no node
// the sum is 0, not NaN.
double force_sum(const std::string& folder, int dof, const Where& where) {
    const ReadResult<StructureFile> structure = read_structure_file(folder + "/vyki1.txt");
    if (!structure) return not_a_number;
    const StructureFile& s = *structure;
    const ReadResult<NodalForceFile> file =
        read_nodal_force_file(folder + "/vyko4.txt", static_cast<long>(s.node_total()));
    if (!file) return not_a_number;
    double sum = 0;
    for (std::size_t n = 0; n < s.node_total(); ++n)
        if (where(s.x[n], s.y[n], s.z[n])) sum += file->forces[n][static_cast<std::size_t>(dof - 1)];
    return sum;
}

// dof 1 is x, 2 is y and any other value z. The node is checked against the structure, so a 0 from
// node_at, meaning nothing found, ends as NaN.
double displacement(const std::string& folder, int node, int dof) {
    const ReadResult<StructureFile> structure = read_structure_file(folder + "/vyki1.txt");
    if (!structure) return not_a_number;
    const ReadResult<DisplacementFile> file =
        read_displacement_file(folder + "/vyko2.txt", static_cast<long>(structure->node_total()), false);
    if (!file || file->blocks.empty() || node < 1 || node > static_cast<int>(structure->node_total()))
        return not_a_number;
    const DisplacementBlock& b = file->blocks[0];
    const std::size_t i = static_cast<std::size_t>(node - 1);
    return dof == 1 ? b.x[i] : dof == 2 ? b.y[i] : b.z[i];
}

// Puts name, measured value, reference, deviation, comparison and an optional note between bars.
// record_figure splits a kept line at those bars, so a name must not contain one. The reference
// must not be zero; dividing by its signed value makes -9 against -10 read -10.00 %, smaller in
// size.
std::string figure_line(const std::string& name, double measured, double reference, const std::string& note,
                        Against against) {
    // Below half a hundredth of a per cent the deviation reads 0.00, never -0.00.
    double deviation = 100.0 * (measured - reference) / reference;
    if (std::fabs(deviation) < 0.005) deviation = 0.0;
    char line[512];
    std::snprintf(line, sizeof line, "%s | %.4g | %.4g | %+.2f %% | %s%s%s\n", name.c_str(), measured, reference,
                  deviation, against_text(against), note.empty() ? "" : " | ", note.c_str());
    return line;
}

// Returns an empty string on agreement and otherwise the reason. The kept text is all that remains
// of the old value, so its own precision sets the tolerance.
std::string agrees_to_printed_digits(double measured, const std::string& printed) {
    char* end = nullptr;
    const double kept = std::strtod(printed.c_str(), &end);
    if (end == printed.c_str() || !std::isfinite(kept)) return "\"" + printed + "\" is no number";
    // The unit of the last printed digit: the digits after the point of the mantissa.
    const std::size_t e = printed.find_first_of("eE");
    // For 1.234e+05 the mantissa has 3 decimals and the exponent is 5, so the unit is 10 to the
    // power 2, or 100. A measured 123449 is 49 away and agrees, while 123460 is 60 away and does
    // not. Without an exponent the whole text is the mantissa.
    const std::string mantissa = printed.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(printed.c_str() + e + 1);
    const double unit = std::pow(10.0, exponent - decimals);
    // Half a unit, and the last bits of a solver that sums in another order elsewhere.
    if (std::fabs(measured - kept) <= 0.5 * unit + 1e-9 * std::fabs(kept)) return "";
    char why[160];
    std::snprintf(why, sizeof why, "%.6g differs from the kept %s by more than its printed digits", measured,
                  printed.c_str());
    return why;
}

// Writes the new line before comparing, so it is there to look at even when the check fails. The
// kept file is only read here. Compared are the measured value, the reference and the comparison's
// name; deviation and note may differ.
std::string record_figure(const std::string& name, double measured, double reference, const std::string& note,
                          Against against) {
    const std::string folder = std::string(VYK_FIGURES_DIR);
    std::filesystem::create_directories(folder);
    const std::string line = figure_line(name, measured, reference, note, against);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // check begins.
    std::ofstream(folder + "/" + name + ".txt") << line;
    const std::string kept_path = std::string(VYK_SOURCE_DIR) + "/docs/figures/" + name + ".txt";
    std::ifstream in(kept_path);
    std::string kept;
    if (!in || !std::getline(in, kept)) return "no figure kept in " + kept_path + " (the new one: " + line + ")";
    std::vector<std::string> fields;
    std::stringstream split(kept);
    for (std::string field; std::getline(split, field, '|');) {
        // Trims the spaces around the bars. A blank field is kept as an empty string, so the later
        // fields do not move to another position.
        const std::size_t first = field.find_first_not_of(' '), last = field.find_last_not_of(' ');
        fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    }
    // Five is the least a figure line has, as the note and its bar are left out when empty.
    if (fields.size() < 5) return kept_path + " is no figure line";
    const char* names[] = {"measured value", "reference"};
    const double values[] = {measured, reference};
    // Field 0 is the name, so value k is compared with field k + 1.
    for (int k = 0; k < 2; ++k) {
        const std::string why = agrees_to_printed_digits(values[k], fields[static_cast<std::size_t>(k + 1)]);
        if (!why.empty()) return name + ", " + names[k] + ": " + why + " (" + kept_path + ")";
    }
    if (fields[4] != against_text(against)) return kept_path + " names another comparison: " + fields[4];
    return "";
}

}  // namespace verification

#include "vykaexp/solver_deck.h"

#include <cmath>
#include <cstdio>

#include "vykaexp/deck_writer.h"

namespace vykaexp {

namespace {

// Numbers go out with %.13g: CalculiX reads a field of at most 20 characters,
// which "-1.234567890123e-100" just fills.

constexpr int32_t truss_space = 4;
constexpr int32_t truss_plane = 9;
constexpr int32_t plane_stress8 = 7;

const int line2_order[2] = {1, 2};
// Corners 1 to 4, then the mid-side nodes of the edges 1-2, 2-3, 3-4 and 4-1: the
// structure file and CalculiX agree for a counter-clockwise element.
const int quad8_order[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const int quad8_reversed[8] = {1, 4, 3, 2, 8, 7, 6, 5};

// Twice the signed area of the corner quadrilateral in the x-y plane.
double corner_area(const ExportModel& model, int32_t e)
{
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k) {
        const int32_t a = model.element_node(e, k);
        const int32_t b = model.element_node(e, k % 4 + 1);
        sum += model.x[a] * model.y[b] - model.x[b] * model.y[a];
    }
    return sum;
}

const int* solver_node_order(const ExportModel& model, int32_t e, int& count)
{
    const int32_t type = model.element_type[e];
    switch (type) {
    case truss_space:
    case truss_plane:
        count = 2;
        return line2_order;
    case plane_stress8:
        count = 8;
        return corner_area(model, e) < 0.0 ? quad8_reversed : quad8_order;
    default:
        return deck_node_order(type, count);
    }
}

// One element's data line(s): at most 16 entries a line, so a longer element goes on
// with a continuation line after a trailing comma.
void write_element(std::FILE* out, const ExportModel& model, int32_t e)
{
    int count = 0;
    const int* order = solver_node_order(model, e, count);
    std::fprintf(out, "%ld", static_cast<long>(e));
    int on_line = 1;
    for (int k = 0; k < count; ++k) {
        if (on_line == 16) {
            std::fputs(",\n", out);
            on_line = 0;
        } else {
            std::fputs(", ", out);
        }
        std::fprintf(out, "%ld", static_cast<long>(model.element_node(e, order[k])));
        ++on_line;
    }
    std::fputc('\n', out);
}

void write_set_line_numbers(std::FILE* out, const std::vector<int32_t>& numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::fprintf(out, "%ld,", static_cast<long>(numbers[i]));
        std::fputc((i % 10 == 9 || i + 1 == numbers.size()) ? '\n' : ' ', out);
    }
}

int translation_count(const ExportModel& model, int32_t node)
{
    return model.dof_count[node] < 3 ? model.dof_count[node] : 3;
}

}  // namespace

const char* calculix_element_type(int32_t type, int32_t integration_order)
{
    switch (type) {
    // Incompatible modes: the plain 8-node brick locks in bending.
    case hexahedron8: return "C3D8I";
    // Reduced 2x2x2 integration for orders 1 and 2, the full 3x3x3 rule otherwise.
    case hexahedron20: return (integration_order == 1 || integration_order == 2) ? "C3D20R" : "C3D20";
    case tetrahedron10: return "C3D10";
    case tetrahedron4: return "C3D4";
    case truss_space:
    case truss_plane: return "T3D2";
    case plane_stress8: return "CPS8";
    default: return nullptr;
    }
}

bool element_needs_section_value(int32_t type)
{
    return type == truss_space || type == truss_plane || type == plane_stress8;
}

int calculix_node_count(int32_t type)
{
    return calculix_element_type(type, 2) == nullptr ? 0 : element_node_count(type);
}

int element_corner_count(int32_t type)
{
    switch (type) {
    case hexahedron8:
    case hexahedron20: return 8;
    case tetrahedron10:
    case tetrahedron4: return 4;
    case truss_space:
    case truss_plane: return 2;
    case plane_stress8: return 4;
    default: return 0;
    }
}

int write_solver_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options,
                      int32_t& bad_type)
{
    const StructureHeader& h = model.header;
    bad_type = 0;
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (calculix_element_type(type, options.integration_order) == nullptr) {
            bad_type = type;
            return deck_element_type;
        }
        const int32_t s = static_cast<std::size_t>(e) < options.element_section.size()
                              ? options.element_section[e]
                              : -1;
        if (s < 0 || static_cast<std::size_t>(s) >= options.sections.size()) {
            bad_type = type;
            return deck_element_type;
        }
    }

    std::fputs("*HEADING\nvykr: linear elastic model of the structure files\n", out);
    std::fputs("*NODE, NSET=NALL\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        std::fprintf(out, "%ld, %.13g, %.13g, %.13g\n", static_cast<long>(i), model.x[i],
                     model.y[i], model.z[i]);
    }

    // One keyword line for each run of elements of the same CalculiX type.
    const char* current = nullptr;
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const char* keyword =
            calculix_element_type(model.element_type[e], options.integration_order);
        if (current == nullptr || std::string(current) != keyword) {
            std::fprintf(out, "*ELEMENT, TYPE=%s, ELSET=EALL\n", keyword);
            current = keyword;
        }
        write_element(out, model, e);
    }

    // One element set, section and material per section in use.
    for (std::size_t s = 0; s < options.sections.size(); ++s) {
        std::vector<int32_t> members;
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (options.element_section[e] == static_cast<int32_t>(s)) {
                members.push_back(e);
            }
        }
        if (members.empty()) {
            continue;
        }
        std::fprintf(out, "*ELSET, ELSET=SECTION%zu\n", s + 1);
        write_set_line_numbers(out, members);
        const DeckSection& section = options.sections[s];
        std::fprintf(out, "*SOLID SECTION, ELSET=SECTION%zu, MATERIAL=MATERIAL%ld\n", s + 1,
                     static_cast<long>(section.material + 1));
        if (element_needs_section_value(model.element_type[members.front()])) {
            std::fprintf(out, "%.13g\n", section.value);
        }
    }
    for (std::size_t m = 0; m < options.materials.size(); ++m) {
        const DeckMaterial& material = options.materials[m];
        std::fprintf(out, "*MATERIAL, NAME=MATERIAL%zu\n*ELASTIC\n%.13g, %.13g\n", m + 1,
                     material.young, material.poisson);
        if (material.density > 0.0) {
            std::fprintf(out, "*DENSITY\n%.13g\n", material.density);
        }
    }

    std::fputs("*BOUNDARY\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        for (int c = 1; c <= translation_count(model, i); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            if (model.dof_state[g] == dof_displacement) {
                // A frequency step takes the supports, not their values.
                const double value =
                    options.analysis == DeckAnalysis::frequency ? 0.0 : model.dof_value[g];
                std::fprintf(out, "%ld, %d, %d, %.13g\n", static_cast<long>(i), c, c, value);
            }
        }
    }
    // A truss in the plane has no stiffness out of it: its nodes stay in the plane.
    if (h.dimension == 2) {
        std::vector<uint8_t> in_plane_truss(static_cast<std::size_t>(h.node_count) + 1, 0);
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (model.element_type[e] == truss_plane) {
                in_plane_truss[model.element_node(e, 1)] = 1;
                in_plane_truss[model.element_node(e, 2)] = 1;
            }
        }
        for (int32_t i = 1; i <= h.node_count; ++i) {
            if (in_plane_truss[i]) {
                std::fprintf(out, "%ld, 3, 3, 0\n", static_cast<long>(i));
            }
        }
    }

    if (options.analysis == DeckAnalysis::frequency) {
        std::fprintf(out, "*STEP\n*FREQUENCY\n%ld\n", static_cast<long>(options.eigen_count));
        std::fputs("*NODE PRINT, NSET=NALL\nU\n*END STEP\n", out);
        return deck_ok;
    }

    std::fprintf(out, "*STEP\n*STATIC, SOLVER=%s\n", options.equation_solver.c_str());
    std::fputs("*CLOAD\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        for (int c = 1; c <= translation_count(model, i); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            if (model.dof_state[g] == dof_force && model.dof_value[g] != 0.0) {
                std::fprintf(out, "%ld, %d, %.13g\n", static_cast<long>(i), c,
                             model.dof_value[g]);
            }
        }
    }
    if (options.gravity_on) {
        const double g = std::sqrt(options.gravity[0] * options.gravity[0] +
                                   options.gravity[1] * options.gravity[1] +
                                   options.gravity[2] * options.gravity[2]);
        if (g > 0.0) {
            std::fprintf(out, "*DLOAD\nEALL, GRAV, %.13g, %.13g, %.13g, %.13g\n", g,
                         options.gravity[0] / g, options.gravity[1] / g, options.gravity[2] / g);
        }
    }
    std::fputs("*NODE PRINT, NSET=NALL\nU, RF\n*EL PRINT, ELSET=EALL\nS, COORD\n*END STEP\n", out);
    return deck_ok;
}

int write_solver_deck_file(const std::string& path, const ExportModel& model,
                           const SolverDeckOptions& options, int32_t& bad_type)
{
    const std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) {
        bad_type = 0;
        return deck_not_created;
    }
    int result = write_solver_deck(out, model, options, bad_type);
    const bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (result == deck_ok && (!written || !closed)) {
        result = deck_not_created;
    }
    if (result == deck_ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        result = deck_not_created;
    }
    if (result != deck_ok) {
        std::remove(temporary.c_str());
    }
    return result;
}

}  // namespace vykaexp

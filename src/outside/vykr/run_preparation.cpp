// Reading and checking the working copies of a solver run: every refusal is said in
// the log before CalculiX is asked for anything.
#include "vykr/solver_run.h"

#include "platform/input_file.h"

#include <cstdint>
#include <optional>
#include <string>

#include "formats/element_types.h"
#include "formats/solver_parameters_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "deck/deck_writer.h"
#include "deck/face_loads.h"
#include "deck/model_readers.h"
#include "deck/solver_deck.h"
#include "vykr/beam_forces.h"
#include "vykr/run_judgement.h"
#include "vykr/solver_inputs.h"

namespace vykr {

namespace {

Text structure_text(int code) {
    switch (code) {
    case vykaexp::structure_missing:
        return {"### Datei vyki1.txt fehlt oder ist nicht lesbar", "### File vyki1.txt is missing or cannot be read"};
    case vykaexp::bad_dimension:
        return {"### vyki1.txt: Dimension ist nicht 2 oder 3", "### vyki1.txt: dimension is not 2 or 3"};
    case vykaexp::bad_node_line:
        return {"### vyki1.txt: Knotenzeile fehlt oder ist fehlerhaft",
                "### vyki1.txt: a node line is missing or faulty"};
    case vykaexp::bad_element_line:
        return {"### vyki1.txt: Elementzeile fehlt oder ist fehlerhaft",
                "### vyki1.txt: an element line is missing or faulty"};
    case vykaexp::bad_element_node:
        return {"### vyki1.txt: ein Element nennt einen Knoten, den es nicht gibt",
                "### vyki1.txt: an element names a node that does not exist"};
    case vykaexp::bad_material_line:
        return {"### vyki1.txt: Materialzeile fehlt", "### vyki1.txt: a material-set line is missing"};
    case vykaexp::out_of_memory: return {"### Speicher reicht nicht", "### Not enough memory"};
    default:
        return {"### vyki1.txt fehlerhaft (Code " + std::to_string(code) + ")",
                "### vyki1.txt is faulty (code " + std::to_string(code) + ")"};
    }
}

// An input that stands in the folder but is no file to read (a link to a device that
// never ends, a FIFO, a file far beyond the limits) is never taken as missing: for an
// optional one the run would go on without its loads or values.
bool inputs_readable(const std::string& folder, RunLog& log) {
    namespace n = file_name;
    for (const char* name : {n::dimensions, n::structure, n::constraints, n::solver_parameters, n::surface_loads,
                             n::material_assignment, n::element_parameters, n::management}) {
        const std::string path = platform::in_folder(folder, name);
        if (!platform::input_present(path)) continue;
        const std::string refusal = platform::input_file_refusal(path);
        if (refusal.empty()) continue;
        log.say({"### " + platform::input_refusal_line(path, name, true), "### " + std::string(name) + " " + refusal});
        return false;
    }
    return true;
}

// The structure "vyki1.txt" in a model sized from the files, its size said in the log.
bool read_structure(const std::string& folder, vykaexp::ExportModel& model, RunLog& log) {
    Text error;
    // A management file cut short or spoilt is refused before anything is read for
    // the run: its keys would otherwise be taken as missing and the run go on.
    if (!check_management_file(folder, error)) {
        log.say(error);
        return false;
    }
    if (!size_model_from_files(folder, model.limits, error)) {
        log.say(error);
        return false;
    }
    if (vykaexp::allocate_export_model(model, vykaexp::ExportConsole{}) != vykaexp::read_ok) {
        log.say(structure_text(vykaexp::out_of_memory));
        return false;
    }
    const int result = vykaexp::load_export_structure(folder, model);
    if (result != vykaexp::read_ok) {
        log.say(structure_text(result));
        return false;
    }
    const vykaexp::StructureHeader& h = model.header;
    log.say({"Struktur: " + std::to_string(h.node_count) + " Knoten, " + std::to_string(h.element_count) +
                 " Elemente, Dimension " + std::to_string(h.dimension),
             "structure: " + std::to_string(h.node_count) + " nodes, " + std::to_string(h.element_count) +
                 " elements, dimension " + std::to_string(h.dimension)});
    return true;
}

// The elements CalculiX can compute: every one with a CalculiX counterpart (else
// exit_element_type in code), at least one, and no bar or beam of length 0.
bool elements_computable(const vykaexp::ExportModel& model, RunLog& log, int& code) {
    const vykaexp::StructureHeader& h = model.header;
    // Every element must have a CalculiX counterpart before anything is computed.
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (vykaexp::calculix_element_type(type, 2) == nullptr) {
            log.say({"### Elementtyp " + std::to_string(type) + " (Element " + std::to_string(e) +
                         ") ist mit CalculiX nicht berechenbar",
                     "### Element type " + std::to_string(type) + " (element " + std::to_string(e) +
                         ") cannot be computed with CalculiX"});
            code = exit_element_type;
            return false;
        }
    }
    if (h.element_count < 1) {
        log.say({"### vyki1.txt enthaelt keine Elemente", "### vyki1.txt holds no elements"});
        return false;
    }
    // A bar or beam between two nodes at one place has no direction and no stiffness.
    const int32_t point = vykaexp::zero_length_line_element(model);
    if (point != 0) {
        const std::string e = std::to_string(point), t = std::to_string(model.element_type[point]);
        const std::string a = std::to_string(model.element_node(point, 1));
        const std::string b = std::to_string(model.element_node(point, 2));
        log.say(
            {"### Element " + e + " (Typ " + t + "): seine Knoten " + a + " und " + b +
                 " liegen am selben Ort (Laenge 0); ein Stab oder Balken braucht zwei Knoten an verschiedenen Orten",
             "### Element " + e + " (type " + t + "): its nodes " + a + " and " + b +
                 " lie at the same place (length 0); a bar or beam needs two nodes at different places"});
        return false;
    }
    return true;
}

// The constraints and the load case of "vyki2.txt", and for a static run the surface
// loads of "vyki5.txt" as nodal forces.
bool read_conditions(const std::string& folder, bool frequency, PreparedRun& run, RunLog& log) {
    vykaexp::ExportModel& model = run.model;
    if (vykaexp::load_export_constraints(folder, model) != vykaexp::read_ok) {
        log.say({"### Datei vyki2.txt fehlt oder ist fehlerhaft", "### File vyki2.txt is missing or faulty"});
        return false;
    }
    Text error;
    if (!read_load_case_header(folder, run.load_case, error)) {
        log.say(error);
        return false;
    }
    if (frequency) return true;
    // Without a surface-load file the load case has no surface loads.
    if (!platform::file_exists(platform::in_folder(folder, file_name::surface_loads))) {
        log.say({"vyki5.txt fehlt: keine Flaechenlasten", "vyki5.txt is missing: no surface loads"});
        return true;
    }
    int result = vykaexp::load_export_surface_loads(folder, model, vykaexp::ExportConsole{});
    if (result != vykaexp::read_ok) {
        // The reader's line and reason where it gave them, as the window names them.
        const std::optional<FormatError>& why = model.refused_input;
        const std::string line = why ? ": Zeile " + std::to_string(why->line) : std::string();
        log.say({"### Datei vyki5.txt fehlerhaft" + line,
                 "### File vyki5.txt is faulty" +
                     (why ? ": line " + std::to_string(why->line) + ": " + why->message : std::string())});
        return false;
    }
    result = vykaexp::convert_surface_loads_to_nodal_forces(model);
    if (result != vykaexp::face_load_ok) {
        log.say({"### Flaechenlasten nicht umrechenbar (Code " + std::to_string(result) + ")",
                 "### Surface loads cannot be converted (code " + std::to_string(result) + ")"});
        return false;
    }
    return true;
}

// The integration order and the stress criterion of a static run.
bool read_static_parameters(const std::string& folder, PreparedRun& run, RunLog& log) {
    // The solver-parameter file comes first; the management file stands in for it.
    SolverParameters& p = run.parameters;
    // One that stands there must be read: an empty or spoilt file is no missing one.
    const std::string parameters_path = platform::in_folder(folder, file_name::solver_parameters);
    if (platform::input_present(parameters_path)) {
        const ReadResult<SolverParameters> read = ::read_solver_parameters(parameters_path);
        const std::optional<FormatError> damage =
            read ? solver_parameters_damage(parameters_path, *read) : std::optional<FormatError>(read.error());
        if (damage) {
            const FormatError& e = *damage;
            const std::string line = std::to_string(e.line);
            log.say({"### Datei vyki3.txt fehlerhaft: Zeile " + line,
                     "### File vyki3.txt is faulty: line " + line + ": " + e.message});
            return false;
        }
    }
    if (!read_solver_parameters(folder, p)) {
        if (!read_manage_int(folder, "NINTO", p.integration_order) ||
            !read_manage_int(folder, "ISFLAG", p.stress_criterion)) {
            log.say({"### vyki3.txt fehlt und vykmanage.txt nennt NINTO und ISFLAG nicht",
                     "### vyki3.txt is missing and vykmanage.txt names no NINTO and ISFLAG"});
            return false;
        }
    }
    if (!is_stress_integration_order(p.integration_order) || p.stress_criterion < 0 || p.stress_criterion > 5) {
        log.say({"### Integrationsordnung oder Spannungsart unzulaessig",
                 "### Integration order or stress criterion out of range"});
        return false;
    }
    run.options.integration_order = p.integration_order;
    return true;
}

// The materials and the element parameters, each element given its section.
bool read_sections(const std::string& folder, PreparedRun& run, RunLog& log) {
    Text error;
    if (!read_material_rows(folder, run.model.header.element_count, run.materials, error) ||
        !read_section_rows(folder, run.sections, error) ||
        !assign_sections(run.model, run.materials, run.sections, run.options, error)) {
        log.say(error);
        return false;
    }
    return true;
}

// CalculiX builds plates, plane and ring elements out of solids and then refuses its
// user element beside them ("first thickness ... is zero"); the springs of a
// frequency step's bars and beams would meet such an element at its middle surface
// alone, without its turns.
bool lines_apart_from_sheets(const vykaexp::ExportModel& model, RunLog& log) {
    int32_t line = 0, sheet = 0;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (line == 0 && is_line_type(type)) line = e;
        if (sheet == 0 && vykaexp::is_expanded_into_solids(type)) sheet = e;
    }
    if (line == 0 || sheet == 0) return true;
    log.say({"### Element " + std::to_string(line) + " (Stab oder Balken) und Element " + std::to_string(sheet) +
                 " (Scheibe, Ring oder Platte) sind in einem Modell nicht zusammen berechenbar",
             "### Element " + std::to_string(line) + " (bar or beam) and element " + std::to_string(sheet) +
                 " (plane, ring or plate element) cannot be computed together in one model"});
    return false;
}

// A static run needs a support; gravity of the load case goes into the deck options.
// Where masses count (a frequency run, gravity) every material needs a density.
bool supports_and_masses(bool frequency, PreparedRun& run, RunLog& log) {
    const vykaexp::ExportModel& model = run.model;
    bool supported = false;
    for (int32_t g = 1; g <= model.limits.maxnfg && !supported; ++g) {
        supported = model.dof_state[g] == vykaexp::dof_displacement;
    }
    if (!supported && !frequency) {
        log.say(
            {"### Keine Lagerung: die Struktur ist frei beweglich", "### No supports: the structure can move freely"});
        return false;
    }

    bool mass_needed = frequency;
    const double* g = run.load_case.gravity;
    if (!frequency && run.load_case.mass_flag == 1 && (g[0] != 0.0 || g[1] != 0.0 || g[2] != 0.0)) {
        run.options.gravity_on = true;
        for (int k = 0; k < 3; ++k) run.options.gravity[k] = g[k];
        mass_needed = true;
    }
    if (!mass_needed) return true;
    for (const vykaexp::DeckSection& section : run.options.sections) {
        if (!(run.options.materials[static_cast<std::size_t>(section.material)].density > 0.0)) {
            log.say(
                {"### Material " + run.materials[static_cast<std::size_t>(section.material)].file + " hat keine Dichte",
                 "### Material " + run.materials[static_cast<std::size_t>(section.material)].file + " has no density"});
            return false;
        }
    }
    return true;
}

// A static model must carry its loads: no load along an axis that nothing holds, no
// turned support at a beam node, no part free to move as a rigid body.
bool static_model_held(const PreparedRun& run, RunLog& log) {
    const vykaexp::ExportModel& model = run.model;
    // Loads along an axis that nothing holds cannot be carried: CalculiX would only
    // turn them into huge or endless numbers.
    double spread[3] = {0.0, 0.0, 0.0};
    if (run.options.gravity_on) {
        for (int k = 0; k < 3; ++k) spread[k] = run.options.gravity[k];
    }
    const int free_axis = unsupported_load_direction(vykaexp::deck_translations(model), spread);
    if (free_axis != 0) {
        const std::string axis = axis_name(free_axis);
        log.say(not_held_text("Last in Richtung " + axis + ", aber kein Lager in dieser Richtung",
                              "load along " + axis + " but no support along it"));
        return false;
    }
    const int32_t turned = vykaexp::beam_node_with_turned_support(model);
    if (turned != 0) {
        log.say({"### Knoten " + std::to_string(turned) +
                     ": eine vorgegebene Verdrehung ungleich 0 ist an einem Balkenknoten nicht berechenbar",
                 "### Node " + std::to_string(turned) +
                     ": a prescribed rotation other than 0 cannot be computed at a beam node"});
        return false;
    }
    // A part free to move as a rigid body leaves the system singular: the direct
    // solver stops on it, an iterative one would search without end.
    const LooseMotion loose = loose_rigid_motion(model, vykaexp::deck_freedoms(model));
    if (loose.node != 0) {
        const std::string axis = axis_name(loose.motion > 3 ? loose.motion - 3 : loose.motion);
        const std::string part = std::to_string(loose.nodes);
        const std::string node = std::to_string(loose.node);
        log.say(not_held_text("der Teil mit Knoten " + node + " (" + part + " Knoten) kann sich ohne Lager " +
                                  (loose.motion > 3 ? "um " + axis + " drehen" : "in Richtung " + axis + " bewegen"),
                              "the part with node " + node + " (" + part + " nodes) can " +
                                  (loose.motion > 3 ? "turn about " + axis : "move along " + axis) +
                                  " without a support"));
        return false;
    }
    return true;
}

}  // namespace

bool prepare_run(const std::string& folder, bool frequency, PreparedRun& run, RunLog& log, int& code) {
    code = exit_input;
    if (!inputs_readable(folder, log) || !read_structure(folder, run.model, log) ||
        !elements_computable(run.model, log, code) || !read_conditions(folder, frequency, run, log))
        return false;
    if (!frequency && !read_static_parameters(folder, run, log)) return false;
    if (!read_sections(folder, run, log) || !lines_apart_from_sheets(run.model, log) ||
        !supports_and_masses(frequency, run, log))
        return false;
    if (!frequency && !static_model_held(run, log)) return false;
    code = exit_ok;
    return true;
}

}  // namespace vykr

#include "vykaexp/vykaexp_run.h"

#include <cstdio>
#include <string>

#include "formats/constraints_file.h"
#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "deck/deck_writer.h"
#include "deck/export_materials.h"
#include "deck/face_loads.h"
#include "deck/model_readers.h"

namespace vykaexp {

namespace {

// Prints the file, line and reason of an input a reader refused, when it named them.
void report_refused_line(const ExportConsole& console, const ExportModel& model) {
    if (model.refused_input) report_text(console, ("### " + model.refused_input->text() + "\n").c_str());
}

// A constraints file without a single load case gives a deck without supports and
// loads: no model the deck could stand for.
bool holds_a_load_case(const std::string& folder, ExportModel& model) {
    const std::string path = platform::in_folder(folder, file_name::constraints);
    const ReadResult<Constraints> first = read_constraints(path, 1);
    if (first && first->blocks.empty()) {
        model.refused_input = FormatError{
            file_name::constraints, 1,
            said("die Datei ist leer: sie enthaelt keinen Lastfall", "the file is empty: it holds no load case")};
        return false;
    }
    return true;
}

}  // namespace

int load_export_model(const std::string& folder, ExportModel& model, const ExportConsole& console) {
    if (read_export_dimensions(folder, model, console) != 0) {
        return exit_memory;
    }
    if (load_export_structure(folder, model) != 0) {
        report_refused_input(console, platform::in_folder(folder, file_name::structure), file_name::structure);
        report_refused_line(console, model);
        return exit_structure;
    }
    if (load_export_constraints(folder, model) != 0 || !holds_a_load_case(folder, model)) {
        report_refused_input(console, platform::in_folder(folder, file_name::constraints), file_name::constraints);
        report_refused_line(console, model);
        return exit_constraints;
    }
    if (load_export_surface_loads(folder, model, console) != 0) {
        report_refused_line(console, model);
        return exit_surface_loads;
    }
    if (convert_surface_loads_to_nodal_forces(model) != 0) {
        return exit_conversion;
    }
    // An element without a material is no reason to stop here: the model is still
    // read whole; the deck refuses it.
    assign_export_materials(folder, model);
    // The deck's elements are the solver's, which depend on its integration order. A
    // solver file that stands there but cannot be read (a pipe, a device) is no missing
    // one: the order would silently be the group lines'.
    for (const char* name : {file_name::solver_parameters, file_name::management}) {
        const std::string path = platform::in_folder(folder, name);
        if (platform::input_present(path) && !platform::input_refusal_line(path, name, false).empty()) {
            report_refused_input(console, path, name);
            return exit_element_type;
        }
    }
    if (!read_solver_integration_order(folder, model)) {
        report_refused_line(console, model);
        return exit_element_type;
    }
    return exit_ok;
}

namespace {

int run_steps(long style, const std::string& folder, const ExportConsole& console, bool& write_failed) {
    ExportModel model;
    int code = load_export_model(folder, model, console);
    if (code != exit_ok) {
        return code;
    }
    if (check_export_element_types(model) != 0) {
        return exit_element_type;
    }
    if (!model.material_problem.empty()) {
        report_text(console, model.material_problem.c_str());
        return exit_material;
    }
    if (style != 1 && style != 2) return exit_export;
    const int written =
        style == 1 ? write_abaqus_input(folder, model, console) : write_calculix_input(folder, model, console);
    write_failed = written == deck_not_created;
    return written == deck_ok ? exit_ok : exit_export;
}

}  // namespace

const char* exit_code_meaning(int code, int language) {
    static const char* const meanings[11][2] = {
        {nullptr, nullptr},
        {"Speicherallokierung fehlgeschlagen", "memory allocation failed"},
        {"vyki1 - Problem", "vyki1 - problem"},
        {"vyki2 - Problem", "vyki2 - problem"},
        {"vyki5 - Problem", "vyki5 - problem"},
        {"Verarbeitungsproblem - evt. nicht implementierter E-Typ",
         "processing problem - perhaps an element type that is not implemented"},
        {"Exportproblem", "export problem"},
        {"gravierendes Speicherproblem", "serious memory problem"},
        {"Flaechenlastkonvertierung fehlgeschlagen", "conversion of the surface loads failed"},
        {"Element ohne Material", "element without material"},
        {"Aufruf: vykaexp 1|2", "usage: vykaexp 1|2"},
    };
    if (code < 1 || code > 10) return nullptr;
    return meanings[code][language == 1 ? 0 : 1];
}

int vykaexp_main(int argc, const char* const* argv, const std::string& folder, const ExportConsole& console) {
    const std::string dimensions =
        folder.empty() ? std::string(file_name::dimensions) : folder + "/" + file_name::dimensions;
    set_german_messages(dimension_file_language(dimensions) == language_german);
    // The argument is judged before anything is touched: a call the program does not
    // understand leaves the deck of an earlier run where it is.
    if (argc != 2) {
        report_text(console,
                    said("Eingabeargument fehlt, 1 - to abaqus, 2 - to ccx",
                         "Exactly one input argument, 1 - to abaqus, 2 - to ccx"));
        return exit_argument_count;
    }
    const std::string style_word = argv[1] != nullptr ? argv[1] : "";
    if (style_word != "1" && style_word != "2") {
        report_text(console,
                    said("Aufruf: vykaexp 1|2 (1 ABAQUS-, 2 CalculiX-Stil)\n",
                         "Usage: vykaexp 1|2 (1 ABAQUS style, 2 CalculiX style)\n"));
        return exit_usage;
    }
    const long style = style_word == "1" ? 1 : 2;

    bool write_failed = false;
    const int code = run_steps(style, folder, console, write_failed);
    // A deck of an earlier run must not pass for the result of this one; but a deck
    // that could not be written (a full disk) leaves the one that stood there, and the
    // status says the run failed.
    if (code != exit_ok && !write_failed)
        std::remove(
            (folder.empty() ? std::string(file_name::abaqus_deck) : folder + "/" + file_name::abaqus_deck).c_str());

    char line[80];
    std::snprintf(line, sizeof line,
                  said("Programm wurde mit Rueckgabewert %u ausgefuehrt.\n", "Program ended with return value %u.\n"),
                  static_cast<unsigned>(code));
    report_text(console, line);
    if (code != exit_ok) {
        const int language = german_messages() ? 1 : 2;
        std::string table = said("Rueckgabewert\t\tFehlerbedeutung\n0\t\tkeiner\n",
                                 "Return value\t\tmeaning of the error\n0\t\tnone\n");
        for (int k = 1; k <= 9; ++k) table += std::to_string(k) + "\t\t" + exit_code_meaning(k, language) + "\n";
        report_text(console, table.c_str());
    }
    return code;
}

}  // namespace vykaexp

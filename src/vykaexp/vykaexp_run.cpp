#include "vykaexp/vykaexp_run.h"

#include <cstdio>
#include <string>

#include "formats/project_file_names.h"
#include "vykaexp/export_materials.h"
#include "vykaexp/face_loads.h"
#include "vykaexp/model_readers.h"

namespace vykaexp {

int load_export_model(const std::string& folder, ExportModel& model, const ExportConsole& console) {
    if (read_export_dimensions(folder, model, console) != 0) {
        return exit_memory;
    }
    if (load_export_structure(folder, model) != 0) {
        return exit_structure;
    }
    if (load_export_constraints(folder, model) != 0) {
        return exit_constraints;
    }
    if (load_export_surface_loads(folder, model, console) != 0) {
        return exit_surface_loads;
    }
    if (convert_surface_loads_to_nodal_forces(model) != 0) {
        return exit_conversion;
    }
    // An element without a material is no reason to stop here: the model is still
    // read whole; the deck refuses it.
    assign_export_materials(folder, model);
    return exit_ok;
}

namespace {

int run_steps(long style, const std::string& folder, const ExportConsole& console) {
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
    if (style == 1) {
        return write_abaqus_input(folder, model, console) == 0 ? exit_ok : exit_export;
    }
    if (style == 2) {
        return write_calculix_input(folder, model, console) == 0 ? exit_ok : exit_export;
    }
    return exit_export;
}

}  // namespace

const char* exit_code_meaning(int code, int language) {
    static const char* const meanings[10][2] = {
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
    };
    if (code < 1 || code > 9) return nullptr;
    return meanings[code][language == 1 ? 0 : 1];
}

int vykaexp_main(int argc, const char* const* argv, const std::string& folder, const ExportConsole& console) {
    // A deck of an earlier run must not pass for the result of this one.
    std::remove((folder.empty() ? std::string(file_name::abaqus_deck) : folder + "/" + file_name::abaqus_deck).c_str());
    if (argc != 2) {
        report_text(console, "Eingabeargument fehlt, 1 - to abaqus, 2 - to ccx");
        return exit_memory;
    }
    // The leading integer of the argument chooses the style; no number leaves 0.
    long style = 0;
    if (std::sscanf(argv[1], "%ld", &style) != 1) {
        style = 0;
    }

    const int code = run_steps(style, folder, console);

    char line[80];
    std::snprintf(line, sizeof line, "Programm wurde mit Rueckgabewert %u ausgefuehrt.\n", static_cast<unsigned>(code));
    report_text(console, line);
    if (code != exit_ok) {
        report_text(console,
                    "Rueckgabewert\t\tFehlerbedeutung\n"
                    "0\t\tkeiner\n"
                    "1\t\tSpeicherallokierung fehlgeschlagen\n"
                    "2\t\tvyki1 - Problem\n"
                    "3\t\tvyki2 - Problem\n"
                    "4\t\tvyki5 - Problem\n"
                    "5\t\tVerarbeitungsproblem - evt. nicht implementierter E-Typ\n"
                    "6\t\tExportproblem\n"
                    "7\t\tgravierendes Speicherproblem\n"
                    "8\t\tFlaechenlastkonvertierung fehlgeschlagen\n"
                    "9\t\tElement ohne Material\n");
    }
    return code;
}

}  // namespace vykaexp

#include "vykg/vykg_run.h"

#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "vykg/cosmos_reader.h"
#include "vykg/model_conversion.h"
#include "vykg/nastran_reader.h"

#include <cstdio>
#include <filesystem>

namespace vykg {

int run(const std::string& folder, const std::vector<std::string>& arguments) {
    const char* outputs[] = {file_name::structure, file_name::constraints, file_name::solver_parameters,
                             file_name::surface_loads, file_name::vykg_log};
    std::error_code ignored;
    for (const char* name : outputs) std::filesystem::remove(folder + "/" + name, ignored);

    const std::string log_path = folder + "/" + file_name::vykg_log;
    Kind kind = Kind::tetra;
    if (arguments.size() != 2 || (arguments[0] != "-nas" && arguments[0] != "-cos") ||
        !kind_from_option(arguments[1], kind)) {
        const std::string text = "### Aufruf / usage: vykg -nas|-cos -tetra|-schei|-plate|-torus|-shell ###\n";
        write_file_atomically(log_path, text);
        std::fputs(text.c_str(), stderr);
        return 1;
    }
    const bool nastran = arguments[0] == "-nas";
    const std::string input = nastran ? file_name::nastran_deck : file_name::cosmos_deck;
    Conversion conversion;
    {
        // The model goes before the files are written: its memory serves them.
        ForeignModel model;
        const bool read =
            nastran ? read_nastran_file(folder + "/" + input, model) : read_cosmos_file(folder + "/" + input, model);
        if (!read) {
            const std::string text = "### " + input + " nicht lesbar / cannot be read ###\n";
            write_file_atomically(log_path, text);
            std::fputs(text.c_str(), stderr);
            return 1;
        }
        conversion = convert_model(model, kind, nastran ? "NASTRAN" : "COSMOS");
        // A deck cut before its closing card has lost what stood behind the cut
        // (constraints, loads and pressures mostly come last): nothing is written.
        if (nastran && !model.ended) {
            conversion.log += "### " + input + " endet vor ENDDATA, abgeschnitten / cut short before ENDDATA ###\n";
            conversion.ok = false;
        }
    }
    bool written = false;
    if (conversion.ok) {
        written = write_conversion(folder, conversion);
        if (!written) {
            conversion.log += "### Ausgabedateien nicht schreibbar / output files cannot be written ###\n";
            for (int k = 0; k < 4; ++k) std::filesystem::remove(folder + "/" + outputs[k], ignored);
        }
    }
    write_file_atomically(log_path, conversion.log);
    std::fputs(conversion.log.c_str(), stdout);
    return written ? 0 : 1;
}

}  // namespace vykg

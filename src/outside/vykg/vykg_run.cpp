#include "vykg/vykg_run.h"

#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "vykg/cosmos_reader.h"
#include "vykg/model_conversion.h"
#include "vykg/nastran_reader.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace vykg {

int run(const std::string& folder, const std::vector<std::string>& arguments) {
    const char* outputs[] = {file_name::structure, file_name::constraints, file_name::solver_parameters,
                             file_name::surface_loads, file_name::vykg_log};
    std::error_code ignored;
    // Outputs of an earlier run never pass for this one's: a run that converts nothing
    // removes them. A write that fails (a full disk) keeps them and says so.
    const auto remove_outputs = [&] {
        for (const char* name : outputs) std::filesystem::remove(folder + "/" + name, ignored);
    };
    const std::string log_path = folder + "/" + file_name::vykg_log;
    // The log, and standard error where the log cannot take it.
    const auto finish = [&](std::string text, int code, std::FILE* stream) {
        if (!write_file_atomically(log_path, text)) {
            text += "### " + std::string(file_name::vykg_log) +
                " nicht schreibbar / cannot be written: " + error_reason(errno) + " ###\n";
            code = 1;
        }
        std::fputs(text.c_str(), stream);
        return code;
    };
    Kind kind = Kind::tetra;
    if (arguments.size() != 2 || (arguments[0] != "-nas" && arguments[0] != "-cos") ||
        !kind_from_option(arguments[1], kind)) {
        remove_outputs();
        return finish("### Aufruf / usage: vykg -nas|-cos -tetra|-schei|-plate|-torus|-shell ###\n", 1, stderr);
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
            // A FIFO or a device under the name is said to be one, a file the user may not
            // read as such; a deck that is there but cannot be read replaces nothing, and
            // the outputs of the last conversion stay.
            const std::string path = folder + "/" + input;
            const std::string refused = platform::input_present(path) ? platform::input_file_refusal(path) : "";
            if (!refused.empty())
                return finish(
                    "### " + input + " " + platform::input_file_refusal_german(path) + " / " + refused + " ###\n", 1,
                    stderr);
            remove_outputs();
            return finish("### " + input + " nicht lesbar / cannot be read ###\n", 1, stderr);
        }
        const bool ended = model.ended;
        conversion = convert_model(std::move(model), kind, nastran ? "NASTRAN" : "COSMOS");
        // A deck cut before its closing card has lost what stood behind the cut
        // (constraints, loads and pressures mostly come last): nothing is written.
        if (nastran && !ended) {
            conversion.log += "### " + input + " endet vor ENDDATA, abgeschnitten / cut short before ENDDATA ###\n";
            conversion.ok = false;
        }
    }
    bool written = false;
    if (conversion.ok) {
        std::string failed;
        int error = 0;
        written = write_conversion(folder, conversion, failed, error);
        if (!written)
            conversion.log +=
                "### " + failed + " nicht schreibbar / cannot be written: " + error_reason(error) + " ###\n";
    } else {
        remove_outputs();
    }
    // The report of a conversion stands on standard output whatever its end.
    return finish(conversion.log, written ? 0 : 1, stdout);
}

}  // namespace vykg

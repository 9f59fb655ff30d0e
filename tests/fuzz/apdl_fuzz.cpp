// The ANSYS converter: the command file read into a model and loads, and the project
// files written from them into the scratch folder.
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "vykans/ansys_command_file.h"
#include "vykans/ansys_import_files.h"
#include "vykans/ansys_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* console = std::fopen("/dev/null", "w");
    if (console == nullptr) std::abort();
    const std::string path = vykfuzz::write_input(data, size, "model.ans");
    vykans::AnsysModel* model = vykans::new_ansys_model();
    vykans::AnsysLoads* loads = vykans::new_ansys_loads();
    // As the converter does, only a file read without a refused line is written.
    if (vykans::read_ansys_file(path, model, loads, console) == 0)
        (void)vykans::write_ansys_import_files(*model, *loads, vykfuzz::scratch_folder(), console);
    vykans::free_ansys_model(model);
    vykans::free_ansys_loads(loads);
    return 0;
}

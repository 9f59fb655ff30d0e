// The management file "vykmanage.txt": the file, the values the program asks for and
// the GLOBAL and SOLVER keys taken from any line.
#include "formats/management_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadResult<ManagementFile> file = load_management_file(vykfuzz::write_input(data, size, "vykmanage.txt"));
    if (!file) return 0;
    for (const char* key : {"SIMCASE", "NEG", "LOADCASE", "MAXIT", "EPS", "OUTPATH"}) {
        (void)management_value(*file, key);
        (void)management_int(*file, key);
        (void)management_double(*file, key);
    }
    ManageSettings settings;
    take_manage_global_keys(*file, settings);
    take_manage_solver_keys(*file, settings);
    (void)set_management_value(*file, "SIMCASE", "1");
    return 0;
}

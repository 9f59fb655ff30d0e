// The surface-load file "vyki5.txt". A row's layout follows the type of its element,
// so the file is read against models made of each element type in turn.
#include "formats/surface_loads_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int types[] = {0, 1, 2, 7, 8, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    const std::string path = vykfuzz::write_input(data, size, "vyki5.txt");
    for (const int type : types) {
        SurfaceLoadModel model;
        model.element_count = 64;
        model.node_count = 256;
        model.element_type = [type](long) { return type; };
        (void)read_surface_loads(path, model);
        (void)read_surface_loads(path, model, 1);
    }
    (void)read_first_surface_load_count(path);
    return 0;
}

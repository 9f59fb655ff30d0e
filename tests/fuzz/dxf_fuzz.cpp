// DXF drawings: the group-code reader of vykx and the structure made from what it
// read, with 3DFACEs left alone and taken as plane superelements.
#include "fuzz_input.h"
#include "vykx/dxf_exchange.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = vykfuzz::write_input(data, size, "vykx.dxf");
    vykx::DxfDrawing drawing;
    if (!vykx::read_dxf(path, drawing)) return 0;
    (void)vykx::dxf_ends_whole(path);
    for (const bool faces_as_plane : {false, true}) {
        StructureFile structure;
        std::string why;
        (void)vykx::structure_of_drawing(drawing, faces_as_plane, structure, why);
    }
    return 0;
}

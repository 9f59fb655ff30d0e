// The material files: one material ("mat1.csv"), the database index ("vykmat.csv")
// and the material assignment of a project ("vykmat.txt", whole and as ranges).
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/material_index_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)read_material_file(vykfuzz::write_input(data, size, "mat1.csv"));
    // The number a new material of the index would get is taken from what was read.
    const ReadResult<MaterialIndex> index = read_material_index(vykfuzz::write_input(data, size, "vykmat.csv"));
    if (index) (void)index->next_number();
    const std::string assignment = vykfuzz::write_input(data, size, "vykmat.txt");
    MaterialAssignmentStop stop;
    (void)read_material_assignment_file(assignment, &stop);
    (void)read_material_ranges(assignment);
    return 0;
}

// The structure file "vyki1.txt": the whole-file reader, the header reader and the
// reader of text already held, and the writer of what was read, whose numbers are
// written from their digits where they are short.
#include <string_view>

#include "formats/structure_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = vykfuzz::write_input(data, size, "vyki1.txt");
    (void)read_structure_file(path);
    (void)read_structure_header(path);
    const ReadResult<StructureFile> parsed =
        parse_structure_file(std::string_view(reinterpret_cast<const char*>(data), size), "vyki1.txt");
    if (parsed.ok()) (void)structure_file_text(*parsed);
    return 0;
}

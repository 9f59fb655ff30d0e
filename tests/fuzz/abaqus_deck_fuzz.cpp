// The ABAQUS importer: a whole run on the input as "vyk.inp", which writes the
// structure, constraint and surface-load files and the log into the scratch folder.
#include <ostream>
#include <streambuf>

#include "fuzz_input.h"
#include "vykainp/import_frame.h"

namespace {

// The console of the run: discarded.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullBuffer discard;
    static std::ostream console(&discard);
    vykfuzz::write_input(data, size, "vyk.inp");
    (void)vykainp::vykainp_main(vykfuzz::scratch_folder(), console);
    return 0;
}

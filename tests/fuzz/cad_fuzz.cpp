// STEP and IGES: the reader of the geometry import, run as vykGeoCon runs it, in a
// child process under a time limit. Whatever the file holds, the caller goes on,
// and an STL is left exactly when the conversion says it wrote one, whole and
// readable by the STL import.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/stl_file.h"
#include "fuzz_input.h"
#include "geocon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A STEP file names its standard in its first line; anything else goes to the IGES reader.
    const std::string text = vykfuzz::as_text(data, size);
    const bool step = text.compare(0, 12, "ISO-10303-21") == 0;
    const std::string input = vykfuzz::write_input(data, size, step ? "part.step" : "part.igs");
    const std::string output = vykfuzz::scratch_folder() + "/vykGeocon.stl";
    std::remove(output.c_str());
    // Below the one second a fuzz input may take: a longer conversion is stopped, as
    // vykGeoCon stops one at its own limit.
    const ChildOutcome run = run_in_child(
        [&] {
            // The library's reports would drown the fuzzer's.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
            const ConversionResult result = step ? Step2Stl(input, output) : Iges2Stl(input, output);
            return static_cast<int>(result);
        },
        0.5);
    const bool written = run.exited &&
        (run.status == static_cast<int>(ConversionResult::Converted) ||
         run.status == static_cast<int>(ConversionResult::OpenSurface));
    std::FILE* file = std::fopen(output.c_str(), "rb");
    if (run.exited && written != (file != nullptr)) std::abort();
    if (file != nullptr) {
        std::string stl;
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) stl.append(buffer, n);
        std::fclose(file);
        if (written && !parse_ascii_stl(stl, "vykGeocon.stl").ok()) std::abort();
    }
    std::remove(output.c_str());
    std::remove((output + ".tmp").c_str());
    return 0;
}

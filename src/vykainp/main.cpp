// vykainp: converts the ABAQUS deck "vyk.inp" of the current folder into the
// structure, constraints and surface-load files. It takes no arguments: a call with
// any is refused before a file is touched.
#include <malloc.h>

#include <iostream>

#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykainp/import_frame.h"
#include "vykainp/import_run.h"

int main(int argc, char** argv) {
    // The passes after the structure each take and give back arrays of a few hundred
    // kilobytes. Above malloc's own threshold each would be a fresh mapping, faulted in
    // page by page and returned at once; kept in the heap, the next pass reuses the
    // pages the last one touched. A run is short, and what it frees stays its own.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // No word but "--help": a call with any other is refused before a file is touched.
    static const console_frame::Words words{};
    const console_frame::Program program{
        "vykainp",
        "",
        "Wandelt das ABAQUS-Deck \"vyk.inp\" des Arbeitsverzeichnisses in die Struktur-, Randbedingungs- und "
        "Flaechenlastdatei.",
        "Converts the ABAQUS deck \"vyk.inp\" of the working folder into the structure, constraints and "
        "surface-load files.",
        file_name::vykainp_log,
        false,
        0,
        nullptr,
        0,
        false,
        nullptr,
        &words,
        false,
        // What a killed run was writing: the outputs, the log and the metafiles.
        {file_name::structure, file_name::constraints, file_name::surface_loads, file_name::vykainp_log,
         vykainp::metafile::materials, vykainp::metafile::boundary, vykainp::metafile::constraint_codes,
         vykainp::metafile::loads, vykainp::metafile::force_lines, vykainp::metafile::pressures,
         vykainp::metafile::pressure_sets, vykainp::metafile::surface_rows}};
    return console_frame::run(program, argc, argv, ".", [] { return vykainp::vykainp_main(".", std::cout); });
}

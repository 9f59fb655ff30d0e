// vykainp: converts the ABAQUS deck "vyk.inp" of the current folder into the
// structure, constraints and surface-load files. It takes one option, with which the
// caller names the file the user chose, of which "vyk.inp" is the working copy:
//     vykainp --deck-name=NAME
// every message then names the deck NAME. A call with any other word is refused before
// a file is touched.
#include <malloc.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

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
    // The deck's name is taken out before the frame sees the words: with it as without
    // it, no other word but "--help" is taken.
    static const char deck_name_option[] = "--deck-name=";
    const std::size_t option_length = sizeof deck_name_option - 1;
    std::string deck_name = file_name::abaqus_deck;
    std::vector<char*> words_left(argv, argv + argc);
    for (std::size_t k = 1; k < words_left.size(); ++k) {
        if (std::strncmp(words_left[k], deck_name_option, option_length) != 0 || words_left[k][option_length] == '\0')
            continue;
        deck_name = words_left[k] + option_length;
        words_left.erase(words_left.begin() + static_cast<std::ptrdiff_t>(k));
        break;
    }
    words_left.push_back(nullptr);
    static const console_frame::Words words{};
    const console_frame::Program program{
        "vykainp",
        "",
        "Wandelt das ABAQUS-Deck \"vyk.inp\" des Arbeitsverzeichnisses in die Struktur-, Randbedingungs- und "
        "Flaechenlastdatei.\nMit --deck-name=NAME nennen die Meldungen das Deck NAME: die Datei, deren Kopie "
        "\"vyk.inp\" ist.",
        "Converts the ABAQUS deck \"vyk.inp\" of the working folder into the structure, constraints and "
        "surface-load files.\nWith --deck-name=NAME the messages name the deck NAME: the file of which \"vyk.inp\" "
        "is a copy.",
        file_name::vykainp_log,
        true,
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
         vykainp::metafile::pressure_sets, vykainp::metafile::surface_rows},
        {file_name::abaqus_deck}};
    return console_frame::run(program, static_cast<int>(words_left.size() - 1), words_left.data(), ".",
                              [&deck_name] { return vykainp::vykainp_main(".", std::cout, deck_name); });
}

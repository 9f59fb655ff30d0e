// The dimension file "vyk.dyn": the language of the user interface and the twenty
// limits that size the model arrays. The file is kept as its lines, so that the
// two rewrites (the language word and the limits block) change only their lines.
#pragma once

#include "formats/format_error.h"

#include <cstdint>
#include <string>
#include <vector>

struct DimensionLimits {
    std::int32_t MAXK = -1;           // nodes
    std::int32_t MAXE = -1;           // elements
    std::int32_t MAXKOI = -1;         // connectivity entries
    std::int32_t MAXGP = -1;          // Gauss points
    std::int32_t MAXXEPTHE = -1;      // temperature pairs of the material page
    std::int32_t MAXXEPMAT = -1;      // a record array that nothing reads
    std::int32_t MAXMAPAR = -1;       // material parameters
    std::int32_t MAXMAT = -1;         // database materials
    std::int32_t MAXNEG = -1;         // material sets and assignment rows
    std::int32_t MAXSTRUGEOELE = -1;  // structure-creation rows
    std::int32_t MAXMMREG = -1;       // mapped-mesher rules
    std::int32_t MAXLASTF = -1;       // load cases
    std::int32_t MAXSTLK = -1;        // STL records
    std::int32_t MAXSTAT = -1;        // histogram classes
    std::int32_t MAXFREQ = -1;        // eigenfrequencies
    std::int32_t MAXOTE = -1;         // surface faces
    std::int32_t MAXPRT = -1;         // an integer array that nothing reads
    std::int32_t MAXNFG = -1;         // shown and edited only
    std::int32_t MAXRBD = -1;         // shown and edited only
    std::int32_t MAXPR = -1;          // shown and edited only
};

bool operator==(const DimensionLimits& a, const DimensionLimits& b);

// One key of the limits block: its name, where it is kept, whether it must be
// above 0, and the code with which an overflow names it (0: none).
struct DimensionKey {
    const char* name;
    std::int32_t DimensionLimits::*member;
    bool required;
    unsigned overflow_code;
};

// The twenty keys in the order in which the limits block is written.
const DimensionKey* dimension_keys(int& count);

// The language words of the file.
enum DimensionLanguage : int { language_unset = 0, language_german = 1, language_english = 2 };

struct DimensionFile {
    // The language word found last in the DYNAMIC block ("GERMAN" before "ENGLISH"
    // on one line gives English); language_unset when the block holds none.
    int language = language_unset;
    // Every limit found in the limits block; -1 for a key the block lacks.
    DimensionLimits limits;
    // The file's lines as read, each with its line break.
    std::vector<std::string> lines;
    // Every limit line of the block whose value is no whole number of 32 bits
    // ("MAXK abc"): it sets nothing, and the reader names the file, the line, the key
    // and the value, for the caller to say.
    std::vector<FormatError> refused;
};

// Reads a dimension file. Errors: the file cannot be opened (line 0), or its first
// line lacks "DYNAMIC START" (line 1).
ReadResult<DimensionFile> load_dimension_file(const std::string& path);

// The same from text already held.
ReadResult<DimensionFile> parse_dimension_file(const std::string& text, const std::string& name);

// Only the lines of a text, without reading any value: for the rewrites, which
// also take a file that the readers refuse.
DimensionFile dimension_file_lines(const std::string& text);

// The first limit that must be above 0 and is not (its key name), or nullptr.
const char* first_unusable_limit(const DimensionLimits& limits);

// The six limits that the export converter sizes its arrays from (MAXKOI, MAXK,
// MAXE, MAXNFG, MAXNEG, MAXPR; the others stay -1), found as the converter finds
// them: by the substrings "MAXKOI", "MAXK", "MAXE", "MAXNFG", "MAXNEG" and "MAXPR "
// in this order, so a "MAXKOI" line also sets MAXK until the MAXK line after it, and
// a key directly followed by a tab is found. The value is the line's leading number
// after its first word; one beyond 32 bits gives -1.
DimensionLimits converter_limits(const DimensionFile& file);

// The language for a program that follows the file: English unless the file's
// language word says German, and English for a file that cannot be read.
int dimension_file_language(const std::string& path);

// Why a program that cannot work without the dimension file at `path` must stop: ""
// when the file can be read, else the path and the cause, "cannot read
// /opt/vyk/bin/vyk.dyn (No such file or directory)". In English: the language is a word
// of the very file that could not be read.
std::string dimension_file_refusal(const std::string& path);

// Puts `language` on the line after the line after each language heading
// ("LANGUAGE", "SPRACHE" or "Language"), keeping every other line.
void set_dimension_language(DimensionFile& file, int language);

// Replaces everything after the line holding "COMMON START" by the twenty limits,
// "  COMMON END" and "DYNAMIC END". false, and nothing changed, without that line.
bool set_dimension_limits(DimensionFile& file, const DimensionLimits& limits);

// The text of the file's lines.
std::string dimension_file_text(const DimensionFile& file);

// Writes the file whole through the temporary file `temporary` beside it.
bool save_dimension_file(const std::string& path, const DimensionFile& file, const std::string& temporary);

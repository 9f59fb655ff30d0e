// The management file "vykmanage.txt" of a project: its key store. The file is kept
// as its lines, so that a key is replaced on its own line and every other line stays
// byte for byte. Two layouts are written whole: the short one (the solver page and
// run) and the full one (the upgrade of project files, with IHFLAG and the section
// of the simulation type).
//
// A key line is the key as its first word, blanks or tabs, and the value; anything
// after the value (a "//" comment) is ignored. A key is found as the first word of
// its line, so "EPS" never finds the "EIGEPS" line and "MAXIT" never the "MAXITEI"
// line. A key given with blanks ("  LOADCASE", "ICORE ") must also stand in the line
// as given, which narrows the search.
#pragma once

#include "formats/format_error.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of the short layout; all 0 (OUTPATH empty) until read.
struct ManageSettings {
    std::int32_t SIMCASE = 0;
    std::int32_t NEG = 0;
    std::int32_t IHFLAG = 0;
    std::int32_t IQFLAG = 0;
    std::int32_t LOADCASE = 0;
    std::int32_t LOADSELECT = 0;
    std::int32_t LOADADD = 0;
    std::int32_t ICFLAG = 0;
    std::int32_t MFLAG = 0;
    std::int32_t MAXIT = 0;
    double EPS = 0.0;
    double RALPHA = 0.0;
    double ROMEGA = 0.0;
    std::int32_t ICORE = 0;
    std::int32_t OOCFLAG = 0;
    std::string OUTPATH;  // as written in the file, quotes included
    std::int32_t DUMPMAX = 0;
    std::int32_t NINTO = 0;
    std::int32_t ISFLAG = 0;
};

bool operator==(const ManageSettings& a, const ManageSettings& b);

// The values of the full layout.
struct FullManageValues {
    long SIMCASE = 1;
    long NEG = 0;
    long IHFLAG = 0;
    long IQFLAG = 0;
    long LOADCASE = 0;
    // The direct solver: it solves every model that is held. CalculiX's iterative
    // Cholesky stops on a tolerance of its own that no deck can tighten, and on most
    // free tetrahedral meshes it stops with reactions that miss the loads.
    long ICFLAG = 0;
    long MFLAG = 0;
    long MAXIT = 10000;
    double EPS = 1e-7;
    double RALPHA = 1e-4;
    double ROMEGA = 1.1;
    long ICORE = 1;
    std::string OUTPATH = "\"./out_of_core/\"";
    long DUMPMAX = 1000;
    long NINTO = 1;
    long KSFLAG = 0;
    long ISFLAG = 1;
    double EIGEPS = 1e-6;
    double EIGDIFF = 1e-6;
};

struct ManagementFile {
    std::string name;                // the path it was read from, for errors
    std::vector<std::string> lines;  // each line as read, its line break included

    // true when the first line holds "DYNAMIC START": only then is there a key store.
    bool has_key_store() const;
    // One past the last line of the key store: the line after the first line that
    // holds "DYNAMIC END", or the number of lines when none does.
    std::size_t key_store_end() const;
    // true when a line after the first holds "DYNAMIC END": the key store is whole.
    bool has_key_store_end() const;
};

// The key and the value of a line: its first word, and its second word or, when
// that word opens a double quote, everything up to the closing quote (so a folder
// with blanks in OUTPATH survives).
std::string management_line_key(std::string_view line);
std::string management_line_value(std::string_view line);

// true when `line` is a key line of `key` (given with or without narrowing blanks).
bool is_management_key_line(std::string_view line, const std::string& key);

// Reads a management file; the only error is a file that cannot be opened (line 0).
ReadResult<ManagementFile> load_management_file(const std::string& path);
ManagementFile parse_management_file(const std::string& text, const std::string& name);

// The value of the first key line of `key` in the key store. Errors: no key store
// (line 1), no such key line (the line that ends the search).
ReadResult<std::string> management_value(const ManagementFile& file, const std::string& key);
// The same as a whole 32-bit integer or number; a value that is none names its line.
ReadResult<std::int32_t> management_int(const ManagementFile& file, const std::string& key);
ReadResult<double> management_double(const ManagementFile& file, const std::string& key);

// The keys a solver run reads when nothing else gives them (the solver word of the
// command line, "vyki3.txt"): every layout the system writes holds them.
extern const char* const management_run_keys[3];

// What makes the file unusable for the programs that read it (the solver and the
// Open of a project check it alike), the first fault in this order: the first line
// lacks "DYNAMIC START"; no line holds "DYNAMIC END" (the file is cut short: its
// last line is named); a key line of a whole-number key (SIMCASE, NEG, ..., EIGNUM)
// or of a decimal key (EPS, RALPHA, ROMEGA, EIGEPS, EIGDIFF) whose value is none
// (hexadecimal, "inf" and "nan" are none); a SIMCASE that is no simulation type (0,
// not chosen yet, to 6); a NINTO that is no integration order of the solver page; a
// key of those or ICORE or OUTPATH on a second line; one of management_run_keys
// missing.
// ICORE and OUTPATH are texts: the solver takes ICORE's leading number. Nothing when
// the file is usable.
std::optional<FormatError> management_file_damage(const ManagementFile& file);

// Replaces every key line of `key` in the key store by manage_key_line(key, value),
// keeping each line's own ending; false when no line was replaced.
bool set_management_value(ManagementFile& file, const std::string& key, const std::string& value);

// The line set_management_value writes: three blanks, the key as given and the value
// ending in column 21 (one blank at least); no line break.
std::string manage_key_line(const std::string& key, const std::string& value);

// The keys of the GLOBAL part (SIMCASE, NEG, IHFLAG, IQFLAG, LOADCASE, LOADADD,
// LOADSELECT) and of the SOLVER part (ICFLAG, MFLAG, MAXIT, EPS, RALPHA, ROMEGA,
// ICORE, OOCFLAG, OUTPATH, DUMPMAX) of every line of the file, markers or not, into
// `settings`; a later line overrides, a value that is no number sets nothing.
void take_manage_global_keys(const ManagementFile& file, ManageSettings& settings);
void take_manage_solver_keys(const ManagementFile& file, ManageSettings& settings);

// The parts of the short layout, each appended to `out`.
void append_manage_header(std::string& out);
void append_manage_global_section(std::string& out, const ManageSettings& settings);
void append_manage_solver_section(std::string& out, const ManageSettings& settings);
void append_manage_stress_section(std::string& out, const ManageSettings& settings);
void append_manage_end(std::string& out);

// The short layout of `settings` (KSFLAG always 0, no line end after "DYNAMIC END").
std::string short_manage_layout(const ManageSettings& settings);

// The full layout of `values`, with the nonlinear section for SIMCASE 2, the
// free-vibration section for 3 and the contact section for 6.
std::string full_manage_layout(const FullManageValues& values);

// The line of one of the seventeen keys that a free-vibration run writes, with its
// line break: SIMCASE `simulation_type`, ICFLAG `solver_type`, the five fields in
// their pairs (MAXIT and EIGNUM field 1, EPS and EIGEPS field 2, RALPHA and EIGDIFF
// field 3, ROMEGA and EIGSTEP field 4, MAXITEI field 5), ICORE `processors` (the
// processor setting of the options, never a field of the page), the fixed swap
// folder, DUMPMAX 1000, NINTO, KSFLAG and ISFLAG 0. Empty for any other key.
std::string vibration_manage_line(const std::string& key, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& fields, const std::string& processors);

// Replaces every line whose first word is one of those keys by the run's line for
// it. A key that no line holds is added before its section's end line, or in a
// section of its own before "DYNAMIC END", so that every key reaches the add-on.
// Every other line is kept as it was.
void set_vibration_run_keys(ManagementFile& file, long simulation_type, int solver_type,
                            const std::array<std::string, 5>& fields, const std::string& processors);

// The text of the file's lines.
std::string management_file_text(const ManagementFile& file);

// Writes text or lines whole, through "`path`.tmp" or the given temporary file.
bool save_management_file(const std::string& path, const ManagementFile& file, const std::string& temporary);
bool save_management_text(const std::string& path, const std::string& text);

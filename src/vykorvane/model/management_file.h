// The management file "vykmanage.txt" of a project: its key store. Two layouts are
// written: the short one by the solver page and run, the full one (with IHFLAG and
// the section of the simulation type) by the upgrade of project files. Single keys
// are read and replaced in the part between "DYNAMIC START" and "DYNAMIC END".
#pragma once

#include <cstdint>
#include <string>

// The keys of the management file that the program keeps in memory; all 0 (OUTPATH
// empty) until read.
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

extern ManageSettings g_manage_settings;

// The values of the full layout.
struct FullManageValues {
    long SIMCASE = 1;
    long NEG = 0;
    long IHFLAG = 0;
    long IQFLAG = 0;
    long LOADCASE = 0;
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

// The project's management file: the current folder followed by "/vykmanage.txt".
std::string management_file_path();

// Reads the second word of the first key line that holds `key` as its own word
// between "DYNAMIC START" and "DYNAMIC END": 0 found, 1 the file cannot be opened
// (a line on standard output says so), 2 no "DYNAMIC START" on the first line or no
// such key line. A key may carry blanks that narrow the search ("  LOADCASE").
int get_manage_value(const std::string& key, std::string& value);

// Replaces every key line of `key` between the markers by three blanks, the key as
// given and the value ending in column 21 (one blank at least): 1 the file or the
// temporary file cannot be opened, 2 otherwise. The file is rewritten through
// "vykmanage_temp_put.txt" and replaced only when the new one is complete; a key
// that no line holds, or a file without "DYNAMIC START", leaves the file untouched.
int set_manage_value(const std::string& key, const std::string& value);

// The line set_manage_value writes for `key` and `value`, without its line break.
std::string manage_key_line(const std::string& key, const std::string& value);

// SIMCASE, NEG, IHFLAG, IQFLAG, LOADCASE, LOADADD, LOADSELECT of the file named by
// the path table into g_manage_settings; nothing when it cannot be opened. Returns 0.
int read_manage_global_keys();

// ICFLAG, MFLAG, MAXIT, EPS, RALPHA, ROMEGA, ICORE, OOCFLAG, OUTPATH, DUMPMAX the
// same way. Returns 0.
int read_manage_solver_keys();

// Reads the global keys, sets SIMCASE to 1 and writes the short layout. Returns 0.
int rewrite_manage_file();

// Writes the short layout from g_manage_settings into the file named by the path
// table, whole or not at all. Returns 0.
int write_manage_file();

// The parts of the short layout, each appended to `out`; they return 0.
int write_manage_header(std::string& out);
int write_manage_global_section(std::string& out);
int write_manage_solver_section(std::string& out);
int write_manage_stress_section(std::string& out);
int write_manage_end(std::string& out);

// The short layout of `settings` (KSFLAG always 0, no line end after "DYNAMIC END").
std::string short_manage_layout(const ManageSettings& settings);

// The full layout of `values`, with the nonlinear section for SIMCASE 2, the
// free-vibration section for 3 and the contact section for 6.
std::string full_manage_layout(const FullManageValues& values);


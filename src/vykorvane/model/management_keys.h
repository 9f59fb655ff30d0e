// The management file "vykmanage.txt" of a project: its key store, read and written
// by the formats library. Single keys are read and replaced in the part between
// "DYNAMIC START" and "DYNAMIC END"; the solver page and run write the short layout
// from g_manage_settings.
#pragma once

#include "formats/management_file.h"

#include <cstdint>
#include <string>

extern ManageSettings g_manage_settings;

// The project's management file: the current folder followed by "/vykmanage.txt".
std::string management_file_path();

// Reads the second word of the first key line that holds `key` as its own word
// between "DYNAMIC START" and "DYNAMIC END": 0 found, 1 the file cannot be opened
// (a line on standard output says so), 2 no "DYNAMIC START" on the first line or no
// such key line. A key may carry blanks that narrow the search ("  LOADCASE").
int get_manage_value(const std::string& key, std::string& value);

// Replaces every key line of `key` between the markers by three blanks, the key as
// given and the value ending in column 21 (one blank at least): 1 the file cannot be
// opened, 3 the new one cannot be written (a full disk: the file keeps its old value,
// the box of code 3230 names the file and the reason, and errno tells it), 2 otherwise.
// The file is rewritten through "vykmanage_temp_put.txt" and replaced only when the new
// one is complete; a key that no line holds, or a file without "DYNAMIC START", leaves
// the file untouched.
int set_manage_value(const std::string& key, const std::string& value);

// SIMCASE, NEG, IHFLAG, IQFLAG, LOADCASE, LOADADD, LOADSELECT of the file named by
// the path table into g_manage_settings; nothing when it cannot be opened. Returns 0.
int read_manage_global_keys();

// ICFLAG, MFLAG, MAXIT, EPS, RALPHA, ROMEGA, ICORE, OOCFLAG, OUTPATH, DUMPMAX the
// same way. Returns 0.
int read_manage_solver_keys();

// Reads the global keys, sets SIMCASE to 1 and writes the short layout. Returns what
// write_manage_file returns.
int rewrite_manage_file();

// Writes the short layout from g_manage_settings into the file named by the path
// table, whole or not at all. Returns 0, or 1 when it cannot be written (the old file
// stays; an error box names the file and the reason).
int write_manage_file();

// The parts of the short layout from g_manage_settings, each appended to `out`; they
// return 0.
int write_manage_header(std::string& out);
int write_manage_global_section(std::string& out);
int write_manage_solver_section(std::string& out);
int write_manage_stress_section(std::string& out);
int write_manage_end(std::string& out);

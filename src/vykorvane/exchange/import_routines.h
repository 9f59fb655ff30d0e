// What every import and export shares, without toolkit: the test for a structure
// already in the project, the removal of old input files, the judging of the
// converters' logs, the pressures that vykg leaves in the structure file, the
// shortened copy of a mapped-mesher input, and the single-case input files that
// become load-case files.
#pragma once

#include "platform/file_commands.h"

#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "vykorvane/material/imported_materials.h"

#include <string>
#include <vector>

// Where the imports and exports work and which programs they start. Empty entries
// take the installed layout: the program folder as working directory, the programs
// in it, vykGeoCon in the folder of the last ADDONS line naming "geocon" of the
// working directory's "vykenviro.dyn".
struct ExchangeSetup {
    std::string working_folder;
    std::string vykainp, vykans, vykaexp, vykg, vykx, vykn, vykgeocon;
};

void set_exchange_setup(const ExchangeSetup& setup);
const ExchangeSetup& exchange_setup();
std::string exchange_working_folder();
// The program of that name ("vykainp", "vykans", "vykaexp", "vykg", "vykx", "vykn").
std::string exchange_program(const std::string& name);
// vykGeoCon: "" when no ADDONS line names "geocon"; `reason` then says why.
std::string geocon_program(std::string& reason);

// A file of the working folder.
std::string work_file(const std::string& name);

// 1 when the project folder holds "vyki1.txt" or "vyki1_stl.txt", else 0.
int project_has_structure();

// "vyki1/2/3/5.txt": the input files of a model.
extern const std::vector<const char*> old_input_files;

// Deletes the old input files of the project folder and of the working folder, and
// the working folder's "vykmat.txt".
void delete_old_input_files();

// Copies the chosen file into the project folder under its own name, unless it is
// that file already: true when it is there afterwards. A copy the project cannot take
// (a full disk) is said on the status bar and in an error box (the target and the reason).
bool copy_into_project(const std::string& file);

// true for a copy of `source` that was made; otherwise a failure to write it is said
// as above.
bool copied_or_said(const platform::CommandStatus& copied, const std::string& source);

// The vykainp log of the working folder: true when it holds a "###" line, which
// `text` then gets (line end kept); otherwise `text` is "VYKAINP ordnungsgemaess
// beendet!" / "VYKAINP correctly finished!", or "VYKAINP mit Warnungen beendet!" /
// "VYKAINP finished with warnings!" when the log has warning lines, which `warnings`
// gets (the keywords and loads the import did not take). The log is copied into the project and
// removed from the working folder.
bool check_vykainp_log(std::string& text, std::vector<std::string>& warnings);

// A converter's text as the window shows it: every mention of the working copy
// `working_name` ("vyk.inp", "vyk.ans", also "./vyk.inp") as a name of its own becomes
// the file the user chose.
std::string with_chosen_file(const std::string& text, const std::string& working_name, const std::string& chosen);
// As with_chosen_file, and a text that then names the chosen file nowhere (neither its
// path nor its name) gets it in front: "F: text".
std::string naming_chosen_file(const std::string& text, const std::string& working_name, const std::string& chosen);

// The lines of a converter's log or console text that say what it did not take:
// those that begin with "Warnung: " or "Warning: ", without their line ends. vykainp
// and vykans end with status 0 after such lines ("finished with warnings").
std::vector<std::string> converter_warning_lines(const std::string& text);

// The lines of vykg's log that say what it did not take or chose for the user (cards
// it does not know or could not read, sets the case control left aside, conditions,
// pressures and elements passed over, elements given the default material), each in
// one language: the log writes "german / english", and a count that leads the German
// half stands for both.
std::vector<std::string> vykg_log_warnings(const std::string& log_text, bool german);

// Why vykg refused a file, in one language: its log's first "###" line (and the
// "###" line after it when the first holds a colon), without the marks; "" when the
// log holds none.
std::string vykg_log_refusal(const std::string& log_text, bool german);

// Why vykans refused a file, from its console text: its lines that speak of an error
// ("Data error: ...", "File error: ...", "... aborted because of errors ..."), or
// without one its last line that is no warning; empty when it printed nothing.
std::vector<std::string> vykans_refusal_lines(const std::string& console_text);

// The materials of an ABAQUS deck and of the files it includes, in deck order: each
// "*Material, name=" block with the first line of its isotropic "*Elastic" (modulus
// and Poisson's ratio). A block without usable "*Elastic" values gives none; a deck
// that cannot be read gives an empty list.
std::vector<DeckMaterial> abaqus_deck_materials(const std::string& deck_path);

// 0 when "vykg.log" of the working folder reports more than 0 elements of the kind
// (0 tetrahedra ... 4 shells): lines holding the kind's German or English log word
// together with "entdeckt" or "detected" add their leading number. 1 otherwise, and
// for a missing log.
int count_vykg_elements(int kind, bool cosmos);
// The log word of a kind in the language in force.
const char* vykg_log_word(int kind, bool cosmos, bool german);

// The first "###" line of a converter log, joined with the next line when it holds
// ":", without its "#" characters and at most 255 characters; "" for a log without
// such a line. `found` is false when the log cannot be read.
std::string converter_log_error(const std::string& log_path, bool& found);

// What a failed converter run shows: the "###" line of its log; without one, "the
// program wrote no <log>" for a missing log, else "the program wrote no <output>".
std::string converter_failure_text(const std::string& program, const std::string& log_name,
                                   const std::string& output_name);

// Turns the pressures that vykg wrote as seventh values of the material-set lines of
// the project's "vyki1.txt" into load case 1 of "vyki5.txt" (types 18, 19, 20, 23,
// 24; other types give an empty case) and writes an empty case 1 into a missing
// "vyki2.txt". 0 done, 1 the structure file cannot be read (nothing written) or a file
// cannot be written (it keeps its old content; an error box names it and the reason).
int convert_group_pressures();

// Copies a mapped-mesher input without its mesh rules: the header line, N node
// lines, 2E element lines and M material-set lines. "" when written, else why not
// (a header without five integers, lines missing, a file that cannot be read or
// written); nothing is written then.
std::string shorten_mapped_mesher_input(const std::string& source, const std::string& target);

// A single-case constraints (or surface-load) file as load case 1: the header
// "n 1 0 0 0 0 Lastfall_1" ("n 1 Lastfall_1"), Loadcase_1 in English, then the n
// lines. "" when written, else why not (a first line without a count of 0 or more,
// fewer lines than the count); nothing is written then.
std::string convert_single_case_file(const std::string& source, const std::string& target, bool surface_loads);

// A constraints (or surface-load) file the user chose, as the project's file
// `target`: a file of load cases keeps every one of them as it stands, a single-case
// file becomes load case 1 (convert_single_case_file). With the project's structure,
// a file is refused that names a node the structure does not hold or a degree of
// freedom its node does not carry (or, for surface loads, an element or face it does
// not have); the refusal names `source` and the line. Nothing stays at `target` then.
struct LoadCaseImport {
    std::string problem;  // "" when written
    long cases = 0;       // the load cases written
};
LoadCaseImport import_load_case_file(const std::string& source, const std::string& target, bool surface_loads,
                                     const StructureFile* structure);

// The first line of a solver-parameter file as integration order, flag and stress
// criterion: "" when it holds three integers, else why not.
std::string read_solver_parameter_line(const std::string& source, SolverParameters& parameters);

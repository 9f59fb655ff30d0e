// The runs of the free tetrahedral meshers: the project's STL geometry goes into the
// working directory as "vyki1.stl", the TetGen or NETGEN add-on starts there by argv
// with its standard output in its log, and the mesh "vyki1.txt" it leaves comes back
// into the project folder only when the run has succeeded (exit status, the "###"
// line of the log and the mesh file are judged, in that order). The log comes back
// into the project either way.
#pragma once

#include <string>
#include <vector>

enum class FreeMesher { tetgen, netgen };

struct FreeMeshRequest {
    FreeMesher mesher = FreeMesher::tetgen;
    int order = 1;        // 1 linear (type 17), 2 quadratic (type 16)
    double size = 0;      // TetGen's maximum edge length, NETGEN's maximum element size
    double fineness = 0;  // NETGEN only, 0 to 1
};

// Where the run works and which program it starts. The defaults are the installed
// layout: the working directory is the program folder, the meshers stand in the
// folders the ADDONS lines "A02_TETGEN" and "netgen" of "vykenviro.dyn" name.
struct FreeMesherSetup {
    std::string working_folder;
    std::string tetgen_program;
    std::string netgen_program;
};

// The refusal of a request in the current language, or "" when it may run: a size
// that is no number above 0, or a fineness outside 0 to 1.
std::string check_free_mesh_request(const FreeMeshRequest& request);

// TetGen's switch string: "-pa", the volume L^3 sqrt(2) / 12 of the regular
// tetrahedron of edge L in its shortest round-trip form, "o2" for the quadratic
// order, then "lBNEFI": for L = 10, "-pa117.85113019775793lBNEFI". Every digit of the
// bound reaches the mesher and nothing is glued onto it, so a model in metres meshes
// as finely as the same model in millimetres (six decimals gave every edge below
// 0.0159 the same bound).
std::string tetgen_switch_string(int order, double edge_length);

// The argv words after the program: the switch string and "vyki1.stl" for TetGen;
// "vyki1.stl", size, fineness and order in "%lg" form for NETGEN.
std::vector<std::string> free_mesher_arguments(const FreeMeshRequest& request);

// "%lg" of a value: 1000, 0.25, 1.23457e+06.
std::string short_number(double value);

// The program of the request's mesher: "" when its add-on folder is not configured.
std::string free_mesher_program(FreeMesher mesher, const FreeMesherSetup& setup);

// The working folder of the setup (the program folder when empty).
std::string free_mesher_working_folder(const FreeMesherSetup& setup);

// The log of each mesher: "tetgen.log", "netgen.log".
const char* free_mesher_log(FreeMesher mesher);

enum class FreeMeshOutcome {
    finished,        // the new "vyki1.txt" is in the project folder
    not_configured,  // no add-on folder: nothing ran
    failed,          // the mesher failed: no "vyki1.txt" came back
    cancelled,       // the user ended the mesher: nothing came back, not even its log
};

struct FreeMeshReport {
    FreeMeshOutcome outcome = FreeMeshOutcome::failed;
    std::string reason;  // the "###" line of the log, or why the run failed
};

// Runs the mesher of the request on the project's STL geometry (g_stl_path) for
// the project folder g_project_dir.
FreeMeshReport run_free_mesher(const FreeMeshRequest& request, const FreeMesherSetup& setup = {});

// Deletes the working and the project copies of the structure, the load-case files
// (constraints, surface loads, combinations), the solver parameters, the results of
// every kind with the logs of their runs, and "vykmat.txt", then writes a "vykmat.txt"
// holding "0" (no material assignment) into both. Returns 0, or 1 when the fresh
// "vykmat.txt" could not be written into the project. A copy that cannot be written
// is shown in an error box with its file and the reason.
int delete_stale_model_files(const std::string& working_folder);

// The project's copies of the files delete_stale_model_files replaces.
std::vector<std::string> stale_project_files();

// What a command that deletes the project files `names` (of the open project's folder)
// clears, as the lines its confirmation shows in the window's language: the load cases
// with their constraints and loads, the results of the last solver run (of any kind),
// the logs of that run, the material assignment and the solver parameters, each only
// when the project has it. Empty when nothing of it is there.
std::string project_data_cleared_text(const std::vector<std::string>& names);

// The names delete_stale_model_files deletes: the fixed names, and the files of the
// numbered result kinds that the project holds.
std::vector<std::string> stale_model_file_names();

// Create mesh: the stale files go (kept, so that a cancelled run puts every one of them
// back), the mesher of the request runs, and unless it was cancelled the old structure
// is forgotten with its load cases (forget_old_structure), whether a mesh came or not.
FreeMeshReport remesh(const FreeMeshRequest& request, const FreeMesherSetup& setup = {});

// Delete mesh: the stale files go and the old structure is forgotten with its load
// cases. The result of delete_stale_model_files.
int delete_mesh(const FreeMesherSetup& setup = {});

// The new mesh of the project's structure file into the model in place of the
// geometry: the whole mesh drawn in hidden lines, its surface held as the other set.
// A ModelFilling meanwhile (outside_runs.h): the window keeps drawing behind the box of
// a shared run. 0, or the structure reader's error (already shown).
int load_free_mesh();

// Reads the project's geometry "vyki1_stl.txt" into the model in place of the
// structure: 0, or 1 when the file is missing (log 4220 and error box 3050).
int reload_stl_geometry_file();

// vykGeoCon: converts the geometry of a STEP or IGES file into one ASCII STL file
// with Open CASCADE. vykorvane runs it with the file chosen for import and the STL
// path of the project folder, and judges the import by the STL it leaves.
#pragma once

#include <Poly_Triangulation.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <functional>
#include <string>

enum class CadFormat { Iges, Step, Unknown };

// The extension of a path: the text from its last "." to its end, dot included,
// in lower case; empty when the path holds no ".".
std::string cad_extension(const std::string& path);

// The format named by a path's extension, whatever the letter case:
// ".igs"/".iges" IGES, ".stp"/".step" STEP.
CadFormat cad_format(const std::string& path);

// What one conversion achieved.
enum class ConversionResult {
    Converted,        // every transferred shape was meshed and written into the STL
    OpenSurface,      // written, but the facets leave free edges: no mesher can fill it
    ReadFailed,       // the file could not be loaded
    LoadCheckFailed,  // the file loaded, but its check found faults (a reference to nothing, ...)
    NoShape,          // the file loaded but no root gave a shape
    NoSurface,        // the shapes hold no face to triangulate (curves, points)
    WriteFailed,      // the STL could not be written
};

// Convert one file: every root is translated, all shapes go into one STL file.
// Nothing is left at output_path unless the result is Converted, but for WriteFailed:
// a write that failed (a full disk) leaves the file that stood there as it was.
// What the written surface looks like: edges of one facet only (a hole), edges
// two facets run along in the same direction (a face turned the wrong way), and
// facets of no area that were left out.
struct SurfaceCheck {
    long free_edges = 0;
    long misoriented_edges = 0;
    long dropped_facets = 0;
    // Why the STL could not be written (an errno, ENOSPC on a full disk); 0 when it was.
    int write_error = 0;
};

// The faces are sewn and oriented before they are meshed; check, when given,
// receives what the written surface looks like.
ConversionResult Iges2Stl(const std::string& input_path, const std::string& output_path, SurfaceCheck* check = nullptr);
ConversionResult Step2Stl(const std::string& input_path, const std::string& output_path, SurfaceCheck* check = nullptr);

// The triangulation without its facets whose corners meet (a node given twice, or
// two corners within a ten-millionth of the longest edge); the same handle when
// there is none. `removed` counts the facets left out.
Handle(Poly_Triangulation) without_degenerate_triangles(const Handle(Poly_Triangulation) & mesh, long& removed);

// Counts the free and the wrongly oriented edges of the meshed faces of the shape,
// nodes of neighbouring faces welded where they meet.
void check_closed_surface(const TopoDS_Shape& shape, SurfaceCheck& check);

// Exit status of a conversion whose surface is written but not closed.
constexpr int exit_open_surface = 2;
// Exit status of a conversion that the CAD kernel ended with a fault (a signal), and
// of one stopped at its time limit; neither leaves an STL.
constexpr int exit_kernel_fault = 3;
constexpr int exit_time_limit = 4;
// Exit status of a call refused before anything is touched: an output that is the
// input itself or no regular file. The status of every other refused call of the
// console programs (console_frame::usage_refused).
constexpr int exit_output_refused = 64;

// How work run in a child process ended: its exit status, the signal that ended it,
// or the time limit.
struct ChildOutcome {
    bool exited = false;
    int status = 0;
    int signal = 0;
    bool timed_out = false;
};

// Runs `work` in a child process and waits at most `seconds` for it; a child still
// running then is killed. A fault in the CAD kernel (a null handle, an endless loop
// on a damaged file) thus ends the child, never the caller. Output buffered before
// is flushed first, so that it is not written twice.
ChildOutcome run_in_child(const std::function<int()>& work, double seconds);

// The whole seconds a conversion of a file of `bytes` may take: reading and meshing
// grow with the file.
long conversion_time_limit(std::uintmax_t bytes);

// The program: argv[1] the STEP or IGES file, argv[2] the STL file to write.
// 0 after a conversion, exit_open_surface when the STL is written but not closed,
// 1 for a missing argument, an unknown extension or a conversion that wrote nothing,
// exit_kernel_fault or exit_time_limit when the conversion did not end by itself,
// exit_output_refused for an output that is the input (by any name, a link included)
// or something other than a regular file or a link to one (a device, a FIFO, a
// socket, a folder): nothing is written or removed then.
// Its messages are German when `german`, else English.
int vykGeoCon_main(int argc, char** argv, bool german);

#include "tetgen/tetgen_adapter.h"

#include "formats/numbers.h"
#include "formats/project_file_names.h"
#include "formats/stl_file.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "platform/mapped_memory.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/processors.h"
#include "tetmesh/tet_mesh.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>
#include <algorithm>

namespace tetgen_adapter {

namespace {

// Reads the numbers of a TetGen output file in order, "#" comments left out. The
// files of a large mesh hold tens of millions of numbers: they are scanned in place,
// integers without the detour through floating point.
class NumberScanner {
public:
    explicit NumberScanner(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}
    NumberScanner(const char* begin, const char* end) : p_(begin), end_(end) {}

    bool next(double& value) {
        while (skip_space()) {
            const std::from_chars_result r = std::from_chars(p_, end_, value);
            if (r.ec == std::errc() && r.ptr != p_) {
                p_ = r.ptr;
                return true;
            }
            skip_line();  // a word that is no number ends the line's numbers
        }
        return false;
    }

    bool next(long& value) {
        while (skip_space()) {
            const std::from_chars_result r = std::from_chars(p_, end_, value);
            if (r.ec == std::errc() && r.ptr != p_ && (r.ptr == end_ || !continues_number(*r.ptr))) {
                p_ = r.ptr;
                return true;
            }
            double real = 0;  // written as a real number after all
            if (next(real)) {
                // One beyond a long (or no number at all, "nan") is no count and no
                // number of a node or element: the line does not hold what it should.
                if (!(real > -9223372036854775808.0 && real < 9223372036854775808.0)) return false;
                value = static_cast<long>(real);
                return true;
            }
        }
        return false;
    }

private:
    static bool continues_number(char c) { return c == '.' || c == 'e' || c == 'E'; }
    void skip_line() {
        while (p_ < end_ && *p_ != '\n') ++p_;
    }
    // Past blanks, line ends and comments: false at the end of the text.
    bool skip_space() {
        while (p_ < end_) {
            const char c = *p_;
            if (c == '#') {
                skip_line();
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p_;
            } else if (c == '+') {
                ++p_;  // from_chars takes no plus sign
            } else {
                return true;
            }
        }
        return false;
    }
    const char* p_;
    const char* end_;
};

using platform::MappedFile;

// The place of `number` in a numbering that starts at `first` and holds `count`
// (above 0) items; false when it lies outside. Both numbers are read from the
// engine's files as they stand, so their difference is taken where it cannot
// overflow.
bool place_of(long number, long first, long count, long& place) {
    if (number < first) return false;
    const unsigned long offset = static_cast<unsigned long>(number) - static_cast<unsigned long>(first);
    if (offset >= static_cast<unsigned long>(count)) return false;
    place = static_cast<long>(offset);
    return true;
}

// The least bytes a line of `numbers` numbers takes: a digit and a blank or line end
// each. A count beyond what the file could hold is refused before anything is
// allocated for it.
constexpr std::size_t least_line_bytes(std::size_t numbers) { return 2 * numbers; }

// Reads "<base>.node" into the mesh's coordinates: "" or why it failed.
std::string read_engine_nodes(const std::string& path, tetmesh::TetMesh& mesh, long& first) {
    const MappedFile text(path);
    if (!text.ok()) return "TetGen wrote no node file";
    NumberScanner in(text.begin(), text.end());
    long points = 0, dimension = 0, attributes = 0, markers = 0;
    if (!in.next(points) || !in.next(dimension) || !in.next(attributes) || !in.next(markers))
        return "TetGen wrote no node file";
    if (points <= 0 || attributes < 0 || markers < 0 ||
        static_cast<unsigned long>(points) > text.size() / least_line_bytes(4))
        return "the node file of TetGen is cut short";
    mesh.x.resize(points);
    mesh.y.resize(points);
    mesh.z.resize(points);
    double skipped = 0;
    for (long i = 0; i < points; ++i) {
        long number = 0;
        double p[3];
        if (!in.next(number) || !in.next(p[0]) || !in.next(p[1]) || !in.next(p[2]))
            return "the node file of TetGen is cut short";
        if (i == 0) first = number;  // 0 or 1: the numbering of the engine
        long index = 0;
        if (!place_of(number, first, points, index)) return "the node file of TetGen numbers a node out of range";
        mesh.x[index] = p[0];
        mesh.y[index] = p[1];
        mesh.z[index] = p[2];
        for (long k = 0; k < attributes + markers; ++k)
            if (!in.next(skipped)) return "the node file of TetGen is cut short";
    }
    return "";
}

// Parses the element lines in text[from, to): each line "number n1 .. nk a1 ..",
// placed by its own number (from `first`) so that pieces of the file can be read
// side by side. "" or why it failed; `seen` counts the lines.
std::string parse_element_lines(const MappedFile& text, std::size_t from, std::size_t to, long first, long elements,
                                long nodes, long attributes, tetmesh::TetMesh& mesh, long& seen) {
    NumberScanner in(text.begin() + from, text.begin() + to);
    long value = 0;
    double skipped = 0;
    seen = 0;
    while (in.next(value)) {
        long e = 0;
        if (!place_of(value, first, elements, e)) return "the element file of TetGen numbers an element out of range";
        std::int32_t* out = &mesh.connectivity[static_cast<std::size_t>(e * nodes)];
        for (long k = 0; k < nodes; ++k) {
            if (!in.next(value) || value < INT32_MIN || value > INT32_MAX)
                return "the element file of TetGen is cut short";
            out[k] = static_cast<std::int32_t>(value);
        }
        for (long k = 0; k < attributes; ++k)
            if (!in.next(skipped)) return "the element file of TetGen is cut short";
        ++seen;
    }
    return "";
}

// Reads "<base>.ele" into the mesh's connectivity, node numbers as the engine gives
// them (from `first`, which the node file tells): "" or why it failed. The lines
// are parsed in pieces side by side: a large mesh's file holds millions of them.
std::string read_engine_elements(const std::string& path, tetmesh::TetMesh& mesh) {
    const MappedFile text(path);
    if (!text.ok()) return "TetGen wrote no element file";
    const auto line_end = [&](std::size_t from) {
        const void* at = from < text.size() ? std::memchr(text.begin() + from, '\n', text.size() - from) : nullptr;
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.begin()) : text.size();
    };
    const std::size_t header_end = line_end(0);
    NumberScanner header(text.begin(), text.begin() + header_end);
    long elements = 0, nodes = 0, attributes = 0;
    if (!header.next(elements) || !header.next(nodes) || !header.next(attributes))
        return "TetGen wrote no element file";
    if (elements <= 0) return "TetGen made no tetrahedron";
    if (nodes != 4 && nodes != 10) return "TetGen wrote elements of " + std::to_string(nodes) + " nodes";
    if (attributes < 0 ||
        static_cast<unsigned long>(elements) > text.size() / least_line_bytes(static_cast<std::size_t>(1 + nodes)))
        return "the element file of TetGen is cut short";
    mesh.nodes_per_element = static_cast<int>(nodes);
    mesh.connectivity.assign(static_cast<std::size_t>(elements * nodes), 0);
    // The element numbers count from the number of the first line.
    long first = 0;
    NumberScanner first_line(text.begin() + header_end, text.end());
    if (!first_line.next(first)) return "the element file of TetGen is cut short";

    const std::size_t parts = static_cast<std::size_t>(std::min(8, platform::usable_processors()));
    std::vector<std::size_t> bounds = {header_end};
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t at = header_end + (text.size() - header_end) * k / parts;
        at = line_end(std::max(at, bounds.back()));
        bounds.push_back(at);
    }
    bounds.push_back(text.size());
    std::vector<std::string> failures(parts);
    std::vector<long> seen(parts, 0);
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < parts; ++k)
        workers.emplace_back([&, k] {
            failures[k] =
                parse_element_lines(text, bounds[k], bounds[k + 1], first, elements, nodes, attributes, mesh, seen[k]);
        });
    for (std::thread& w : workers) w.join();
    long total = 0;
    for (std::size_t k = 0; k < parts; ++k) {
        if (!failures[k].empty()) return failures[k];
        total += seen[k];
    }
    if (total != elements) return "the element file of TetGen is cut short";
    return "";
}

// Reads "<base>.node" and "<base>.ele" into the mesh, both files at once: false with
// `why` set when they are missing or cut short.
bool read_engine_mesh(const std::string& base, tetmesh::TetMesh& mesh, std::string& why) {
    long first = 0;
    std::string element_failure;
    std::thread elements([&] { element_failure = read_engine_elements(base + ".ele", mesh); });
    const std::string node_failure = read_engine_nodes(base + ".node", mesh, first);
    elements.join();
    why = !node_failure.empty() ? node_failure : element_failure;
    if (!why.empty()) return false;
    const long points = static_cast<long>(mesh.x.size());
    for (std::int32_t& n : mesh.connectivity) {
        long index = 0;
        if (!place_of(n, first, points, index)) return why = "an element of TetGen names a node out of range", false;
        n = static_cast<std::int32_t>(index);
    }
    return true;
}

void remove_engine_files(const std::string& base) {
    for (const char* ext : {".node", ".ele", ".face", ".edge", ".neigh", ".smesh", ".vtk"})
        platform::delete_file(base + ext);
}

// Names in `engine_input` the STL TetGen is to read: `input` itself when it is
// text, else a text copy of its facets beside it. False with `why` when a binary
// STL cannot be read or its copy cannot be written.
bool text_stl_for_engine(const std::string& folder, const std::string& input, std::string& engine_input,
                         std::string& why) {
    engine_input = input;
    std::string bytes;
    if (!read_whole_file(platform::in_folder(folder, input), bytes)) return why = input + " cannot be read", false;
    if (!looks_like_binary_stl(bytes)) return true;
    const ReadResult<StlSolid> stl = parse_binary_stl(bytes, input);
    if (!stl) return why = input + ": " + stl.error().message, false;
    // Nine digits give every single-precision number back exactly.
    std::string text = "solid binary\n";
    char line[160];
    for (const StlFacet& f : stl->facets) {
        std::snprintf(line, sizeof line, "facet normal %.9g %.9g %.9g\nouter loop\n", f.normal[0], f.normal[1],
                      f.normal[2]);
        text += line;
        for (const auto& v : f.vertex) {
            std::snprintf(line, sizeof line, "vertex %.9g %.9g %.9g\n", v[0], v[1], v[2]);
            text += line;
        }
        text += "endloop\nendfacet\n";
    }
    text += "endsolid binary\n";
    const std::size_t dot = input.rfind('.');
    engine_input = (dot == std::string::npos ? input : input.substr(0, dot)) + "_text.stl";
    if (!write_file_atomically(platform::in_folder(folder, engine_input), text))
        return why = engine_input + " cannot be written: " + error_reason(errno), false;
    std::printf("tetgen: %s is a binary STL of %zu facets; TetGen reads its text copy %s\n", input.c_str(),
                stl->facets.size(), engine_input.c_str());
    return true;
}

}  // namespace

bool parse_switches(const std::string& switches, TetgenSwitches& out) {
    if (switches.compare(0, 3, "-pa") != 0) return false;
    const char* start = switches.c_str() + 3;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start || !(v > 0)) return false;
    out.volume = v;
    out.order = std::string(end).find("o2") != std::string::npos ? 2 : 1;
    return true;
}

std::string engine_switches(const TetgenSwitches& switches) {
    // The bound reaches the engine as the number that was read, in its shortest form.
    std::string out = "-pq1.414a" + format_double(switches.volume);
    if (switches.order == 2) out += "o2";
    return out;
}

int run(const std::vector<std::string>& args, const std::string& folder, const std::string& engine, bool german) {
    const auto said = [german](const std::string& de, const std::string& en) { return german ? de : en; };
    // No earlier mesh may pass for this run's.
    tetmesh::EarlierMesh earlier(platform::in_folder(folder, file_name::structure));
    if (args.size() < 2)
        return tetmesh::fail(said("tetgen: Aufruf: tetgen -pa<Volumen>[o2]lBNEFI <Datei>.stl",
                                  "tetgen: usage: tetgen -pa<volume>[o2]lBNEFI <file>.stl"));
    TetgenSwitches switches;
    if (!parse_switches(args[0], switches))
        return tetmesh::fail(said("tetgen: die Volumengrenze in \"" + args[0] + "\" ist keine Zahl ueber 0",
                                  "tetgen: the volume bound in \"" + args[0] + "\" is no number above 0"));
    const std::string input = args.back();
    // A FIFO or a device under the name is said to be one, not taken for a missing file.
    const std::string refused = platform::input_refusal_line(platform::in_folder(folder, input), input, german);
    if (!refused.empty()) {
        // A surface that is there but cannot be read meshes nothing new: the last mesh stays.
        if (platform::input_present(platform::in_folder(folder, input))) earlier.keep();
        return tetmesh::fail("tetgen: " + refused);
    }
    // TetGen writes its mesh beside its input and aborts where it cannot: a folder that
    // takes no file is named with why before the engine starts.
    errno = 0;
    if (!platform::folder_is_writable(folder)) {
        const int error = errno != 0 ? errno : EACCES;
        return tetmesh::fail(said("tetgen: das Verzeichnis " + folder + " kann nicht beschrieben werden: ",
                                  "tetgen: the folder " + folder + " cannot be written: ") +
                             error_reason(error));
    }
    // TetGen reads text STL only: a binary one reaches it as a text copy.
    std::string engine_input = input;
    std::string why;
    if (!text_stl_for_engine(folder, input, engine_input, why)) return tetmesh::fail("tetgen: " + why);
    const std::size_t dot = engine_input.rfind('.');
    const std::string base =
        platform::in_folder(folder, (dot == std::string::npos ? engine_input : engine_input.substr(0, dot)) + ".1");
    remove_engine_files(base);

    std::printf("tetgen %s %s\n", engine_switches(switches).c_str(), engine_input.c_str());
    std::fflush(stdout);
    platform::ProgramRun engine_run;
    engine_run.program = engine;
    engine_run.args = {engine_switches(switches), engine_input};
    engine_run.working_folder = folder;
    const auto engine_start = std::chrono::steady_clock::now();
    const int status = platform::run_program(engine_run);
    const double engine_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - engine_start).count();
    std::printf("tetgen: engine seconds %.6f\n", engine_seconds);
    std::fflush(stdout);
    // An engine that found no room for its files leaves none or a part: asked while
    // what it wrote still takes the room, before its files and the text copy go.
    const std::string full_disk = platform::full_disk_text(folder, german);
    if (engine_input != input) platform::delete_file(platform::in_folder(folder, engine_input));
    // Where the engine made no mesh, a full disk or an open surface is the cause to name.
    const auto engine_failed = [&](const std::string& what) {
        if (!full_disk.empty()) return tetmesh::fail("tetgen: " + what + ": " + full_disk);
        const std::string fault = tetmesh::stl_surface_fault(platform::in_folder(folder, input), input, german);
        return tetmesh::fail("tetgen: " + (fault.empty() ? what : fault));
    };
    if (status != 0) {
        remove_engine_files(base);
        return engine_failed(
            "TetGen " +
            platform::exit_status_text(status, german ? platform::Language::german : platform::Language::english));
    }
    tetmesh::TetMesh mesh;
    const auto seconds_since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto read_start = std::chrono::steady_clock::now();
    const bool read = read_engine_mesh(base, mesh, why);
    const double read_seconds = seconds_since(read_start);
    const auto clean_start = std::chrono::steady_clock::now();
    remove_engine_files(base);
    const double clean_seconds = seconds_since(clean_start);
    // An STL that is not closed lets TetGen end well without a mesh.
    if (!read) return engine_failed(why);
    const auto write_start = std::chrono::steady_clock::now();
    tetmesh::reorder_engine_nodes(mesh, ForeignOrder::tetgen);
    tetmesh::orient_positively(mesh);
    earlier.keep();
    if (!tetmesh::write_structure_file(platform::in_folder(folder, file_name::structure), mesh))
        return tetmesh::fail(
            said("tetgen: vyki1.txt kann nicht geschrieben werden: ", "tetgen: vyki1.txt cannot be written: ") +
            error_reason(errno));
    std::printf("tetgen: reading %.3f s, removing the engine's files %.3f s, ordering and writing %.3f s\n",
                read_seconds, clean_seconds, seconds_since(write_start));
    std::printf(german ? "tetgen: %zu Knoten, %zu Tetraeder mit %d Knoten in vyki1.txt geschrieben\n"
                       : "tetgen: %zu nodes, %zu tetrahedra of %d nodes written to vyki1.txt\n",
                mesh.x.size(), mesh.element_count(), mesh.nodes_per_element);
    return 0;
}

}  // namespace tetgen_adapter

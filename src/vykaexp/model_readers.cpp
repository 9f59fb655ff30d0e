/*
 * Fills an ExportModel from the text files of one folder. read_export_dimensions comes first: it
 * takes the limits from "vyk.dyn" and sizes every table from them. load_export_structure then
 * reads "vyki1.txt" in file order, header, nodes, elements and material sets. The constraints and
 * surface loads come after it, because they are checked against its counts, DOF tables and element
 * types. Tables are filled from entry 1, and each step returns read_ok or the code of the first
 * fault, leaving what it had already stored in the model.
 */
#include "vykaexp/model_readers.h"

#include "formats/dimension_file.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/constraints_file.h"
#include "formats/element_types.h"
#include "formats/surface_loads_file.h"
#include "platform/file_commands.h"

namespace vykaexp {

namespace {

// Reads a text file line by line, whatever the line length, without the line end.
class LineFile {
public:
    // A failed open leaves a null stream, so the caller tests is_open() before next(), which hands
    // the stream to getline unchecked.
    explicit LineFile(const std::string& path) : file_(std::fopen(path.c_str(), "r")) {}
    ~LineFile()
    {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
        // getline allocates the buffer with malloc, hence free and not delete; with no line read
        // it is null, which free accepts.
        std::free(buffer_);
    }
    // A copy would close the same stream and free the same buffer a second time.
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    bool is_open() const { return file_ != nullptr; }

    // The next line, or nullptr at the end of the file.
    const char* next()
    {
        // getline reuses and enlarges the one buffer, so the text returned earlier is valid only
        // until the next call.
        ssize_t length = getline(&buffer_, &capacity_, file_);
        if (length < 0) {
            return nullptr;
        }
        // Both characters go, so "12 3\r\n" and "12 3\n" give the same text.
        while (length > 0 && (buffer_[length - 1] == '\n' || buffer_[length - 1] == '\r')) {
            buffer_[--length] = '\0';
        }
        return buffer_;
    }

private:
    std::FILE* file_;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
};

// Takes the numbers of a line one after another, as "%ld" and "%lg" would.
class LineScanner {
public:
    // Only the pointer is kept: a scanner must not be used once its LineFile has moved to another
    // line.
    explicit LineScanner(const char* line) : at_(line) {}

    // Skips leading white space and leaves position and value as they were on failure. Digits end
    // at the first other character: "12.5" gives 12, and the next number starts at ".5".
    bool integer(long& value)
    {
        char* end = nullptr;
        // strtol sets ERANGE but never clears it, so an older error would otherwise refuse a good
        // number.
        errno = 0;
        long v = std::strtol(at_, &end, 10);
        if (end == at_ || errno == ERANGE) {
            return false;
        }
        at_ = end;
        value = v;
        return true;
    }

    // An integer that fits the model's 32-bit fields.
    bool int32(int32_t& value)
    {
        long v = 0;
        // A number outside the 32-bit range is refused after integer() has moved past it, so
        // callers stop scanning the line at the first failure.
        if (!integer(v) || v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        value = static_cast<int32_t>(v);
        return true;
    }

    // A finite real: "nan" or "inf" in a model file would reach the deck as text
    // that no solver reads.
    bool real(double& value)
    {
        char* end = nullptr;
        double v = std::strtod(at_, &end);
        // An overflowing number such as "1e999" comes back from strtod as infinity and is refused
        // here too.
        if (end == at_ || !std::isfinite(v)) {
            return false;
        }
        at_ = end;
        value = v;
        return true;
    }

private:
    const char* at_;
};

std::string in_folder(const std::string& folder, const char* name)
{
    if (folder.empty()) {
        return name;
    }
    return folder + "/" + name;
}

}  // namespace

// The marker tells the causes apart: "0" for a missing file, "0a" for one that cannot be used,
// "0b" for a limit that is zero or negative. In the last case the refused values are already in
// limits.
int read_export_limits(const std::string& folder, ExportLimits& limits,
                       const ExportConsole& console)
{
    const ReadResult<DimensionFile> file = load_dimension_file(in_folder(folder, "vyk.dyn"));
    if (!file) {
        // An error without a line number is taken as a missing file; a fault in the content names
        // its line.
        const bool missing = file.error().line == 0;
        report_marker(console, missing ? "0\n" : "0a\n");
        return missing ? dyn_missing : dyn_unusable;
    }
    const DimensionLimits read = converter_limits(*file);
    limits.maxkoi = read.MAXKOI;
    limits.maxk = read.MAXK;
    limits.maxe = read.MAXE;
    limits.maxnfg = read.MAXNFG;
    limits.maxneg = read.MAXNEG;
    limits.maxpr = read.MAXPR;
    // The converter sizes its arrays from all six, MAXNFG and MAXPR included.
    if (limits.maxkoi <= 0 || limits.maxk <= 0 || limits.maxe <= 0 || limits.maxnfg <= 0 ||
        limits.maxneg <= 0 || limits.maxpr <= 0) {
        report_marker(console, "0b\n");
        return dyn_unusable;
    }
    return read_ok;
}

// Each table gets one entry more than its limit, so that indices from 1 up to and including the
// limit are valid.
int allocate_export_model(ExportModel& model, const ExportConsole& console)
{
    const ExportLimits& l = model.limits;
    // Widened before the 1 is added, so that the largest limit does not overflow.
    const std::size_t nodes = static_cast<std::size_t>(l.maxk) + 1;
    const std::size_t elements = static_cast<std::size_t>(l.maxe) + 1;
    const std::size_t sets = static_cast<std::size_t>(l.maxneg) + 1;
    const std::size_t loads = static_cast<std::size_t>(l.maxpr) + 1;
    const std::size_t dofs = static_cast<std::size_t>(l.maxnfg) + 1;

    // The first twenty arrays report their position when they fail.
    const bool reported[] = {
        model.x.allocate(nodes),
        model.y.allocate(nodes),
        model.z.allocate(nodes),
        model.young.allocate(sets),
        model.poisson.allocate(sets),
        model.sixth_value.allocate(sets),
        model.connectivity.allocate(static_cast<std::size_t>(l.maxkoi) + 1),
        model.dof_count.allocate(nodes),
        model.first_dof.allocate(nodes),
        model.connectivity_start.allocate(elements),
        model.element_type.allocate(elements),
        model.set_first.allocate(sets),
        model.set_last.allocate(sets),
        model.intord.allocate(sets),
        model.set_values[0].allocate(sets),
        model.set_values[1].allocate(sets),
        model.set_values[2].allocate(sets),
        model.set_values[3].allocate(sets),
        model.set_values[4].allocate(sets),
        model.set_values[5].allocate(sets),
    };
    // All twenty allocations have been tried by now; the first that failed is reported, for
    // example "4" for young.
    for (std::size_t i = 0; i < sizeof reported / sizeof reported[0]; ++i) {
        if (!reported[i]) {
            char marker[16];
            std::snprintf(marker, sizeof marker, "%zu\n", i + 1);
            report_marker(console, marker);
            return out_of_memory;
        }
    }
    // A failure among these gives the same status but no marker. The face nodes get eight entries
    // per load plus entry 0: with MAXPR 10, loads is 11 and the table holds 81.
    const bool silent[] = {
        model.pressure.allocate(loads),
        model.tangential1.allocate(loads),
        model.tangential2.allocate(loads),
        model.load_element.allocate(loads),
        model.face_nodes.allocate(8 * (loads - 1) + 1),
        model.face_node_start.allocate(loads),
        model.dof_value.allocate(dofs),
        model.dof_state.allocate(dofs),
    };
    for (bool ok : silent) {
        if (!ok) {
            return out_of_memory;
        }
    }
    return read_ok;
}

// Nothing is allocated unless all limits are positive.
int read_export_dimensions(const std::string& folder, ExportModel& model,
                           const ExportConsole& console)
{
    int result = read_export_limits(folder, model.limits, console);
    if (result != read_ok) {
        return result;
    }
    return allocate_export_model(model, console);
}

namespace {

// All checks come before the first store, so a refused header leaves model.header unchanged.
// Counts of zero nodes, elements or sets pass.
int read_structure_header(LineFile& file, ExportModel& model)
{
    long v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const char* line = file.next();
    if (line != nullptr) {
        // Older headers may hold fewer values; the missing ones stay 0.
        LineScanner scan(line);
        for (long& value : v) {
            if (!scan.integer(value)) {
                break;
            }
        }
    }
    const ExportLimits& l = model.limits;
    // An empty file or an empty first line leaves all values 0 and ends here.
    if (v[0] != 2 && v[0] != 3) {
        return bad_dimension;
    }
    if (v[1] < 0 || v[1] > l.maxk) {
        return too_many_nodes;
    }
    if (v[2] < 0 || v[2] > l.maxe) {
        return too_many_elements;
    }
    if (v[3] > l.maxnfg) {
        return too_many_dofs;
    }
    if (v[4] < 0 || v[4] > l.maxneg) {
        return too_many_material_sets;
    }
    if (v[5] != 0 && v[5] != 1) {
        return bad_coordinate_flag;
    }
    StructureHeader& h = model.header;
    h.dimension = static_cast<int32_t>(v[0]);
    h.node_count = static_cast<int32_t>(v[1]);
    h.element_count = static_cast<int32_t>(v[2]);
    h.dof_count = static_cast<int32_t>(v[3]);
    h.material_set_count = static_cast<int32_t>(v[4]);
    h.coordinate_flag = static_cast<int32_t>(v[5]);
    // The last three values are not refused for their size, only clamped. A plain cast could turn
    // a large nonzero flag into 0, as 4294967296 would become.
    auto clamp32 = [](long value) {
        return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    };
    h.flag7 = clamp32(v[6]);
    h.force_3d_flag = clamp32(v[7]);
    h.surface_load_flag = clamp32(v[8]);
    return read_ok;
}

// The position in the file decides the node's index; the number on the line must be readable but
// is not compared with it.
int read_nodes(LineFile& file, ExportModel& model)
{
    const StructureHeader& h = model.header;
    // Angle in degrees to radians with the system's own value of pi.
    const double degrees_to_radians = 3.141593 / 180.0;
    // The DOFs of all nodes lie one after another: nodes with 3, 3 and 2 DOFs start at 1, 4 and 7.
    long next_dof = 1;
    for (int32_t i = 1; i <= h.node_count; ++i) {
        const char* line = file.next();
        if (line == nullptr) {
            return bad_node_line;
        }
        LineScanner scan(line);
        long number = 0;
        int32_t dofs = 0;
        double x = 0.0, y = 0.0, z = 0.0;
        // The values are read in line order; z is required only in three dimensions and otherwise
        // stays 0.
        if (!scan.integer(number) || !scan.int32(dofs) || dofs < 0 || !scan.real(x) ||
            !scan.real(y) || (h.dimension == 3 && !scan.real(z))) {
            return bad_node_line;
        }
        // Here the line gave radius and angle: 10 and 90 become x near 0 and y near 10, with z
        // untouched.
        if (h.coordinate_flag == 1) {
            const double radius = x;
            const double angle = y * degrees_to_radians;
            x = radius * std::cos(angle);
            y = radius * std::sin(angle);
        }
        model.x[i] = x;
        model.y[i] = y;
        model.z[i] = z;
        model.dof_count[i] = dofs;
        // The DOF table holds MAXNFG entries; a node whose DOFs would pass its end
        // cannot be held.
        if (next_dof + dofs - 1 > model.limits.maxnfg) {
            return too_many_dofs;
        }
        // A node without DOFs gets the start of the node after it, or one past the table's end, so
        // first_dof may be used only together with dof_count.
        model.first_dof[i] = static_cast<int32_t>(next_dof);
        next_dof += dofs;
    }
    return read_ok;
}

// Reads the elements; complete says whether every element was read, so that the
// material-set lines follow.
int read_elements(LineFile& file, ExportModel& model, bool& complete)
{
    // Set first, so that every early return reports an incomplete read, the one with read_ok
    // included.
    complete = false;
    const StructureHeader& h = model.header;
    int32_t start = 1;
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const char* line = file.next();
        if (line == nullptr) {
            return bad_element_line;
        }
        LineScanner scan(line);
        long number = 0;
        int32_t type = 0;
        if (!scan.integer(number) || !scan.int32(type)) {
            return bad_element_line;
        }
        const int count = element_node_count(type);
        if (count == 0) {
            // Without its node count the rest of the file cannot be read in step.
            // The element keeps its type, which the element-type check refuses; the
            // elements after it stay of type 0.
            model.element_type[e] = type;
            return read_ok;
        }
        // The start left for a following element may not exceed MAXKOI: a first element of 20
        // nodes needs 1 + 20 = 21, so MAXKOI 21 takes it and 20 refuses it.
        if (static_cast<long>(start) + count > model.limits.maxkoi) {
            return connectivity_full;
        }
        model.element_type[e] = type;
        model.connectivity_start[e] = start;
        // An element takes two lines: number and type, then its nodes.
        line = file.next();
        if (line == nullptr) {
            return bad_element_line;
        }
        LineScanner nodes(line);
        for (int k = 0; k < count; ++k) {
            int32_t node = 0;
            if (!nodes.int32(node)) {
                return bad_element_line;
            }
            // Checked here so that later code can index the node tables with a connectivity entry
            // directly.
            if (node < 1 || node > h.node_count) {
                return bad_element_node;
            }
            model.connectivity[start + k] = node;
        }
        start += count;
    }
    complete = true;
    return read_ok;
}

// One material-set line: first and last element, E, nu, INTORD, then reals.
bool read_material_line(LineFile& file, ExportModel& model, int32_t s, int reals)
{
    const char* line = file.next();
    if (line == nullptr) {
        return false;
    }
    LineScanner scan(line);
    int32_t first = 0, last = 0, intord = 0;
    double young = 0.0, poisson = 0.0;
    double values[7] = {0, 0, 0, 0, 0, 0, 0};  // sixth value, values 7 to 12
    // Without its element range a line is refused, and nothing of the set is stored.
    if (!scan.int32(first) || !scan.int32(last)) {
        return false;
    }
    // Values a line lacks are 0.
    if (scan.real(young) && scan.real(poisson) && scan.int32(intord)) {
        // The loop does its work in its condition and stops at the first value it cannot read.
        // With reals 1, "1 40 210000 0.3 2 5" gives sixth value 5 and leaves the other six at 0.
        for (int k = 0; k < reals && scan.real(values[k]); ++k) {
        }
    }
    model.set_first[s] = first;
    model.set_last[s] = last;
    model.young[s] = young;
    model.poisson[s] = poisson;
    model.intord[s] = intord;
    model.sixth_value[s] = values[0];
    // Shifted by one, since values[0] is the sixth value: set_values[0] holds the line's seventh.
    for (int k = 0; k < 6; ++k) {
        model.set_values[k][s] = values[k + 1];
    }
    return true;
}

// The header flags decide which lines a set has: one extra real when both are 0, two with
// force_3d_flag, seven with flag7 equal to 1. With both set, two lines follow each other and the
// second replaces every value of the first.
int read_material_sets(LineFile& file, ExportModel& model)
{
    const StructureHeader& h = model.header;
    for (int32_t s = 1; s <= h.material_set_count; ++s) {
        if (h.flag7 == 0 && h.force_3d_flag == 0) {
            if (!read_material_line(file, model, s, 1)) {
                return bad_material_line;
            }
        } else if (h.force_3d_flag != 0) {
            if (!read_material_line(file, model, s, 2)) {
                return bad_material_line;
            }
        }
        if (h.flag7 == 1 && !read_material_line(file, model, s, 7)) {
            return bad_material_line;
        }
    }
    return read_ok;
}

}  // namespace

int load_export_structure(const std::string& folder, ExportModel& model)
{
    LineFile file(in_folder(folder, "vyki1.txt"));
    if (!file.is_open()) {
        return structure_missing;
    }
    // The parts share one LineFile, so each must consume exactly its own lines for the next to
    // start in the right place.
    int result = read_structure_header(file, model);
    if (result == read_ok) {
        result = read_nodes(file, model);
    }
    if (result == read_ok) {
        bool complete = false;
        result = read_elements(file, model, complete);
        // After an unknown element type the position in the file is no longer known, so the sets
        // are skipped and the result stays read_ok.
        if (result == read_ok && complete) {
            result = read_material_sets(file, model);
        }
    }
    return result;
}

// A file without load cases is no fault and leaves the DOF tables as they are. The entries must be
// dof_free when reading starts, or a displacement would be skipped.
int load_export_constraints(const std::string& folder, ExportModel& model)
{
    // Only the first load case reaches the deck.
    const ReadResult<Constraints> constraints = read_constraints(in_folder(folder, "vyki2.txt"), 1);
    if (!constraints) {
        return constraints_unusable;
    }
    if (constraints->blocks.empty()) {
        return read_ok;
    }
    for (const ConstraintLine& line : constraints->blocks.front().lines) {
        // A node or DOF the structure does not have would land in another node's
        // entries or beyond the table.
        if (line.node > model.header.node_count || line.dof > model.dof_count[line.node]) {
            return constraints_unusable;
        }
        // Both numbers count from 1: DOF 2 of a node whose first entry is 4 lands in entry 5.
        const int32_t g = model.first_dof[line.node] + line.dof - 1;
        // A force (kind 1) is stored over whatever is there, so it wins over a displacement in
        // either order, and the last force wins over earlier ones.
        if (model.dof_state[g] != dof_free && line.kind != 1) {
            continue;  // the first displacement, or an earlier force, stays
        }
        model.dof_value[g] = line.value;
        model.dof_state[g] = line.kind == 1 ? dof_force : dof_displacement;
    }
    return read_ok;
}

// A missing file is a fault with its own marker, while a file without rows gives zero loads.
int load_export_surface_loads(const std::string& folder, ExportModel& model,
                              const ExportConsole& console)
{
    const std::string path = in_folder(folder, "vyki5.txt");
    if (!platform::file_exists(path)) {
        report_marker(console, "i5_0\n");
        return surface_loads_unusable;
    }
    // Gives the reader the counts and element types of the structure just loaded, to read the rows
    // against.
    SurfaceLoadModel rows_model;
    rows_model.element_count = model.header.element_count;
    rows_model.node_count = model.header.node_count;
    rows_model.element_type = [&model](long element) { return static_cast<int>(model.element_type[element]); };
    // Only the first load case reaches the deck.
    ReadResult<SurfaceLoads> loads = read_surface_loads(path, rows_model, 1);
    if (!loads) {
        return surface_loads_unusable;
    }
    // Reset before the early return, so that a file without rows leaves no loads.
    model.load_count = 0;
    if (loads->blocks.empty() || loads->blocks.front().rows.empty()) {
        return read_ok;
    }
    const std::vector<SurfaceLoadRow>& rows = loads->blocks.front().rows;
    // Each row takes one entry in the load tables, which end at MAXPR.
    if (static_cast<long>(rows.size()) > model.limits.maxpr) {
        return too_many_face_nodes;
    }
    int32_t next_start = 1;
    for (int32_t i = 1; i <= static_cast<int32_t>(rows.size()); ++i) {
        const SurfaceLoadRow& row = rows[static_cast<std::size_t>(i - 1)];
        const int32_t element = static_cast<int32_t>(row.element);
        const int32_t type = model.element_type[element];
        model.load_element[i] = element;
        model.pressure[i] = row.pressure;
        model.tangential1[i] = row.tangential1;
        model.tangential2[i] = row.tangential2;
        // 0 means no face nodes of its own, as real starts begin at 1.
        model.face_node_start[i] = 0;

        // Plates are loaded whole: their rows name the element's own nodes.
        const SurfaceRowLayout layout = surface_row_layout(type);
        const int nodes = layout.element_nodes ? 0 : layout.node_count;
        if (nodes > 0) {
            // The face nodes of all rows together are held to MAXPR too: with 20 and faces of
            // eight nodes, starts 1 and 9 pass, but 17 + 8 = 25 is refused.
            if (static_cast<long>(next_start) + nodes > model.limits.maxpr) {
                if (type == tetrahedron4) {
                    report_marker(console, "i5_1\n");
                }
                return too_many_face_nodes;
            }
            for (int k = 0; k < nodes; ++k) {
                model.face_nodes[next_start + k] = static_cast<int32_t>(row.nodes[static_cast<std::size_t>(k)]);
            }
            model.face_node_start[i] = next_start;
            next_start += nodes;
        }
        // Raised only when the row is complete, so a return from within a row leaves it uncounted.
        model.load_count = i;
    }
    return read_ok;
}

}  // namespace vykaexp

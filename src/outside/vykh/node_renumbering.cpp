/*
 * Turns the elements' node lists into a graph, lets Boost order its vertices, and applies the
 * resulting old-to-new table to the structure, the constraints and the surface loads. Node numbers
 * count from 1 in the files and tables but from 0 in the graph and the coordinate arrays, so the
 * code shifts by one at each crossing. Everything is read, checked and converted in memory before
 * an output is opened, and one commit covers the model files. An ordering that does not reduce the
 * bandwidth leaves them unwritten. The log is a separate output set, written last.
 */
#include "vykh/node_renumbering.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/cuthill_mckee_ordering.hpp>

#include "formats/constraints_file.h"
#include "formats/dimension_file.h"
#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "vykr/result_output.h"

namespace vykh {

namespace {

using Graph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::undirectedS,
    boost::property<boost::vertex_color_t, boost::default_color_type, boost::property<boost::vertex_degree_t, int>>>;

// "line N: message", or the message of a file that cannot be opened.
std::string fault_text(const FormatError& fault) {
    // A line number of 0 or less means the fault belongs to no line, and the message then stands
    // alone.
    return (fault.line > 0 ? "line " + std::to_string(fault.line) + ": " : std::string()) + fault.message;
}

// The structure as the renumbering needs it: the file's value, each element's type
// and node list.
struct Structure {
    StructureFile file;
    int32_t node_count = 0;
    std::vector<int32_t> element_types;
    // Indexed like element_types, from 0; the node numbers inside count from 1.
    std::vector<std::vector<int32_t>> elements;
};

// Fills `s` only after a successful read; on failure `error` names the file and, if known, the
// line.
bool read_structure(const std::string& folder, Structure& s, std::string& error) {
    ReadResult<StructureFile> read = read_structure_file(platform::in_folder(folder, file_name::structure));
    if (!read) {
        const FormatError& fault = read.error();
        error = "vyki1.txt: " + fault.message;
        if (fault.line > 0) error += " (line " + std::to_string(fault.line) + ")";
        return false;
    }
    s.file = std::move(*read);
    s.node_count = s.file.header.node_count;
    s.element_types = s.file.element_type;
    const std::size_t count = s.file.element_total();
    for (std::size_t e = 0; e < count; ++e) {
        // An element's nodes run up to the start of the next one, and the last element's to the
        // end of the array: with starts 0 and 4 and 8 entries, the lists are entries 0 to 3 and 4
        // to 7.
        const auto begin = s.file.connectivity.begin() + s.file.element_start[e];
        const auto end =
            e + 1 < count ? s.file.connectivity.begin() + s.file.element_start[e + 1] : s.file.connectivity.end();
        s.elements.emplace_back(begin, end);
    }
    return true;
}

}  // namespace

// Needs every node in the lists to lie in 1 to node_count, since the numbers become vertex indices
// unchecked. The result has node_count + 1 entries, so that it can be indexed by the old number
// directly.
std::vector<int32_t> reverse_cuthill_mckee(int32_t node_count, const std::vector<std::vector<int32_t>>& elements) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (const std::vector<int32_t>& list : elements) {
        // Nodes of one element are all joined to each other, not just along its edges, because the
        // bandwidth counts any two of them: 8 different nodes give 28 pairs.
        for (std::size_t a = 0; a < list.size(); ++a) {
            for (std::size_t b = a + 1; b < list.size(); ++b) {
                // A node listed twice in an element would otherwise become an edge to itself.
                if (list[a] != list[b]) {
                    // Smaller number first, so that the same pair met in two elements compares
                    // equal: nodes 5 and 3 give (2, 4) either way round.
                    edges.push_back({std::min(list[a], list[b]) - 1, std::max(list[a], list[b]) - 1});
                }
            }
        }
    }
    // Sorting brings equal pairs together, which std::unique needs. Repeated edges would raise the
    // vertex degrees that steer the ordering.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // The explicit vertex count keeps nodes that no element uses in the graph, so they receive a
    // number too.
    Graph graph(edges.begin(), edges.end(), static_cast<std::size_t>(node_count));

    std::vector<Graph::vertex_descriptor> order(static_cast<std::size_t>(node_count));
    // Filling `order` from its back end is what reverses the Cuthill-McKee ordering.
    boost::cuthill_mckee_ordering(graph, order.rbegin(), boost::get(boost::vertex_color, graph),
                                  boost::make_degree_map(graph));
    std::vector<int32_t> new_number(static_cast<std::size_t>(node_count) + 1, 0);
    for (std::size_t position = 0; position < order.size(); ++position) {
        // Inverts the ordering, which lists old vertices by new position: order {2, 0, 1} gives
        // node 3 the number 1, node 1 the number 2 and node 2 the number 3. Entry 0 stays 0.
        new_number[order[position] + 1] = static_cast<int32_t>(position + 1);
    }
    return new_number;
}

// Only the lowest and highest number of each element matter: nodes 1, 4 and 9 give 8. Empty lists
// are skipped, and without elements the result is 0.
int64_t element_bandwidth(const std::vector<std::vector<int32_t>>& elements, const std::vector<int32_t>& new_number) {
    int64_t width = 0;
    for (const std::vector<int32_t>& list : elements) {
        if (list.empty()) continue;
        int32_t low = new_number[static_cast<std::size_t>(list[0])], high = low;
        for (int32_t node : list) {
            low = std::min(low, new_number[static_cast<std::size_t>(node)]);
            high = std::max(high, new_number[static_cast<std::size_t>(node)]);
        }
        width = std::max<int64_t>(width, static_cast<int64_t>(high) - low);
    }
    return width;
}

// The order of steps carries the promise of all files or none: each return before the output set
// is opened leaves the folder untouched.
bool renumber_folder(const std::string& folder, RenumberReport& report, std::string& error) {
    Structure s;
    if (!read_structure(folder, s, error)) {
        return false;
    }
    // Same layout as the new numbering, entry 0 included, so either table can serve in the steps
    // below.
    std::vector<int32_t> identity(static_cast<std::size_t>(s.node_count) + 1);
    for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int32_t>(i);
    const std::vector<int32_t> new_number = reverse_cuthill_mckee(s.node_count, s.elements);
    report.bandwidth_before = element_bandwidth(s.elements, identity);
    report.bandwidth_after = element_bandwidth(s.elements, new_number);
    report.renumbered = false;

    const std::string constraints_path = platform::in_folder(folder, file_name::constraints);
    // A missing file leaves its value empty, so the loops below pass over it, and the flag keeps
    // it from being created.
    const bool has_constraints = platform::input_present(constraints_path);
    Constraints constraints;
    if (has_constraints) {
        ReadResult<Constraints> read = read_constraints(constraints_path);
        if (!read) {
            error = "vyki2.txt: " + fault_text(read.error());
            return false;
        }
        constraints = std::move(*read);
    }
    const std::string loads_path = platform::in_folder(folder, file_name::surface_loads);
    const bool has_loads = platform::input_present(loads_path);
    SurfaceLoadModel rows_model;
    rows_model.element_count = static_cast<long>(s.element_types.size());
    rows_model.node_count = s.node_count;
    // Elements count from 1 here. The lambda refers to `s`, which must outlive the model; it
    // serves both the reading and the writing of the loads.
    rows_model.element_type = [&s](long element) { return s.element_types[static_cast<std::size_t>(element - 1)]; };
    SurfaceLoads loads;
    if (has_loads) {
        ReadResult<SurfaceLoads> read = read_surface_loads(loads_path, rows_model);
        if (!read) {
            error = "vyki5.txt: " + fault_text(read.error());
            return false;
        }
        loads = std::move(*read);
    }

    // Check the constraints against the old numbering in any case, so that a
    // faulty file is reported whether or not the nodes change.
    long line_number = 0;
    for (ConstraintBlock& block : constraints.blocks) {
        ++line_number;
        for (ConstraintLine& line : block.lines) {
            ++line_number;
            if (line.node > s.node_count) {
                error = "vyki2.txt: line " + std::to_string(line_number) + " names a node that does not exist";
                return false;
            }
        }
    }
    // Equal bandwidths keep the old numbering. This must stay a reference to one of the two
    // tables, because the address comparison below tells which was chosen.
    const std::vector<int32_t>& numbering = report.bandwidth_after < report.bandwidth_before ? new_number : identity;
    for (ConstraintBlock& block : constraints.blocks) {
        for (ConstraintLine& line : block.lines) line.node = numbering[static_cast<std::size_t>(line.node)];
    }
    for (SurfaceLoadBlock& block : loads.blocks) {
        for (SurfaceLoadRow& row : block.rows) {
            // An entry of 0 stays 0, as both tables hold 0 there.
            for (long& node : row.nodes) node = numbering[static_cast<std::size_t>(node)];
        }
    }
    if (&numbering == &identity) {
        return true;  // the ordering would not narrow the band: the files stay as they are
    }

    // Nodes move to their new places and carry their new numbers.
    StructureFile renumbered = s.file;
    // Reads from s.file and writes to the copy, since moving in place would overwrite nodes not
    // yet moved. If node 5 becomes 2, index 4 goes to index 1, which gets node number 2.
    for (int32_t old = 1; old <= s.node_count; ++old) {
        const std::size_t from = static_cast<std::size_t>(old - 1);
        const std::size_t to = static_cast<std::size_t>(new_number[static_cast<std::size_t>(old)] - 1);
        renumbered.node_number[to] = static_cast<int32_t>(to + 1);
        renumbered.node_dofs[to] = s.file.node_dofs[from];
        renumbered.x[to] = s.file.x[from];
        renumbered.y[to] = s.file.y[from];
        renumbered.z[to] = s.file.z[from];
    }
    // Only the numbers change, not the order of nodes within an element, so the element starts of
    // the copy still hold.
    for (int32_t& node : renumbered.connectivity) {
        node = new_number[static_cast<std::size_t>(node)];
    }
    const std::string structure_text = structure_file_text(renumbered);

    vykr::OutputSet outputs(folder);
    // A null stream merely skips the writing; success is judged by the commit below.
    if (std::FILE* out = outputs.open(file_name::structure)) std::fputs(structure_text.c_str(), out);
    if (has_constraints) {
        if (std::FILE* out = outputs.open(file_name::constraints))
            std::fputs(constraints_text(constraints).c_str(), out);
    }
    if (has_loads) {
        if (std::FILE* out = outputs.open(file_name::surface_loads))
            std::fputs(surface_loads_text(loads, rows_model).c_str(), out);
    }
    std::string failed;
    if (!outputs.commit(failed)) {
        // The files that stood there are kept as they were, all of them.
        error = failed + " cannot be written: " + error_reason(outputs.error());
        return false;
    }
    report.renumbered = true;
    return true;
}

// Returns 0 when the nodes were renumbered or the numbering was kept, 1 for arguments, and 2 for a
// refused input, a failed renumbering or an unwritable log.
int vykh_main(const std::vector<std::string>& args, const std::string& folder) {
    // The log speaks the language of "vyk.dyn" in the folder.
    const bool german = dimension_file_language(folder + "/" + file_name::dimensions) == language_german;
    std::string log = german ? "vykh: Neunummerierung der Knoten nach Cuthill-McKee (umgekehrt)\n"
                             : "vykh: reverse Cuthill-McKee renumbering of the nodes\n";
    int status = 0;
    if (!args.empty()) {
        log += german ? "### vykh nimmt keine Argumente\n" : "### vykh takes no arguments\n";
        status = 1;
    } else {
        RenumberReport report;
        std::string error;
        // An input that stands there as a FIFO or a device is said to be one.
        std::string refused;
        // Runs before any file is read; the first refused name is the one reported.
        for (const char* name : {file_name::structure, file_name::constraints, file_name::surface_loads}) {
            const std::string path = platform::in_folder(folder, name);
            if (refused.empty() && platform::input_present(path))
                refused = platform::input_refusal_line(path, name, german);
        }
        if (!refused.empty()) {
            log += "### " + refused + "\n";
            status = 2;
        } else if (!renumber_folder(folder, report, error)) {
            log += "### " + error + "\n";
            status = 2;
        } else {
            const std::string before = std::to_string(report.bandwidth_before),
                              after = std::to_string(report.bandwidth_after);
            log += german ? "Bandbreite vorher " + before + ", nachher " + after + "\n"
                          : "bandwidth before " + before + ", after " + after + "\n";
            if (german)
                log += report.renumbered ? "vyki1.txt, vyki2.txt und vyki5.txt neu nummeriert\n"
                                         : "Nummerierung behalten: die Ordnung wuerde das Band nicht schmaler machen\n";
            else
                log += report.renumbered ? "vyki1.txt, vyki2.txt and vyki5.txt renumbered\n"
                                         : "numbering kept: the ordering would not narrow the band\n";
        }
    }
    std::fputs(log.c_str(), stdout);
    // A set of its own, opened after the model files are committed, so a failing log does not undo
    // the renumbering.
    vykr::OutputSet set(folder);
    if (std::FILE* out = set.open(file_name::vykh_log)) std::fputs(log.c_str(), out);
    std::string failed;
    if (!set.commit(failed)) {
        // Standard output is the one place left to say so; the earlier log stays.
        std::printf("### %s %s: %s\n", file_name::vykh_log,
                    german ? "kann nicht geschrieben werden" : "cannot be written", error_reason(set.error()).c_str());
        // An earlier failure keeps its own code. A status of 2 can therefore also follow a
        // renumbering that was written completely.
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace vykh

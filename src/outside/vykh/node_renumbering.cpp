#include "vykh/node_renumbering.h"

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
#include "formats/element_types.h"
#include "formats/surface_loads_file.h"
#include "platform/file_commands.h"
#include "vykr/result_files.h"

namespace vykh {

namespace {

using Graph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::undirectedS,
    boost::property<boost::vertex_color_t, boost::default_color_type,
                    boost::property<boost::vertex_degree_t, int>>>;

std::string in_folder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// Where the whitespace-separated words of a line stand.
std::vector<std::pair<std::size_t, std::size_t>> word_spans(const std::string& line)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) spans.push_back({start, i - start});
    }
    return spans;
}

bool word_to_int(const std::string& line, std::pair<std::size_t, std::size_t> span, long& value)
{
    const std::string word = line.substr(span.first, span.second);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = v;
    return true;
}

// Replaces the words at the given positions by new node numbers, leaving every
// blank of the line in place. False when such a word is no node of the model.
bool renumber_words(std::string& line, std::size_t first_word, std::size_t count,
                    const std::vector<int32_t>& new_number)
{
    const auto spans = word_spans(line);
    if (spans.size() < first_word + count) {
        return false;
    }
    // From the last word back, so that earlier positions stay valid.
    for (std::size_t k = first_word + count; k-- > first_word;) {
        long old = 0;
        if (!word_to_int(line, spans[k], old) || old < 1 ||
            old >= static_cast<long>(new_number.size())) {
            return false;
        }
        line.replace(spans[k].first, spans[k].second, std::to_string(new_number[static_cast<std::size_t>(old)]));
    }
    return true;
}

// "line N: message", or the message of a file that cannot be opened.
std::string fault_text(const FormatError& fault)
{
    return (fault.line > 0 ? "line " + std::to_string(fault.line) + ": " : std::string()) + fault.message;
}

struct Lines {
    std::vector<std::string> text;
    bool final_newline = true;
};

bool read_lines(const std::string& path, Lines& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    lines.text.clear();
    while (std::getline(in, line)) {
        lines.text.push_back(line);
    }
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > 0) {
        in.seekg(size - 1);
        char last = '\n';
        in.get(last);
        lines.final_newline = last == '\n';
    }
    return true;
}

void write_lines(std::FILE* out, const Lines& lines)
{
    for (std::size_t i = 0; i < lines.text.size(); ++i) {
        std::fputs(lines.text[i].c_str(), out);
        if (i + 1 < lines.text.size() || lines.final_newline) {
            std::fputc('\n', out);
        }
    }
}

// The structure as the renumbering needs it: where its node and element lines stand.
struct Structure {
    Lines lines;
    int32_t node_count = 0;
    std::size_t first_node_line = 1;
    std::vector<int32_t> element_types;
    std::vector<std::size_t> element_node_lines;
    std::vector<std::vector<int32_t>> elements;
};

bool read_structure(const std::string& folder, Structure& s, std::string& error)
{
    if (!read_lines(in_folder(folder, "vyki1.txt"), s.lines) || s.lines.text.empty()) {
        error = "vyki1.txt is missing or empty";
        return false;
    }
    const std::string& header = s.lines.text[0];
    const auto spans = word_spans(header);
    long nodes = 0, elements = 0;
    if (spans.size() < 3 || !word_to_int(header, spans[1], nodes) ||
        !word_to_int(header, spans[2], elements) || nodes < 0 || elements < 0) {
        error = "vyki1.txt: header line is faulty";
        return false;
    }
    s.node_count = static_cast<int32_t>(nodes);
    const std::size_t needed = 1 + static_cast<std::size_t>(nodes) + 2 * static_cast<std::size_t>(elements);
    if (s.lines.text.size() < needed) {
        error = "vyki1.txt ends before its last element";
        return false;
    }
    for (long i = 0; i < nodes; ++i) {
        long number = 0;
        const std::string& line = s.lines.text[1 + static_cast<std::size_t>(i)];
        const auto w = word_spans(line);
        if (w.empty() || !word_to_int(line, w[0], number)) {
            error = "vyki1.txt: node line " + std::to_string(i + 2) + " is faulty";
            return false;
        }
    }
    std::size_t at = 1 + static_cast<std::size_t>(nodes);
    for (long e = 0; e < elements; ++e, at += 2) {
        const std::string& head = s.lines.text[at];
        const auto w = word_spans(head);
        long type = 0;
        if (w.size() < 2 || !word_to_int(head, w[1], type)) {
            error = "vyki1.txt: element line " + std::to_string(at + 1) + " is faulty";
            return false;
        }
        const int count = element_node_count(static_cast<int>(type));
        if (count == 0) {
            error = "vyki1.txt: element type " + std::to_string(type) + " is not known";
            return false;
        }
        const std::string& line = s.lines.text[at + 1];
        const auto n = word_spans(line);
        std::vector<int32_t> list;
        for (int k = 0; k < count; ++k) {
            long node = 0;
            if (static_cast<std::size_t>(k) >= n.size() || !word_to_int(line, n[static_cast<std::size_t>(k)], node) ||
                node < 1 || node > nodes) {
                error = "vyki1.txt: element line " + std::to_string(at + 2) + " names a node that does not exist";
                return false;
            }
            list.push_back(static_cast<int32_t>(node));
        }
        s.element_types.push_back(static_cast<int32_t>(type));
        s.element_node_lines.push_back(at + 1);
        s.elements.push_back(std::move(list));
    }
    return true;
}

}  // namespace

std::vector<int32_t> reverse_cuthill_mckee(int32_t node_count,
                                           const std::vector<std::vector<int32_t>>& elements)
{
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (const std::vector<int32_t>& list : elements) {
        for (std::size_t a = 0; a < list.size(); ++a) {
            for (std::size_t b = a + 1; b < list.size(); ++b) {
                if (list[a] != list[b]) {
                    edges.push_back({std::min(list[a], list[b]) - 1, std::max(list[a], list[b]) - 1});
                }
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Graph graph(edges.begin(), edges.end(), static_cast<std::size_t>(node_count));

    std::vector<Graph::vertex_descriptor> order(static_cast<std::size_t>(node_count));
    boost::cuthill_mckee_ordering(graph, order.rbegin(), boost::get(boost::vertex_color, graph),
                                  boost::make_degree_map(graph));
    std::vector<int32_t> new_number(static_cast<std::size_t>(node_count) + 1, 0);
    for (std::size_t position = 0; position < order.size(); ++position) {
        new_number[order[position] + 1] = static_cast<int32_t>(position + 1);
    }
    return new_number;
}

int64_t element_bandwidth(const std::vector<std::vector<int32_t>>& elements,
                          const std::vector<int32_t>& new_number)
{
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

bool renumber_folder(const std::string& folder, RenumberReport& report, std::string& error)
{
    Structure s;
    if (!read_structure(folder, s, error)) {
        return false;
    }
    std::vector<int32_t> identity(static_cast<std::size_t>(s.node_count) + 1);
    for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int32_t>(i);
    const std::vector<int32_t> new_number = reverse_cuthill_mckee(s.node_count, s.elements);
    report.bandwidth_before = element_bandwidth(s.elements, identity);
    report.bandwidth_after = element_bandwidth(s.elements, new_number);
    report.renumbered = false;

    const std::string constraints_path = in_folder(folder, "vyki2.txt");
    const bool has_constraints = platform::file_exists(constraints_path);
    Constraints constraints;
    if (has_constraints) {
        ReadResult<Constraints> read = read_constraints(constraints_path);
        if (!read) {
            error = "vyki2.txt: " + fault_text(read.error());
            return false;
        }
        constraints = std::move(*read);
    }
    const std::string loads_path = in_folder(folder, "vyki5.txt");
    const bool has_loads = platform::file_exists(loads_path);
    SurfaceLoadModel rows_model;
    rows_model.element_count = static_cast<long>(s.element_types.size());
    rows_model.node_count = s.node_count;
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
    const std::vector<int32_t>& numbering =
        report.bandwidth_after < report.bandwidth_before ? new_number : identity;
    for (ConstraintBlock& block : constraints.blocks) {
        for (ConstraintLine& line : block.lines) line.node = numbering[static_cast<std::size_t>(line.node)];
    }
    for (SurfaceLoadBlock& block : loads.blocks) {
        for (SurfaceLoadRow& row : block.rows) {
            for (long& node : row.nodes) node = numbering[static_cast<std::size_t>(node)];
        }
    }
    if (&numbering == &identity) {
        return true;  // the ordering would not narrow the band: the files stay as they are
    }

    // Node lines move to their new places and carry their new numbers.
    std::vector<std::string> old_nodes(s.lines.text.begin() + 1,
                                       s.lines.text.begin() + 1 + s.node_count);
    for (int32_t old = 1; old <= s.node_count; ++old) {
        std::string line = old_nodes[static_cast<std::size_t>(old - 1)];
        const auto w = word_spans(line);
        line.replace(w[0].first, w[0].second, std::to_string(new_number[static_cast<std::size_t>(old)]));
        s.lines.text[static_cast<std::size_t>(new_number[static_cast<std::size_t>(old)])] = line;
    }
    for (std::size_t e = 0; e < s.elements.size(); ++e) {
        renumber_words(s.lines.text[s.element_node_lines[e]], 0, s.elements[e].size(), new_number);
    }

    vykr::OutputSet outputs(folder);
    if (std::FILE* out = outputs.open("vyki1.txt")) write_lines(out, s.lines);
    if (has_constraints) {
        if (std::FILE* out = outputs.open("vyki2.txt")) std::fputs(constraints_text(constraints).c_str(), out);
    }
    if (has_loads) {
        if (std::FILE* out = outputs.open("vyki5.txt")) std::fputs(surface_loads_text(loads, rows_model).c_str(), out);
    }
    std::string failed;
    if (!outputs.commit(failed)) {
        error = "cannot write " + failed;
        return false;
    }
    report.renumbered = true;
    return true;
}

int vykh_main(const std::vector<std::string>& args, const std::string& folder)
{
    std::string log = "vykh: reverse Cuthill-McKee renumbering of the nodes\n";
    int status = 0;
    if (!args.empty()) {
        log += "### vykh takes no arguments\n";
        status = 1;
    } else {
        RenumberReport report;
        std::string error;
        if (!renumber_folder(folder, report, error)) {
            log += "### " + error + "\n";
            status = 2;
        } else {
            log += "bandwidth before " + std::to_string(report.bandwidth_before) + ", after " +
                   std::to_string(report.bandwidth_after) + "\n";
            log += report.renumbered ? "vyki1.txt, vyki2.txt and vyki5.txt renumbered\n"
                                     : "numbering kept: the ordering would not narrow the band\n";
        }
    }
    std::fputs(log.c_str(), stdout);
    vykr::OutputSet set(folder);
    if (std::FILE* out = set.open("vykh.log")) std::fputs(log.c_str(), out);
    std::string failed;
    set.commit(failed);
    return status;
}

}  // namespace vykh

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

#include "formats/element_types.h"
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

// Load values and face nodes on a surface-load row of an element type.
void surface_row_layout(int32_t type, int& values, int& nodes)
{
    switch (type) {
    case 1: values = 3; nodes = 4; return;
    case 10: values = 3; nodes = 8; return;
    case 7: case 8: case 14: case 15: values = 2; nodes = 3; return;
    case 11: case 12: values = 2; nodes = 4; return;
    case 16: case 18: case 22: case 24: values = 1; nodes = 6; return;
    case 17: values = 1; nodes = 3; return;
    case 19: values = 1; nodes = 16; return;
    case 20: case 21: case 23: values = 1; nodes = 8; return;
    default: values = 0; nodes = 0; return;
    }
}

// Renumbers every block of a block file: a line whose first word is the count k of
// the block, then k data lines. `row` renumbers one data line.
template <typename Row>
bool renumber_blocks(Lines& lines, const std::string& name, Row row, std::string& error)
{
    std::size_t i = 0;
    while (i < lines.text.size()) {
        const std::string& header = lines.text[i];
        const auto w = word_spans(header);
        if (w.empty()) {
            ++i;  // blank lines between or after blocks stay
            continue;
        }
        long count = 0;
        if (!word_to_int(header, w[0], count) || count < 0 ||
            static_cast<std::size_t>(count) > lines.text.size() - i - 1) {
            error = name + ": block header in line " + std::to_string(i + 1) + " is faulty";
            return false;
        }
        for (long k = 1; k <= count; ++k) {
            if (!row(lines.text[i + static_cast<std::size_t>(k)])) {
                error = name + ": line " + std::to_string(i + static_cast<std::size_t>(k) + 1) +
                        " names a node that does not exist";
                return false;
            }
        }
        i += static_cast<std::size_t>(count) + 1;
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

    Lines constraints, loads;
    const bool has_constraints = read_lines(in_folder(folder, "vyki2.txt"), constraints);
    const bool has_loads = read_lines(in_folder(folder, "vyki5.txt"), loads);

    // Check the other two files against the old numbering in any case, so that a
    // faulty file is reported whether or not the nodes change.
    const std::vector<int32_t>& numbering =
        report.bandwidth_after < report.bandwidth_before ? new_number : identity;
    auto constraint_row = [&](std::string& line) { return renumber_words(line, 0, 1, numbering); };
    auto load_row = [&](std::string& line) {
        const auto w = word_spans(line);
        long element = 0;
        if (w.empty() || !word_to_int(line, w[0], element) || element < 1 ||
            element > static_cast<long>(s.element_types.size())) {
            return false;
        }
        int values = 0, nodes = 0;
        surface_row_layout(s.element_types[static_cast<std::size_t>(element - 1)], values, nodes);
        return nodes == 0 || renumber_words(line, 1 + static_cast<std::size_t>(values),
                                            static_cast<std::size_t>(nodes), numbering);
    };
    if ((has_constraints && !renumber_blocks(constraints, "vyki2.txt", constraint_row, error)) ||
        (has_loads && !renumber_blocks(loads, "vyki5.txt", load_row, error))) {
        return false;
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
        if (std::FILE* out = outputs.open("vyki2.txt")) write_lines(out, constraints);
    }
    if (has_loads) {
        if (std::FILE* out = outputs.open("vyki5.txt")) write_lines(out, loads);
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

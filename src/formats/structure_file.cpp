#include "formats/structure_file.h"

#include "platform/input_file.h"
#include "platform/ordered_work.h"

#include "formats/element_types.h"
#include "formats/input_bounds.h"
#include "formats/numbers.h"
#include "formats/text_lines.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>

bool StructureHeader::operator==(const StructureHeader& o) const {
    return dimension == o.dimension && node_count == o.node_count && element_count == o.element_count &&
        dof_count == o.dof_count && material_set_count == o.material_set_count &&
        coordinate_flag == o.coordinate_flag && beam_flag == o.beam_flag && force_3d_flag == o.force_3d_flag &&
        surface_load_flag == o.surface_load_flag;
}

bool MaterialSetLine::operator==(const MaterialSetLine& o) const {
    return fields == o.fields && first_element == o.first_element && last_element == o.last_element &&
        young == o.young && poisson == o.poisson && integration_order == o.integration_order && more == o.more;
}

bool StructureFile::operator==(const StructureFile& o) const {
    return header == o.header && ihflag == o.ihflag && node_number == o.node_number && node_dofs == o.node_dofs &&
        x == o.x && y == o.y && z == o.z && element_number == o.element_number && element_type == o.element_type &&
        element_start == o.element_start && connectivity == o.connectivity && material_sets == o.material_sets;
}

void cylindrical_to_cartesian(double& x, double& y) {
    const double radius = x;
    const double angle = y * structure_degrees_to_radians;
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
}

void StructureFile::add_node(std::int32_t number, std::int32_t dofs, double nx, double ny, double nz) {
    node_number.push_back(number);
    node_dofs.push_back(dofs);
    x.push_back(nx);
    y.push_back(ny);
    z.push_back(nz);
}

void StructureFile::add_element(std::int32_t number, std::int32_t type, const std::int32_t* nodes, int count) {
    element_number.push_back(number);
    element_type.push_back(type);
    element_start.push_back(static_cast<std::int32_t>(connectivity.size()));
    connectivity.insert(connectivity.end(), nodes, nodes + count);
}

void StructureFile::count_from_arrays() {
    header.node_count = static_cast<std::int32_t>(node_total());
    header.element_count = static_cast<std::int32_t>(element_total());
}

int parse_structure_header(std::string_view line, StructureHeader& header, std::optional<std::int32_t>* ihflag) {
    FieldScanner scan(line);
    std::int32_t* fields[] = {&header.dimension, &header.node_count,         &header.element_count,
                              &header.dof_count, &header.material_set_count, &header.coordinate_flag,
                              &header.beam_flag, &header.force_3d_flag,      &header.surface_load_flag};
    int read = 0;
    for (std::int32_t* field : fields) {
        int value = 0;
        if (!scan.next_int(value)) return read;
        *field = value;
        ++read;
    }
    int tenth = 0;
    if (ihflag != nullptr && scan.next_int(tenth)) *ihflag = tenth;
    return read;
}

namespace {

// Lines of a text held in memory, handed out as LineSource hands out a file's.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = end + 1;
        ++line_number_;
        return true;
    }
    long line_number() const { return line_number_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    long line_number_ = 0;
};

// The fields of a material-set line in order: integers where the file holds
// element numbers and the integration order, finite reals elsewhere; reading stops
// at the first field that does not fit. False when a field stands among the first
// five that is no number of its kind ("0x1p3" for a modulus): the line is damaged,
// where a line that ends early only lacks its later values.
bool parse_material_line(std::string_view line, MaterialSetLine& set) {
    FieldScanner scan(line);
    set = MaterialSetLine{};
    int value = 0;
    const auto whole = [&] { return set.fields >= 5 || scan.at_end(); };
    if (!scan.next_int(value)) return whole();
    set.first_element = value;
    set.fields = 1;
    if (!scan.next_int(value)) return whole();
    set.last_element = value;
    set.fields = 2;
    if (!scan.next_finite(set.young)) return whole();
    set.fields = 3;
    if (!scan.next_finite(set.poisson)) return whole();
    set.fields = 4;
    if (!scan.next_int(value)) return whole();
    set.integration_order = value;
    set.fields = 5;
    double more = 0;
    while (scan.next_finite(more)) {
        set.more.push_back(more);
        ++set.fields;
    }
    return true;
}

bool finite_double(FieldScanner& scan, double& value) { return scan.next_double(value) && std::isfinite(value); }

StructureReadStatus fault(StructureFault kind, const std::string& name, long line, std::string message) {
    return {kind, FormatError{name, line, std::move(message)}};
}

// What is wrong with a header line that holds at least three values, or "".
std::string header_line_refusal(std::string_view line, const StructureHeader& h, int fields,
                                std::uintmax_t input_bytes) {
    // A value that stands there must be one: a header cut off by a word would leave
    // its later counts at whatever they were before.
    if (fields < structure_header_fields) {
        const std::string word = word_at(line, static_cast<std::size_t>(fields));
        if (!word.empty()) return "header value " + std::to_string(fields + 1) + " \"" + word + "\" is no whole number";
    }
    if (input_bytes == UINTMAX_MAX) return {};
    return structure_counts_refusal(h, line.size(), input_bytes);
}

// The header line, checked before the sink takes its counts. `input_bytes`: the size
// of the whole input, SIZE_MAX when it is not known (a pipe).
template <typename Lines>
StructureReadStatus read_header_record(Lines& source, const std::string& name, StructureSink& sink,
                                       std::size_t input_bytes, StructureHeader& h) {
    std::string_view line;
    if (!source.next(line)) return fault(StructureFault::bad_header, name, 1, "the file is empty");

    std::optional<std::int32_t> ihflag;
    const int fields = parse_structure_header(line, h, &ihflag);
    if (fields < 3)
        return fault(StructureFault::bad_header, name, 1,
                     "the header line needs the dimension and the node and element counts");
    // Before a sink takes the counts for a model (or a limit for too large a one):
    // counts that the file has no room for are a damaged header, not a large model.
    const std::string header_refusal =
        header_line_refusal(line, h, fields, input_bytes == SIZE_MAX ? UINTMAX_MAX : input_bytes);
    if (!header_refusal.empty()) return fault(StructureFault::bad_header, name, 1, header_refusal);
    // Before a sink makes room for the counts: a file far larger than they can fill
    // is no model of them.
    if (input_bytes != SIZE_MAX) {
        platform::InputBound bound =
            input_bounds::structure_file_bound(h.node_count, h.element_count, h.material_set_count);
        bound.expected = "the header's " + bound.expected;
        const std::string refusal = platform::input_size_refusal(input_bytes, bound);
        if (!refusal.empty()) return fault(StructureFault::bad_header, name, 1, "the file " + refusal);
    }
    if (!sink.on_header(h, fields, ihflag)) return {StructureFault::stopped, {}};
    if (h.node_count < 0 || h.element_count < 0 || h.material_set_count < 0)
        return fault(StructureFault::bad_header, name, 1, "the header line holds a negative count");
    if (h.dimension != 2 && h.dimension != 3)
        return fault(StructureFault::bad_header, name, 1,
                     "dimension " + std::to_string(h.dimension) + " is neither 2 nor 3");
    return {};
}

// The header's count of node lines "number dofs x y [z]".
template <typename Lines>
StructureReadStatus read_node_records(Lines& source, const std::string& name, StructureSink& sink,
                                      const StructureHeader& h) {
    std::string_view line;
    const bool space = h.dimension == 3;
    for (std::int32_t n = 0; n < h.node_count; ++n) {
        if (!source.next(line))
            return fault(StructureFault::bad_node_line, name, source.line_number() + 1,
                         "the file ends before node " + std::to_string(n + 1) + " of " + std::to_string(h.node_count));
        FieldScanner scan(line);
        int number = 0, dofs = 0;
        double x = 0, y = 0, z = 0;
        if (!scan.next_int(number) || !scan.next_int(dofs) || !finite_double(scan, x) || !finite_double(scan, y) ||
            (space && !finite_double(scan, z)))
            return fault(StructureFault::bad_node_line, name, source.line_number(),
                         std::string("node line needs number, degrees of freedom and ") + (space ? "x, y, z" : "x, y") +
                             " as numbers");
        if (!sink.on_node(n, number, dofs, x, y, z)) return {StructureFault::stopped, {}};
    }
    return {};
}

// The header's count of elements, two lines each: "number type", then its nodes.
template <typename Lines>
StructureReadStatus read_element_records(Lines& source, const std::string& name, StructureSink& sink,
                                         const StructureHeader& h) {
    std::string_view line;
    std::int32_t nodes[max_element_nodes];
    for (std::int32_t e = 0; e < h.element_count; ++e) {
        if (!source.next(line))
            return fault(
                StructureFault::bad_element_line, name, source.line_number() + 1,
                "the file ends before element " + std::to_string(e + 1) + " of " + std::to_string(h.element_count));
        FieldScanner head(line);
        int number = 0, type = 0;
        if (!head.next_int(number) || !head.next_int(type))
            return fault(StructureFault::bad_element_line, name, source.line_number(),
                         "element line needs number and type as numbers");
        // The sink sees an unknown type too: some callers keep it for a later check.
        if (!sink.on_element_type(e, number, type)) return {StructureFault::stopped, {}};
        const int count = element_node_count(type);
        if (count == 0)
            return fault(StructureFault::unknown_element_type, name, source.line_number(),
                         "element type " + std::to_string(type) + " is not known");
        if (!source.next(line))
            return fault(StructureFault::bad_element_line, name, source.line_number() + 1,
                         "the file ends before the nodes of element " + std::to_string(e + 1));
        FieldScanner scan(line);
        for (int k = 0; k < count; ++k) {
            int node = 0;
            if (!scan.next_int(node))
                return fault(
                    StructureFault::bad_element_line, name, source.line_number(),
                    "element of type " + std::to_string(type) + " needs " + std::to_string(count) + " node numbers");
            // A node outside the model would send every later reader past its arrays.
            if (node < 1 || node > h.node_count)
                return fault(StructureFault::node_out_of_range, name, source.line_number(),
                             "node " + std::to_string(node) + " is not a node of the model");
            nodes[k] = node;
        }
        if (!sink.on_element(e, number, type, nodes, count)) return {StructureFault::stopped, {}};
    }
    return {};
}

// The material-set lines up to the end of the input.
template <typename Lines>
StructureReadStatus read_material_set_records(Lines& source, const std::string& name, StructureSink& sink,
                                              const StructureHeader& h) {
    std::string_view line;
    MaterialSetLine set;
    for (std::int32_t s = 0; source.next(line); ++s) {
        const bool whole = parse_material_line(line, set);
        if (set.fields == 0) {
            // Text behind the counted sets is not part of the model.
            if (s >= h.material_set_count) break;
            return fault(StructureFault::bad_material_line, name, source.line_number(),
                         "material-set line needs its first element as a number");
        }
        if (!whole)
            return fault(StructureFault::bad_material_line, name, source.line_number(),
                         "material-set value " + std::to_string(set.fields + 1) + " \"" +
                             word_at(line, static_cast<std::size_t>(set.fields)) + "\" is no number");
        if (!sink.on_material_set(s, set)) return {StructureFault::stopped, {}};
    }
    return {};
}

// `input_bytes`: the size of the whole input, SIZE_MAX when it is not known (a pipe).
template <typename Lines>
StructureReadStatus read_records(Lines& source, const std::string& name, StructureSink& sink, std::size_t input_bytes) {
    StructureHeader h;
    StructureReadStatus status = read_header_record(source, name, sink, input_bytes, h);
    if (!status.ok()) return status;
    status = read_node_records(source, name, sink, h);
    if (!status.ok()) return status;
    if (!sink.on_nodes_end()) return {StructureFault::stopped, {}};
    status = read_element_records(source, name, sink, h);
    if (!status.ok()) return status;
    if (!sink.on_elements_end()) return {StructureFault::stopped, {}};
    return read_material_set_records(source, name, sink, h);
}

// Collects the records into a value.
class ValueSink : public StructureSink {
public:
    StructureFile file;
    // The most records the input can hold (each takes a line of two bytes at least):
    // room is made for the counts of the header only up to that, so that a header
    // that announces billions claims no memory for them.
    std::size_t most_records = SIZE_MAX;

    // A stream of unknown size (a pipe) gets room for a modest model to begin with.
    explicit ValueSink(std::size_t input_bytes)
        : most_records(input_bytes == SIZE_MAX ? std::size_t(1) << 16 : input_bytes / 2) {}

    bool on_header(const StructureHeader& header, int, std::optional<std::int32_t> ihflag) override {
        file.header = header;
        file.ihflag = ihflag;
        if (header.node_count > 0 && header.dimension >= 2 && header.dimension <= 3) {
            const auto n = std::min(static_cast<std::size_t>(header.node_count), most_records);
            file.node_number.reserve(n);
            file.node_dofs.reserve(n);
            file.x.reserve(n);
            file.y.reserve(n);
            file.z.reserve(n);
        }
        if (header.element_count > 0) {
            const auto n = std::min(static_cast<std::size_t>(header.element_count), most_records);
            file.element_number.reserve(n);
            file.element_type.reserve(n);
            file.element_start.reserve(n);
        }
        return true;
    }
    bool on_node(std::int32_t, std::int32_t number, std::int32_t dofs, double x, double y, double z) override {
        file.add_node(number, dofs, x, y, z);
        return true;
    }
    bool on_element(std::int32_t, std::int32_t number, std::int32_t type, const std::int32_t* nodes,
                    int count) override {
        file.add_element(number, type, nodes, count);
        return true;
    }
    bool on_material_set(std::int32_t, const MaterialSetLine& line) override {
        file.material_sets.push_back(line);
        return true;
    }
};

ReadResult<StructureFile> value_or_error(ValueSink& sink, const StructureReadStatus& status) {
    if (!status.ok()) return status.error;
    return std::move(sink.file);
}

// Writes an integer right-aligned in `width` columns.
char* put_int(char* p, long value, int width = 0) {
    // Most numbers go without a width: straight into the line, no copy.
    if (width <= 0) return put_integer(p, value);
    char digits[24] = {};
    const int length = static_cast<int>(put_integer(digits, value) - digits);
    // The usual columns at once: every writer leaves room for a number and its width.
    if (width <= 16 && length <= 16) {
        const int blanks = std::max(width - length, 0);
        std::memset(p, ' ', 16);
        std::memcpy(p + blanks, digits, 16);
        return p + blanks + length;
    }
    for (int k = length; k < width; ++k) *p++ = ' ';
    for (int k = 0; k < length; ++k) *p++ = digits[k];
    return p;
}

// Room for one number of any kind and its blank.
constexpr std::size_t number_room = 40;

}  // namespace

StructureTextWriter::StructureTextWriter(const StructureLayout& layout) : layout_(layout) {}

void StructureTextWriter::restart(const StructureLayout& layout) {
    layout_ = layout;
    used_ = 0;
    first_ = true;
    space_ = true;
}

void StructureTextWriter::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    std::unique_ptr<char[]> room(new char[bytes]);
    if (used_ > 0) std::memcpy(room.get(), data_, used_);
    room_ = std::move(room);
    std::string().swap(buffer_);
    data_ = room_.get();
    capacity_ = bytes;
}

void StructureTextWriter::grow(std::size_t bytes) {
    if (room_) {
        reserve(bytes);
        return;
    }
    capacity_ = bytes;
    buffer_.resize(capacity_);
    data_ = buffer_.data();
}

char* StructureTextWriter::claim(std::size_t bytes) {
    if (used_ + bytes > capacity_) grow(std::max(2 * capacity_, used_ + bytes + 4096));
    return data_ + used_;
}

char* StructureTextWriter::begin_line(char* p) {
    if (!first_) *p++ = '\n';
    first_ = false;
    return p;
}

void StructureTextWriter::follow_header(const StructureHeader& h) { space_ = h.dimension != 2 || layout_.plane_z; }

void StructureTextWriter::header(const StructureHeader& h, std::optional<std::int32_t> ihflag) {
    follow_header(h);
    const int widest = layout_.header_count_width > 0 ? layout_.header_count_width : 0;
    char* const start = claim(11 * (number_room + static_cast<std::size_t>(widest)) + layout_.header_width);
    char* p = begin_line(start);
    char* const line = p;
    const std::int32_t values[] = {h.dimension, h.node_count,         h.element_count,
                                   h.dof_count, h.material_set_count, h.coordinate_flag,
                                   h.beam_flag, h.force_3d_flag,      h.surface_load_flag};
    for (int k = 0; k < structure_header_fields; ++k) {
        if (k > 0) *p++ = ' ';
        p = put_int(p, values[k], k >= 1 && k <= 3 ? layout_.header_count_width : 0);
    }
    if (ihflag) {
        *p++ = ' ';
        p = put_int(p, *ihflag);
    }
    while (static_cast<std::size_t>(p - line) < layout_.header_width) *p++ = ' ';
    used_ += static_cast<std::size_t>(p - start);
}

void StructureTextWriter::node(std::int32_t number, std::int32_t dofs, double x, double y, double z) {
    char* const start = claim(5 * number_room + static_cast<std::size_t>(layout_.number_width));
    char* p = begin_line(start);
    p = put_int(p, number, layout_.number_width);
    *p++ = ' ';
    p = put_int(p, dofs);
    *p++ = ' ';
    p = put_double(p, x);
    *p++ = ' ';
    p = put_double(p, y);
    if (space_) {
        *p++ = ' ';
        p = put_double(p, z);
    }
    used_ += static_cast<std::size_t>(p - start);
}

void StructureTextWriter::element(std::int32_t number, std::int32_t type, const std::int32_t* nodes, int count) {
    const std::size_t width = static_cast<std::size_t>(std::max(layout_.number_width, layout_.type_width));
    char* const start = claim(static_cast<std::size_t>(count + 3) * (number_room + width));
    char* p = begin_line(start);
    p = put_int(p, number, layout_.number_width);
    if (layout_.type_width == 0) *p++ = ' ';
    p = put_int(p, type, layout_.type_width);
    p = begin_line(p);
    for (int k = 0; k < count; ++k) {
        if (k > 0) *p++ = ' ';
        p = put_int(p, nodes[k], layout_.number_width);
    }
    used_ += static_cast<std::size_t>(p - start);
}

void StructureTextWriter::material_set(const MaterialSetLine& set) {
    // A line keeps as many fields as it was given; a set without any still needs
    // its element range to be a line the readers take.
    const int fields = set.fields < 2 ? 2 : set.fields;
    char* const start = claim(static_cast<std::size_t>(fields + 1) * number_room);
    char* p = begin_line(start);
    p = put_int(p, set.first_element);
    *p++ = ' ';
    p = put_int(p, set.last_element);
    if (fields >= 3) {
        *p++ = ' ';
        p = put_double(p, set.young);
    }
    if (fields >= 4) {
        *p++ = ' ';
        p = put_double(p, set.poisson);
    }
    if (fields >= 5) {
        *p++ = ' ';
        p = put_int(p, set.integration_order);
    }
    for (int k = 5; k < fields; ++k) {
        *p++ = ' ';
        p = put_double(p, set.more_value(static_cast<std::size_t>(k - 5)));
    }
    used_ += static_cast<std::size_t>(p - start);
}

void StructureTextWriter::finish() {
    if (!layout_.final_line_break || first_) return;
    *claim(1) = '\n';
    ++used_;
}

std::string StructureTextWriter::take() {
    std::string text;
    if (room_) {
        text.assign(data_, used_);
        room_.reset();
    } else {
        buffer_.resize(used_);
        text = std::move(buffer_);
    }
    buffer_.clear();
    data_ = nullptr;
    capacity_ = 0;
    used_ = 0;
    return text;
}

std::string structure_header_text(const StructureHeader& header, std::optional<std::int32_t> ihflag,
                                  const StructureLayout& layout) {
    StructureLayout line = layout;
    line.final_line_break = true;
    StructureTextWriter writer(line);
    writer.header(header, ihflag);
    writer.finish();
    return writer.take();
}

namespace {}  // namespace

StructureReadStatus read_structure_file(std::FILE* file, const std::string& name, StructureSink& sink) {
    const std::size_t input_bytes = bytes_left(file);
    LineSource source(file);
    return read_records(source, name, sink, input_bytes);
}

StructureReadStatus read_structure_file(const std::string& path, StructureSink& sink) {
    std::FILE* file = platform::open_input_file(path, "rb");
    if (file == nullptr) return fault(StructureFault::cannot_open, path, 0, platform::unreadable_input_text(path));
    StructureReadStatus status = read_structure_file(file, path, sink);
    std::fclose(file);
    return status;
}

ReadResult<StructureFile> read_structure_file(const std::string& path) {
    std::FILE* file = platform::open_input_file(path, "rb");
    if (file == nullptr)
        return fault(StructureFault::cannot_open, path, 0, platform::unreadable_input_text(path)).error;
    ReadResult<StructureFile> result = read_structure_file(file, path);
    std::fclose(file);
    return result;
}

ReadResult<StructureFile> read_structure_file(std::FILE* file, const std::string& name) {
    ValueSink sink(bytes_left(file));
    const StructureReadStatus status = read_structure_file(file, name, sink);
    return value_or_error(sink, status);
}

ReadResult<StructureFile> parse_structure_file(std::string_view text, const std::string& name) {
    ValueSink sink(text.size());
    TextLines lines(text);
    const StructureReadStatus status = read_records(lines, name, sink, text.size());
    return value_or_error(sink, status);
}

namespace {

ReadResult<StructureHeaderLine> header_of(const std::string& path, bool whole_file) {
    std::FILE* file = platform::open_input_file(path, "rb");
    if (file == nullptr) return FormatError{path, 0, platform::unreadable_input_text(path)};
    const std::size_t input_bytes = bytes_left(file);
    std::string line;
    const bool read = read_text_line(file, line);
    std::fclose(file);
    StructureHeaderLine header;
    if (read) header.fields = parse_structure_header(line, header.header, &header.ihflag);
    if (header.fields < 3)
        return FormatError{path, 1, "the header line needs the dimension and the node and element counts"};
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const std::string refusal = header_line_refusal(line, header.header, header.fields,
                                                    whole_file && input_bytes != SIZE_MAX ? input_bytes : UINTMAX_MAX);
    if (!refusal.empty()) return FormatError{path, 1, refusal};
    return header;
}

}  // namespace

ReadResult<StructureHeaderLine> read_structure_header(const std::string& path) { return header_of(path, false); }

ReadResult<StructureHeaderLine> read_whole_structure_header(const std::string& path) { return header_of(path, true); }

std::string structure_counts_refusal(const StructureHeader& h, std::size_t header_line_bytes,
                                     std::uintmax_t file_bytes) {
    const auto count = [](std::int32_t n) { return n > 0 ? static_cast<std::uintmax_t>(n) : std::uintmax_t(0); };
    // A line holds one character and its break at least; a node takes one line, an
    // element two. A file cut a few lines short still reads up to where it ends, so
    // that its reader names that line.
    const std::uintmax_t lines = count(h.node_count) + 2 * count(h.element_count);
    if (lines == 0) return {};
    // The last line may end without its break.
    const std::uintmax_t least = header_line_bytes + 1 + 2 * lines - 1;
    if (file_bytes >= least) return {};
    return "the header announces " + std::to_string(h.node_count) + " nodes and " + std::to_string(h.element_count) +
        " elements, more than the file's " + std::to_string(file_bytes) + " bytes can hold";
}

bool set_structure_surface_load_flag(const std::string& path, std::int32_t flag) {
    std::string text;
    if (!read_whole_file(path, text)) return false;
    const std::size_t line_end = std::min(text.find_first_of("\r\n"), text.size());
    // The start and end of each of the first nine values of the header line.
    std::size_t starts[9] = {}, ends[9] = {};
    int values = 0;
    for (std::size_t at = 0; at < line_end && values < 9;) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        starts[values] = at;
        while (at < line_end && text[at] != ' ' && text[at] != '\t') ++at;
        ends[values++] = at;
    }
    if (values < 8) return false;
    const std::string wanted = std::to_string(flag);
    if (values == 9) {
        if (text.compare(starts[8], ends[8] - starts[8], wanted) == 0) return true;
        text.replace(starts[8], ends[8] - starts[8], wanted);
    } else {
        text.insert(ends[7], " " + wanted);
    }
    return write_file_atomically(path, text);
}

std::string structure_file_text(const StructureFile& file, const StructureLayout& layout) {
    StructureTextWriter emit(layout);
    emit.header(file.header, file.ihflag);
    for (std::size_t n = 0; n < file.node_total(); ++n)
        emit.node(file.node_number[n], file.node_dofs[n], file.x[n], file.y[n], file.z[n]);
    for (std::size_t e = 0; e < file.element_total(); ++e) {
        const std::size_t start = static_cast<std::size_t>(file.element_start[e]);
        const std::size_t end = e + 1 < file.element_total() ? static_cast<std::size_t>(file.element_start[e + 1])
                                                             : file.connectivity.size();
        emit.element(file.element_number[e], file.element_type[e], file.connectivity.data() + start,
                     static_cast<int>(end - start));
    }
    for (const MaterialSetLine& set : file.material_sets) emit.material_set(set);
    emit.finish();
    return emit.take();
}

bool write_structure_file(const std::string& path, const StructureFile& file, const StructureLayout& layout) {
    return write_file_atomically(path, structure_file_text(file, layout));
}

namespace {
// Small enough for the heap: a block above malloc's threshold for a mapping of its own
// would be mapped fresh, zeroed and faulted in page by page at every open, which on a
// virtual machine costs more than all the writes of a large model in small blocks.
constexpr std::size_t writer_block = 1 << 16;
}  // namespace

bool StructureFileWriter::open(const std::string& path, const StructureHeader& header,
                               std::optional<std::int32_t> ihflag, const StructureLayout& layout) {
    text_.restart(layout);
    // The block and room for the longest line are taken at once: grown by doubling,
    // its copies would cost more fresh pages than the block itself.
    text_.reserve(writer_block + (std::size_t(1) << 14));
    layout_ = layout;
    header_ = header;
    if (!out_.open(path)) return false;
    text_.header(header, ihflag);
    header_size_ = text_.size();
    return true;
}

void StructureFileWriter::flush_if_full() {
    if (text_.size() < writer_block) return;
    out_.write(text_.text());
    text_.clear();
}

void StructureFileWriter::node(std::int32_t number, std::int32_t dofs, double x, double y, double z) {
    text_.node(number, dofs, x, y, z);
    flush_if_full();
}

void StructureFileWriter::element(std::int32_t number, std::int32_t type, const std::int32_t* nodes, int count) {
    text_.element(number, type, nodes, count);
    flush_if_full();
}

void StructureFileWriter::material_set(const MaterialSetLine& line) {
    text_.material_set(line);
    flush_if_full();
}

void StructureFileWriter::lines_in_runs(std::size_t nodes,
                                        const std::function<void(std::size_t, StructureTextWriter&)>& node,
                                        std::size_t elements,
                                        const std::function<void(std::size_t, StructureTextWriter&)>& element,
                                        const std::function<void(std::size_t, std::size_t)>& written) {
    // Runs long enough that the threads seldom wait for one another, short enough that
    // their texts stay small: the texts serve run after run, and fresh memory costs
    // more at its first touch than the text written into it.
    constexpr std::size_t node_run = 8192, element_run = 8192;
    const std::size_t node_runs = (nodes + node_run - 1) / node_run;
    const std::size_t element_runs = (elements + element_run - 1) / element_run;
    const int threads = nodes + elements >= 200000 ? worker_threads(4) : 1;
    // Each run in a text of its own, its first line beginning with the break of the
    // line before. The writers of the runs made side by side share no cache line: each
    // line moves its writer's end, and a line shared between threads would pass from
    // one processor to the other at every line.
    struct alignas(64) RunText {
        StructureTextWriter writer;
    };
    std::vector<std::unique_ptr<RunText>> runs(threads > 1 ? static_cast<std::size_t>(threads) + 2 : 1);
    for (auto& w : runs) w = std::make_unique<RunText>();
    const std::function<bool(std::size_t, std::size_t)> make = [&](std::size_t run, std::size_t slot) {
        StructureTextWriter& w = runs[slot]->writer;
        w.restart(layout_);
        w.follow_line();
        w.follow_header(header_);
        // Room for a run of lines of up to 96 bytes at once; longer ones still fit.
        w.reserve(std::max(node_run, element_run) * 96);
        if (run < node_runs) {
            const std::size_t last = std::min(nodes, (run + 1) * node_run);
            for (std::size_t n = run * node_run; n < last; ++n) node(n, w);
            return true;
        }
        run -= node_runs;
        const std::size_t last = std::min(elements, (run + 1) * element_run);
        for (std::size_t e = run * element_run; e < last; ++e) element(e, w);
        return true;
    };
    const std::function<void(std::size_t, std::size_t)> use = [&](std::size_t run, std::size_t slot) {
        out_.write(text_.text());
        text_.clear();
        out_.write(runs[slot]->writer.text());
        if (!written) return;
        if (run < node_runs)
            written(std::min(nodes, (run + 1) * node_run), 0);
        else
            written(nodes, std::min(elements, (run - node_runs + 1) * element_run));
    };
    run_in_order(node_runs + element_runs, threads, runs.size(), make, use);
}

bool StructureFileWriter::commit() {
    if (!out_.is_open()) return false;
    text_.finish();
    out_.write(text_.text());
    text_.clear();
    return out_.commit();
}

bool StructureFileWriter::commit(const StructureHeader& header, std::optional<std::int32_t> ihflag) {
    if (!out_.is_open()) return false;
    text_.finish();
    out_.write(text_.text());
    text_.clear();
    std::string line = structure_header_text(header, ihflag, layout_);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() != header_size_ || !out_.overwrite(0, line)) {
        out_.discard();
        return false;
    }
    return out_.commit();
}

void StructureFileWriter::discard() {
    text_.clear();
    out_.discard();
}

std::string structure_header_fault(const StructureHeader& h, int fields) {
    if (fields < 5)
        return "the header line needs the dimension, the node, element and degree-of-freedom counts and the "
               "material-set count";
    if (h.dimension != 2 && h.dimension != 3) return "dimension " + std::to_string(h.dimension) + " is neither 2 nor 3";
    if (h.node_count < 0 || h.element_count < 0 || h.material_set_count < 0)
        return "the header line holds a negative count";
    if (h.dof_count < 0) return "the degree-of-freedom count " + std::to_string(h.dof_count) + " is negative";
    if (h.coordinate_flag != 0 && h.coordinate_flag != 1)
        return "coordinate flag " + std::to_string(h.coordinate_flag) + " is neither 0 nor 1";
    // No node has more than six degrees of freedom.
    if (static_cast<long long>(h.dof_count) > 6LL * h.node_count + 6)
        return std::to_string(h.dof_count) + " degrees of freedom are more than six a node of " +
            std::to_string(h.node_count) + " nodes";
    return {};
}

std::optional<FormatError> structure_header_damage(const std::string& path, const StructureHeaderLine& read) {
    const std::string fault = structure_header_fault(read.header, read.fields);
    if (fault.empty()) return std::nullopt;
    return FormatError{path, 1, fault};
}

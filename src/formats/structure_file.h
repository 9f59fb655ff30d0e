// The structure file "vyki1.txt": a header line of nine integers, one line per node
// (number, degrees of freedom, x, y and, in space, z), two lines per element (number
// and type, then the node numbers), then the material-set lines (first and last
// element, modulus, Poisson's ratio, integration order, then section values).
// Fields are separated by blanks; fields behind the ones a line needs are ignored.
#pragma once

#include "formats/format_error.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

// The nine integers of the header line, in file order.
struct StructureHeader {
    std::int32_t dimension = 0;  // 2 (plane) or 3 (space)
    std::int32_t node_count = 0;
    std::int32_t element_count = 0;
    std::int32_t dof_count = 0;  // degrees of freedom of the whole model
    std::int32_t material_set_count = 0;
    std::int32_t coordinate_flag = 0;    // 1: the node lines hold radius, angle in degrees, z
    std::int32_t beam_flag = 0;          // 1 for beam structures
    std::int32_t force_3d_flag = 0;      // non-zero: held as dimension 3 with every z = 0
    std::int32_t surface_load_flag = 0;  // 1: the project has surface loads

    bool operator==(const StructureHeader& o) const;
    bool operator!=(const StructureHeader& o) const { return !(*this == o); }
};

constexpr int structure_header_fields = 9;

// Degrees to radians with the program's short pi (3.141593): cylindrical node
// input has always been converted with it, and models were built against it.
constexpr double structure_degrees_to_radians = 0.017453294444444444;

// A node given as radius and angle in degrees becomes x and y.
void cylindrical_to_cartesian(double& x, double& y);

// One material-set line. `fields` says how many numbers the line holds (at least
// the first element); members behind it are 0.
struct MaterialSetLine {
    int fields = 0;
    std::int32_t first_element = 0;
    std::int32_t last_element = 0;
    double young = 0;
    double poisson = 0;
    std::int32_t integration_order = 0;
    std::vector<double> more;  // the numbers behind the integration order (section values)

    bool has_last_element() const { return fields >= 2; }
    bool has_integration_order() const { return fields >= 5; }
    // Number k (from 0) behind the integration order, 0 when the line lacks it.
    double more_value(std::size_t k) const { return k < more.size() ? more[k] : 0.0; }

    bool operator==(const MaterialSetLine& o) const;
};

// The whole file. Nodes and elements are held in flat arrays, entry i for the node
// or element of line i (from 0); coordinates are as written (cylindrical input is
// not converted, z is 0 in the plane).
struct StructureFile {
    StructureHeader header;
    // A tenth header value, which older converters left behind the surface-load flag.
    std::optional<std::int32_t> ihflag;

    std::vector<std::int32_t> node_number;
    std::vector<std::int32_t> node_dofs;
    std::vector<double> x, y, z;

    std::vector<std::int32_t> element_number;
    std::vector<std::int32_t> element_type;
    std::vector<std::int32_t> element_start;  // index of the element's first node in connectivity
    std::vector<std::int32_t> connectivity;   // node numbers, element after element

    // Every line behind the elements; as many as the header counts in the usual
    // layout (files of beam models with the force-3d flag hold two per set).
    std::vector<MaterialSetLine> material_sets;

    std::size_t node_total() const { return x.size(); }
    std::size_t element_total() const { return element_type.size(); }
    void add_node(std::int32_t number, std::int32_t dofs, double nx, double ny, double nz);
    void add_element(std::int32_t number, std::int32_t type, const std::int32_t* nodes, int count);
    // The header with node and element counts taken from the arrays.
    void count_from_arrays();

    bool operator==(const StructureFile& o) const;
};

// The header line: how many of the nine integers it holds in order (the rest of
// `header` stays as it was), and a tenth value when there is one.
int parse_structure_header(std::string_view line, StructureHeader& header,
                           std::optional<std::int32_t>* ihflag = nullptr);

// What a streaming read found wrong, for callers that answer each with their own code.
enum class StructureFault {
    none,
    stopped,  // the sink asked to stop; no error
    cannot_open,
    bad_header,        // fewer than three integers, a negative count, a dimension not 2 or 3
    bad_node_line,     // a node line is missing or holds a field that is no number
    bad_element_line,  // an element line is missing or holds a field that is no number
    unknown_element_type,
    node_out_of_range,  // an element names a node the model does not have
    bad_material_line,  // a counted material-set line does not start with an element number
};

struct StructureReadStatus {
    StructureFault fault = StructureFault::none;
    FormatError error;  // set unless fault is none or stopped
    bool ok() const { return fault == StructureFault::none; }
};

// Takes the file's records as they are read, without holding the whole model; a
// callback that returns false stops the read (the status is then `stopped`).
// Indices count from 0 in file order.
class StructureSink {
public:
    virtual ~StructureSink() = default;
    // `fields`: how many of the nine values the line holds; missing ones are 0.
    virtual bool on_header(const StructureHeader& header, int fields, std::optional<std::int32_t> ihflag) = 0;
    virtual bool on_node(std::int32_t index, std::int32_t number, std::int32_t dofs, double x, double y, double z) = 0;
    // Called after the last node line and after the last element, before what follows is read.
    virtual bool on_nodes_end() { return true; }
    virtual bool on_elements_end() { return true; }
    // Called with the type before the node line is read (and before an unknown type
    // is refused), so that a sink can refuse an element whose nodes would not fit.
    virtual bool on_element_type(std::int32_t index, std::int32_t number, std::int32_t type) {
        (void)index, (void)number, (void)type;
        return true;
    }
    virtual bool on_element(std::int32_t index, std::int32_t number, std::int32_t type, const std::int32_t* nodes,
                            int count) = 0;
    virtual bool on_material_set(std::int32_t index, const MaterialSetLine& line) = 0;
};

// Reads an open file from its current position; `name` is the path errors name.
// A dimension other than 2 or 3 is refused after on_header has seen the header;
// material-set lines beyond the header's count are read while they start with an
// element number, and fewer lines than counted are no error.
StructureReadStatus read_structure_file(std::FILE* file, const std::string& name, StructureSink& sink);
StructureReadStatus read_structure_file(const std::string& path, StructureSink& sink);

// The whole file as a value.
ReadResult<StructureFile> read_structure_file(const std::string& path);
ReadResult<StructureFile> read_structure_file(std::FILE* file, const std::string& name);
ReadResult<StructureFile> parse_structure_file(std::string_view text, const std::string& name);

// The header line alone (at least three integers), with how many fields it holds.
struct StructureHeaderLine {
    StructureHeader header;
    int fields = 0;
    std::optional<std::int32_t> ihflag;
};
// A value among the nine that is no whole number is refused: the counts after it
// would be taken from nowhere.
ReadResult<StructureHeaderLine> read_structure_header(const std::string& path);
// The same for a file that is to hold the model its header announces: counts that
// the file has no room for are refused too, as a whole read refuses them.
ReadResult<StructureHeaderLine> read_whole_structure_header(const std::string& path);

// What makes a header line unusable for the programs that size a model from it, the
// first fault in this order, or empty: fewer than five values (the dimension, the
// node, element and degree-of-freedom counts and the material-set count), a dimension
// other than 2 or 3, a negative count (the degrees of freedom included), a coordinate
// flag other than 0 or 1, more degrees of freedom than six a node.
std::string structure_header_fault(const StructureHeader& header, int fields);
// The same as an error of line 1 of the file at `path`; nothing for a sound header.
std::optional<FormatError> structure_header_damage(const std::string& path, const StructureHeaderLine& read);

// Why a file of `file_bytes` bytes, whose header line (without its break) has
// `header_line_bytes`, cannot hold the lines its header announces (one per node, two
// per element, each of a character and its break at least); empty when it can. Such
// a header is damaged, never a model beyond the program's limits.
std::string structure_counts_refusal(const StructureHeader& header, std::size_t header_line_bytes,
                                     std::uintmax_t file_bytes);

// Puts `flag` as the surface-load flag (the ninth header value) of the structure file
// at `path`; everything else stays byte for byte, a tenth value included. A header of
// eight values gets the ninth behind them. True when the file holds the flag afterwards
// (unwritten when it held it already); false when it cannot be read or written or its
// header has fewer than eight values.
bool set_structure_surface_load_flag(const std::string& path, std::int32_t flag);

// Column widths of the integers, for writers whose files have always carried
// them (the readers take any blanks). Reals are written in shortest round-trip
// form whatever the layout.
struct StructureLayout {
    int header_count_width = 0;    // node, element and dof counts right-aligned in this width
    std::size_t header_width = 0;  // the header line filled with blanks to this many columns
    int number_width = 0;          // node and element numbers and an element's nodes
    int type_width = 0;            // the type right-aligned behind the element number, no blank
    bool final_line_break = true;  // false: the last line ends without one
    bool plane_z = false;          // the node lines of a plane model carry z too
};

// The text of the file: one record per line, fields separated by one blank.
std::string structure_file_text(const StructureFile& file, const StructureLayout& layout = {});

// Writes the file whole through a temporary file beside it; false on failure.
bool write_structure_file(const std::string& path, const StructureFile& file, const StructureLayout& layout = {});

// The header line as the writers write it, with its line break.
std::string structure_header_text(const StructureHeader& header, std::optional<std::int32_t> ihflag,
                                  const StructureLayout& layout = {});

// Puts records into text one after another, for writers that hold no StructureFile.
// Every line but the first starts with the break of the line before, so that a
// layout can leave the last line without one.
class StructureTextWriter {
public:
    explicit StructureTextWriter(const StructureLayout& layout = {});
    StructureTextWriter(const StructureTextWriter&) = delete;
    StructureTextWriter& operator=(const StructureTextWriter&) = delete;
    // Starts a new text in the given layout.
    void restart(const StructureLayout& layout);
    // Node lines as under this header (z only in space), for a text that goes on
    // one whose header another writer wrote.
    void follow_header(const StructureHeader& header);
    // The first line starts with the break of the line before it too, for a text
    // that goes on one another writer began.
    void follow_line() { first_ = false; }
    // Room for `bytes` of text at once, so that a text of known size grows no more.
    // The room is not written before the text is: a writer that passes its text on in
    // pieces touches only the memory its longest piece takes (fresh pages are dear).
    void reserve(std::size_t bytes);
    void header(const StructureHeader& header, std::optional<std::int32_t> ihflag = std::nullopt);
    void node(std::int32_t number, std::int32_t dofs, double x, double y, double z);
    void element(std::int32_t number, std::int32_t type, const std::int32_t* nodes, int count);
    void material_set(const MaterialSetLine& line);
    // Ends the last line as the layout asks.
    void finish();

    // The text so far; clear() drops it (for writers that pass it on in pieces).
    std::string_view text() const { return std::string_view(data_, used_); }
    std::size_t size() const { return used_; }
    void clear() { used_ = 0; }
    // The text as a string; the writer is empty afterwards.
    std::string take();

private:
    char* claim(std::size_t bytes);
    void grow(std::size_t bytes);
    char* begin_line(char* p);
    StructureLayout layout_;
    // The text lives in buffer_, which take() hands on whole, until reserve() makes
    // room_, which is not written before the text is.
    std::string buffer_;
    std::unique_ptr<char[]> room_;
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    bool first_ = true;
    bool space_ = true;
};

// Writes a structure file record by record for models too large to hold twice; the
// file appears under its name only at commit. The caller writes as many records
// as the header counts.
class StructureFileWriter {
public:
    bool open(const std::string& path, const StructureHeader& header, std::optional<std::int32_t> ihflag = std::nullopt,
              const StructureLayout& layout = {});
    void node(std::int32_t number, std::int32_t dofs, double x, double y, double z);
    void element(std::int32_t number, std::int32_t type, const std::int32_t* nodes, int count);
    void material_set(const MaterialSetLine& line);
    // Node lines 0 .. nodes - 1, then element lines 0 .. elements - 1, in place of as
    // many node and element calls: a large model's lines are made in runs side by side,
    // `node(k, text)` and `element(k, text)` putting line k into the text of its run
    // (they are called on several threads at once and must only read), and written in
    // file order. After each run is written, `written` learns the node and element
    // lines written so far, one call at a time in file order (for progress messages).
    void lines_in_runs(std::size_t nodes, const std::function<void(std::size_t, StructureTextWriter&)>& node,
                       std::size_t elements, const std::function<void(std::size_t, StructureTextWriter&)>& element,
                       const std::function<void(std::size_t nodes, std::size_t elements)>& written = {});
    bool commit();
    // Commits with another header in place of the one given to open, for writers
    // that learn a header value only after the records: the layout must give both
    // headers one width (a header_width wide enough), else nothing is written.
    bool commit(const StructureHeader& header, std::optional<std::int32_t> ihflag);
    void discard();
    bool is_open() const { return out_.is_open(); }

private:
    void flush_if_full();
    AtomicFileWriter out_;
    StructureTextWriter text_;
    StructureLayout layout_;
    StructureHeader header_;
    std::size_t header_size_ = 0;
};

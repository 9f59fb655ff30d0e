// The state one run of the ABAQUS importer carries from pass to pass: the folder it
// works in, the console, the log "vykainp.log", the deck and what the structure
// passes found. Every file name is taken relative to the run's folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "vykainp/abaqus_deck.h"
#include "formats/structure_file.h"
#include "vykainp/large_buffer.h"

namespace vykainp {

// Error codes of a run; print_abaqus_import_error turns each into its log line.
enum ImportErrorCode : int {
    import_error_none = 0,
    import_error_nodes = 1,
    import_error_elements = 2,
    import_error_materials = 3,
    // Constraints, concentrated loads and an incomplete deck: the log line of an
    // unknown error, after a line that says what was wrong.
    import_error_constraints = 4,
    import_error_surface_loads = 5,
};

// How a pass ended.
struct PassOutcome {
    enum Kind {
        ok,
        import_error,      // ends the run with the code's "###" line, exit status 0
        open_failure,      // a file could not be opened or written: "###", exit status 1
        no_surface_loads,  // the deck has no pressure load: exit status 0, no "vyki5.txt"
    };
    Kind kind = ok;
    int code = import_error_none;

    static PassOutcome success() { return {}; }
    static PassOutcome error(int code) { return {import_error, code}; }
    static PassOutcome cannot_open(int code = import_error_none) { return {open_failure, code}; }
    static PassOutcome without_surface_loads() { return {no_surface_loads, import_error_none}; }
    bool is_ok() const { return kind == ok; }
};

// How the deck's node or element numbers become the positions 1..count of the
// structure file, which lists nodes and elements by position. A deck numbered 1..count
// in file order keeps its numbers; any other is renumbered in file order. Numbers
// that lie close together are found in a table indexed by number; numbers spread
// far (node 8,258,738 among ten) in a sorted list, so that a deck costs time and
// memory by how many numbers it holds, never by how large they are.
struct Numbering {
    long long count = 0;
    std::vector<std::int32_t> position;  // deck number -> position, 0 for none; empty: the same
    // Spread numbers: (deck number, position) in ascending number; empty: none.
    std::vector<std::pair<std::int64_t, std::int32_t>> sorted;
    // The deck's element numbers in file order (empty while they run 1, 2, 3 ...), and
    // the run of them each element block taken holds, by the block's keyword offset: a
    // block's elset= defines a set of them.
    LargeVector<long long> numbers;
    struct Block {
        std::size_t offset = 0;
        std::size_t begin = 0, end = 0;  // its numbers are numbers[begin, end)
    };
    std::vector<Block> blocks;
    bool renumbered() const { return !position.empty() || !sorted.empty(); }
    // The deck's number of the element at file position k (from 0).
    long long number_at(std::size_t k) const { return numbers.empty() ? static_cast<long long>(k) + 1 : numbers[k]; }
    // The position of a deck number; false when the deck defines no such number.
    bool to_position(long long number, long long& at) const {
        if (!sorted.empty()) {
            const auto found = std::lower_bound(
                sorted.begin(), sorted.end(), number,
                [](const std::pair<std::int64_t, std::int32_t>& p, long long n) { return p.first < n; });
            if (found == sorted.end() || found->first != number) return false;
            at = found->second;
            return true;
        }
        if (position.empty()) {
            at = number;
            return number >= 1 && number <= count;
        }
        if (number < 0 || static_cast<std::size_t>(number) >= position.size() ||
            position[static_cast<std::size_t>(number)] == 0)
            return false;
        at = position[static_cast<std::size_t>(number)];
        return true;
    }
};

// The element kinds the importer takes, by their node count.
struct ElementKind {
    int nodes = 0;              // 4, 8, 10 or 20
    int structure_type = 0;     // element type of the structure file: 17, 1, 16, 10
    int integration_order = 0;  // 1, 2, 4, 3
};

// The kind for a node count, or nullptr.
const ElementKind* element_kind_for_nodes(int nodes);

// The kind whose structure-file type imports bring in under a deck's element name
// ("C3D10", any case), or nullptr.
const ElementKind* element_kind_named(std::string_view name);

class ImportRun {
public:
    // deck_name: the name the messages give the deck "vyk.inp" of the folder, the file the
    // user chose.
    ImportRun(std::string folder, std::ostream& console, const std::string& deck_name = file_name::abaqus_deck);
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // Path of a file of the run's folder.
    std::string path(std::string_view name) const;
    // The deck's name in messages.
    const char* deck_name() const { return deck.name().c_str(); }

    // Opens "vykainp.log" emptied; false when it cannot be created.
    bool open_log();
    void close_log();
    void log(std::string_view text);
    void print(std::string_view text);
    // The same text on the console and in the log.
    void report(std::string_view text);
    std::ostream& console() { return console_; }

    // Ends a pass with an error code after a "###" log line that says what was wrong.
    PassOutcome fail(int code, std::string_view why);
    // Ends a pass whose file could not be opened or written: the message goes to
    // the console and into the log.
    PassOutcome cannot_open(std::string_view message);
    // The same for the target file of the pass and for one of its metafiles.
    PassOutcome cannot_open_target();
    PassOutcome cannot_open_metafile(const char* name);
    // The same for a file that could not be written whole (errno `error`, ENOSPC on a
    // full disk): the message names the file and the reason, and the outputs that
    // stood in the folder stay as they were.
    PassOutcome cannot_write(const std::string& name, int error);
    bool write_failed() const { return write_failed_; }
    // A deck that stands there but cannot be read (its mode, a FIFO under its name) is
    // no deck that failed: the outputs of the last import stay as they are.
    void keep_outputs() { outputs_kept_ = true; }
    bool outputs_kept() const { return write_failed_ || outputs_kept_; }

    // Where an output of the run ("vyki1.txt", "vyki2.txt", "vyki5.txt") is written: a
    // staging name beside it, put in place with the others by commit_outputs once all
    // are complete, so that a failure keeps the whole set of an earlier run.
    std::string output_path(const char* name);
    // Puts the staged outputs in place and removes the outputs an earlier run left
    // that this one did not write; a failure ends as cannot_write.
    PassOutcome commit_outputs();
    // Removes every output the folder holds (staged or earlier): a failed run must
    // leave none that could pass for its result.
    void remove_outputs();
    // Whether the log was written whole; on false errno of the failed step in
    // log_error().
    bool log_written() const { return log_error_ == 0; }
    int log_error() const { return log_error_; }

    AbaqusDeck deck;
    bool deck_loaded = false;

    // Found by the node and element passes: the structure writer writes them, the
    // later passes check set members against them, and the surface-load writer
    // takes the face nodes from the element block kept here.
    std::int64_t node_count = 0;
    std::int64_t element_count = 0;
    Numbering nodes;
    Numbering elements;
    const ElementKind* kind = nullptr;
    // Wedges become three tetrahedra each: when the deck holds any, element_first
    // gives the first structure element of each deck element (by its position in
    // file order), and one past the last at its end.
    bool wedges_split = false;
    std::vector<std::int64_t> element_first;
    // The structure elements a deck element became.
    void output_elements(long long element, long long& first, long long& last) const {
        if (element_first.empty()) {
            first = last = element;
            return;
        }
        first = element_first[static_cast<std::size_t>(element - 1)];
        last = element_first[static_cast<std::size_t>(element)] - 1;
    }
    // x, y, z of node k at 3 * (k - 1). A resize leaves them unwritten: the two halves
    // of a large node block are read into it side by side.
    UnsetLargeVector<double> coordinates;
    // Node numbers of element e at (e - 1) * nodes. A resize leaves them unwritten: the
    // two halves of a large element block are read into it side by side.
    UnsetLargeVector<std::int32_t> connectivity;
    double elastic_modulus = 0;  // of the first "*Elastic" pair
    double poisson_ratio = 0;
    // The material-set lines: runs of consecutive elements of one material, as
    // the sections of the deck assign them.
    struct MaterialRun {
        std::int64_t first_element = 0;
        std::int64_t last_element = 0;
        double young = 0;
        double poisson = 0;
    };
    std::vector<MaterialRun> material_runs;
    // Lines for the log of what the deck holds and the structure files cannot:
    // written as warnings at the end of a run that succeeds.
    std::vector<std::string> warnings;
    // "vyki1.txt", written into its temporary file and committed once the
    // surface-load flag of its header is known.
    StructureFileWriter structure_file;

private:
    std::string folder_;
    std::ostream& console_;
    std::FILE* log_ = nullptr;
    std::string log_temporary_;
    int log_error_ = 0;
    StagedFiles outputs_;
    std::vector<const char*> staged_;
    bool write_failed_ = false;
    bool outputs_kept_ = false;
};

// The files a run writes for the project.
inline constexpr const char* import_outputs[] = {file_name::structure, file_name::constraints,
                                                 file_name::surface_loads};

// The intermediate files of a run, removed by the pass that consumes them and by
// every ending of the run.
namespace metafile {
inline constexpr const char* materials = "mat.txt";
inline constexpr const char* boundary = "boundary.txt";
inline constexpr const char* constraint_codes = "bc.txt";
inline constexpr const char* loads = "load.txt";
inline constexpr const char* force_lines = "ls.txt";
inline constexpr const char* pressures = "pressure.txt";
inline constexpr const char* pressure_sets = "druck.txt";
inline constexpr const char* surface_rows = file_name::surface_rows_temporary;
}  // namespace metafile

// Removes files of the run's folder; a missing file is no error.
void remove_files(const ImportRun& run, std::initializer_list<const char*> names);

}  // namespace vykainp

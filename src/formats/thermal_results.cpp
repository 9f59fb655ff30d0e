/*
 * Reads the result files of a static temperature analysis into plain vectors or a single count.
 * Each reader opens its file through a LineReader, takes the header, then parses line by line with
 * a fresh FieldScanner, so surplus fields of one line cannot leak into the next. The first failure
 * ends the read with a FormatError and drops the values gathered so far. The LineReader keeps the
 * line count that these errors name and closes the file on every return.
 */
#include "formats/thermal_results.h"

#include "platform/input_file.h"

#include "formats/text_lines.h"

#include <cstdio>
#include <memory>

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached when the open
// failed.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Line by line with the number of the line last read.
class LineReader {
public:
    LineReader(const std::string& path) : path_(path), file_(platform::open_input_file(path, "r")) {}
    bool is_open() const { return file_ != nullptr; }
    bool next(std::string& line) {
        if (!read_text_line(file_.get(), line)) return false;
        // Counts only lines that were read: a field error names the line at fault, while cut_short
        // names the last line present, 0 for an empty file.
        ++number_;
        return true;
    }
    FormatError error(const std::string& message) const { return FormatError{path_, number_, message}; }
    FormatError cut_short(long expected, const char* what) const {
        return FormatError{path_, number_, "the file ends before " + std::to_string(expected) + " " + what};
    }
    FormatError unreadable() const { return FormatError{path_, 0, "cannot be opened"}; }

private:
    std::string path_;
    File file_;
    long number_ = 0;
};

// Stops at the first field that is no number; the values after it keep what the caller put there.
bool read_longs(FieldScanner& scan, long* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!scan.next_long(values[i])) return false;
    return true;
}

}  // namespace

ReadResult<std::vector<double>> read_node_temperature_file(const std::string& path, long node_count) {
    LineReader in(path);
    if (!in.is_open()) return in.unreadable();
    std::string line;
    for (int i = 0; i < 5; ++i)
        if (!in.next(line)) return in.cut_short(5, "header lines");
    std::vector<double> temperatures;
    for (long i = 0; i < node_count; ++i) {
        if (!in.next(line)) return in.cut_short(node_count, "node lines");
        FieldScanner scan(line);
        long node = 0;
        double t = 0.0;
        // The node number must parse but is not compared with i: the position of the line alone
        // decides the index.
        if (!scan.next_long(node) || !scan.next_double(t)) return in.error("expected \"node temperature\"");
        temperatures.push_back(t);
    }
    return temperatures;
}

ReadResult<std::vector<ThermalNodeValue>> read_thermal_strain_file(const std::string& path) {
    LineReader in(path);
    if (!in.is_open()) return in.unreadable();
    std::string line;
    if (!in.next(line)) return in.cut_short(1, "count lines");
    FieldScanner head(line);
    long numbers[2] = {0, 0};
    if (!read_longs(head, numbers, 2)) return in.error("expected \"count flag\"");
    std::vector<ThermalNodeValue> strains;
    // Returns before any strain line is read, so the count has no effect without flag 1. With the
    // flag, a count of 0 or below also gives an empty list.
    if (numbers[1] != 1) return strains;
    for (long i = 0; i < numbers[0]; ++i) {
        if (!in.next(line)) return in.cut_short(numbers[0], "strain lines");
        FieldScanner scan(line);
        long ids[2] = {0, 0};
        double strain = 0.0;
        if (!read_longs(scan, ids, 2) || !scan.next_double(strain)) return in.error("expected \"node number strain\"");
        strains.push_back({ids[0], strain});
    }
    return strains;
}

ReadResult<std::vector<ThermalNodeForce>> read_thermal_force_file(const std::string& path, long node_count) {
    LineReader in(path);
    if (!in.is_open()) return in.unreadable();
    std::string line;
    if (!in.next(line)) return in.cut_short(1, "header lines");
    std::vector<ThermalNodeForce> forces;
    for (long i = 0; i < node_count; ++i) {
        if (!in.next(line)) return in.cut_short(node_count, "force lines");
        FieldScanner scan(line);
        long ids[2] = {0, 0};
        ThermalNodeForce f;
        if (!read_longs(scan, ids, 2) || !scan.next_double(f.x) || !scan.next_double(f.y) || !scan.next_double(f.z))
            return in.error("expected \"node number fx fy fz\"");
        // Here the file's own node number is kept, and neither order nor duplicates are checked.
        f.node = ids[0];
        forces.push_back(f);
    }
    return forces;
}

ReadResult<long> read_topology_step_count_file(const std::string& path) {
    LineReader in(path);
    if (!in.is_open()) return in.unreadable();
    std::string line;
    if (!in.next(line)) return in.cut_short(1, "count lines");
    FieldScanner scan(line);
    long count = 0;
    // Text, -1 and 100000 all become 0, while 99999 is kept.
    if (!scan.next_long(count) || count < 0 || count > topology_step_count_limit) count = 0;
    return count;
}

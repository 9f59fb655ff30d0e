/*
 * Reads and writes a record of keys and values framed by a start and an end line. The reader keeps
 * the entries in file order, repeated keys included, and gives an error when either frame line is
 * missing. Writing builds the whole text first and then hands it to the atomic write.
 */
#include "formats/run_record.h"

#include "formats/result_io.h"
#include "formats/text_lines.h"

using result_io::is_blank;
using result_io::NumberedLines;

namespace {

// The result points into `text` and lives no longer than it. A carriage return at the end of a
// line is dropped too.
std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string RunRecord::value(const std::string& key) const {
    // The first entry wins when a key is repeated. An empty result means either no such key or a
    // key without a value.
    for (const auto& entry : entries)
        if (entry.first == key) return entry.second;
    return {};
}

ReadResult<RunRecord> read_run_record(FILE* file, const std::string& name) {
    NumberedLines lines(file, name);
    RunRecord value;
    std::string_view line;
    if (!lines.next(line)) return lines.cut_short("\"DYNAMIC START\" is missing");
    if (trimmed(line) != "DYNAMIC START") return lines.error("\"DYNAMIC START\" expected");
    for (;;) {
        if (!lines.next(line)) return lines.cut_short("\"DYNAMIC END\" is missing");
        const std::string_view entry = trimmed(line);
        if (entry == "DYNAMIC END") break;
        if (entry.empty()) continue;
        const std::size_t end = entry.find_first_of(" \t");
        const std::string key(entry.substr(0, end));
        // "STATUS   ok done" splits at 6 into "STATUS" and "ok done". A key alone has no blank,
        // and substr would throw on npos, hence the test.
        const std::string rest(end == std::string_view::npos ? std::string_view() : trimmed(entry.substr(end)));
        value.entries.emplace_back(key, rest);
    }
    while (lines.next(line))
        if (!is_blank(line)) return lines.error("text after \"DYNAMIC END\"");
    return value;
}

ReadResult<RunRecord> read_run_record(const std::string& path) {
    return result_io::read_from_path(path, "rb", [&](FILE* file) { return read_run_record(file, path); });
}

std::string run_record_text(const RunRecord& value) {
    std::string out = "DYNAMIC START\n";
    for (const auto& entry : value.entries) {
        char key[64];
        // The blank behind the padded field keeps a key of 12 or more characters apart from its
        // value. The buffer holds keys of up to 60 characters with their blanks.
        std::snprintf(key, sizeof key, "  %-12s ", entry.first.c_str());
        out += key + entry.second + '\n';
    }
    return out + "DYNAMIC END\n";
}

bool write_run_record(const std::string& path, const RunRecord& value) {
    return write_file_atomically(path, run_record_text(value));
}

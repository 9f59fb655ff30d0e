#include "formats/older_layouts.h"

#include "platform/input_file.h"

#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Reads the words of a line one after the other like a scanf format: the first
// word that does not fit stops the reading, and the values after it keep theirs.
class WordReader {
public:
    explicit WordReader(std::string_view line) : words_(split_words(line)) {}

    bool next_long(long& value) {
        if (failed_ || at_ >= words_.size()) return fail();
        char* end = nullptr;
        const long v = std::strtol(words_[at_].c_str(), &end, 10);
        if (end == words_[at_].c_str() || *end != '\0') return fail();
        value = v;
        ++at_;
        return true;
    }
    bool next_double(double& value) {
        if (failed_ || at_ >= words_.size()) return fail();
        double v = 0;
        if (!parse_double(words_[at_], v)) return fail();
        value = v;
        ++at_;
        return true;
    }
    bool next_word(std::string& value) {
        if (failed_ || at_ >= words_.size()) return fail();
        value = words_[at_++];
        return true;
    }
    std::size_t size() const { return words_.size(); }
    const std::string& word(std::size_t i) const { return words_[i]; }

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    std::vector<std::string> words_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

bool is_long(const std::string& word) {
    char* end = nullptr;
    std::strtol(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

// The line break a line ends with ("\n", "\r\n" or none at the end of a file).
std::string line_ending(const std::string& line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!line.empty() && line.back() == '\n') return "\n";
    return "";
}

// A rewritten line keeps the break of the line it replaces; the last line of a file
// without one gets "\n", since more lines follow it now.
std::string ending_or_newline(const std::string& line) {
    const std::string ending = line_ending(line);
    return ending.empty() ? "\n" : ending;
}

std::string without_line_break(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The first file that could not be written, with errno telling why.
void note_failure(LayoutWriteFailure& failure, const std::string& path) {
    if (!failure.file.empty()) return;
    failure.file = path;
    failure.error = errno != 0 ? errno : EIO;
}

// Replaces the first `header_lines` lines of a result file by what `convert`
// makes of them (false: leave the file as it is); the rest is copied unchanged.
template <class Convert>
void convert_result_file(const std::string& path, std::size_t header_lines, LayoutWriteFailure& failure,
                         Convert convert) {
    FILE* in = platform::open_input_file(path, "rb");
    if (!in) return;
    std::vector<std::string> head;
    std::string line;
    while (head.size() < header_lines && read_text_line(in, line)) head.push_back(line);
    if (head.size() < header_lines || !convert(head)) {
        std::fclose(in);
        return;
    }
    std::string temporary;
    FILE* out = open_temporary_beside(path, temporary);
    if (!out) {
        note_failure(failure, path);
        std::fclose(in);
        return;
    }
    bool ok = true;
    for (const std::string& h : head) ok = ok && std::fputs(h.c_str(), out) >= 0;
    char buffer[65536];
    std::size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
    const bool read = !std::ferror(in);
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    if (ok && read && replace_with_temporary(temporary, path)) return;
    // A file that could not be read to its end is left as it is; one that could not be
    // written (a full disk) too, and it is told of.
    if (read) note_failure(failure, path);
    std::remove(temporary.c_str());
}

}  // namespace

long upgrade_constraints_layout(const std::string& path, const std::string& temporary) {
    LayoutWriteFailure failure;
    return upgrade_constraints_layout(path, temporary, failure);
}

long upgrade_constraints_layout(const std::string& path, const std::string& temporary, LayoutWriteFailure& failure) {
    std::string text;
    if (!read_whole_file(path, text)) return 0;
    const std::vector<std::string> lines = lines_with_breaks(text);
    if (lines.size() < 2) return 0;
    long blocks = 0;
    std::size_t at = 0;
    while (at < lines.size()) {
        WordReader head(lines[at]);
        long count = 0;
        if (!head.next_long(count)) break;
        ++blocks;
        at += 1 + static_cast<std::size_t>(count > 0 ? count : 0);
    }
    if (blocks != 1) return blocks;
    // A block that already has its header keeps its name, mass flag and gravity.
    WordReader head(lines[0]);
    if (head.size() != 1) return 1;
    long count = 0;
    head.next_long(count);
    std::string out = std::to_string(count) + " 1 0 0 0 0 case_1" + ending_or_newline(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) out += lines[i];
    if (!write_file_atomically(path, out, temporary)) note_failure(failure, path);
    return 1;
}

std::optional<long> upgrade_surface_loads_layout(const std::string& path, const std::string& temporary) {
    LayoutWriteFailure failure;
    return upgrade_surface_loads_layout(path, temporary, failure);
}

std::optional<long> upgrade_surface_loads_layout(const std::string& path, const std::string& temporary,
                                                 LayoutWriteFailure& failure) {
    std::string text;
    if (!read_whole_file(path, text)) return std::nullopt;
    const std::vector<std::string> lines = lines_with_breaks(text);
    if (lines.empty()) return std::nullopt;
    const std::string first = without_line_break(lines[0]);
    const auto last = first.find_last_not_of(" \t");
    const std::string body = last == std::string::npos ? std::string() : first.substr(0, last + 1);
    WordReader head(first);
    long count = 0;
    const bool has_count = head.next_long(count);
    const bool bare = body.find_first_of(" \t") == std::string::npos;
    if (bare || contains(first, "via VYKG") || contains(first, "by VYKG")) {
        std::string out = std::to_string(count) + " 1" + ending_or_newline(lines[0]);
        for (std::size_t i = 1; i < lines.size(); ++i) out += lines[i];
        if (!write_file_atomically(path, out, temporary)) note_failure(failure, path);
        return count > 0 ? 1 : 0;
    }
    // Already in blocks: surface loads exist when the first block has lines.
    return has_count && count > 0 ? 1 : 0;
}

bool read_old_solver_parameters(const std::string& path, FullManageValues& values) {
    std::string text;
    if (!read_whole_file(path, text)) return false;
    WordReader line(without_line_break(text.substr(0, text.find('\n'))));
    line.next_long(values.MAXIT);
    line.next_double(values.EPS);
    line.next_double(values.RALPHA);
    line.next_double(values.ROMEGA);
    line.next_long(values.ICORE);
    line.next_long(values.DUMPMAX);
    line.next_word(values.OUTPATH);
    return true;
}

void upgrade_result_headers(const std::string& displacements, const std::string& gauss_stresses,
                            const std::string& stresses) {
    LayoutWriteFailure failure;
    upgrade_result_headers(displacements, gauss_stresses, stresses, failure);
}

void upgrade_result_headers(const std::string& displacements, const std::string& gauss_stresses,
                            const std::string& stresses, LayoutWriteFailure& failure) {
    // Displacements: the third line names the load case.
    convert_result_file(displacements, 3, failure, [](std::vector<std::string>& head) {
        WordReader third(head[2]);
        if (third.size() >= 2 && is_long(third.word(1))) return false;  // names its case already
        head[2] = "Lastfall: 1" + ending_or_newline(head[2]);
        return true;
    });
    // Gauss-point stresses: three integers, then the load case.
    convert_result_file(gauss_stresses, 1, failure, [](std::vector<std::string>& head) {
        WordReader first(head[0]);
        long a = 0, b = 0, c = 0;
        if (!first.next_long(a) || !first.next_long(b) || !first.next_long(c)) return false;
        if (first.size() >= 5 && is_long(first.word(4))) return false;
        head[0] = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " Lastfall: 1" +
            ending_or_newline(head[0]);
        return true;
    });
    // Corner-node stresses: two integers, then the load case.
    convert_result_file(stresses, 1, failure, [](std::vector<std::string>& head) {
        WordReader first(head[0]);
        long a = 0, b = 0;
        if (!first.next_long(a) || !first.next_long(b)) return false;
        if (first.size() >= 4 && is_long(first.word(3))) return false;
        head[0] = std::to_string(a) + " " + std::to_string(b) + " Lastfall: 1" + ending_or_newline(head[0]);
        return true;
    });
}

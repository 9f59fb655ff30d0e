#include "vykorvane/model/dimension_file.h"

#include "platform/file_commands.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "formats/text_lines.h"

#include <cstdio>
#include <string>

DimensionLimits g_dimension_limits;

namespace {

constexpr const char* dimension_file = "vyk.dyn";
constexpr const char* dimension_temp = "vykdyn.tmp";

#define VYK_KEY(name, required, code) {#name, &DimensionLimits::name, required, code}
const DimensionKey keys_in_write_order[] = {
    VYK_KEY(MAXKOI, true, 3),  VYK_KEY(MAXK, true, 1),
    VYK_KEY(MAXE, true, 2),    VYK_KEY(MAXNEG, true, 9),
    VYK_KEY(MAXGP, true, 4),   VYK_KEY(MAXOTE, true, 16),
    VYK_KEY(MAXSTRUGEOELE, true, 10), VYK_KEY(MAXLASTF, true, 12),
    VYK_KEY(MAXSTLK, true, 13), VYK_KEY(MAXMAT, true, 8),
    VYK_KEY(MAXXEPTHE, true, 5), VYK_KEY(MAXXEPMAT, true, 6),
    VYK_KEY(MAXMAPAR, true, 7), VYK_KEY(MAXMMREG, true, 11),
    VYK_KEY(MAXSTAT, true, 14), VYK_KEY(MAXFREQ, true, 15),
    VYK_KEY(MAXNFG, false, 0), VYK_KEY(MAXRBD, false, 0),
    VYK_KEY(MAXPR, false, 0),  VYK_KEY(MAXPRT, true, 17),
};
#undef VYK_KEY

// The reader finds a key with one blank after it, so "MAXK" never matches the
// line of "MAXKOI"; only "MAXMAPAR" is taken without the blank.
std::string key_pattern(const DimensionKey& key) {
    std::string pattern = key.name;
    if (pattern != "MAXMAPAR") pattern += ' ';
    return pattern;
}

// "key value": the second word as a 32-bit integer; a value that is no number,
// or does not fit, leaves the limit as it was.
void read_limit_line(const std::string& line, std::int32_t& limit) {
    std::vector<std::string> words = split_words(line);
    if (words.size() < 2) return;
    int value = 0;
    FieldScanner number(words[1]);
    if (number.next_int(value)) limit = value;
}

int fail_with_closed_log(int log_number, int code) {
    log_message(0, log_number);
    close_program_log();
    return code;
}

}  // namespace

const DimensionKey* dimension_keys(int& count) {
    count = static_cast<int>(sizeof keys_in_write_order / sizeof keys_in_write_order[0]);
    return keys_in_write_order;
}

int open_log_and_read_language() {
    g_log_file = std::fopen("vyko.log", "w+");
    if (!g_log_file) return 3000;
    log_message(0, 4000);
    log_message(0, 4010);

    FILE* file = std::fopen(dimension_file, "r");
    if (!file) return fail_with_closed_log(4020, 3010);

    std::string line;
    if (!read_text_line(file, line) || !contains(line, "DYNAMIC START")) {
        std::fclose(file);
        g_language = 2;
        return fail_with_closed_log(4030, 3020);
    }
    while (read_text_line(file, line)) {
        if (contains(line, "GERMAN")) g_language = 1;
        if (contains(line, "ENGLISH")) g_language = 2;
        if (contains(line, "DYNAMIC END")) break;
    }
    std::fclose(file);
    if (g_language == 0) g_language = 2;
    return 0;
}

int read_dimension_file() {
    g_dimension_limits = DimensionLimits{};
    log_message(0, 4010);

    FILE* file = std::fopen(dimension_file, "r");
    if (!file) return fail_with_closed_log(4020, 3010);

    int key_count = 0;
    const DimensionKey* keys = dimension_keys(key_count);
    std::string line;
    bool formally_correct = read_text_line(file, line) && contains(line, "DYNAMIC START");
    if (formally_correct) {
        bool dynamic_end = false;
        while (!dynamic_end && read_text_line(file, line)) {
            if (contains(line, "DYNAMIC END")) break;
            if (!contains(line, "COMMON START")) continue;
            while (read_text_line(file, line)) {
                if (contains(line, "COMMON END")) {
                    dynamic_end = contains(line, "DYNAMIC END");
                    break;
                }
                for (int k = 0; k < key_count; ++k) {
                    if (contains(line, key_pattern(keys[k])))
                        read_limit_line(line, g_dimension_limits.*(keys[k].member));
                }
            }
        }
        for (int k = 0; k < key_count; ++k) {
            if (keys[k].required && g_dimension_limits.*(keys[k].member) <= 0) formally_correct = false;
        }
    }
    std::fclose(file);
    if (!formally_correct) return fail_with_closed_log(4030, 3020);

    log_message(g_dimension_limits.MAXKOI, 4040);
    log_message(g_dimension_limits.MAXE, 4060);
    log_message(g_dimension_limits.MAXK, 4050);
    log_message(0, 4090);
    log_message(0, 4100);
    log_message(0, 4130);
    log_message(0, 4140);
    return 0;
}

namespace {

// Replaces "vyk.dyn" by the finished temporary file.
int replace_dimension_file() {
    const platform::CommandStatus copied = platform::copy_file(dimension_temp, dimension_file);
    platform::delete_file(dimension_temp);
    return copied.ok() ? 0 : 1;
}

}  // namespace

namespace {

// Rewrites "vyk.dyn" through its temporary file: `copy` reads the old file and writes
// the new one, and returns false when the file must stay as it is.
template <class Copy>
int rewrite_dimension_file(Copy copy) {
    FILE* in = std::fopen(dimension_file, "r");
    if (!in) return 1;
    FILE* out = std::fopen(dimension_temp, "w");
    if (!out) {
        std::fclose(in);
        return 1;
    }
    const bool complete = copy(in, out);
    std::fclose(in);
    const bool written = std::fclose(out) == 0;
    if (!complete || !written) {
        platform::delete_file(dimension_temp);
        return 1;
    }
    return replace_dimension_file();
}

}  // namespace

int write_language_setting() {
    return rewrite_dimension_file([](FILE* in, FILE* out) {
        std::string line;
        while (read_text_line(in, line)) {
            std::fputs(line.c_str(), out);
            if (contains(line, "LANGUAGE") || contains(line, "SPRACHE") || contains(line, "Language")) {
                // The heading, one line of any text, then the word itself.
                if (!read_text_line(in, line)) break;
                std::fputs(line.c_str(), out);
                if (!read_text_line(in, line)) break;
                std::fputs(g_language == 1 ? "GERMAN\n" : "ENGLISH\n", out);
            }
        }
        return true;
    });
}

int write_dimension_limits(const DimensionLimits& limits) {
    return rewrite_dimension_file([&limits](FILE* in, FILE* out) {
        std::string line;
        while (read_text_line(in, line)) {
            std::fputs(line.c_str(), out);
            if (!contains(line, "COMMON START")) continue;
            int key_count = 0;
            const DimensionKey* keys = dimension_keys(key_count);
            for (int k = 0; k < key_count; ++k)
                std::fprintf(out, "\t%-16s%ld\n", keys[k].name, static_cast<long>(limits.*(keys[k].member)));
            std::fputs("  COMMON END\n", out);
            std::fputs("DYNAMIC END\n", out);
            return true;
        }
        // Without a limits block the file is left as it is rather than cut short.
        return false;
    });
}

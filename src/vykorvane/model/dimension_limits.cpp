#include "vykorvane/model/dimension_limits.h"

#include "platform/input_file.h"

#include "formats/input_bounds.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"

#include <algorithm>
#include <cstdio>
#include <string>

DimensionLimits g_dimension_limits;

namespace {

constexpr const char* dimension_file = file_name::dimensions;
constexpr const char* dimension_temp = file_name::dimensions_temporary;

// A line for the user on standard error and in the log.
void say_in_log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (g_log_file) {
        // The log's messages each begin a line of their own.
        std::fprintf(g_log_file, "\n%s", line.c_str());
        std::fflush(g_log_file);
    }
}

int fail_with_closed_log(int log_number, int code) {
    log_message(0, log_number);
    close_program_log();
    return code;
}

// Rewrites "vyk.dyn" through its temporary file: `change` edits the lines and
// returns false when the file must stay as it is.
template <class Change>
int rewrite_dimension_file(Change change) {
    std::string text;
    if (!read_whole_file(dimension_file, text)) return 1;
    DimensionFile file = dimension_file_lines(text);
    if (!change(file)) return 1;
    return save_dimension_file(dimension_file, file, dimension_temp) ? 0 : 1;
}

// The largest project file a model within `limits` can need: no reader takes a larger
// one (a file linked to a device that never ends is refused by its kind).
std::uintmax_t largest_model_file(const DimensionLimits& limits) {
    // Every record of a project file (a node, an element, a Gauss point, a face, a
    // facet) is written in far less than this many bytes.
    constexpr std::uintmax_t record_bytes = 512;
    constexpr std::uintmax_t floor = std::uintmax_t(64) << 20;
    std::uintmax_t records = 0;
    for (const std::int32_t count :
         {limits.MAXKOI, limits.MAXK, limits.MAXE, limits.MAXGP, limits.MAXOTE, limits.MAXSTLK})
        if (count > 0) records += static_cast<std::uintmax_t>(count);
    return std::max(floor, records * record_bytes);
}

}  // namespace

int open_log_and_read_language() {
    g_log_file = std::fopen(file_name::program_log, "w+");
    if (!g_log_file) return 3000;
    log_message(0, 4000);
    log_message(0, 4010);

    const ReadResult<DimensionFile> file = load_dimension_file(dimension_file);
    if (!file) {
        if (file.error().line == 0) return fail_with_closed_log(4020, 3010);
        g_language = language_english;
        return fail_with_closed_log(4030, 3020);
    }
    if (file->language != language_unset) g_language = file->language;
    if (g_language == language_unset) g_language = language_english;
    return 0;
}

int read_dimension_file() {
    g_dimension_limits = DimensionLimits{};
    log_message(0, 4010);

    const ReadResult<DimensionFile> file = load_dimension_file(dimension_file);
    if (!file && file.error().line == 0) return fail_with_closed_log(4020, 3010);
    if (file) g_dimension_limits = file->limits;
    // What the numbered messages name neither: the value that was refused, and the
    // limit that cannot size the arrays.
    if (file)
        for (const FormatError& refused : file->refused) say_in_log(refused.text());
    if (!file) return fail_with_closed_log(4030, 3020);
    if (const char* unusable = first_unusable_limit(g_dimension_limits)) {
        int count = 0;
        const DimensionKey* keys = dimension_keys(count);
        std::int32_t value = -1;
        for (int k = 0; k < count; ++k)
            if (std::string(keys[k].name) == unusable) value = g_dimension_limits.*(keys[k].member);
        say_in_log(std::string(dimension_file) + ": the limit " + unusable +
                   (value == -1 ? " is missing or -1" : " is " + std::to_string(value)) + "; it must be above 0");
        return fail_with_closed_log(4030, 3020);
    }
    platform::set_input_size_limit(largest_model_file(g_dimension_limits));

    log_message(g_dimension_limits.MAXKOI, 4040);
    log_message(g_dimension_limits.MAXE, 4060);
    log_message(g_dimension_limits.MAXK, 4050);
    log_message(0, 4090);
    log_message(0, 4100);
    log_message(0, 4130);
    log_message(0, 4140);
    return 0;
}

int write_language_setting() {
    return rewrite_dimension_file([](DimensionFile& file) {
        set_dimension_language(file, g_language);
        return true;
    });
}

int write_dimension_limits(const DimensionLimits& limits) {
    std::string text;
    if (!read_whole_file(dimension_file, text)) return 1;
    DimensionFile file = dimension_file_lines(text);
    // Without a limits block the file is left as it is rather than cut short.
    if (!set_dimension_limits(file, limits)) return 2;
    return save_dimension_file(dimension_file, file, dimension_temp) ? 0 : 1;
}

platform::InputBound structure_input_bound() {
    const DimensionLimits& limits = allocated_limits();
    // Before the arrays are allocated nothing is read into them: no bound of their own.
    if (limits.MAXK <= 0 || limits.MAXE <= 0) return {};
    platform::InputBound bound = input_bounds::structure_file_bound(limits.MAXK, limits.MAXE, limits.MAXNEG);
    bound.expected = "the limits' " + bound.expected;
    return bound;
}

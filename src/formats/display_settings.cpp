#include "formats/display_settings.h"

#include "platform/input_file.h"

#include "formats/numbers.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

enum class ValueKind { integer, real, floats };

// The values a key may take. A value outside them would end the program in the
// window system (a drawing area of 40000 pixels), give no GL area at all, or turn
// the picture into nonsense, so the file is refused instead.
struct ValueRange {
    double low;
    double high;
    bool above_low;  // the value must be greater than `low`, not equal to it
};

constexpr ValueRange any_finite{-1e30, 1e30, false};
constexpr ValueRange colour_part{0.0, 1.0, false};
// Lights may be brighter than white: the view scales them down as a whole.
constexpr ValueRange light_part{0.0, 10.0, false};
constexpr ValueRange positive{0.0, 1e6, true};

struct SettingKey {
    const char* key;
    ValueKind kind;
    void* (*target)(DisplaySettings&);
    int count;  // number of floats of a float group
    ValueRange range;
};

struct Block {
    const char* start;
    const char* end;
    std::vector<SettingKey> keys;
};

#define VYK_TARGET(member) [](DisplaySettings& s) -> void* { return &s.member; }
#define VYK_ARRAY(member) [](DisplaySettings& s) -> void* { return s.member; }

const Block& window_block() {
    static const Block block{"WINDOW START",
                             "WINDOW END",
                             {
                                 {"IW_DRAWAR", ValueKind::integer, VYK_TARGET(draw_area_width), 1, {1, 16384, false}},
                                 {"IH_DRAWAR", ValueKind::integer, VYK_TARGET(draw_area_height), 1, {1, 16384, false}},
                                 {"DEPTH_SIZE", ValueKind::integer, VYK_TARGET(depth_size), 1, {0, 32, false}},
                                 {"VFONT_USE", ValueKind::integer, VYK_TARGET(vfont_use), 1, {0, 1, false}},
                                 {"VFONT_SCALE", ValueKind::real, VYK_TARGET(vfont_scale), 1, positive},
                                 {"VFONT_THICK", ValueKind::real, VYK_TARGET(vfont_thick), 1, positive},
                             }};
    return block;
}

// The inner blocks of the OPENGL block, in the order their starts are tested.
const std::vector<Block>& opengl_blocks() {
    static const std::vector<Block> blocks{
        {"DEFAULT START",
         "DEFAULT END",
         {{"FYCOR", ValueKind::real, VYK_TARGET(fycor), 1, any_finite},
          {"COLOR", ValueKind::floats, VYK_ARRAY(background_color), 4, colour_part},
          {"FAZOO", ValueKind::real, VYK_TARGET(fazoo), 1, positive}}},
        {"STRESS START",
         "STRESS END",
         {{"RED", ValueKind::floats, VYK_ARRAY(band_red), 12, colour_part},
          {"GREEN", ValueKind::floats, VYK_ARRAY(band_green), 12, colour_part},
          {"BLUE", ValueKind::floats, VYK_ARRAY(band_blue), 12, colour_part}}},
        {"LIGHT0 START",
         "LIGHT0 END",
         {{"SPECULA0", ValueKind::floats, VYK_ARRAY(light0_specular), 4, light_part},
          {"DIFFUSE0", ValueKind::floats, VYK_ARRAY(light0_diffuse), 4, light_part},
          {"AMBIENT0", ValueKind::floats, VYK_ARRAY(light0_ambient), 4, light_part},
          {"POSITIO0", ValueKind::floats, VYK_ARRAY(light0_position), 4, any_finite}}},
        {"LIGHT1 START",
         "LIGHT1 END",
         {{"SPECULA1", ValueKind::floats, VYK_ARRAY(light1_specular), 4, light_part},
          {"DIFFUSE1", ValueKind::floats, VYK_ARRAY(light1_diffuse), 4, light_part},
          {"AMBIENT1", ValueKind::floats, VYK_ARRAY(light1_ambient), 4, light_part},
          {"POSITIO1", ValueKind::floats, VYK_ARRAY(light1_position), 4, any_finite}}},
        {"LIGHT2 START",
         "LIGHT2 END",
         {{"SPECULA2", ValueKind::floats, VYK_ARRAY(light2_specular), 4, light_part},
          {"POSITIO2", ValueKind::floats, VYK_ARRAY(light2_position), 4, any_finite}}},
        {"MAT START",
         "MAT END",
         {{"DIFF_MA", ValueKind::floats, VYK_ARRAY(material_diffuse), 4, colour_part},
          {"SPEC_MA", ValueKind::floats, VYK_ARRAY(material_specular), 4, colour_part},
          {"SHINING", ValueKind::floats, VYK_TARGET(material_shininess), 1, {0, 128, false}}}},
        {"HIDDENLINE START",
         "HIDDENLINE END",
         {{"COLOR", ValueKind::floats, VYK_ARRAY(hidden_line_color), 3, colour_part},
          {"OFFSET", ValueKind::floats, VYK_ARRAY(hidden_line_offset), 2, any_finite},
          {"LINEWI", ValueKind::floats, VYK_TARGET(hidden_line_width), 1, {0, 100, true}}}},
        {"LABEL START",
         "LABEL END",
         {{"NODES", ValueKind::floats, VYK_ARRAY(node_label_color), 3, colour_part},
          {"ELEMENTS", ValueKind::floats, VYK_ARRAY(element_label_color), 3, colour_part}}},
    };
    return blocks;
}

#undef VYK_TARGET
#undef VYK_ARRAY

// Every key of the file, each once: WINDOW first, then the OPENGL blocks in order.
std::vector<const SettingKey*> all_keys() {
    std::vector<const SettingKey*> keys;
    for (const SettingKey& key : window_block().keys) keys.push_back(&key);
    for (const Block& block : opengl_blocks())
        for (const SettingKey& key : block.keys) keys.push_back(&key);
    return keys;
}

std::size_t value_size(const SettingKey& key) {
    switch (key.kind) {
    case ValueKind::integer: return sizeof(int);
    case ValueKind::real: return sizeof(double);
    case ValueKind::floats: return sizeof(float) * static_cast<std::size_t>(key.count);
    }
    return 0;
}

bool same_value(const SettingKey& key, DisplaySettings& a, DisplaySettings& b) {
    return std::memcmp(key.target(a), key.target(b), value_size(key)) == 0;
}

// A key line: the key as its first word, then its values. Values that cannot be
// read set nothing, and the first of them goes to `refused`; a short float group sets
// the components it has. true when the line set a value.
bool parse_setting(const std::string& line, const SettingKey& key, DisplaySettings& settings, std::string& refused) {
    refused.clear();
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) return false;
    void* target = key.target(settings);
    switch (key.kind) {
    case ValueKind::integer: {
        int value = 0;
        if (words.size() > 1 && parse_int32(words[1], value)) {
            *static_cast<int*>(target) = value;
            return true;
        }
        if (words.size() > 1) refused = words[1];
        break;
    }
    case ValueKind::real: {
        double value = 0;
        if (words.size() > 1 && parse_double(words[1], value)) {
            *static_cast<double*>(target) = value;
            return true;
        }
        if (words.size() > 1) refused = words[1];
        break;
    }
    case ValueKind::floats: {
        bool set = false;
        float* floats = static_cast<float*>(target);
        for (int i = 0; i < key.count && i + 1 < static_cast<int>(words.size()); ++i) {
            double value = 0;
            if (!parse_double(words[i + 1], value)) {
                refused = words[i + 1];
                break;
            }
            floats[i] = static_cast<float>(value);
            set = true;
        }
        return set;
    }
    }
    return false;
}

// The shortest text that reads back as the same float.
std::string format_float(float value) {
    char text[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

std::string values_text(const SettingKey& key, DisplaySettings& settings) {
    void* target = key.target(settings);
    switch (key.kind) {
    case ValueKind::integer: return std::to_string(*static_cast<int*>(target));
    case ValueKind::real: return format_double(*static_cast<double*>(target));
    case ValueKind::floats: {
        std::string text;
        for (int i = 0; i < key.count; ++i) {
            if (i > 0) text += ' ';
            text += format_float(static_cast<float*>(target)[i]);
        }
        return text;
    }
    }
    return {};
}

// The first value of a key that lies outside its range, as text; empty when every
// value fits.
std::string value_out_of_range(const SettingKey& key, DisplaySettings& settings) {
    void* target = key.target(settings);
    for (int i = 0; i < key.count; ++i) {
        double value = 0;
        switch (key.kind) {
        case ValueKind::integer: value = *static_cast<int*>(target); break;
        case ValueKind::real: value = *static_cast<double*>(target); break;
        case ValueKind::floats: value = static_cast<float*>(target)[i]; break;
        }
        const ValueRange& r = key.range;
        const bool fits = std::isfinite(value) && value <= r.high && (r.above_low ? value > r.low : value >= r.low);
        if (!fits) {
            std::string text = std::string(key.key) + " value " + format_double(value) + " is outside ";
            text += r.above_low ? "(" : "[";
            return text + format_double(r.low) + ", " + format_double(r.high) + "]";
        }
    }
    return {};
}

// The reading of the lines, with the line that last set each key (all_keys order;
// npos for a key no line set).
class SettingsParse {
public:
    SettingsParse(const std::vector<std::string>& lines, DisplaySettings& settings)
        : lines_(lines), settings_(settings), keys_(all_keys()), last_line_(keys_.size(), std::string::npos) {}

    // false when no line holds "VYKO START".
    bool run(bool& complete) {
        complete = false;
        while (next_ < lines_.size() && !contains(lines_[next_], "VYKO START")) ++next_;
        if (next_ == lines_.size()) return false;
        ++next_;
        // A file that ends inside a block keeps what was read up to there.
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            if (contains(line, "WINDOW START") && !read_block(window_block())) return true;
            if (contains(line, "OPENGL START") && !read_opengl_block()) return true;
            if (contains(line, "VYKO END")) {
                complete = true;
                return true;
            }
        }
        return true;
    }

    std::size_t searched_lines() const { return next_; }
    const std::vector<const SettingKey*>& keys() const { return keys_; }
    std::size_t last_line(std::size_t key) const { return last_line_[key]; }
    // true when some line set a value of the key (a line that holds the key but no
    // readable value sets nothing).
    bool was_set(std::size_t key) const { return set_[key]; }
    // The key lines with a value that is no number: the line (from 0) and the key with
    // the value, "IW_DRAWAR value \"nan\"".
    const std::vector<std::pair<std::size_t, std::string>>& refused() const { return refused_; }

private:
    std::size_t index_of(const SettingKey& key) const {
        for (std::size_t k = 0; k < keys_.size(); ++k)
            if (keys_[k] == &key) return k;
        return 0;
    }

    bool read_block(const Block& block) {
        while (next_ < lines_.size()) {
            const std::size_t at = next_++;
            const std::string& line = lines_[at];
            for (const SettingKey& key : block.keys) {
                if (!contains(line, key.key)) continue;
                std::string refused;
                if (parse_setting(line, key, settings_, refused)) set_[index_of(key)] = true;
                if (!refused.empty()) refused_.push_back({at, std::string(key.key) + " value \"" + refused + "\""});
                last_line_[index_of(key)] = at;
            }
            if (contains(line, block.end)) return true;
        }
        return false;
    }

    bool read_opengl_block() {
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            for (const Block& inner : opengl_blocks())
                if (contains(line, inner.start) && !read_block(inner)) return false;
            if (contains(line, "OPENGL END")) return true;
        }
        return false;
    }

    const std::vector<std::string>& lines_;
    DisplaySettings& settings_;
    std::vector<const SettingKey*> keys_;
    std::vector<std::size_t> last_line_;
    std::vector<bool> set_ = std::vector<bool>(keys_.size(), false);
    std::vector<std::pair<std::size_t, std::string>> refused_;
    std::size_t next_ = 0;
};

// The blocks and keys of a file that has no lines yet; the values are filled in.
const char* const layout_lines[] = {
    "VYKO START",       "  WINDOW START",       "    IW_DRAWAR",     "    IH_DRAWAR",
    "    DEPTH_SIZE",   "    VFONT_USE",        "    VFONT_SCALE",   "    VFONT_THICK",
    "  WINDOW END",     "  OPENGL START",       "    DEFAULT START", "      FYCOR",
    "      COLOR",      "      FAZOO",          "    DEFAULT END",   "    STRESS START",
    "      RED",        "      GREEN",          "      BLUE",        "    STRESS END",
    "    LIGHT0 START", "      SPECULA0",       "      DIFFUSE0",    "      AMBIENT0",
    "      POSITIO0",   "    LIGHT0 END",       "    LIGHT1 START",  "      SPECULA1",
    "      DIFFUSE1",   "      AMBIENT1",       "      POSITIO1",    "    LIGHT1 END",
    "    LIGHT2 START", "      SPECULA2",       "      POSITIO2",    "    LIGHT2 END",
    "    MAT START",    "      DIFF_MA",        "      SPEC_MA",     "      SHINING",
    "    MAT END",      "    HIDDENLINE START", "      COLOR",       "      OFFSET",
    "      LINEWI",     "    HIDDENLINE END",   "    LABEL START",   "      NODES",
    "      ELEMENTS",   "    LABEL END",        "  OPENGL END",      "VYKO END",
};

}  // namespace

bool operator==(const DisplaySettings& a, const DisplaySettings& b) {
    DisplaySettings left = a;
    DisplaySettings right = b;
    for (const SettingKey* key : all_keys())
        if (!same_value(*key, left, right)) return false;
    return true;
}

ReadResult<DisplaySettingsFile> parse_display_settings(const std::string& text, const std::string& name,
                                                       const DisplaySettings& start) {
    DisplaySettingsFile file;
    file.settings = start;
    file.lines = lines_with_breaks(text);
    SettingsParse parse(file.lines, file.settings);
    if (!parse.run(file.complete))
        return FormatError{name, static_cast<long>(file.lines.size()) + 1, "no line holds \"VYKO START\""};
    // Only values the file sets are judged: a start value is the caller's.
    for (std::size_t k = 0; k < parse.keys().size(); ++k) {
        const std::size_t at = parse.last_line(k);
        if (at == std::string::npos || !parse.was_set(k)) continue;
        const std::string problem = value_out_of_range(*parse.keys()[k], file.settings);
        if (!problem.empty()) return FormatError{name, static_cast<long>(at) + 1, problem};
    }
    for (const auto& [at, what] : parse.refused())
        file.refused.push_back(FormatError{name, static_cast<long>(at) + 1, what + " is no number: it sets nothing"});
    return file;
}

ReadResult<DisplaySettingsFile> load_display_settings(const std::string& path, const DisplaySettings& start) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return parse_display_settings(text, path, start);
}

std::string display_settings_text(const DisplaySettingsFile& file) {
    std::vector<std::string> lines = file.lines;
    if (lines.empty())
        for (const char* line : layout_lines) lines.push_back(std::string(line) + "\n");
    DisplaySettings wanted = file.settings;
    DisplaySettings present;
    SettingsParse parse(lines, present);
    bool complete = false;
    parse.run(complete);
    for (std::size_t k = 0; k < parse.keys().size(); ++k) {
        const SettingKey& key = *parse.keys()[k];
        const std::size_t at = parse.last_line(k);
        if (at == std::string::npos || same_value(key, wanted, present)) continue;
        // The line keeps its indent and its line ending.
        std::string& line = lines[at];
        const std::size_t indent = line.find_first_not_of(" \t");
        std::string ending = "\n";
        if (line.size() >= 2 && line[line.size() - 2] == '\r') ending = "\r\n";
        line = line.substr(0, indent == std::string::npos ? 0 : indent) + key.key + "  " + values_text(key, wanted) +
            ending;
    }
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

bool save_display_settings(const std::string& path, const DisplaySettingsFile& file) {
    return write_file_atomically(path, display_settings_text(file));
}

int replace_key_value_in_file(const std::string& path, const std::string& key, const std::string& value) {
    std::string text;
    if (!read_whole_file(path, text)) return 1;
    std::string out;
    for (const std::string& line : lines_with_breaks(text)) {
        const std::size_t at = key.empty() ? std::string::npos : line.find(key);
        if (at == std::string::npos) {
            out += line;
            continue;
        }
        // The new value starts where the old one did: the key keeps its column.
        std::size_t cut = at + key.size();
        while (cut < line.size() && line[cut] == ' ') ++cut;
        out += line.substr(0, cut) + value + "\n";
    }
    return write_file_atomically(path, out, path + "_tmp.txt") ? 0 : 2;
}

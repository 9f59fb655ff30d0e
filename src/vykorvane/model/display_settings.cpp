/*
 * Fills the display globals from vyk.fcd and can rewrite a single value in a settings file. Tables
 * pair each key with a type tag and the address of its global, so the readers hold no code for
 * single keys. Control goes from the file's start marker to the window or OpenGL block, from there
 * to an inner block, and down to the parser that stores one line's words. The readers share one
 * FILE position: a nested call takes up where its caller stopped and returns after its end marker.
 * Globals that no line names keep their value.
 */
#include "vykorvane/model/display_settings.h"

#include "vykorvane/model/program_log.h"
#include "formats/text_lines.h"

#include <cstdio>
#include <vector>

int g_draw_area_width;
int g_draw_area_height;
int g_depth_size;
int g_vfont_use;
// The non-zero starting values are repeated in reset_display_settings, so a change here belongs
// there too. Globals without an initialiser start at 0.
double g_vfont_scale = 0.5;
double g_vfont_thick = 1.0;
double g_fycor;
float g_background_color[4];
double g_fazoo = 0.1;
float g_band_color_red[12];
float g_band_color_green[12];
float g_band_color_blue[12];
float g_light0_specular[4], g_light0_diffuse[4], g_light0_ambient[4], g_light0_position[4];
float g_light1_specular[4], g_light1_diffuse[4], g_light1_ambient[4], g_light1_position[4];
float g_light2_specular[4], g_light2_position[4];
float g_material_diffuse[4];
float g_material_specular[4];
float g_material_shininess;
float g_hidden_line_color[3];
float g_hidden_line_offset[2];
float g_hidden_line_width = 2.0f;
float g_node_label_color[3];
float g_element_label_color[3];

namespace {

// Tells parse_setting which pointer type the untyped target has: int, double or an array of float.
// A wrong tag would store a value of the wrong type in the global.
enum class ValueKind { integer, real, floats };

struct SettingKey {
    const char* key;
    ValueKind kind;
    void* target;
    int count;  // number of floats of a float group
};

// A key used in two blocks, such as COLOR, gets its meaning from the block being read.
struct Block {
    const char* start;
    const char* end;
    std::vector<SettingKey> keys;
};

const Block& window_block() {
    static const Block block{"WINDOW START", "WINDOW END", {
        {"IW_DRAWAR", ValueKind::integer, &g_draw_area_width, 1},
        {"IH_DRAWAR", ValueKind::integer, &g_draw_area_height, 1},
        {"DEPTH_SIZE", ValueKind::integer, &g_depth_size, 1},
        {"VFONT_USE", ValueKind::integer, &g_vfont_use, 1},
        {"VFONT_SCALE", ValueKind::real, &g_vfont_scale, 1},
        {"VFONT_THICK", ValueKind::real, &g_vfont_thick, 1},
    }};
    return block;
}

// The inner blocks of the OPENGL block, in the order their starts are tested.
const std::vector<Block>& opengl_blocks() {
    // Single floats such as SHINING and LINEWI are float groups of count 1, because the real kind
    // would store a double in a float's space.
    static const std::vector<Block> blocks{
        {"DEFAULT START", "DEFAULT END", {
            {"FYCOR", ValueKind::real, &g_fycor, 1},
            {"COLOR", ValueKind::floats, g_background_color, 4},
            {"FAZOO", ValueKind::real, &g_fazoo, 1}}},
        {"STRESS START", "STRESS END", {
            {"RED", ValueKind::floats, g_band_color_red, 12},
            {"GREEN", ValueKind::floats, g_band_color_green, 12},
            {"BLUE", ValueKind::floats, g_band_color_blue, 12}}},
        {"LIGHT0 START", "LIGHT0 END", {
            {"SPECULA0", ValueKind::floats, g_light0_specular, 4},
            {"DIFFUSE0", ValueKind::floats, g_light0_diffuse, 4},
            {"AMBIENT0", ValueKind::floats, g_light0_ambient, 4},
            {"POSITIO0", ValueKind::floats, g_light0_position, 4}}},
        {"LIGHT1 START", "LIGHT1 END", {
            {"SPECULA1", ValueKind::floats, g_light1_specular, 4},
            {"DIFFUSE1", ValueKind::floats, g_light1_diffuse, 4},
            {"AMBIENT1", ValueKind::floats, g_light1_ambient, 4},
            {"POSITIO1", ValueKind::floats, g_light1_position, 4}}},
        {"LIGHT2 START", "LIGHT2 END", {
            {"SPECULA2", ValueKind::floats, g_light2_specular, 4},
            {"POSITIO2", ValueKind::floats, g_light2_position, 4}}},
        {"MAT START", "MAT END", {
            {"DIFF_MA", ValueKind::floats, g_material_diffuse, 4},
            {"SPEC_MA", ValueKind::floats, g_material_specular, 4},
            {"SHINING", ValueKind::floats, &g_material_shininess, 1}}},
        {"HIDDENLINE START", "HIDDENLINE END", {
            {"COLOR", ValueKind::floats, g_hidden_line_color, 3},
            {"OFFSET", ValueKind::floats, g_hidden_line_offset, 2},
            {"LINEWI", ValueKind::floats, &g_hidden_line_width, 1}}},
        {"LABEL START", "LABEL END", {
            {"NODES", ValueKind::floats, g_node_label_color, 3},
            {"ELEMENTS", ValueKind::floats, g_element_label_color, 3}}},
    };
    return blocks;
}

// A key line: the key as its first word, then its values. Values that cannot be
// read set nothing; a short float group sets the components it has.
void parse_setting(const std::string& line, const SettingKey& key) {
    // Values are taken from word 1 on, whatever word 0 is; the caller has only checked that the
    // key occurs in the line.
    std::vector<std::string> words = split_words(line);
    if (words.empty()) return;
    switch (key.kind) {
    case ValueKind::integer: {
        int value = 0;
        if (words.size() > 1 && parse_int32(words[1], value)) *static_cast<int*>(key.target) = value;
        break;
    }
    case ValueKind::real: {
        double value = 0;
        if (words.size() > 1 && parse_double(words[1], value)) *static_cast<double*>(key.target) = value;
        break;
    }
    case ValueKind::floats: {
        float* target = static_cast<float*>(key.target);
        // Word i + 1 goes to component i, and the first unreadable word ends the loop. "COLOR 0.2
        // 0.3" has three words, so with count 4 it sets components 0 and 1 and leaves 2 and 3
        // alone. Words beyond count are ignored.
        for (int i = 0; i < key.count && i + 1 < static_cast<int>(words.size()); ++i) {
            double value = 0;
            if (!parse_double(words[i + 1], value)) break;
            target[i] = static_cast<float>(value);
        }
        break;
    }
    }
}

// Reads the lines of one block up to and including its end marker; false when the
// file ends first.
bool read_block(FILE* file, const Block& block) {
    std::string line;
    while (read_text_line(file, line)) {
        // The loop does not stop at a match, and a key given twice in a block keeps the later
        // value.
        for (const SettingKey& key : block.keys)
            if (contains(line, key.key)) parse_setting(line, key);
        // Tested after the keys, so a key on the end marker's line is still applied.
        if (contains(line, block.end)) return true;
    }
    return false;
}

// True at OPENGL END, false when the file ends, be it here or within an inner block. Lines outside
// the inner blocks set nothing.
bool read_opengl_block(FILE* file) {
    std::string line;
    while (read_text_line(file, line)) {
        for (const Block& inner : opengl_blocks()) {
            // read_block fills a line of its own, so this one still holds the start marker while
            // the remaining blocks and OPENGL END are tested. The next read continues behind the
            // inner end marker.
            if (contains(line, inner.start) && !read_block(file, inner)) return false;
        }
        if (contains(line, "OPENGL END")) return true;
    }
    return false;
}

}  // namespace

void reset_display_settings() {
    g_draw_area_width = g_draw_area_height = g_depth_size = g_vfont_use = 0;
    g_vfont_scale = 0.5;
    g_vfont_thick = 1.0;
    g_fycor = 0.0;
    g_fazoo = 0.1;
    // Clears the float groups only; the integer and real settings are set by hand above.
    for (const Block& block : opengl_blocks())
        for (const SettingKey& key : block.keys)
            if (key.kind == ValueKind::floats)
                for (int i = 0; i < key.count; ++i) static_cast<float*>(key.target)[i] = 0.0f;
    // LINEWI is a float group in the table, so the loop has just set it to 0. This line must stay
    // behind the loop.
    g_hidden_line_width = 2.0f;
}

// Does not reset first: for defaults in place of absent keys, reset_display_settings has to run
// before it.
int read_display_settings_file() {
    // Binary mode: a carriage return stays part of its line; values are read as words.
    FILE* file = std::fopen("vyk.fcd", "rb");
    if (!file) {
        log_message(0, 4300);
        return 3130;
    }
    std::string line;
    bool started = false;
    while (read_text_line(file, line)) {
        if (contains(line, "VYKO START")) {
            started = true;
            break;
        }
    }
    if (!started) {
        log_message(0, 4310);
        std::fclose(file);
        return 3140;
    }
    // A file that ends inside a block keeps what was read up to there.
    while (read_text_line(file, line)) {
        // False means that the file has ended, so the loop stops and the result is still 0.
        if (contains(line, "WINDOW START") && !read_block(file, window_block())) break;
        if (contains(line, "OPENGL START") && !read_opengl_block(file)) break;
        if (contains(line, "VYKO END")) break;
    }
    std::fclose(file);
    return 0;
}

// Returns 0 on success, 1 when the file cannot be opened, 2 when the temporary file cannot be
// written or put in place. A key that no line holds also gives 0.
int replace_key_value_in_file(const std::string& file, const std::string& key,
                              const std::string& value) {
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return 1;
    const std::string temporary = file + "_tmp.txt";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::fclose(in);
        return 2;
    }
    std::string line;
    while (read_text_line(in, line)) {
        // find would report an empty key at position 0 of every line, so an empty key is turned
        // into no match.
        const std::size_t at = key.empty() ? std::string::npos : line.find(key);
        if (at == std::string::npos) {
            std::fputs(line.c_str(), out);
            continue;
        }
        // The new value starts where the old one did: the key keeps its column.
        std::size_t cut = at + key.size();
        while (cut < line.size() && line[cut] == ' ') ++cut;
        // With key FAZOO and value 0.2, the line "FAZOO   0.1" has its key at 0 and cut moves from
        // 5 to 8, giving "FAZOO   0.2". The rest of the old line is dropped, including text behind
        // the value.
        std::fputs((line.substr(0, cut) + value + "\n").c_str(), out);
    }
    std::fclose(in);
    // Buffered text may fail to reach the disk only at fclose, so its result counts. The original
    // is touched by the rename alone and survives an earlier failure.
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 2;
    }
    return 0;
}

// The settings that the options dialog shows and saves, without the toolkit: the
// General page (language, processors, out-of-core memory), the twenty dimension
// limits, the paths of the add-ons and outside programs, and the view flags. Each
// page reads its values from the settings files and saves them through the file
// services; a save that cannot be done says why in `message` (in the current
// language, naming the field or the file) and returns 1, so the dialog stays open
// and shows no notice.
#pragma once

#include "formats/dimension_file.h"

#include <cstdint>
#include <string>

// Texts of an entry are held as in a 256-byte buffer: at most 255 characters.
constexpr std::size_t max_entry_text = 255;

// The message for an entry text that is not a whole number from 1 upwards ("" when
// it passes): the first character must be a digit from 1 to 9 and the text may hold
// neither "," nor "."; a text over 255 characters is refused like a text that is no
// number. The English integer message keeps the spelling "integar".
std::string number_entry_message(const std::string& text, const std::string& field);

// Tests an entry as number_entry_message does and pushes the message onto the
// message status bar: 0 accepted, 1 refused.
int check_number_entry(const std::string& text, const std::string& field);

// The leading whole number of an accepted text ("25x" gives 25); false when it does
// not fit 32 bits.
bool entry_number(const std::string& text, std::int32_t& value);

// "Kann <file> nicht schreiben" / "Cannot write <file>".
std::string cannot_write_message(const std::string& file);

// --- General page ---

struct GeneralOptions {
    int language = 2;        // 1 German, 2 English
    std::string cpus;        // "Anzahl CPUs" as typed
    std::string ooc_memory;  // "Out-of-core-Speicher /MB" as typed
};

// The running language (g_language, as "vyk.dyn" set it) and the values of
// "vykenviro.dyn": CPU ("1" when missing), OOC_MEM ("1000").
GeneralOptions read_general_options();

// Sets g_language at once, writes FLAG LANG and the language word of "vyk.dyn", then
// tests and writes the processor count (ICORE of an open project, FLAG CPU) and the
// memory (DUMPMAX, FLAG OOC_MEM). 0 saved, 1 refused.
int save_general_options(const GeneralOptions& options, std::string& message);

// --- Dimension limits pages ---

struct LimitEntry {
    const char* key;
    std::int32_t DimensionLimits::*member;
    int page;  // 1 Memory 1, 2 Memory 2
    const char* german;
    const char* english;
    bool editable;
};

// The twenty entries in the order in which they are tested and saved.
constexpr int limit_entry_count = 20;
const LimitEntry* limit_entries();

// Tests the twenty texts in that order (the key names the field); the first refusal
// ends the save with "vyk.dyn" untouched. Otherwise rewrites the limits block.
// 0 saved, 1 refused.
int save_dimension_limits(const std::string (&texts)[limit_entry_count], std::string& message);

// The smallest limits under which a structure file loads and shows: its nodes
// (MAXK), its elements or, where more, the outer faces of its solids, which the
// surface view holds as elements (MAXE), its connectivity entries (MAXKOI) and the
// integration points the solver gives its elements at any order (MAXGP), each with
// the entries every reader leaves free above a count (limit_slack).
struct MinimumValues {
    long long maxk = 0;
    long long maxe = 0;
    long long maxkoi = 0;
    long long maxgp = 0;
};

// Counts the minimum values of a structure file: 0 counted, 1 no file chosen or it
// cannot be opened, 2 the file is faulty; `message` says which.
int read_minimum_values(const std::string& path, MinimumValues& values, std::string& message);

// --- Paths page ---

struct PathsOptions {
    std::string geocon;   // ADDONS A01_GEOCON
    std::string tetgen;   // ADDONS A02_TETGEN
    std::string netgen;   // ADDONS A03_NETGEN
    std::string swap;     // FLAG OOC_PATH; "" when the file has none
    std::string acrobat;  // PATH P01_ACROBAT
    std::string player;   // PATH P02_PLAYER
    std::string browser;  // PATH P03_BROWSER
};

// The values of "vykenviro.dyn"; the last fitting line of each key counts, and every
// value runs to the end of its line.
PathsOptions read_paths_options();

// true for an absolute path of an executable file: only such a program counts as
// chosen.
bool is_chosen_program(const std::string& path);

// The existing folder a stored folder names, as a chooser shows it: an absolute
// folder as it is, a relative one (the add-on folders of the default file, written
// with backslashes) from the program folder; "" when it names no existing folder.
std::string chooser_start_folder(const std::string& stored);

// The folder to save for a chooser: what it shows, unless it shows nothing or still
// shows where it started, which keeps the stored text (a relative add-on folder
// stays relative).
std::string folder_to_save(const std::string& stored, const std::string& start, const std::string& shown);

// Writes the three ADDONS lines, OUTPATH of an open project and FLAG OOC_PATH, and
// the three PATH lines. 0 saved, 1 refused.
int save_paths_options(const PathsOptions& options, std::string& message);

// --- View page ---

struct SliderRange {
    double lower, upper, step, missing;
};
constexpr SliderRange wheel_slider{1, 300, 10, 200};
constexpr SliderRange rotation_slider{0.1, 2.0, 0.1, 1};
constexpr SliderRange translation_slider{0.1, 2.0, 0.1, 1};

// A value kept within the slider's range.
double within_slider(const SliderRange& range, double value);

struct ViewFlags {
    int nodepick = 0;
    int randstart = 0;
    int toolbar_imp = 0;
    int toolbar_view = 0;
    int toolbar_pre = 0;
};

// The five check-box flags of "vykenviro.dyn" (0 when missing); NODEPICK and the
// toolbar flags also become the running values at once.
ViewFlags read_view_flags();

// A speed flag of "vykenviro.dyn" as a number, the slider's value when missing.
double read_speed_flag(const char* key, const SliderRange& range);

// The display resolutions of the list: text and drawing-area size (half of it).
struct Resolution {
    const char* text;
    int width, height;
};
constexpr int resolution_count = 8;
const Resolution* resolutions();

// The entry whose drawing-area size is width by height; -1 for a size the list does
// not hold (the list then shows no entry, and OK keeps the size).
int resolution_entry(int width, int height);

// Sets the running flags, writes the five flags, SCROLLER, ROTATOR and TRANSLATOR
// ("%lg", 0 becomes 1) and the drawing-area size of the entry into "vyk.fcd"; without
// an entry (-1) the drawing area and its lines in "vyk.fcd" stay as they are, so that
// OK never changes a size the user did not pick. 0 saved, 1 refused.
int save_view_options(const ViewFlags& flags, int resolution, std::string& message);

// --- after OK ---

// The notice after a save, in the language now in force.
const char* options_notice_text();

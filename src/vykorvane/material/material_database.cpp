/*
 * Reads, changes and sorts the shared material database. No state is kept between calls: a change
 * reads the index anew, alters it in memory and writes it back whole, so a list read earlier no
 * longer matches the disk afterwards. A material lives in two places, its index record and its own
 * file, and the order of the writes in the append, edit and delete functions is chosen for the
 * case that one of them fails. The sort functions work only on entries already read and touch no
 * file.
 */
#include "vykorvane/material/material_database.h"

#include <algorithm>
#include <cerrno>

#include "formats/material_index_file.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"

// A relative path, so it depends on the current directory of the process.
const char* const material_data_folder = "../../data";

std::string material_index_path(const std::string& folder) { return folder + "/vykmat.csv"; }

std::string material_values_path(const std::string& folder, long number) {
    return database_material_file_path(folder, number);
}

ReadResult<std::vector<MaterialEntry>> read_material_database(const std::string& folder, int language) {
    ReadResult<MaterialIndex> index = read_material_index(material_index_path(folder));
    if (!index) return index.error();
    std::vector<MaterialEntry> entries;
    for (const MaterialIndexLine& line : index->lines) {
        // A line without a record has no number by which a material could be chosen or changed.
        if (!line.is_record) continue;
        const MaterialIndexRecord& r = line.record;
        entries.push_back(
            {r.number, language == 1 ? r.german_name : r.english_name, r.short_name, r.designation, r.notice});
    }
    return entries;
}

// Only the two write failures get a path and a reason; every other result returns the plain text.
// The error is a parameter because later calls may have changed errno by the time the message is
// built.
std::string database_change_text(DatabaseChange change, int language, const std::string& folder, long number,
                                 int error) {
    std::string text = database_change_text(change, language);
    if (change == DatabaseChange::index_unwritable)
        text += " (" + material_index_path(folder) + ": " + error_reason(error) + ")";
    else if (change == DatabaseChange::file_unwritable)
        text += " (" + material_values_path(folder, number) + ": " + error_reason(error) + ")";
    return text;
}

std::string database_change_text(DatabaseChange change, int language) {
    const bool german = language == 1;
    switch (change) {
    case DatabaseChange::done: return "";
    case DatabaseChange::index_unreadable:
        return german ? "Der Inhalt der Materialdatenbank (vykmat.csv) konnte nicht gelesen werden."
                      : "Content of materialdatabase could not be read.";
    case DatabaseChange::no_such_material:
        return german ? "Keine Material zum loeschen selektiert" : "No material was selected";
    case DatabaseChange::index_unwritable:
        return german ? "Materialdatenbank (vykmat.csv) nicht geaendert: die Datei kann nicht geschrieben werden"
                      : "Material database (vykmat.csv) not changed: the file cannot be written";
    case DatabaseChange::file_unwritable:
        return german ? "Materialdatenbank nicht geaendert: die Materialdatei kann nicht geschrieben werden"
                      : "Material database not changed: the material file cannot be written";
    case DatabaseChange::no_number_left:
        return german ? "Materialdatenbank nicht geaendert: keine Materialnummer ist mehr frei"
                      : "Material database not changed: no material number is left";
    }
    return "";
}

namespace {

std::string or_minus(const std::string& text) { return text.empty() ? "-" : text; }

// An empty density still keeps its separator: "210000", "0.3" and "" give "210000;0.3;" and a line
// end, so the fields keep their places.
std::string head_line(const MaterialTexts& texts) {
    return texts.young + ';' + texts.poisson + ';' + texts.density + '\n';
}

}  // namespace

AddedMaterial append_material(const std::string& folder, const MaterialTexts& texts) {
    ReadResult<MaterialIndex> index = read_material_index(material_index_path(folder));
    if (!index) return {DatabaseChange::index_unreadable, 0};
    MaterialIndexRecord record;
    record.number = index->next_number();
    // Zero is the sign that no number is left. It must be caught before the number goes into a
    // path.
    if (record.number == 0) return {DatabaseChange::no_number_left, 0};
    record.short_name = or_minus(texts.short_name);
    record.designation = or_minus(texts.designation);
    record.notice = texts.notice;
    // Both languages start with the same name; a later edit changes only the column of its own
    // language.
    record.german_name = record.english_name = or_minus(texts.name);
    // The file first: an index record never names a file that was not written.
    const std::string file = material_values_path(folder, record.number);
    if (!write_file_atomically(file, head_line(texts))) return {DatabaseChange::file_unwritable, record.number};
    index->append(record);
    if (!write_material_index(material_index_path(folder), *index)) {
        const int error = errno;  // the caller's message tells why
        // The file just written has no record in the index on disk, so it is taken away again. The
        // deletion may set errno itself, which is why the saved value is put back after it.
        platform::delete_file(file);
        errno = error;
        return {DatabaseChange::index_unwritable, record.number};
    }
    return {DatabaseChange::done, record.number};
}

DatabaseChange edit_material(const std::string& folder, long number, const MaterialTexts& texts, int language) {
    ReadResult<MaterialIndex> index = read_material_index(material_index_path(folder));
    if (!index) return DatabaseChange::index_unreadable;
    bool found = false;
    for (MaterialIndexLine& line : index->lines) {
        // The loop does not stop at the first match: if several records carry the number, all of
        // them get the new texts.
        if (!line.is_record || line.record.number != number) continue;
        // Starting from the old record keeps the number and the name in the other language.
        MaterialIndexRecord record = line.record;
        record.short_name = texts.short_name;
        record.designation = texts.designation;
        record.notice = texts.notice;
        (language == 1 ? record.german_name : record.english_name) = texts.name;
        // The line's text and its parsed record are replaced together, so that the two go on
        // saying the same.
        line = {material_index_line(record), true, record};
        found = true;
    }
    if (!found) return DatabaseChange::no_such_material;

    // Line 1 of the material's file is replaced, every later line kept; a file that
    // is missing is made anew from line 1.
    const std::string file = material_values_path(folder, number);
    std::string old_text;
    const bool had_file = read_whole_file(file, old_text);
    std::string new_text = head_line(texts);
    if (had_file) {
        const std::size_t end = old_text.find('\n');
        if (end != std::string::npos) new_text += old_text.substr(end + 1);
    }
    // The file and the index change together or not at all: both are written whole
    // beside their targets first, so a full disk never leaves the file changed
    // under an old index (putting it back would need the room that is missing).
    const std::string index_path = material_index_path(folder);
    StagedFiles staged;
    if (!write_file_atomically(staged.stage(file), new_text)) return DatabaseChange::file_unwritable;
    if (!write_material_index(staged.stage(index_path), *index)) return DatabaseChange::index_unwritable;
    // Only here are the real files replaced. On failure, failed() names the target concerned, and
    // that selects the message the user sees.
    if (!staged.commit())
        return staged.failed() == file ? DatabaseChange::file_unwritable : DatabaseChange::index_unwritable;
    return DatabaseChange::done;
}

DatabaseChange delete_material(const std::string& folder, long number) {
    ReadResult<MaterialIndex> index = read_material_index(material_index_path(folder));
    if (!index) return DatabaseChange::index_unreadable;
    // The number of removed records; at zero the function leaves before any file is written.
    if (index->remove(number) == 0) return DatabaseChange::no_such_material;
    if (!write_material_index(material_index_path(folder), *index)) return DatabaseChange::index_unwritable;
    // Comes after the index is written: if that write fails, the record still has its file.
    platform::delete_file(material_values_path(folder, number));
    return DatabaseChange::done;
}

MaterialFile read_material_values(const std::string& folder, long number, bool* found) {
    ReadResult<MaterialFile> file = read_material_file(material_values_path(folder, number));
    // Set before the early return, so that a caller can tell an unreadable file from one that
    // merely holds empty values.
    if (found) *found = file.ok();
    if (!file) return MaterialFile{};
    return *file;
}

// A click on column 2 turns mode 2 into 7; the next click finds 7, which is not 2, and goes back
// to 2. Any other mode also gives 2.
int toggled_material_sort_mode(int mode, int column) { return mode == column ? column + 5 : column; }

void sort_material_entries(std::vector<MaterialEntry>& entries, int mode) {
    const int column = mode >= 5 ? mode - 5 : mode;
    // Mode 4 would be a fifth column and 9 its descending twin; neither exists. After this test
    // the column lies in 0..3, so the default case below stands for the name alone.
    if (mode < 0 || mode > 8 || mode == 4) return;
    const bool descending = mode >= 5;
    auto text = [column](const MaterialEntry& e) -> const std::string& {
        switch (column) {
        case 1: return e.short_name;
        case 2: return e.designation;
        case 3: return e.notice;
        default: return e.name;
        }
    };
    // std::string compares its bytes as unsigned values, as strcmp does.
    std::stable_sort(entries.begin(), entries.end(), [&](const MaterialEntry& a, const MaterialEntry& b) {
        // Descending swaps the operands instead of negating the result: a negated "less" would be
        // true for equal texts, which std::stable_sort does not permit, and equal records would
        // not keep their order.
        return descending ? text(b) < text(a) : text(a) < text(b);
    });
}

/*
 * Reads a project's material assignment into rows, adds and removes rows and saves them together
 * with the database files they name. The caller owns the rows and passes them to each step; a row
 * pairs the assignment line with the name shown for its material. Changes stay in memory until the
 * save, which writes the assignment first and then copies the database files into the project.
 * Adding a row trims the earlier ones, so that element ranges do not hide one another.
 */
#include "vykorvane/material/material_assignment.h"

#include "formats/project_file_names.h"
#include "formats/simulation_case.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykorvane/material/imported_materials.h"
#include "vykorvane/material/material_checks.h"
#include "vykorvane/model/language.h"

#include <cerrno>
#include <cstdlib>

namespace {

const char* in(int language, const char* german, const char* english) { return language == 1 ? german : english; }

std::string rows_read_text(int language, long read, long count) {
    return language == 1
        ? "Es wurden " + std::to_string(read) + " von " + std::to_string(count) + " Materialdefinitionen eingelesen."
        : std::to_string(read) + " of " + std::to_string(count) + " definitions of materials were read.";
}

std::vector<ProjectMaterialRow> named_rows(const std::vector<MaterialAssignmentLine>& lines,
                                           const std::vector<MaterialEntry>& database, int language) {
    std::vector<ProjectMaterialRow> rows;
    for (const MaterialAssignmentLine& line : lines)
        rows.push_back({project_material_name(line.material_file, database, language), line});
    return rows;
}

// A row's element number: the whole word an integer, as the solver reads it.
bool whole_number(const std::string& word, long long& value) {
    // Words such as "12x" fail because the conversion must reach the end of the word.
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

}  // namespace

std::string project_material_name(const std::string& material_file, const std::vector<MaterialEntry>& database,
                                  int language) {
    // A number the database list does not hold falls through to the cases below, so the row still
    // gets a text to show.
    long number = 0;
    if (database_material_number(material_file, number)) {
        for (const MaterialEntry& entry : database)
            if (entry.number == number) return entry.name;
    }
    // An imported material keeps the name its deck gave it.
    std::string name;
    if (named_project_material_file(material_file, name)) return name;
    return in(language, "Nicht bekannt", "Unknown");
}

ProjectMaterialsRead read_project_materials_at(const std::string& path, const std::vector<MaterialEntry>& database,
                                               int language, long max_rows, std::vector<ProjectMaterialRow>& rows) {
    ProjectMaterialsRead read;
    MaterialAssignmentStop stop;
    ReadResult<MaterialAssignmentFile> file = read_material_assignment_file(path, &stop);
    // The reader reports a missing and an empty file as the same fault, so the existence test
    // separates them. An empty file that exists goes on to the short read below.
    if (!file && stop.fault == MaterialAssignmentFault::missing_or_empty && !platform::file_exists(path)) {
        // The rows of a project opened before are no rows of this one.
        rows.clear();
        read.result = 2;
        read.status =
            in(language, "Es wurden keine Materialdefinitionen eingelesen.", "No definitions of materials were read.");
        return read;
    }
    if (!file && stop.fault == MaterialAssignmentFault::no_count) {
        // A count of 0 or less names no rows; only a line 1 without a number is a fault.
        std::string text;
        long count = 0;
        const bool read_text = read_whole_file(path, text);
        const std::string first_line = text.substr(0, text.find('\n'));
        FieldScanner scan(first_line);
        if (read_text && scan.next_long(count) && count <= 0) {
            rows.clear();
            return read;
        }
    }
    // After a fault the lines read before it are still used, and the count comes from the reader's
    // stop. A file that announces 10 rows and breaks after 4 gives 4 rows and the text "4 of 10".
    std::vector<MaterialAssignmentLine> lines = file ? file->lines : stop.lines_before;
    const long count = file ? static_cast<long>(lines.size()) : stop.count;
    bool short_file = !file;
    // A negative limit would turn into a huge size in the resize below.
    if (max_rows < 0) max_rows = 0;
    if (static_cast<long>(lines.size()) > max_rows) {
        // The count was taken before this cut, so 120 rows with a limit of 100 are reported as
        // "100 of 120".
        lines.resize(static_cast<std::size_t>(max_rows));
        short_file = true;
    }
    rows = named_rows(lines, database, language);
    if (short_file) {
        read.result = 1;
        read.error_box = true;
        read.status = rows_read_text(language, static_cast<long>(rows.size()), count);
    }
    return read;
}

// Checks the request in order and stops at the first refusal. The new list is built in a copy, so
// a refusal leaves the caller's rows as they were.
AssignmentChange add_assignment_row(std::vector<ProjectMaterialRow>& rows, const AssignmentRequest& r, int language,
                                    long max_rows) {
    auto refuse = [&](const char* german, const char* english) {
        return AssignmentChange{false, in(language, german, english)};
    };
    if (!r.structure_loaded)
        return refuse("Bitte erst Vernetzen (keine Netzstruktur geladen)!", "Please mesh first (no mesh loaded)!");
    if (!r.material_chosen) return refuse("Bitte Material waehlen! ", "Please choose material!");
    std::string law;
    // These simulation types take no choice of law: the entry in the request is ignored and "0" is
    // stored.
    if (r.simulation_type == simulation_linear_strength || r.simulation_type == simulation_free_vibration ||
        r.simulation_type == simulation_static_temperature) {
        law = "0";
    } else if (r.simulation_type == simulation_nonlinear_strength) {
        if (r.law_entry < 1 || r.law_entry > 4)
            return refuse("Bitte Materialgesetz angeben!", "Please choose material law!");
        law = std::to_string(r.law_entry);
    } else {
        return refuse("Fuer diese Simulationsart gibt es kein Materialgesetz!",
                      "This simulation type has no material law!");
    }
    // The range for all elements runs from 1 to the element count; the from and through words are
    // then not looked at.
    std::string first = "1", last = std::to_string(r.element_count);
    if (!r.all_elements) {
        first = first_word(r.from);
        switch (check_integer_word(first)) {
        case ValueCheck::ok: break;
        case ValueCheck::not_an_integer:
            return refuse("Bitte Ganzzahl angeben bei \"von\"!", "Please insert integer at \"from\"!");
        default: return refuse("Bitte Zahl angeben bei \"von\"!", "Please insert number at \"from\"!");
        }
        last = first_word(r.through);
        switch (check_integer_word(last)) {
        case ValueCheck::ok: break;
        case ValueCheck::not_an_integer:
            return refuse("Bitte Ganzzahl angeben bei \"bis\"!", "Please insert integer at \"until\"!");
        default: return refuse("Bitte Zahl angeben bei \"bis\"!", "Please insert number at \"untill\"!");
        }
    }
    const std::string order = first_word(r.integration_order);
    if (check_integer_word(order) != ValueCheck::ok)
        return refuse("Bitte Zahl angeben bei \"Integrationsordnung\"!",
                      "Please insert number at \"Order of integration\"!");
    // The solver and the export take each element's material from the first row that
    // holds it: a row added behind rows that hold its elements would never count. The
    // new row takes its elements out of every earlier row instead.
    std::vector<ProjectMaterialRow> kept;
    bool replaced = false;
    long long from = 0, through = 0;
    // False when a word does not convert or the range runs backwards. Every earlier row is then
    // kept whole.
    const bool range = whole_number(first, from) && whole_number(last, through) && from <= through;
    for (const ProjectMaterialRow& row : rows) {
        long long a = 0, b = 0;
        // A row is kept unchanged when it shares no element with the new range or when its own
        // words give no valid range.
        if (!range || !whole_number(row.line.first_element, a) || !whole_number(row.line.last_element, b) || b < from ||
            a > through || a > b) {
            kept.push_back(row);
            continue;
        }
        replaced = true;
        // A row 1 to 100 and a new range 40 to 60 leave 1 to 39 here and 61 to 100 below, both
        // with the old material. A row wholly inside the new range leaves nothing. The subtraction
        // cannot overflow because a is smaller than from.
        if (a < from) {
            kept.push_back(row);
            kept.back().line.last_element = std::to_string(from - 1);
        }
        if (b > through) {
            kept.push_back(row);
            kept.back().line.first_element = std::to_string(through + 1);
        }
    }
    // The limit is tested on the trimmed list, since a split adds a row and a full replacement
    // frees one. With a limit of 10 and 10 rows, a range that covers two of them leaves 8 and is
    // accepted.
    if (static_cast<long>(kept.size()) >= max_rows)
        return refuse("Speicherueberlauf! MAXNEG erhoehen!", "Memory overflow! Increase MAXNEG!");
    // Material 7 is stored as "7.csv", the name under which the save looks for it in the data
    // folder.
    kept.push_back({r.material_name, {first, last, order, "1", law, std::to_string(r.material_number) + ".csv"}});
    rows = std::move(kept);
    if (!replaced) return {true, in(language, "Material hinzugefuegt!", "Material added!")};
    return {true,
            in(language, "Material hinzugefuegt! Es ersetzt das bisherige Material dieser Elemente.",
               "Material added! It replaces the earlier material of these elements.")};
}

// Compares the name and the fields the list shows; the material file takes no part. Of several
// equal rows only the first goes, and false means that none matched.
bool remove_assignment_row(std::vector<ProjectMaterialRow>& rows, const ProjectMaterialRow& chosen) {
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const MaterialAssignmentLine& a = it->line;
        const MaterialAssignmentLine& b = chosen.line;
        if (it->name == chosen.name && a.first_element == b.first_element && a.last_element == b.last_element &&
            a.part == b.part && a.integration_order == b.integration_order && a.law == b.law) {
            // Erasing invalidates the iterator, so the loop must end here.
            rows.erase(it);
            return true;
        }
    }
    return false;
}

// The result has two levels: written tells whether the assignment reached the disk, and
// failed_copies can hold names even when it did. A caller has to look at both.
AssignmentSave save_material_assignment(const std::string& project_folder, const std::string& data_folder,
                                        const std::vector<ProjectMaterialRow>& rows) {
    AssignmentSave save;
    MaterialAssignmentFile file;
    for (const ProjectMaterialRow& row : rows) file.lines.push_back(row.line);
    save.written = write_material_assignment_file(project_folder + "/" + file_name::material_assignment, file);
    // Without a written assignment no material file is copied, and the error number is the only
    // detail returned.
    if (!save.written) {
        save.error = errno;
        return save;
    }
    std::vector<std::string> copied;
    for (const ProjectMaterialRow& row : rows) {
        long number = 0;
        // A project's own material file has no database file to come from.
        if (!database_material_number(row.line.material_file, number)) continue;
        const std::string& name = row.line.material_file;
        bool seen = false;
        for (const std::string& c : copied) seen = seen || c == name;
        if (seen) continue;
        // Recorded before the copy is tried, so a file named by several rows is copied once and,
        // if it fails, reported once.
        copied.push_back(name);
        // A name is a file beside "vykmat.txt", never a path into another folder.
        if (name.find('/') != std::string::npos) {
            save.failed_copies.push_back(name);
            continue;
        }
        const std::string source = data_folder + "/mat/" + name;
        const platform::CommandStatus copy = platform::copy_file(source, project_folder + "/" + name);
        if (copy.ok()) continue;
        save.failed_copies.push_back(name);
        // A copy the project could not take (a full disk) says why; a database without
        // the file is said by its name alone.
        if (save.copy_failure.empty() && platform::file_exists(source))
            save.copy_failure = copy.text(is_german() ? platform::Language::german : platform::Language::english);
    }
    return save;
}

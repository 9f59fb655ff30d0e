/*
 * Rewrites a project's assignment so that rows with equal material values share one file. The
 * merge reads the rows, groups them by a normalised text of their values, names each group after
 * the matching deck materials and points the rows at the new names. New files and the assignment
 * are staged and committed together, and the old files are deleted only after that. The two name
 * functions are counterparts: one builds "mat<k>_<name>.csv", the other gets the name back out of
 * it.
 */
#include "vykorvane/material/imported_materials.h"

#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

const char* const own_prefix = "mat";
const char* const own_suffix = ".csv";
constexpr std::size_t longest_name = 64;

// The values a structure file holds of a deck's number: six decimals.
bool same_value(double a, double b) {
    // Equal at six printed decimals counts as the same, so 0.3 matches 0.3000001. The relative
    // bound also accepts large values whose last printed decimals differ through rounding.
    char x[64], y[64];
    std::snprintf(x, sizeof x, "%.6f", a);
    std::snprintf(y, sizeof y, "%.6f", b);
    return std::strcmp(x, y) == 0 || std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

bool own_file(const std::string& file) {
    long number = 0;
    // Only a plain name inside the project folder qualifies, since the merge later deletes such
    // files. Files with a database number are left out, so their rows keep their file.
    return !file.empty() && file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
        !database_material_number(file, number);
}

// Two files hold the same material when their values are the same numbers, however
// they are spelt ("210000" and "210000.000000").
std::string values_key(MaterialFile values) {
    // Works on its own copy, so the caller's spelling survives. A text that is no number stays as
    // it is and then matches only the same text.
    for (std::string* text :
         {&values.young, &values.poisson, &values.density, &values.conductivity, &values.expansion}) {
        double value = 0;
        if (material_value(*text, value)) *text = material_value_text(value);
    }
    return format_material_file(values);
}

// One distinct material: the values as the first file spelt them, the files that held them until
// now and the file that replaces these.
struct Material {
    MaterialFile values;
    std::vector<std::string> old_files;
    std::string new_file;
};

}  // namespace

std::string project_material_file(long k, const std::string& name) {
    std::string file = own_prefix + std::to_string(k);
    if (!name.empty()) {
        file += '_';
        for (char c : name.substr(0, longest_name)) {
            // The cast is needed because std::isalnum is undefined for negative char values, which
            // bytes outside ASCII can give. "+" is kept because the merge joins several names with
            // it.
            const bool kept =
                std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.';
            file += kept ? c : '_';
        }
    }
    return file + own_suffix;
}

bool named_project_material_file(const std::string& material_file, std::string& name) {
    const std::size_t prefix = std::strlen(own_prefix), suffix = std::strlen(own_suffix);
    // The length test keeps prefix and suffix from overlapping and guarantees at least one
    // character between them.
    if (material_file.compare(0, prefix, own_prefix) != 0 || material_file.size() <= prefix + suffix) return false;
    if (material_file.compare(material_file.size() - suffix, suffix, own_suffix) != 0) return false;
    std::size_t i = prefix;
    while (i < material_file.size() && std::isdigit(static_cast<unsigned char>(material_file[i]))) ++i;
    if (i == prefix || i >= material_file.size() || material_file[i] != '_') return false;
    // For "mat2_Steel.csv" the digits end at i = 4 and end is 10, so the name is the 5 characters
    // from index 5. "mat2_.csv" has i + 1 equal to end and is refused.
    const std::size_t end = material_file.size() - suffix;
    if (i + 1 >= end) return false;
    name = material_file.substr(i + 1, end - i - 1);
    return true;
}

MaterialFilesMerged merge_project_material_files(const std::string& project_folder,
                                                 const std::vector<DeckMaterial>& deck) {
    MaterialFilesMerged merged;
    const std::string assignment_path = project_folder + "/" + file_name::material_assignment;
    ReadResult<MaterialAssignmentFile> assignment = read_material_assignment_file(assignment_path);
    if (!assignment) return merged;

    // The distinct materials in the order of their first row; a row's index into them.
    std::vector<Material> materials;
    std::map<std::string, std::size_t> by_values;
    // Stays -1 for rows the merge must not touch: database materials and files that cannot be
    // read.
    std::vector<long> material_of(assignment->lines.size(), -1);
    for (std::size_t r = 0; r < assignment->lines.size(); ++r) {
        const std::string& file = assignment->lines[r].material_file;
        if (!own_file(file)) continue;
        const ReadResult<MaterialFile> values = read_material_file(project_folder + "/" + file);
        if (!values) continue;
        const std::string key = values_key(*values);
        auto found = by_values.find(key);
        if (found == by_values.end()) {
            found = by_values.emplace(key, materials.size()).first;
            materials.push_back({*values, {}, {}});
        }
        Material& m = materials[found->second];
        // Several rows can name the same file already; it is listed once so that it is deleted
        // once.
        if (std::find(m.old_files.begin(), m.old_files.end(), file) == m.old_files.end()) m.old_files.push_back(file);
        material_of[r] = static_cast<long>(found->second);
    }

    for (std::size_t k = 0; k < materials.size(); ++k) {
        Material& m = materials[k];
        double young = 0, poisson = 0;
        std::vector<const DeckMaterial*> matches;
        // Values that are no numbers match no deck material, and the file then gets the plain name
        // "mat<k>.csv".
        if (material_value(m.values.young, young) && material_value(m.values.poisson, poisson))
            for (const DeckMaterial& d : deck)
                if (same_value(d.young, young) && same_value(d.poisson, poisson)) matches.push_back(&d);
        std::vector<std::string> names;
        for (const DeckMaterial* d : matches)
            if (!d->name.empty() && std::find(names.begin(), names.end(), d->name) == names.end())
                names.push_back(d->name);
        std::string name;
        for (const std::string& n : names) name += (name.empty() ? "" : "+") + n;
        // Numbers start at 1 in the order of first rows. Files with equal values in rows 1 and 3
        // and another in row 2 give numbers 1, 2, 1. The number keeps names distinct even when two
        // materials share a deck name.
        m.new_file = project_material_file(static_cast<long>(k + 1), name);
    }

    for (std::size_t r = 0; r < assignment->lines.size(); ++r)
        if (material_of[r] >= 0)
            assignment->lines[r].material_file = materials[static_cast<std::size_t>(material_of[r])].new_file;
    // The new files and the assignment are written whole beside their targets first and
    // put in place as a set: a write that fails (a full disk) leaves the project as it
    // was, without the room a putting back would need.
    StagedFiles staged;
    for (const Material& m : materials) {
        const std::string path = project_folder + "/" + m.new_file;
        if (!write_material_file(staged.stage(path), m.values)) {
            merged.failed_file = path;
            merged.error = errno;
            return merged;
        }
    }
    if (!write_material_assignment_file(staged.stage(assignment_path), *assignment)) {
        merged.failed_file = assignment_path;
        merged.error = errno;
        return merged;
    }
    if (!staged.commit()) {
        merged.failed_file = staged.failed();
        merged.error = staged.error();
        return merged;
    }
    // Deleting waits for the commit, because until then the assignment on disk still names the old
    // files.
    for (const Material& m : materials)
        for (const std::string& old : m.old_files) {
            // An old name can also be a new one, for instance when the merge runs again on a
            // merged project. Deleting it would remove a file just put in place.
            const bool still_named = std::any_of(materials.begin(), materials.end(),
                                                 [&old](const Material& other) { return other.new_file == old; });
            if (!still_named) platform::delete_file(project_folder + "/" + old);
        }
    merged.done = true;
    merged.files = static_cast<long>(materials.size());
    return merged;
}

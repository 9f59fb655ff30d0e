#include "deck/export_materials.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "deck/deck_writer.h"
#include "deck/export_console.h"
#include "deck/model_readers.h"

namespace vykaexp {

namespace {

// A range of elements with one material.
struct MaterialSource {
    int32_t first = 0;
    int32_t last = 0;
    DeckElasticity elasticity;
};

bool whole_number(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// Infinite, absurdly small or large moduli and Poisson ratios at 0.5 or beyond are
// refused as a missing value is.
bool usable(const DeckElasticity& m) { return usable_elasticity(m.young, m.poisson); }

int refuse(ExportModel& model, const std::string& text) {
    model.material_problem = "### " + text + "\n";
    return material_refused;
}

// The rows of "vykmat.txt" with the modulus and Poisson ratio of their files; a
// project without the file has none.
int read_assignment_rows(const std::string& folder, std::vector<MaterialSource>& rows, ExportModel& model) {
    const std::string path = platform::in_folder(folder, file_name::material_assignment);
    if (!platform::input_present(path)) {
        return read_ok;
    }
    const ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges(path);
    if (!ranges) {
        // A name that stands there but is no file to read is no project without materials.
        if (ranges.error().line == 0) {
            if (!german_messages()) return refuse(model, "vykmat.txt " + platform::unreadable_input_text(path));
            const std::string why = platform::input_file_refusal_german(path);
            return refuse(model, why.empty() ? std::string("vykmat.txt nicht lesbar") : "vykmat.txt " + why);
        }
        return refuse(model,
                      said("vykmat.txt fehlerhaft in Zeile ", "vykmat.txt is damaged in line ") +
                          std::to_string(ranges.error().line));
    }
    // Rows beyond the model's elements are refused as the window and the solver refuse
    // them.
    if (const std::optional<FormatError> beyond =
            material_range_beyond_model(path, *ranges, model.header.element_count))
        return refuse(model,
                      said("vykmat.txt fehlerhaft in Zeile ", "vykmat.txt is damaged in line ") +
                          std::to_string(beyond->line) + ": " + beyond->message);
    for (const MaterialRange& range : *ranges) {
        const std::string& name = range.material_file;
        // A material file lies in the project folder itself.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
            return refuse(model,
                          said("vykmat.txt: Materialdatei ", "vykmat.txt: the material file ") + name +
                              said(" liegt nicht im Projekt", " does not lie in the project"));
        }
        const ReadResult<MaterialLinearTexts> head = read_material_file_head(platform::in_folder(folder, name));
        MaterialSource row;
        row.first = range.first;
        row.last = range.last;
        if (!head || !whole_number(head->young, row.elasticity.young) ||
            !whole_number(head->poisson, row.elasticity.poisson) || !usable(row.elasticity)) {
            return refuse(model,
                          said("Materialdatei ", "The material file ") + name +
                              said(" fehlt oder hat keinen E-Modul und keine Querkontraktionszahl"
                                   " (E > 0, -1 < nu < 0.5)",
                                   " is missing or holds no Young's modulus and no Poisson's ratio"
                                   " (E > 0, -1 < nu < 0.5)") +
                              // A damaged file is named with its line, as the solver names it.
                              (!head && head.error().line > 0 ? said(", Zeile ", ", line ") +
                                       std::to_string(head.error().line) + ": " + head.error().message
                                                              : std::string()));
        }
        rows.push_back(row);
    }
    return read_ok;
}

void add_group_lines(const ExportModel& model, std::vector<MaterialSource>& rows) {
    for (int32_t s = 1; s <= model.header.material_set_count; ++s) {
        MaterialSource row;
        row.first = model.set_first[s];
        row.last = model.set_last[s];
        row.elasticity = {model.young[s], model.poisson[s]};
        rows.push_back(row);
    }
}

// The group line that holds element e, for the message of an element without
// material; 0 when none does.
int32_t group_of(const ExportModel& model, int32_t e) {
    for (int32_t s = 1; s <= model.header.material_set_count; ++s) {
        if (model.set_first[s] <= e && e <= model.set_last[s]) {
            return s;
        }
    }
    return 0;
}

// Gives every element the first source that holds it with a usable material.
int assign_from(const std::vector<MaterialSource>& rows, ExportModel& model) {
    const int32_t count = model.header.element_count;
    model.materials.clear();
    model.element_material.assign(static_cast<std::size_t>(count) + 1, -1);
    model.material_problem.clear();
    std::vector<int32_t> deck_index(rows.size(), -1);
    for (int32_t e = 1; e <= count; ++e) {
        std::size_t r = 0;
        bool found = false;
        for (; r < rows.size() && !found; ++r) {
            found = rows[r].first <= e && e <= rows[r].last && usable(rows[r].elasticity);
        }
        if (!found) {
            const int32_t s = group_of(model, e);
            std::string text = "Element " + std::to_string(e);
            if (s > 0) {
                text += said(" (Elementgruppe ", " (element group ") + std::to_string(s) +
                    said(", Elemente ", ", elements ") + std::to_string(model.set_first[s]) + said(" bis ", " to ") +
                    std::to_string(model.set_last[s]) + ", E = " + deck_number(model.young[s]) +
                    ", nu = " + deck_number(model.poisson[s]) + ")";
            }
            return refuse(model,
                          text +
                              said(" hat kein Material: weder vykmat.txt noch die Elementgruppe"
                                   " geben E > 0 und -1 < nu < 0.5",
                                   " has no material: neither vykmat.txt nor the element group"
                                   " give E > 0 and -1 < nu < 0.5"));
        }
        --r;
        if (deck_index[r] < 0) {
            deck_index[r] = static_cast<int32_t>(model.materials.size());
            model.materials.push_back(rows[r].elasticity);
        }
        model.element_material[static_cast<std::size_t>(e)] = deck_index[r];
    }
    return read_ok;
}

}  // namespace

int assign_export_materials(const std::string& folder, ExportModel& model) {
    std::vector<MaterialSource> rows;
    model.material_problem.clear();
    const int code = read_assignment_rows(folder, rows, model);
    if (code != read_ok) {
        return code;
    }
    add_group_lines(model, rows);
    return assign_from(rows, model);
}

}  // namespace vykaexp

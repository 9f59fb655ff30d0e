#include "vykainp/import_writers.h"

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formats/constraints_file.h"
#include "formats/element_orders.h"
#include "formats/project_file_names.h"
#include "formats/numbers.h"
#include "formats/structure_file.h"
#include "vykainp/keyword_passes.h"
#include "vykainp/skipped_keywords.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

constexpr long long progress_step = 65536;

// A cursor over the words of a metafile.
class WordReader {
public:
    explicit WordReader(std::string_view text) : text_(text) {}
    std::string_view next() {
        while (pos_ < text_.size() && is_break(text_[pos_])) ++pos_;
        std::size_t start = pos_;
        while (pos_ < text_.size() && !is_break(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    bool next_int(long long& value) { return parse_int(next(), value); }
    bool next_real(double& value) { return parse_real(next(), value); }
    void skip(std::size_t count) { pos_ = count < text_.size() ? count : text_.size(); }

private:
    static bool is_break(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

PassOutcome damaged(ImportRun& run, const char* name, int code) {
    return run.fail(code,
                    text_printf(german() ? "Metadatei %s ist fehlerhaft.\n" : "The metafile %s is damaged.\n", name));
}

// The DOFs of "bc.txt" or "ls.txt" one at a time, each with its entries taken
// together: the last of them where a later value replaces an earlier (prescribed
// displacements), their sum where values add up (forces).
class MetafileDofs {
public:
    struct Entry {
        DofCode code;
        std::string_view text;  // as the deck spells it, while the DOF has one entry
        double value = 0.0;
        bool summed = false;
        std::string value_text() const {
            if (!summed) return std::string(text);
            std::string out;
            append_double(out, value);
            return out;
        }
    };

    MetafileDofs(WordReader& words, long long count, bool adding) : words_(words), left_(count), adding_(adding) {}

    // The next DOF; false after the last and when the list is damaged.
    bool next(Entry& entry) {
        if (!have_pending_ && !read_one(pending_)) return false;
        entry = pending_;
        have_pending_ = false;
        Entry more;
        while (read_one(more)) {
            if (!(more.code == entry.code)) {
                pending_ = more;
                have_pending_ = true;
                break;
            }
            if (adding_) {
                entry.value += more.value;
                entry.summed = true;
            } else {
                entry.text = more.text;
                entry.value = more.value;
            }
        }
        return !damaged_;
    }
    bool damaged() const { return damaged_; }

private:
    bool read_one(Entry& entry) {
        if (left_ <= 0 || damaged_) return false;
        --left_;
        entry.summed = false;
        entry.text = std::string_view();
        if (!parse_dof_code(words_.next(), entry.code)) damaged_ = true;
        if (!damaged_) entry.text = words_.next();
        if (!damaged_ && !parse_real(entry.text, entry.value)) damaged_ = true;
        return !damaged_;
    }

    WordReader& words_;
    long long left_;
    bool adding_;
    bool damaged_ = false;
    bool have_pending_ = false;
    Entry pending_;
};

// The deck's number of the node at a position of the structure file; `numbers` keeps
// the positions' numbers once a renumbered deck has asked.
long long deck_node_number(const Numbering& nodes, long long position, std::vector<long long>& numbers) {
    if (!nodes.renumbered()) return position;
    if (numbers.empty()) {
        numbers.assign(static_cast<std::size_t>(nodes.count) + 1, 0);
        for (std::size_t number = 0; number < nodes.position.size(); ++number)
            if (nodes.position[number] != 0) numbers[static_cast<std::size_t>(nodes.position[number])] = number;
        for (const auto& [number, at] : nodes.sorted) numbers[static_cast<std::size_t>(at)] = number;
    }
    return numbers[static_cast<std::size_t>(position)];
}

// A force on a held DOF reaches no displacement: the support carries it, as CalculiX
// and ABAQUS compute the deck. The warning says so, for each such node and DOF once.
void name_held_load(ImportRun& run, const MetafileDofs::Entry& force, std::vector<long long>& deck_numbers) {
    const long long node = deck_node_number(run.nodes, force.code.node, deck_numbers);
    const std::string value = force.value_text();
    const std::string warning = german()
        ? text_printf(
              "%s%s: Knoten %lld ist am Freiheitsgrad %d gehalten (*Boundary) und belastet (*Cload "
              "%s): das Lager nimmt die Last auf, sie verformt nichts",
              warning_prefix, run.deck_name(), node, force.code.dof, value.c_str())
        : text_printf(
              "%s%s: node %lld is held in degree of freedom %d (*Boundary) and loaded (*Cload %s): "
              "the support takes the load, which deforms nothing",
              english_warning_prefix, run.deck_name(), node, force.code.dof, value.c_str());
    run.warnings.push_back(warning);
    run.report(warning + "\n");
}

// The columns the importer's structure file has always had: counts ten wide in a
// header of 64 columns, numbers eight wide except for the four-node kind, the type
// column of the kind, and no line break after the material line.
StructureLayout imported_structure_layout(const ElementKind& kind) {
    StructureLayout layout;
    layout.header_count_width = 10;
    layout.header_width = 64;
    layout.number_width = kind.nodes == 4 ? 0 : 8;
    layout.type_width = kind.nodes == 10 ? 5 : 6;
    layout.final_line_break = false;
    return layout;
}

StructureHeader imported_structure_header(const ImportRun& run, bool surface_loads) {
    StructureHeader header;
    header.dimension = 3;
    header.node_count = static_cast<std::int32_t>(run.node_count);
    header.element_count = static_cast<std::int32_t>(run.element_count);
    header.dof_count = static_cast<std::int32_t>(3 * run.node_count);
    header.material_set_count = run.material_runs.empty() ? 1 : static_cast<std::int32_t>(run.material_runs.size());
    header.surface_load_flag = surface_loads ? 1 : 0;
    return header;
}

// The surface-load flag has always been followed by a tenth value 0.
std::optional<std::int32_t> imported_tenth_value(bool surface_loads) {
    return surface_loads ? std::optional<std::int32_t>(0) : std::nullopt;
}

// Puts "vyki1.txt" together from the nodes, elements and material of the run. The
// file is written once the surface-load flag of its header is known.
bool format_structure(ImportRun& run) {
    const ElementKind& kind = *run.kind;
    // Streamed through one reused buffer: holding the whole text first would
    // cost a fresh page for every few kilobytes of a large model.
    StructureFileWriter& text = run.structure_file;
    if (!text.open(run.output_path(file_name::structure), imported_structure_header(run, false),
                   imported_tenth_value(false), imported_structure_layout(kind)))
        return false;
    // The lines are made in runs side by side; the progress messages follow the runs
    // as they are written, in the order of the file.
    const auto nodes_read = [](long long n) {
        return text_printf(german() ? "%lld Knoten ausgelesen.\n" : "%lld nodes read.\n", n);
    };
    const auto elements_read = [&kind](long long e) {
        return text_printf(
            german() ? "%lld Elemente vom Typ Nr. %d ausgelesen.\n" : "%lld elements of type no. %d read.\n", e,
            kind.structure_type);
    };
    const double* const xyz = run.coordinates.data();
    const std::int32_t* const connectivity = run.connectivity.data();
    const std::vector<int>& order = structure_from_foreign(ForeignOrder::abaqus, kind.structure_type);
    long long nodes_said = 0, elements_said = 0;
    bool nodes_reported = false;
    text.lines_in_runs(
        static_cast<std::size_t>(run.node_count),
        [xyz](std::size_t k, StructureTextWriter& lines) {
            const double* at = xyz + 3 * k;
            lines.node(static_cast<std::int32_t>(k + 1), 3, at[0], at[1], at[2]);
        },
        static_cast<std::size_t>(run.element_count),
        [connectivity, &order, &kind](std::size_t k, StructureTextWriter& lines) {
            std::int32_t nodes[20];
            reorder_nodes(order, connectivity + k * static_cast<std::size_t>(kind.nodes), nodes);
            lines.element(static_cast<std::int32_t>(k + 1), kind.structure_type, nodes, kind.nodes);
        },
        [&](std::size_t nodes_written, std::size_t elements_written) {
            for (; nodes_said + progress_step <= static_cast<long long>(nodes_written); nodes_said += progress_step)
                run.print(nodes_read(nodes_said + progress_step));
            if (!nodes_reported && static_cast<long long>(nodes_written) == run.node_count) {
                nodes_reported = true;
                run.report(nodes_read(run.node_count));
            }
            for (; elements_said + progress_step <= static_cast<long long>(elements_written);
                 elements_said += progress_step)
                run.print(elements_read(elements_said + progress_step));
        });
    run.report(elements_read(run.element_count));

    // One line per run of elements that share a material; without the sections'
    // runs every element takes the first material.
    std::vector<ImportRun::MaterialRun> runs = run.material_runs;
    if (runs.empty()) runs.push_back({1, run.element_count, run.elastic_modulus, run.poisson_ratio});
    for (const ImportRun::MaterialRun& r : runs) {
        MaterialSetLine material;
        material.fields = 6;
        material.first_element = static_cast<std::int32_t>(r.first_element);
        material.last_element = static_cast<std::int32_t>(r.last_element);
        material.young = r.young;
        material.poisson = r.poisson;
        material.integration_order = kind.integration_order;
        material.more = {0.0};
        text.material_set(material);
    }
    return true;
}

}  // namespace

PassOutcome write_imported_structure_file(ImportRun& run) {
    const long long node_count = run.node_count;
    const long long element_count = run.element_count;
    const ElementKind* kind = run.kind;
    if (kind == nullptr || node_count < 1 || element_count < 1 ||
        run.coordinates.size() != static_cast<std::size_t>(3 * node_count) ||
        run.connectivity.size() != static_cast<std::size_t>(element_count * kind->nodes))
        return run.fail(import_error_elements,
                        said("Knoten und Elemente fehlen.\n", "Nodes and elements are missing.\n"));

    std::string materials_text;
    read_whole_file(run.path(metafile::materials), materials_text);
    WordReader materials(materials_text);
    if (!materials.next_real(run.elastic_modulus) || !materials.next_real(run.poisson_ratio))
        return damaged(run, metafile::materials, import_error_materials);

    run.report(said("Datei vyki1.txt wird erzeugt.\n", "File vyki1.txt is being written.\n"));
    if (!format_structure(run)) return run.cannot_write(file_name::structure, errno);

    std::vector<ImportRun::MaterialRun> runs = run.material_runs;
    if (runs.empty()) runs.push_back({1, element_count, run.elastic_modulus, run.poisson_ratio});
    for (const ImportRun::MaterialRun& r : runs) {
        std::string values;
        append_fixed6(values, r.young);
        values.push_back(' ');
        append_fixed6(values, r.poisson);
        run.log(text_printf(german() ? "Material von Element %lld bis %lld mit den Parametern %s %d 0 geschrieben\n"
                                     : "Material of elements %lld to %lld written with the parameters %s %d 0\n",
                            static_cast<long long>(r.first_element), static_cast<long long>(r.last_element),
                            values.c_str(), kind->integration_order));
    }
    run.print(runs.size() == 1
                  ? std::string(said("1 Material ausgelesen.\n", "1 material read.\n"))
                  : text_printf(german() ? "%zu Materialien ausgelesen.\n" : "%zu materials read.\n", runs.size()));
    run.report(said("Datei vyki1.txt wurde erfolgreich erstellt.\n", "File vyki1.txt written successfully.\n"));
    return PassOutcome::success();
}

bool write_pending_structure(ImportRun& run, bool surface_loads) {
    if (!run.structure_file.is_open()) return true;
    if (run.kind == nullptr) {
        run.structure_file.discard();
        return false;
    }
    return run.structure_file.commit(imported_structure_header(run, surface_loads),
                                     imported_tenth_value(surface_loads));
}

PassOutcome write_imported_constraints_file(ImportRun& run) {
    std::string codes_text, forces_text;
    if (!read_whole_file(run.path(metafile::constraint_codes), codes_text)) return run.cannot_open_metafile("bc.txt");
    if (!read_whole_file(run.path(metafile::force_lines), forces_text)) return run.cannot_open_metafile("ls.txt");
    run.print(said("Randbedingungen werden ausgelesen.\n", "Reading the constraints.\n"));

    WordReader codes(codes_text);
    WordReader forces(forces_text);
    long long constraint_count = 0, force_count = 0;
    if (codes.next() != "NBR:" || !codes.next_int(constraint_count) || constraint_count < 0)
        return damaged(run, metafile::constraint_codes, import_error_constraints);
    if (forces.next() != "NBR:" || !forces.next_int(force_count) || force_count < 0)
        return damaged(run, metafile::force_lines, import_error_constraints);

    // One block behind a bare count line; forces and prescribed displacements keep
    // the text of the deck, a fixed DOF is written as "0".
    Constraints constraints;
    constraints.blocks.emplace_back();
    std::vector<ConstraintLine>& lines = constraints.blocks.back().lines;
    std::vector<std::string>& value_texts = constraints.blocks.back().value_texts;
    // Each line takes at least two words of its metafile.
    const std::size_t most_lines = (codes_text.size() + forces_text.size()) / 2;
    lines.reserve(std::min(static_cast<std::size_t>(constraint_count + force_count), most_lines));
    value_texts.reserve(lines.capacity());
    // Both lists are ascending, the entries of each DOF in deck order. A DOF takes
    // what CalculiX and ABAQUS make of the step: the last displacement the deck
    // gives it, the sum of its forces, and where it is held no force at all (the
    // support carries it, which the log names once per DOF).
    MetafileDofs displacements(codes, constraint_count, false);
    MetafileDofs loads(forces, force_count, true);
    MetafileDofs::Entry constraint, force;
    bool have_constraint = displacements.next(constraint);
    bool have_force = loads.next(force);
    long long constraints_written = 0, forces_written = 0;
    std::vector<long long> deck_numbers;
    for (;;) {
        if (displacements.damaged()) return damaged(run, metafile::constraint_codes, import_error_constraints);
        if (loads.damaged()) return damaged(run, metafile::force_lines, import_error_constraints);
        if (!have_constraint && !have_force) break;
        ConstraintLine line;
        if (have_force && (!have_constraint || force.code < constraint.code)) {
            line = {static_cast<long>(force.code.node), force.code.dof, 1, force.value};
            value_texts.push_back(force.value_text());
            ++forces_written;
            have_force = loads.next(force);
        } else {
            if (have_force && force.code == constraint.code) {
                if (force.value != 0.0) name_held_load(run, force, deck_numbers);
                have_force = loads.next(force);
            }
            line = {static_cast<long>(constraint.code.node), constraint.code.dof, 2, constraint.value};
            value_texts.push_back(constraint.value_text());
            ++constraints_written;
            have_constraint = displacements.next(constraint);
        }
        lines.push_back(line);
    }
    if (!write_constraints(run.output_path(file_name::constraints), constraints, ConstraintsLayout::abaqus_import))
        return run.cannot_write(file_name::constraints, errno);
    run.report(text_printf(german() ? "Es wurden %lld Randbedingungen und %lld Einzelkraefte gefunden\n"
                                    : "%lld constraints and %lld point forces found\n",
                           constraints_written, forces_written));
    run.report(said("Datei vyki2.txt erstellt!\n", "File vyki2.txt written!\n"));
    return PassOutcome::success();
}

}  // namespace vykainp

#include "vykorvane/mesh/mapped_mesher_run.h"
#include "formats/element_types.h"

#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/kept_files.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/project_upgrade.h"
#include "vykorvane/project/structure_replacement.h"
#include "vykorvane/solver/run_support.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

using solver_run_support::first_failure_line;

bool target_fits_superelement(int super_type, int target) { return meshes_into(super_type, target); }

std::string superelement_hint(int super_type) {
    // "1, 7 and 8", "1 or 10": numbers joined with commas and a last word.
    const auto joined = [](const std::vector<int>& numbers, const char* last) {
        std::string text;
        for (std::size_t k = 0; k < numbers.size(); ++k)
            text += (k == 0 ? "" : k + 1 == numbers.size() ? last : ", ") + std::to_string(numbers[k]);
        return text;
    };
    const ElementTypeFacts& facts = element_type_facts(super_type);
    if (facts.mesh_target_count == 0) {
        std::vector<int> superelements;
        for (int type = element_type::first; type <= element_type::last; ++type)
            if (is_superelement(type)) superelements.push_back(type);
        return in_language(" -> kein Superelement, vykn vernetzt nur die Typen ",
                           " -> no superelement, vykn meshes only the types ") +
            joined(superelements, in_language(" und ", " and "));
    }
    return in_language(" -> bitte Elementtyp ", " -> please choose elementtype ") +
        joined(std::vector<int>(facts.mesh_targets, facts.mesh_targets + facts.mesh_target_count),
               in_language(" oder ", " or ")) +
        in_language(" waehlen", "");
}

namespace {

// The first element (from 1) whose first covering rule gives it a target its type does
// not take; element 0 when every covered element fits.
struct Unfit {
    long element = 0;
    int type = 0;
    int target = 0;
};
Unfit first_unfit(const std::vector<const MeshRuleText*>& rules, const std::int32_t* types, long element_count) {
    for (long i = 1; i <= element_count; ++i) {
        for (const MeshRuleText* r : rules) {
            const long from = std::strtol(r->from.c_str(), nullptr, 10);
            const long till = std::strtol(r->till.c_str(), nullptr, 10);
            if (from > i || i > till) continue;
            const int target = std::atoi(r->target_type.c_str());
            if (!target_fits_superelement(types[i - 1], target)) return {i, types[i - 1], target};
            break;
        }
    }
    return {};
}

}  // namespace

std::string check_rule_targets(const std::vector<MeshRuleText>& rules, const MeshRuleText& candidate,
                               const std::vector<int>& types) {
    std::vector<const MeshRuleText*> all;
    for (const MeshRuleText& r : rules) all.push_back(&r);
    all.push_back(&candidate);
    const std::vector<std::int32_t> numbers(types.begin(), types.end());
    const Unfit unfit = first_unfit(all, numbers.data(), static_cast<long>(numbers.size()));
    if (unfit.element == 0) return "";
    return std::string(in_language("Falscher Elementtyp bei Element: ", "no elementtype choosen")) +
        std::to_string(unfit.element) + superelement_hint(unfit.type);
}

std::string unfit_rule(const std::vector<MeshRuleText>& rules, const std::vector<std::int32_t>& types) {
    std::vector<const MeshRuleText*> all;
    for (const MeshRuleText& r : rules) all.push_back(&r);
    const Unfit unfit = first_unfit(all, types.data(), static_cast<long>(types.size()));
    if (unfit.element == 0) return "";
    return unfit_rule_text(unfit.element, unfit.type, unfit.target, is_german()) + superelement_hint(unfit.type);
}

namespace {

// The rule that meshes `element` (from 1): the first that covers it; nullptr for none.
const MeshRuleText* first_rule(const std::vector<MeshRuleText>& rules, long element) {
    for (const MeshRuleText& r : rules)
        if (std::strtol(r.from.c_str(), nullptr, 10) <= element && element <= std::strtol(r.till.c_str(), nullptr, 10))
            return &r;
    return nullptr;
}

}  // namespace

std::vector<long> elements_made(const std::vector<MeshRuleText>& rules, const std::vector<std::int32_t>& types) {
    std::vector<long> made(types.size(), 1);
    for (std::size_t e = 0; e < types.size(); ++e) {
        const MeshRuleText* r = first_rule(rules, static_cast<long>(e) + 1);
        if (!r) continue;
        const int target = std::atoi(r->target_type.c_str());
        for (int d = 0; d < (is_solid_type(target) ? 3 : 2); ++d) {
            const long count = std::strtol(r->count[d].c_str(), nullptr, 10);
            // A product no structure can number is no count vykn makes: -1.
            if (count <= 0 || made[e] > INT32_MAX / count) {
                made[e] = -1;
                break;
            }
            made[e] *= count;
        }
    }
    return made;
}

namespace {

// The row of `before` that gives `element` its material (the first that covers it), or -1.
int covering_row(const MaterialAssignmentFile& before, long element) {
    for (std::size_t k = 0; k < before.lines.size(); ++k) {
        const MaterialAssignmentLine& line = before.lines[k];
        if (std::strtol(line.first_element.c_str(), nullptr, 10) <= element &&
            element <= std::strtol(line.last_element.c_str(), nullptr, 10))
            return static_cast<int>(k);
    }
    return -1;
}

// The first superelement (from 1) that no row of `before` covers; 0 when each is covered.
long first_uncovered(const MaterialAssignmentFile& before, std::size_t superelements) {
    for (std::size_t e = 1; e <= superelements; ++e)
        if (covering_row(before, static_cast<long>(e)) < 0) return static_cast<long>(e);
    return 0;
}

std::string uncovered_text(long element) {
    return in_language("Element ", "element ") + std::to_string(element) +
        in_language(" ist kein Material zugewiesen", " has no material assigned");
}

}  // namespace

std::optional<MaterialAssignmentFile> carried_assignment(const MaterialAssignmentFile& before,
                                                         const std::vector<std::int32_t>& super_types,
                                                         const std::vector<MeshRuleText>& rules,
                                                         const std::vector<std::int32_t>& new_types, std::string& why) {
    if (const long uncovered = first_uncovered(before, super_types.size())) {
        why = uncovered_text(uncovered);
        return std::nullopt;
    }
    const std::vector<long> made = elements_made(rules, super_types);
    MaterialAssignmentFile carried;
    std::size_t next = 0;  // the first new element (from 0) of the superelement at hand
    int open_row = -1;     // the row of `before` the last written row carries, with its order
    std::string open_order;
    for (std::size_t e = 0; e < super_types.size(); ++e) {
        // vykn writes the elements of each superelement together, in the superelements'
        // order; a mesh that does not hold them so cannot say where an element came from.
        const MeshRuleText* rule = first_rule(rules, static_cast<long>(e) + 1);
        const std::int32_t type = rule ? std::atoi(rule->target_type.c_str()) : super_types[e];
        const std::size_t count = made[e] > 0 ? static_cast<std::size_t>(made[e]) : 0;
        bool alike = count > 0 && new_types.size() >= next + count;
        for (std::size_t k = next; alike && k < next + count; ++k) alike = new_types[k] == type;
        if (!alike) {
            why = in_language("das neue Netz enthaelt nicht die Elemente, die die Regeln dem Element ",
                              "the new mesh does not hold the elements the rules give element ") +
                std::to_string(e + 1) + in_language(" geben", "");
            return std::nullopt;
        }
        const int row = covering_row(before, static_cast<long>(e) + 1);
        const MaterialAssignmentLine& line = before.lines[static_cast<std::size_t>(row)];
        // The order was chosen for the superelement's type; another type takes its own.
        const std::string order = type == super_types[e]
            ? line.integration_order
            : std::to_string(element_type_facts(type).default_integration_order);
        if (row == open_row && order == open_order) {
            carried.lines.back().last_element = std::to_string(next + count);
        } else {
            carried.lines.push_back({std::to_string(next + 1), std::to_string(next + count), order, line.part, line.law,
                                     line.material_file});
            open_row = row;
            open_order = order;
        }
        next += count;
    }
    if (next != new_types.size()) {
        why = in_language("das neue Netz enthaelt mehr Elemente, als die Regeln ergeben",
                          "the new mesh holds more elements than the rules give");
        return std::nullopt;
    }
    return carried;
}

std::string replaced_material_text(const std::string& why, const std::vector<MaterialSetLine>& sets) {
    std::string materials;
    for (std::size_t j = 1; j <= sets.size(); ++j) {
        const MaterialSetLine& set = sets[j - 1];
        // The sets the project upgrade makes material files of, by the same numbering.
        if (set.fields < 4 || set.young <= 1e-5 || set.poisson <= 1e-5) continue;
        materials += std::string(materials.empty() ? "" : ", ") + "mat" + std::to_string(j) + ".csv (E " +
            material_value_text(set.young) + ", nu " + material_value_text(set.poisson) +
            in_language(", ohne Dichte)", ", no density)");
    }
    if (materials.empty()) materials = in_language("kein Material", "no material");
    return in_language("Die Materialzuweisung bleibt nicht erhalten (", "The material assignment is not kept (") + why +
        in_language("): die neuen Elemente erhalten ", "): the new elements take ") + materials;
}

std::string mapped_mesh_material_text() {
    const ReadResult<MaterialAssignmentFile> before =
        read_material_assignment_file(platform::in_folder(g_project_dir, file_name::material_assignment));
    if (!before || before->lines.empty()) return "";
    const ReadResult<StructureFile> superelements =
        read_structure_file(platform::in_folder(g_project_dir, file_name::structure));
    if (!superelements) return "";
    const long uncovered = first_uncovered(*before, superelements->element_type.size());
    return uncovered == 0 ? "" : replaced_material_text(uncovered_text(uncovered), superelements->material_sets);
}

long mapped_mesher_capacity() { return static_cast<long>(allocated_limits().MAXMMREG) - 3; }

MappedMeshReport run_mapped_mesher(const std::vector<MeshRuleText>& rules, const MappedMesherSetup& setup) {
    MappedMeshReport report;
    const std::string work = setup.working_folder.empty() ? platform::program_folder() : setup.working_folder;
    const std::string program = setup.vykn_program.empty() ? platform::in_folder(work, "vykn") : setup.vykn_program;
    const std::string structure = platform::in_folder(g_project_dir, file_name::structure);
    std::string structure_text;
    if (!read_whole_file(structure, structure_text)) {
        report.reason = in_language("Strukturdatei nicht lesbar: ", "structure file not readable: ") + structure;
        return report;
    }
    ReadResult<StructureHeaderLine> header = read_structure_header(structure);
    const long elements = header ? header->header.element_count : 0;
    // vykn refuses a rule whose target its superelement does not take: the run is
    // refused here, before anything of the project changes. A structure that does not
    // read is left to vykn, which names what is wrong with it.
    const ReadResult<StructureFile> superelements = parse_structure_file(structure_text, structure);
    if (superelements) {
        const std::string unfit = unfit_rule(rules, superelements->element_type);
        if (!unfit.empty()) {
            report.reason = unfit;
            return report;
        }
    }
    // The materials the user gave the superelements, to be carried over to their elements.
    ReadResult<MaterialAssignmentFile> assigned =
        read_material_assignment_file(platform::in_folder(g_project_dir, file_name::material_assignment));
    // The input is written before anything of the project changes: a folder that
    // cannot take it stops the run here. A cancelled run puts the old one back.
    const KeptFiles kept({platform::in_folder(g_project_dir, file_name::mapped_mesher_input)});
    if (!write_mapped_mesher_input(platform::in_folder(g_project_dir, file_name::mapped_mesher_input), structure_text,
                                   rules, elements)) {
        const int error = errno;
        report.reason = write_failure_text(platform::in_folder(g_project_dir, file_name::mapped_mesher_input), error);
        return report;
    }
    if (!clear_working_project_files(work)) {
        kept.put_back();
        report.reason = refused_run_text("vykn", work);
        return report;
    }
    for (const char* name : {file_name::structure, file_name::vykn_log})
        platform::delete_file(platform::in_folder(work, name));
    if (!platform::copy_file(platform::in_folder(g_project_dir, file_name::mapped_mesher_input),
                             platform::in_folder(work, file_name::mapped_mesher_input))
             .ok()) {
        report.reason = in_language("vykni.txt nicht kopiert", "vykni.txt not copied");
        return report;
    }
    platform::ProgramRun run;
    run.program = program;
    run.working_folder = work;
    run.output_file = platform::in_folder(work, file_name::vykn_output);
    const int status = run_outside_program(run, platform::in_folder(work, file_name::vykn_log));
    if (status == platform::program_cancelled) {
        kept.put_back();
        report.cancelled = true;
        report.reason = cancelled_run_text(solver_run_support::program_name(program));
        return report;
    }
    const std::string failure = first_failure_line(platform::in_folder(work, file_name::vykn_log));
    if (!failure.empty()) {
        report.reason = failure;
        return report;
    }
    if (status != 0) {
        report.reason = ended_run_text("vykn", status);
        return report;
    }
    if (!platform::file_exists(platform::in_folder(work, file_name::structure))) {
        report.reason = in_language("vykn hat kein vyki1.txt geschrieben", "vykn wrote no vyki1.txt");
        return report;
    }
    // The superelements stay beside the new mesh: a copy that fails (a full disk) keeps
    // the structure as it is, or they would be lost.
    const platform::Language language = is_german() ? platform::Language::german : platform::Language::english;
    const platform::CommandStatus kept_superelements =
        platform::copy_file(structure, platform::in_folder(g_project_dir, file_name::superelements));
    if (!kept_superelements.ok()) {
        report.reason = kept_superelements.text(language);
        return report;
    }
    const platform::CommandStatus meshed =
        platform::copy_file(platform::in_folder(work, file_name::structure), structure);
    if (!meshed.ok()) {
        report.reason =
            in_language("vyki1.txt nicht ins Projekt kopiert: ", "vyki1.txt not copied into the project: ") +
            meshed.text(language);
        return report;
    }
    platform::copy_file(platform::in_folder(work, file_name::vykn_log),
                        platform::in_folder(g_project_dir, file_name::vykn_log));
    std::optional<MaterialAssignmentFile> carried;
    if (superelements && assigned && !assigned->lines.empty()) {
        const ReadResult<StructureFile> meshed = read_structure_file(structure);
        std::string why = in_language("neues Netz nicht lesbar", "new mesh not readable");
        if (meshed)
            carried = carried_assignment(*assigned, superelements->element_type, rules, meshed->element_type, why);
        if (!carried) report.material_note = replaced_material_text(why, superelements->material_sets);
    }
    // The load cases named nodes of the superelements, and the results were computed on them.
    forget_old_structure(work, OldLoadCases::gone);
    upgrade_project_files(false, carried ? &*carried : nullptr);
    load_project_structure();
    // The deleted conditions named nodes of the superelements: no case is left to choose.
    reset_condition_state();
    report.finished = true;
    return report;
}

#include "vykorvane/mesh/mapped_mesher_run.h"
#include "formats/element_types.h"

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
#include <cstdlib>

using solver_run_support::first_failure_line;

bool target_fits_superelement(int super_type, int target) {
    switch (super_type) {
    case element_type::hexahedron20: return target == element_type::hexahedron8 || target == element_type::hexahedron20;
    case element_type::plane_stress8:
    case element_type::plane_stress12: return target == element_type::plane_stress8;
    case element_type::torus8:
    case element_type::torus12: return target == element_type::torus8;
    case element_type::plate8: return target == element_type::plate16 || target == element_type::plate8;
    case element_type::shell16: return target == element_type::shell16;
    default: return true;
    }
}

const char* superelement_hint(int super_type) {
    switch (super_type) {
    case element_type::hexahedron20:
        return in_language(" -> bitte Elementtyp 1 oder 10 waehlen", " -> please choose elementtype 1 or 10");
    case element_type::plane_stress8:
    case element_type::plane_stress12:
        return in_language(" -> bitte Elementtyp 7 waehlen", " -> please choose elementtype 7");
    case element_type::torus8:
    case element_type::torus12: return in_language(" -> bitte Elementtyp 8 waehlen", " -> please choose elementtype 8");
    case element_type::plate8:
        return in_language(" -> bitte Elementtyp 19 oder 20 waehlen", " -> please choose elementtype 19 or 20");
    case element_type::shell16:
        return in_language(" -> bitte Elementtyp 21 waehlen", " -> please choose elementtype 21");
    default: return "";
    }
}

std::string check_rule_targets(const std::vector<MeshRuleText>& rules, const MeshRuleText& candidate,
                               const std::vector<int>& types) {
    std::vector<const MeshRuleText*> all;
    for (const MeshRuleText& r : rules) all.push_back(&r);
    all.push_back(&candidate);
    for (std::size_t i = 1; i <= types.size(); ++i) {
        for (const MeshRuleText* r : all) {
            const long from = std::strtol(r->from.c_str(), nullptr, 10);
            const long till = std::strtol(r->till.c_str(), nullptr, 10);
            if (from > static_cast<long>(i) || static_cast<long>(i) > till) continue;
            const int type = types[i - 1];
            if (!target_fits_superelement(type, std::atoi(r->target_type.c_str())))
                return std::string(in_language("Falscher Elementtyp bei Element: ", "no elementtype choosen")) +
                    std::to_string(i) + superelement_hint(type);
            break;
        }
    }
    return "";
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
        report.reason = busy_folder_text("vykn", work);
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
    // The load cases named nodes of the superelements, and the results were computed on them.
    forget_old_structure(work, OldLoadCases::gone);
    upgrade_project_files();
    load_project_structure();
    // The deleted conditions named nodes of the superelements: no case is left to choose.
    reset_condition_state();
    report.finished = true;
    return report;
}

/*
 * Answers which result files a kind of simulation has, which of them a run must or may leave, and
 * which are present in a folder. Two constant tables carry the facts: one row per file kind, and
 * one entry per simulation type that refers to those rows by kind. The queries filter these tables
 * and return names in table order. Only the folder functions at the end touch the disk; removal
 * works from the same listing that reports what is present, so the two cannot disagree about what
 * counts as a result file.
 */
#include "formats/result_kinds.h"
#include "formats/simulation_case.h"

#include "formats/project_file_names.h"
#include "platform/file_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using K = ResultKind;
using R = ResultRole;
using V = ResultView;
using D = RunDuty;

// Each row gives kind, name, whether the name is numbered, role and view. For a numbered row the
// name is only the start of the file names, which go on with digits and ".txt". The table is
// constexpr so that the checks below run while compiling.
constexpr ResultKindFacts kind_table[] = {
    {K::prepared_input, file_name::result0, false, R::result, V::text},
    {K::prepared_constraints, file_name::result1, false, R::result, V::text},
    {K::displacements, file_name::displacements, false, R::result, V::displacements},
    {K::displacements_binary, file_name::displacements_binary, false, R::binary_twin, V::displacements},
    {K::integration_point_table, file_name::result3, false, R::result, V::text},
    {K::nodal_forces, file_name::nodal_forces, false, R::result, V::nodal_forces},
    {K::gauss_stresses, file_name::gauss_stresses, false, R::result, V::gauss_stresses},
    {K::corner_stresses, file_name::stresses, false, R::result, V::corner_stresses},
    {K::eigenfrequencies, file_name::eigen_results, false, R::result, V::frequency_list},
    {K::mode_shapes, file_name::mode_shapes_binary, false, R::result, V::mode_shapes},
    {K::nonlinear_results, file_name::nonlinear_results, false, R::result, V::text},
    {K::temperatures, file_name::temperatures, false, R::result, V::temperatures},
    {K::thermal_strains, file_name::thermal_strains, false, R::result, V::temperatures},
    {K::thermal_forces, file_name::thermal_forces, false, R::result, V::temperatures},
    {K::topology_densities, file_name::topology_densities_start, true, R::result, V::topology},
    {K::linear_solver_log, file_name::vykr_log, false, R::run_log, V::none},
    {K::linear_run_record, file_name::solver_settings, false, R::run_log, V::none},
    {K::vibration_solver_log, file_name::vykei_log, false, R::run_log, V::none},
};

// result_kind() finds a kind's row by its number.
constexpr bool rows_in_kind_order() {
    // A row swapped or left out in the middle shifts the rows after it, so some row's kind no
    // longer equals its index.
    for (std::size_t i = 0; i < std::size(kind_table); ++i)
        if (static_cast<std::size_t>(kind_table[i].kind) != i) return false;
    return true;
}
static_assert(rows_in_kind_order(), "the rows of kind_table stand in the order of ResultKind");
// The order check alone would pass a table that lacks its last rows, so the length is compared
// too. A kind added after vibration_solver_log has to take its place in this line.
static_assert(std::size(kind_table) == static_cast<std::size_t>(K::vibration_solver_log) + 1,
              "every ResultKind has its row");

const std::vector<ResultKindFacts> kinds(std::begin(kind_table), std::end(kind_table));

// Three German and English pairs, in the field order of CaseListWords. load_steps differs from
// load_cases only in the last pair.
const CaseListWords load_cases = {"Lastfall", "Loadcase", "Name", "Name", "Lastfall ", "loadcase "};
const CaseListWords load_steps = {"Lastfall", "Loadcase", "Name", "Name", "Lastschritt ", "loadstep "};
const CaseListWords modes = {"Eigenfrequenz",  "Natural frequency", "Frequenz [Hz]",
                             "Frequency [Hz]", "Frequenz ",         "frequency "};

// The files vykr leaves stand in the order it is judged by: the first one missing
// names the failure. Binary twins come from older runs or from copies of a project.
const std::vector<SimulationResults> simulations = {
    {simulation_linear_strength,
     {{K::prepared_input, D::must_leave},
      {K::prepared_constraints, D::must_leave},
      {K::displacements, D::must_leave},
      {K::integration_point_table, D::must_leave},
      {K::nodal_forces, D::must_leave},
      {K::gauss_stresses, D::must_leave},
      {K::corner_stresses, D::must_leave},
      {K::displacements_binary, D::not_written},
      {K::linear_solver_log, D::may_leave},
      {K::linear_run_record, D::may_leave}},
     true,
     K::displacements,
     load_cases},
    // The add-ons of the nonlinear, thermal and topology analyses are not part of the
    // suite: their files come from outside, and nothing here runs them.
    {simulation_nonlinear_strength,
     {{K::displacements, D::not_written},
      {K::nodal_forces, D::not_written},
      {K::gauss_stresses, D::not_written},
      {K::corner_stresses, D::not_written},
      {K::nonlinear_results, D::not_written}},
     true,
     K::displacements,
     load_steps},
    {simulation_free_vibration,
     {{K::eigenfrequencies, D::must_leave}, {K::mode_shapes, D::must_leave}, {K::vibration_solver_log, D::may_leave}},
     true,
     K::eigenfrequencies,
     modes},
    {simulation_static_temperature,
     {{K::temperatures, D::not_written}, {K::thermal_strains, D::not_written}, {K::thermal_forces, D::not_written}},
     true,
     K::temperatures,
     load_cases},
    // The topology view is opened by its own panel, which reads the step count itself.
    {simulation_topology_optimisation,
     {{K::temperatures, D::not_written}, {K::topology_densities, D::not_written}},
     false,
     K::temperatures,
     load_cases},
    {simulation_contact, {}, false, K::displacements, load_cases},
};

// Stands in for a simulation type without an entry. Its empty file list and false has_marker let
// the queries below answer "nothing" without a special case; the marker kind given here is then
// not used.
const SimulationResults no_results = {simulation_not_chosen, {}, false, K::displacements, load_cases};

bool wanted(const ResultKindFacts& facts, bool with_logs) { return with_logs || facts.role != R::run_log; }

// Looks at the entry itself and does not follow links, so a link whose target is gone still counts
// as present. Directories do not count, and a status that cannot be read counts as absent.
bool present(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

}  // namespace

const std::vector<ResultKindFacts>& result_kinds() { return kinds; }

const ResultKindFacts& result_kind(ResultKind kind) { return kinds[static_cast<std::size_t>(kind)]; }

// The reference points into a constant table or to no_results, so callers may keep it and need no
// null check.
const SimulationResults& simulation_results(int simulation_type) {
    for (const SimulationResults& results : simulations)
        if (results.simulation_type == simulation_type) return results;
    return no_results;
}

// Null when the simulation has no marker. The topology entry names temperatures as its marker kind
// but has has_marker false, so it gives null as well.
const ResultKindFacts* results_marker(int simulation_type) {
    const SimulationResults& results = simulation_results(simulation_type);
    return results.has_marker ? &result_kind(results.marker) : nullptr;
}

bool simulation_has_kind(int simulation_type, ResultKind kind) {
    for (const SimulationResultFile& file : simulation_results(simulation_type).files)
        if (file.kind == kind) return true;
    return false;
}

// Several kinds can share a view: thermal strains and thermal forces, for instance, both count as
// the temperatures view.
bool simulation_has_view(int simulation_type, ResultView view) {
    for (const SimulationResultFile& file : simulation_results(simulation_type).files)
        if (result_kind(file.kind).view == view) return true;
    return false;
}

// Keeps the order of the simulation's entry, because the first missing name is the one reported.
// Linear strength gives seven names, free vibration two.
std::vector<std::string> required_run_files(int simulation_type) {
    std::vector<std::string> names;
    for (const SimulationResultFile& file : simulation_results(simulation_type).files)
        if (file.duty == D::must_leave) names.emplace_back(result_kind(file.kind).name);
    return names;
}

// Adds the files a run may leave to the required ones: nine names for linear strength, where the
// binary twin stays out as not_written, and three for free vibration.
std::vector<std::string> run_files(int simulation_type) {
    std::vector<std::string> names;
    for (const SimulationResultFile& file : simulation_results(simulation_type).files)
        if (file.duty != D::not_written) names.emplace_back(result_kind(file.kind).name);
    return names;
}

std::vector<std::string> binary_twin_files() {
    std::vector<std::string> names;
    for (const ResultKindFacts& facts : kinds)
        if (facts.role == R::binary_twin) names.emplace_back(facts.name);
    return names;
}

// Numbered kinds are left out because their table name is only a beginning and no complete file
// name.
std::vector<std::string> every_result_file_name(bool with_logs) {
    std::vector<std::string> names;
    for (const ResultKindFacts& facts : kinds)
        if (!facts.numbered && wanted(facts, with_logs)) names.emplace_back(facts.name);
    return names;
}

bool is_numbered_result_file(const std::string& file_name) {
    const std::string tail = ".txt";
    for (const ResultKindFacts& facts : kinds) {
        if (!facts.numbered) continue;
        const std::string start = facts.name;
        // The length must exceed start and tail together, so at least one digit lies between them
        // and the two cannot overlap. With a start of 3 characters, 7 are too few and 8 are
        // enough. Without this test a name with no digits would pass, since all_of is true for an
        // empty range.
        if (file_name.size() <= start.size() + tail.size() || file_name.compare(0, start.size(), start) != 0 ||
            file_name.compare(file_name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const auto first = file_name.begin() + static_cast<std::ptrdiff_t>(start.size());
        const auto last = file_name.end() - static_cast<std::ptrdiff_t>(tail.size());
        // The cast is needed because isdigit is undefined for negative char values, which letters
        // outside ASCII can have.
        if (std::all_of(first, last, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            return true;
    }
    return false;
}

// Fixed names come first in table order, then the numbered ones found by walking the folder. An
// empty folder name gives an empty list.
std::vector<std::string> result_files_in_folder(const std::string& folder, bool with_logs) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    for (const std::string& name : every_result_file_name(with_logs))
        if (present(platform::in_folder(folder, name))) names.push_back(name);
    // The numbered kinds are results, never logs.
    std::vector<std::string> numbered;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (is_numbered_result_file(name) && present(entry.path().string())) numbered.push_back(name);
    }
    // Folder order is unspecified, so sorting makes the result repeatable. The order is that of
    // text: number 10 comes before number 2.
    std::sort(numbered.begin(), numbered.end());
    names.insert(names.end(), numbered.begin(), numbered.end());
    return names;
}

// The list is complete before the first deletion, so the folder is not changed while it is being
// walked. Success is judged by listing again rather than by each deletion, so a folder that had no
// result files also gives true. With with_logs false, logs stay and do not count as left over.
bool remove_result_files(const std::string& folder, bool with_logs) {
    for (const std::string& name : result_files_in_folder(folder, with_logs))
        platform::delete_file(platform::in_folder(folder, name));
    return result_files_in_folder(folder, with_logs).empty();
}

#include "vykainp/import_frame.h"

#include <cerrno>
#include <string>

#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "vykainp/import_writers.h"
#include "vykainp/keyword_passes.h"
#include "vykainp/skipped_keywords.h"
#include "vykainp/surface_load_import.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

const char* const banner_stars = "*************************************************\n";
const char* banner_line() {
    return said("Start ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n",
                "Start ABAQUS converter vykainp for ABAQUS 6.8.4\n");
}

void remove_all_metafiles(const ImportRun& run) {
    remove_files(run,
                 {metafile::materials, metafile::boundary, metafile::constraint_codes, metafile::loads,
                  metafile::force_lines, metafile::pressures, metafile::pressure_sets, metafile::surface_rows});
}

// Closes the log; a log that could not be written whole is said on the console, the
// one place left, and the earlier log stays as it was.
bool close_checked_log(ImportRun& run) {
    run.close_log();
    if (run.log_written()) return true;
    run.print(text_printf(german() ? "### %s kann nicht geschrieben werden: %s\n" : "### %s cannot be written: %s\n",
                          file_name::vykainp_log, error_reason(run.log_error()).c_str()));
    return false;
}

}  // namespace

std::string import_error_log_line(int code, const std::string& deck_name) {
    switch (code) {
    case import_error_nodes:
        return text_printf(german() ? "### Fehler beim Auslesen der Knoten, bitte %s ueberpruefen\n"
                                    : "### Error reading the nodes, please check %s\n",
                           deck_name.c_str());
    case import_error_elements:
        return said(
            "### Fehler beim Auslesen der Elemente, bitte sicherstellen, dass Sie erlaubte "
            "Elementtypen verwenden!\n",
            "### Error reading the elements, please make sure that you use allowed element types!\n");
    case import_error_materials:
        return said(
            "### Fehler beim Auslesen der Materialien, bitte sicherstellen, dass Sie ein "
            "Material zugewiesen haben!\n",
            "### Error reading the materials, please make sure that you have assigned a material!\n");
    case import_error_surface_loads:
        return said(
            "### Fehler beim Auslesen der Drucklasten, bitte sicherstellen, dass die "
            "ABAQUS-Optionen richtig sind!\n",
            "### Error reading the pressure loads, please make sure that the ABAQUS options are "
            "right!\n");
    default:
        return said("### Unbekannter Fehler beim Auslesen der ABAQUS-Datei!\n",
                    "### Unknown error reading the ABAQUS file!\n");
    }
}

PassOutcome run_structure_passes(ImportRun& run) {
    PassOutcome outcome = check_skipped_keywords(run);
    if (outcome.is_ok()) outcome = read_abaqus_nodes(run);
    if (outcome.is_ok()) outcome = read_abaqus_elements(run);
    if (outcome.is_ok()) outcome = read_abaqus_materials(run);
    if (outcome.is_ok()) outcome = write_imported_structure_file(run);
    if (outcome.is_ok()) remove_files(run, {metafile::materials});
    return outcome;
}

PassOutcome run_constraint_passes(ImportRun& run) {
    PassOutcome outcome = extract_abaqus_boundaries(run);
    if (outcome.is_ok()) outcome = extract_abaqus_cloads(run);
    if (outcome.is_ok()) outcome = sort_constraint_metafile(run);
    if (outcome.is_ok()) outcome = sort_force_metafile(run);
    if (outcome.is_ok()) outcome = write_imported_constraints_file(run);
    if (outcome.is_ok())
        remove_files(run, {metafile::boundary, metafile::constraint_codes, metafile::force_lines, metafile::loads});
    return outcome;
}

PassOutcome run_surface_load_passes(ImportRun& run) {
    PassOutcome outcome = extract_abaqus_surface_loads(run);
    if (outcome.is_ok()) outcome = write_imported_surface_load_file(run);
    if (outcome.is_ok()) remove_files(run, {metafile::pressures, metafile::pressure_sets});
    return outcome;
}

int print_abaqus_import_error(ImportRun& run, const PassOutcome& outcome) {
    // A deck that could not be read gets the line of its code; a file that could not be
    // opened or written has already said so, and none of its lines was read to blame.
    if (outcome.kind == PassOutcome::import_error) run.log(import_error_log_line(outcome.code, run.deck.name()));
    run.print(said("vykainp mit Fehlern beendet! Bitte Logfile lesen!\n",
                   "vykainp finished with errors! Please read the log file!\n"));
    run.log(said("### vykainp mit Fehlern beendet!\n", "### vykainp finished with errors!\n"));
    // Outputs of an earlier run would pass for this run's results; but a write that
    // failed (a full disk) or a deck that could not be read keeps them as they were,
    // and the status says so.
    if (!run.outputs_kept()) run.remove_outputs();
    const bool log_written = close_checked_log(run);
    remove_all_metafiles(run);
    return outcome.kind == PassOutcome::open_failure || !log_written ? 1 : 0;
}

int vykainp_main(const std::string& folder, std::ostream& console, const std::string& deck_name) {
    ImportRun run(folder, console, deck_name);
    // The messages speak the language of the user interface, by the rule of every
    // program of the suite: English unless the dimension file's language word says German.
    set_german_messages(dimension_file_language(run.path(file_name::dimensions)) == language_german);
    if (!run.open_log()) {
        run.print(
            said("Kann Protokolldatei vykainp.log nicht anlegen!\n", "Cannot create the log file vykainp.log!\n"));
        return 1;
    }
    run.print(banner_stars);
    run.print(banner_line());
    run.print(banner_stars);
    run.log(banner_line());

    PassOutcome outcome = run_structure_passes(run);
    if (outcome.is_ok()) outcome = run_constraint_passes(run);
    if (outcome.is_ok()) outcome = run_surface_load_passes(run);
    // The outputs go in place together once every one is whole; without surface
    // loads the structure file keeps its flag 0.
    if (outcome.is_ok() || outcome.kind == PassOutcome::no_surface_loads) {
        PassOutcome committed = PassOutcome::success();
        if (!write_pending_structure(run, false)) committed = run.cannot_write(file_name::structure, errno);
        if (committed.is_ok()) committed = run.commit_outputs();
        if (!committed.is_ok()) outcome = committed;
    } else {
        run.structure_file.discard();
    }

    if (!outcome.is_ok() && outcome.kind != PassOutcome::no_surface_loads)
        return print_abaqus_import_error(run, outcome);
    // A deck that lost a load or a keyword on the way is never reported as taken
    // whole: the warnings above name what is missing.
    if (!run.warnings.empty())
        run.report(said("vykainp mit Warnungen beendet!\n", "vykainp finished with warnings!\n"));
    else if (outcome.kind != PassOutcome::no_surface_loads)
        // Without surface loads the run ends after "vyki2.txt", with no "vyki5.txt".
        run.report(said("vykainp ordnungsgemaess beendet!\n", "vykainp finished correctly!\n"));
    const bool log_written = close_checked_log(run);
    remove_all_metafiles(run);
    return log_written ? 0 : 1;
}

}  // namespace vykainp

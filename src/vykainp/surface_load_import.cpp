/*
 * Turns the pressures of the "*Dload" and "*Dsload" blocks in force into the surface-load file, in
 * two calls joined by text metafiles. extract_abaqus_surface_loads checks and scales the loads,
 * writes the "*Dsload" ones to "pressure.txt", reads them back, and resolves them together with
 * the "*Dload" face pressures into element sets in "druck.txt". write_imported_surface_load_file
 * parses "druck.txt" and looks up the nodes of each loaded face in run.connectivity, so it has to
 * come after an extraction that succeeded. Both calls take the face numbering from
 * face_node_positions and the element type from run.kind. A load that cannot be represented fails
 * the run with a message instead of being dropped, except a "*Dload" on a left-out element, which
 * gives a warning.
 */
#include "vykainp/surface_load_import.h"

#include <cerrno>

#include "formats/project_file_names.h"
#include "vykainp/import_writers.h"

#include <string>
#include <vector>

#include "formats/numbers.h"
#include "formats/surface_loads_file.h"
#include "vykainp/keyword_passes.h"
#include "vykainp/skipped_keywords.h"
#include "vykainp/step_conditions.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

// Rows between two progress messages: the first comes at 65536 rows, the next at 131072.
constexpr long long progress_step = 65536;

// Faces S1..S6 of ABAQUS; quadratic faces list their corners around the face first,
// then the mid-side nodes in the same turn.
const int tet4_faces[4][3] = {{2, 1, 3}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};
// Mid-side nodes follow the edges in the order of the corners. Face 2 has the corners 1, 2, 4,
// then 5 (edge 1-2), 9 (edge 2-4) and 8 (edge 4-1). Reordering the corners means reordering the
// mid-side nodes with them.
const int tet10_faces[4][6] = {{1, 3, 2, 7, 6, 5}, {1, 2, 4, 5, 9, 8}, {2, 3, 4, 6, 10, 9}, {1, 4, 3, 8, 10, 7}};
// The entries here and in the other tables are positions in the element's node list counted from
// 1, so a reader subtracts 1 before indexing.
const int hex8_faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {6, 2, 3, 7}, {3, 4, 8, 7}, {1, 5, 8, 4}};
// Some faces start at another corner than in hex8_faces but keep the same turn: face 1 is 2, 1, 4,
// 3 here and 1, 4, 3, 2 there.
const int hex20_faces[6][8] = {{2, 1, 4, 3, 9, 12, 11, 10},  {5, 6, 7, 8, 13, 14, 15, 16},
                               {1, 2, 6, 5, 9, 18, 13, 17},  {6, 2, 3, 7, 18, 10, 19, 14},
                               {8, 7, 3, 4, 15, 19, 11, 20}, {5, 8, 4, 1, 16, 20, 12, 17}};

// Takes off one trailing comma at most. Splitting a record of "pressure.txt" at white space leaves
// the comma on the surface name: "Surf-1," becomes "Surf-1".
std::string_view without_comma(std::string_view word) {
    return !word.empty() && word.back() == ',' ? word.substr(0, word.size() - 1) : word;
}

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits at runs of white space without copying: the words are views into `text`, which must
// outlive them and stay unchanged.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_word_break(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_word_break(text[i])) ++i;
        // White space at the end of the text leaves i equal to start; without this test it would
        // add an empty last word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The structure elements of a face load's members, one line each; a member that is
// a wedge split into tetrahedra has no face of its own among them and is refused.
bool append_face_elements(const ImportRun& run, const std::vector<long long>& members, std::string_view target,
                          std::string& out, std::string& problem) {
    for (long long member : members) {
        long long first = 0, last = 0;
        // `member` counts the deck's elements from 1, while first and last are numbers in the
        // structure as it is written. They differ when one deck element became several.
        run.output_elements(member, first, last);
        if (first != last) {
            // The message gives the element's number in the deck, which the user can look up; the
            // table is indexed from 0, hence member - 1.
            problem =
                text_printf(german() ? "Flaechenlast auf %s: Element %lld ist ein Keil, in Tetraeder geteilt; "
                                       "Lasten auf seinen Seiten werden nicht unterstuetzt.\n"
                                     : "Surface load on %s: element %lld is a wedge split into tetrahedra; "
                                       "loads on its faces are not supported.\n",
                            std::string(target).c_str(), run.elements.number_at(static_cast<std::size_t>(member - 1)));
            // Lines of earlier members are already in `out` at this point, so the caller has to
            // discard the text on failure.
            return false;
        }
        append_int(out, first);
        out.push_back('\n');
    }
    return true;
}

}  // namespace

// Looks up the corner and mid-side positions of a face for elements of 4, 8, 10 or 20 nodes. A
// null result means that the element type has no such face, and count is then 0, so callers use it
// both as a check and as a lookup. The pointer refers to a static table and is never freed.
const int* face_node_positions(int nodes, int face, int& count) {
    count = 0;
    if (face < 1 || face > 6) return nullptr;
    switch (nodes) {
    case 4:
        // The tetrahedron tables have four rows, so faces 5 and 6, which pass the range test
        // above, would index past their end.
        if (face > 4) return nullptr;
        count = 3;
        return tet4_faces[face - 1];
    case 10:
        if (face > 4) return nullptr;
        count = 6;
        return tet10_faces[face - 1];
    case 8: count = 4; return hex8_faces[face - 1];
    case 20: count = 8; return hex20_faces[face - 1];
    default: return nullptr;
    }
}

namespace {

// A "*Dload" pressure on an element face (P1 .. P6), already scaled by its amplitude.
struct FacePressure {
    // A view, not a copy: the text it points into must stay alive until append_face_pressure_sets
    // has resolved it.
    std::string_view target;
    int face = 0;
    double pressure = 0.0;
    // Position of the data line in the deck, kept so that later messages can still name its file
    // and line.
    std::size_t offset = 0;
    // The block the line stands in, which resolve_set_members gets to look up the set name.
    const Keyword* block = nullptr;
};

// "*Dload" pressures on element faces (P1 .. P6) become surface loads as "*Dsload"
// ones do; its other loads (gravity, body forces) have no place in the files and
// refuse the deck.
PassOutcome read_face_pressures(ImportRun& run, const std::vector<const Keyword*>& dload_blocks,
                                std::vector<FacePressure>& face_pressures) {
    const AbaqusDeck& deck = run.deck;
    std::vector<std::string_view> fields;
    for (const Keyword* block : dload_blocks) {
        double factor = 1.0;
        std::string problem;
        // The factor belongs to the block, so it is fetched once before its lines; an amplitude
        // that cannot be evaluated refuses the deck even if the block has no data line.
        if (!amplitude_at_step_end(run, *block, factor, problem)) return run.fail(import_error_surface_loads, problem);
        DataLines data(deck, *block);
        std::string_view data_line;
        std::size_t i = 0;
        while (data.next(data_line, i)) {
            split_fields(data_line, fields);
            // Stays empty on a line with fewer than two fields; the refusal below then quotes the
            // whole line instead of a load type.
            const std::string_view type = fields.size() >= 2 ? fields[1] : std::string_view();
            FacePressure load;
            // The length test comes first, so type[0] and type[1] exist and longer labels
            // beginning with P1 are not taken for P1. Whether the element type has the face is
            // left to append_face_pressure_sets: P6 passes here even for a tetrahedron.
            if (type.size() == 2 && (type[0] == 'P' || type[0] == 'p') && type[1] >= '1' && type[1] <= '6' &&
                !fields[0].empty() && fields.size() >= 3 && parse_real(fields[2], load.pressure)) {
                // Scaled once here; the later steps use the pressure as it stands. With a factor
                // of 0.4, "EALL, P3, 2.5" is kept as face 3 with a pressure of 1.
                load.pressure *= factor;
                load.target = fields[0];
                load.face = type[1] - '0';
                load.offset = i;
                load.block = block;
                face_pressures.push_back(load);
                continue;
            }
            // Gravity, body forces and the like change the answer and have no place in
            // the files: the deck is refused, as for "*Dsload".
            const std::string what = std::string(type.empty() ? data_line : type);
            return run.fail(
                import_error_surface_loads,
                text_printf(german() ? "Zeile %zu: Lastart %s von *Dload wird nicht unterstuetzt, nur P1 "
                                       "bis P6.\n"
                                     : "Line %zu: load type %s of *Dload is not supported, only P1 to P6.\n",
                            deck.line_number(i), what.c_str()));
        }
    }
    return PassOutcome::success();
}

// First phase: "pressure.txt", one record per "*Dsload" line, the surface and its
// pressure.
PassOutcome write_pressure_records(ImportRun& run, const std::vector<const Keyword*>& blocks) {
    const AbaqusDeck& deck = run.deck;
    TextFileWriter pressures;
    // Opened even when `blocks` is empty: a deck with "*Dload" pressures alone then gets a file
    // holding just "END", which the second phase can read like any other.
    if (!pressures.open(run.path(metafile::pressures))) return run.cannot_open_target();
    std::vector<std::string_view> fields;
    for (const Keyword* block : blocks) {
        double factor = 1.0;
        std::string problem;
        if (!amplitude_at_step_end(run, *block, factor, problem)) return run.fail(import_error_surface_loads, problem);
        DataLines data(deck, *block);
        std::string_view data_line;
        std::size_t i = 0;
        while (data.next(data_line, i)) {
            split_fields(data_line, fields);
            double pressure = 0.0;
            // The field count is tested first, which makes fields[0] to fields[2] valid here and
            // fields[1] valid in the load type test below.
            if (fields.size() < 3 || fields[0].empty() || !parse_real(fields[2], pressure))
                return run.fail(
                    import_error_surface_loads,
                    text_printf(german() ? "Zeile %zu: Flaechenlast braucht Flaeche, Lastart und Wert.\n"
                                         : "Line %zu: a surface load needs a surface, a load type and a value.\n",
                                deck.line_number(i)));
            // Only a pressure normal to the face has a place in the surface-load file.
            if (!equal_ignoring_case(fields[1], "P"))
                return run.fail(import_error_surface_loads,
                                text_printf(german() ? "Zeile %zu: Lastart %s wird nicht unterstuetzt, nur P.\n"
                                                     : "Line %zu: load type %s is not supported, only P.\n",
                                            deck.line_number(i), std::string(fields[1]).c_str()));
            std::string line(fields[0]);
            line.append(", ");
            // The amplitude is applied here, so the record holds the final pressure: a value of 5
            // with a factor of 0.5 is recorded as 2.5.
            append_fixed_or_shortest(line, pressure * factor);
            line.push_back('\n');
            pressures.write(line);
        }
    }
    pressures.write("END\n");
    // Buffered output may fail only when it is flushed, so the result of closing counts as well;
    // errno is passed on at once, before another call can change it.
    if (!pressures.close()) return run.cannot_write(metafile::pressures, errno);
    return PassOutcome::success();
}

// The text of "druck.txt" as the second phase builds it, with what its steps share.
struct FaceSets {
    std::string out;
    // Counts set members, so an element loaded on two faces counts twice. Zero at the end means
    // that no load reached an element.
    long long faces = 0;  // loaded element faces so far
    // Working list between resolve_set_members and append_face_set, which takes what stands here
    // as the set to write; the set must therefore be resolved directly before each call.
    std::vector<long long> members;
    std::string problem;
};

// One set of "druck.txt": its header (set, face, pressure), then the structure element
// of each of its members, closed by "*"; false with the reason in sets.problem.
bool append_face_set(const ImportRun& run, std::string_view target, int face, double pressure, FaceSets& sets) {
    // The header has to be exactly three words, because write_imported_surface_load_file finds
    // face and pressure by their position after the set name. Face 3 of EALL with the structure
    // elements 17 and 18 gives the header line, then "17", "18" and "*".
    sets.out.append(target);
    sets.out.append(text_printf(" %d ", face));
    append_fixed_or_shortest(sets.out, pressure);
    sets.out.push_back('\n');
    if (!append_face_elements(run, sets.members, target, sets.out, sets.problem)) return false;
    // These two characters must be the last of every set: write_pressure_sets replaces the final
    // pair with "END\n", so "18\n*\n" ends as "18\nEND\n".
    sets.out.append("*\n");
    // A set without members adds nothing to the count, although its header and "*" are in the
    // text; the reader accepts such a set.
    sets.faces += static_cast<long long>(sets.members.size());
    return true;
}

// The "*Surface" definition of a record's surface, of element faces only.
PassOutcome find_element_surface(ImportRun& run, std::string_view surface, FaceSets& sets, const Keyword*& definition) {
    const AbaqusDeck& deck = run.deck;
    // A surface of a part is named through an instance of it ("Part-1-1.Surf-1"); the
    // loads stand in the step, where any other name is one of the assembly.
    const DeckName name = split_instance(deck, surface);
    // A name without an instance skips this test.
    if (name.instance != nullptr && !instance_is_single(deck, *name.instance, sets.problem))
        return run.fail(import_error_surface_loads, said("Flaechenlasten: ", "Surface loads: ") + sets.problem);
    std::vector<const Keyword*> candidates;
    // The name alone is not enough, since keywords of other kinds may carry the same name=; just
    // the "*Surface" ones stay candidates.
    for (std::size_t k : deck.defining("name", name.name))
        if (deck.keywords()[k].is("Surface")) candidates.push_back(&deck.keywords()[k]);
    candidates = definitions_in_scope(deck, candidates, name, nullptr);
    // If several definitions remain in scope, the first one is used.
    definition = candidates.empty() ? nullptr : candidates.front();
    if (definition == nullptr)
        return run.fail(import_error_surface_loads,
                        text_printf(german() ? "Flaeche %s (*Surface, name=%s) nicht gefunden.\n"
                                             : "Surface %s (*Surface, name=%s) not found.\n",
                                    std::string(surface).c_str(), std::string(name.name).c_str()));
    // A definition without TYPE= passes, as element faces are the default of "*Surface".
    const std::string_view* type = definition->option("type");
    if (type != nullptr && !equal_ignoring_case(*type, "ELEMENT"))
        return run.fail(
            import_error_surface_loads,
            text_printf(german() ? "Zeile %zu: nur Flaechen aus Elementseiten (type=ELEMENT) werden unterstuetzt.\n"
                                 : "Line %zu: only surfaces of element faces (type=ELEMENT) are supported.\n",
                        deck.line_number(definition->offset)));
    return PassOutcome::success();
}

// The sets of a surface's lines ("elset, S3"), each with the record's pressure.
PassOutcome append_surface_sets(ImportRun& run, const Keyword& definition, double pressure, FaceSets& sets) {
    const AbaqusDeck& deck = run.deck;
    std::vector<std::string_view> fields;
    DataLines data(deck, definition);
    std::string_view data_line;
    std::size_t i = 0;
    while (data.next(data_line, i)) {
        split_fields(data_line, fields);
        int face = 0;
        // Face 0 stands for a label that is missing or not S1 to S6. It shares the refusal below
        // with a face the element type lacks, such as S5 on a tetrahedron.
        if (fields.size() >= 2 && fields[1].size() == 2 && (fields[1][0] == 'S' || fields[1][0] == 's') &&
            fields[1][1] >= '1' && fields[1][1] <= '6')
            face = fields[1][1] - '0';
        int count = 0;
        if (face == 0 || face_node_positions(run.kind->nodes, face, count) == nullptr)
            return run.fail(
                import_error_surface_loads,
                text_printf(german() ? "Zeile %zu: Elementseite %s gibt es beim Elementtyp mit %d Knoten nicht.\n"
                                     : "Line %zu: face %s does not exist on the element type of %d nodes.\n",
                            deck.line_number(i), fields.size() >= 2 ? std::string(fields[1]).c_str() : "",
                            run.kind->nodes));
        // Its element sets are those of the part or assembly that defines it.
        if (!resolve_set_members(deck, "Elset", "elset", fields[0], run.elements, sets.members, sets.problem,
                                 &definition))
            return run.fail(import_error_surface_loads, said("Flaechenlasten: ", "Surface loads: ") + sets.problem);
        // Each line of the surface becomes a set of its own with the same pressure, so an element
        // listed under two faces is loaded on both.
        if (!append_face_set(run, fields[0], face, pressure, sets))
            return run.fail(import_error_surface_loads, sets.problem);
    }
    return PassOutcome::success();
}

// The sets of every record of "pressure.txt", read back as the first phase wrote it.
PassOutcome append_pressure_record_sets(ImportRun& run, std::string_view records, FaceSets& sets) {
    std::vector<std::string_view> words = words_of(records);
    // Records are pairs of words: "Surf-1, 2.5" is read as "Surf-1," and "2.5".
    for (std::size_t w = 0; w < words.size(); w += 2) {
        // A surface that is itself named END does not stop the loop, because its word still
        // carries the comma and reads "END,".
        if (words[w] == "END") break;
        double pressure = 0.0;
        // The bound is tested before words[w + 1] is read, so a file cut off after a surface name
        // is reported as damaged.
        if (w + 1 >= words.size() || !parse_real(words[w + 1], pressure))
            return run.fail(
                import_error_surface_loads,
                said("Metadatei pressure.txt ist fehlerhaft.\n", "The metafile pressure.txt is damaged.\n"));
        const Keyword* definition = nullptr;
        PassOutcome outcome = find_element_surface(run, without_comma(words[w]), sets, definition);
        if (!outcome.is_ok()) return outcome;
        outcome = append_surface_sets(run, *definition, pressure, sets);
        if (!outcome.is_ok()) return outcome;
    }
    return PassOutcome::success();
}

// The sets of the "*Dload" face pressures: an element or element set and its face.
PassOutcome append_face_pressure_sets(ImportRun& run, const std::vector<FacePressure>& face_pressures, FaceSets& sets) {
    const AbaqusDeck& deck = run.deck;
    for (const FacePressure& load : face_pressures) {
        long long number = 0;
        // Applies to a target that is a single element number, with or without an instance before
        // it. A set name does not parse as a number and goes on to the lookup below.
        if (parse_int(split_instance(deck, load.target).name, number) && is_left_out_element(deck, number)) {
            // The element itself was left out (a shell beside the solids): so is its load.
            const std::string warning = text_printf(
                german() ? "%s%s, Zeile %zu: *Dload auf Element %lld wird nicht uebernommen (kein Volumenelement)"
                         : "%s%s, line %zu: *Dload on element %lld is not imported (no solid element)",
                german() ? warning_prefix : english_warning_prefix, deck.file_of(load.offset).c_str(),
                deck.line_number(load.offset), number);
            run.warnings.push_back(warning);
            run.report(warning + "\n");
            // Skipping leaves sets.faces unchanged, which is how write_pressure_sets notices that
            // no pressure is left.
            continue;
        }
        int count = 0;
        // First point where the face meets the element type: P5 was accepted on reading, but is
        // refused here for elements of 4 or 10 nodes.
        if (face_node_positions(run.kind->nodes, load.face, count) == nullptr)
            return run.fail(
                import_error_surface_loads,
                text_printf(german() ? "Zeile %zu: Elementseite P%d gibt es beim Elementtyp mit %d Knoten nicht.\n"
                                     : "Line %zu: face P%d does not exist on the element type of %d nodes.\n",
                            deck.line_number(load.offset), load.face, run.kind->nodes));
        if (!resolve_set_members(deck, "Elset", "elset", load.target, run.elements, sets.members, sets.problem,
                                 load.block))
            return run.fail(import_error_surface_loads,
                            text_printf(german() ? "Zeile %zu: Flaechenlasten: " : "Line %zu: surface loads: ",
                                        deck.line_number(load.offset)) +
                                sets.problem);
        if (!append_face_set(run, load.target, load.face, load.pressure, sets))
            return run.fail(import_error_surface_loads, sets.problem);
    }
    return PassOutcome::success();
}

// Second phase: "druck.txt", the element sets and faces of each record's surface and
// of each face pressure.
PassOutcome write_pressure_sets(ImportRun& run, const std::vector<FacePressure>& face_pressures, bool without_dsload) {
    std::string records;
    // `records` must live until append_pressure_record_sets returns, as the words there are views
    // into it.
    if (!read_whole_file(run.path(metafile::pressures), records)) return run.cannot_open_target();
    TextFileWriter file;
    if (!file.open(run.path(metafile::pressure_sets))) return run.cannot_open_target();
    FaceSets sets;
    // The node count lets write_imported_surface_load_file check that the file belongs to the
    // current element type. Without an element type it is 0, and the reader refuses the file.
    sets.out.append(text_printf("ELTYPE: %d\n", run.kind != nullptr ? run.kind->nodes : 0));
    PassOutcome outcome = append_pressure_record_sets(run, records, sets);
    if (!outcome.is_ok()) return outcome;
    outcome = append_face_pressure_sets(run, face_pressures, sets);
    if (!outcome.is_ok()) return outcome;
    // Without "*Dsload" blocks this is a normal end, not an error: the outcome tells the caller
    // that there are no surface loads, and nothing is written to the opened "druck.txt". With
    // "*Dsload" blocks the same count is an error below.
    if (sets.faces == 0 && without_dsload) {
        // Every pressure acted on elements that were left out.
        run.print(said("Keine Flaechenlasten gefunden\n", "No surface loads found\n"));
        return PassOutcome::without_surface_loads();
    }
    // This return also protects the replacement below: past it at least one set was appended, so
    // the text is sure to end in "*\n".
    if (sets.faces == 0)
        return run.fail(
            import_error_surface_loads,
            said("Die Flaechenlasten wirken auf keine Elementseite.\n", "The surface loads act on no element face.\n"));
    // The last set closes the file.
    sets.out.replace(sets.out.size() - 2, 2, "END\n");
    // The text goes out in one piece after every set has been resolved, so a failure above leaves
    // no half-written set in the file.
    file.write(sets.out);
    if (!file.close()) return run.cannot_write(metafile::pressure_sets, errno);
    return PassOutcome::success();
}

}  // namespace

PassOutcome extract_abaqus_surface_loads(ImportRun& run) {
    // Distributed loads of both keywords are one kind of condition for OP=NEW.
    std::vector<const Keyword*> blocks, dload_blocks;
    // Both keywords are asked for in one call, so that OP=NEW on one also removes earlier blocks
    // of the other; the split keeps the deck order within each list.
    for (const Keyword* block : blocks_in_force(run, {"Dload", "Dsload"}))
        (block->is("Dsload") ? blocks : dload_blocks).push_back(block);
    std::vector<FacePressure> face_pressures;
    // Runs before the first metafile is opened, so an unsupported "*Dload" refuses the deck
    // without touching "pressure.txt".
    PassOutcome outcome = read_face_pressures(run, dload_blocks, face_pressures);
    if (!outcome.is_ok()) return outcome;
    // A "*Dsload" block without data lines does not end here, since the test is for blocks, not
    // for records; it goes on and fails later if no face is loaded.
    if (blocks.empty() && face_pressures.empty()) {
        run.print(said("Keine Flaechenlasten gefunden\n", "No surface loads found\n"));
        // The line about a correct finish is held back once a warning has been recorded.
        if (run.warnings.empty())
            run.print(said(" Programm wird ordnungsgemaess beendet.\n", " Program finishes correctly.\n"));
        return PassOutcome::without_surface_loads();
    }
    outcome = write_pressure_records(run, blocks);
    if (!outcome.is_ok()) return outcome;
    // The emptiness of `blocks` decides whether a result without loaded faces is a normal end or
    // an error.
    return write_pressure_sets(run, face_pressures, blocks.empty());
}

// Parses "druck.txt" strictly by word position and collects all rows in memory first, so a damaged
// file or an unknown element is refused before the surface-load file is written.
PassOutcome write_imported_surface_load_file(ImportRun& run) {
    std::string sets_text;
    if (!read_whole_file(run.path(metafile::pressure_sets), sets_text)) return run.cannot_open_target();
    std::vector<std::string_view> words = words_of(sets_text);
    long long kind_nodes = 0;
    // The size test guards the two words read after it. A node count that differs from run.kind
    // would pick the wrong face table and the wrong stride in the connectivity.
    if (words.size() < 2 || words[0] != "ELTYPE:" || !parse_int(words[1], kind_nodes) || run.kind == nullptr ||
        kind_nodes != run.kind->nodes)
        return run.fail(import_error_surface_loads,
                        said("Metadatei druck.txt ist fehlerhaft.\n", "The metafile druck.txt is damaged.\n"));
    const int nodes = run.kind->nodes;

    // One block behind a bare count line, written whole once every row is known.
    SurfaceLoads loads;
    loads.blocks.emplace_back();
    // A reference into loads.blocks: adding another block while rows are being collected could
    // invalidate it.
    std::vector<SurfaceLoadRow>& rows = loads.blocks.back().rows;
    long long row_count = 0;
    // Starts behind "ELTYPE:" and its number.
    std::size_t w = 2;
    bool finished = false;
    while (!finished) {
        // A set: its header (set, face, pressure), then element numbers up to "*" or "END".
        if (w + 3 > words.size())
            return run.fail(import_error_surface_loads,
                            said("Metadatei druck.txt ist fehlerhaft.\n", "The metafile druck.txt is damaged.\n"));
        long long face = 0;
        double pressure = 0.0;
        if (!parse_int(words[w + 1], face) || !parse_real(words[w + 2], pressure))
            return run.fail(import_error_surface_loads,
                            said("Metadatei druck.txt ist fehlerhaft.\n", "The metafile druck.txt is damaged.\n"));
        int count = 0;
        const int* positions = face_node_positions(nodes, static_cast<int>(face), count);
        if (positions == nullptr)
            return run.fail(import_error_surface_loads,
                            said("Metadatei druck.txt ist fehlerhaft.\n", "The metafile druck.txt is damaged.\n"));
        w += 3;
        for (;;) {
            // Only "END" finishes the file, so a text that runs out of words before it is treated
            // as damaged.
            if (w >= words.size())
                return run.fail(import_error_surface_loads,
                                said("Metadatei druck.txt ist fehlerhaft.\n", "The metafile druck.txt is damaged.\n"));
            std::string_view word = words[w++];
            if (word == "*") break;
            if (word == "END") {
                finished = true;
                break;
            }
            long long element = 0;
            // The range test must precede the connectivity lookup, which has no bounds check of
            // its own.
            if (!parse_int(word, element) || element < 1 || element > run.element_count)
                return run.fail(import_error_surface_loads,
                                text_printf(german() ? "Element %s der Flaechenlast gibt es nicht.\n"
                                                     : "Element %s of the surface load does not exist.\n",
                                            std::string(word).c_str()));
            // The connectivity is one flat array with `nodes` entries per element: element 3 of an
            // 8-node type starts at index 16.
            const std::int32_t* element_nodes = run.connectivity.data() + static_cast<std::size_t>(element - 1) * nodes;
            SurfaceLoadRow row;
            row.element = static_cast<long>(element);
            row.pressure = pressure;
            row.nodes.reserve(static_cast<std::size_t>(count));
            // The table positions count from 1. Face 2 of that element 3 has positions 5 to 8 and
            // so reads the entries 20 to 23.
            for (int k = 0; k < count; ++k) row.nodes.push_back(element_nodes[positions[k] - 1]);
            // Rows are not merged: an element that occurs in two sets gets two rows, each with its
            // own pressure.
            rows.push_back(std::move(row));
            ++row_count;
            if (row_count % progress_step == 0)
                run.print(text_printf(
                    german() ? "%lld Elemente mit Druck ausgelesen.\n" : "%lld elements with pressure read.\n",
                    row_count));
        }
    }
    run.report(text_printf(german() ? "%lld Elemente mit Druck ausgelesen.\n" : "%lld elements with pressure read.\n",
                           row_count));

    SurfaceLoadModel model;
    model.element_count = static_cast<long>(run.element_count);
    model.node_count = static_cast<long>(run.node_count);
    const int type = run.kind->structure_type;
    // The structure has a single element type, so the element number is ignored. `type` is
    // captured by value, so the function does not refer back to `run`.
    model.element_type = [type](long) { return type; };
    // Written before the structure file, so that the structure is not flagged as having surface
    // loads when writing them failed.
    if (!write_surface_loads(run.output_path(file_name::surface_loads), loads, model,
                             SurfaceLoadsLayout::abaqus_import))
        return run.cannot_write(file_name::surface_loads, errno);

    // The ninth header value is the surface-load flag.
    if (!write_pending_structure(run, true)) return run.cannot_write(file_name::structure, errno);
    run.report(said("Datei vyki5.txt erstellt.\n", "File vyki5.txt written.\n"));
    return PassOutcome::success();
}

}  // namespace vykainp

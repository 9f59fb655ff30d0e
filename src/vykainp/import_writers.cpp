#include "vykainp/import_writers.h"

#include <cstring>
#include <string>
#include <vector>

#include "vykainp/keyword_passes.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

constexpr long long progress_step = 65536;

const int order_c3d4[] = {1, 2, 3, 4};
const int order_c3d8[] = {3, 7, 6, 2, 4, 8, 5, 1};
const int order_c3d10[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 8};
const int order_c3d20[] = {5, 1, 2, 6, 8, 4, 3, 7, 17, 9, 18, 13, 20, 11, 19, 15, 16, 12, 10, 14};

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
    return run.fail(code, text_printf("Metadatei %s ist fehlerhaft.\n", name));
}

}  // namespace

const int* structure_node_order(int nodes) {
    switch (nodes) {
        case 4: return order_c3d4;
        case 8: return order_c3d8;
        case 10: return order_c3d10;
        case 20: return order_c3d20;
        default: return nullptr;
    }
}

PassOutcome write_imported_structure_file(ImportRun& run) {
    TextFileWriter file;
    if (!file.open_atomic(run.path("vyki1.txt")))
        return run.cannot_open("Kann Zieldatei nicht \xc3\xb6""ffnen\n");
    const long long node_count = run.node_count;
    const long long element_count = run.element_count;
    const ElementKind* kind = run.kind;
    if (kind == nullptr || node_count < 1 || element_count < 1 ||
        run.coordinates.size() != static_cast<std::size_t>(3 * node_count) ||
        run.connectivity.size() != static_cast<std::size_t>(element_count * kind->nodes))
        return run.fail(import_error_elements, "Knoten und Elemente fehlen.\n");
    run.report("Datei vyki1.txt wird erzeugt.\n");
    const bool wide = kind->nodes != 4;

    std::string out;
    // The header: 3, N nodes, M elements, 3N DOFs, one material set, then the
    // coordinate, seventh, plane and surface-load values, blank to 64 columns so
    // that the surface-load writer can set its flag in place.
    out.append("3 ");
    append_int_right(out, node_count, 10);
    out.push_back(' ');
    append_int_right(out, element_count, 10);
    out.push_back(' ');
    append_int_right(out, 3 * node_count, 10);
    out.append(" 1 0 0 0 0");
    if (out.size() < 64) out.append(64 - out.size(), ' ');
    out.push_back('\n');
    file.write(out);

    // A line has at most 21 numbers of at most 32 characters each.
    constexpr std::size_t longest_line = 32 * 24;
    const double* xyz = run.coordinates.data();
    for (long long n = 1; n <= node_count; ++n, xyz += 3) {
        char* p = file.claim(longest_line);
        p = wide ? put_int_right(p, n, 8) : put_int(p, n);
        std::memcpy(p, " 3 ", 3);
        p = put_fixed6(p + 3, xyz[0]);
        *p++ = ' ';
        p = put_fixed6(p, xyz[1]);
        *p++ = ' ';
        p = put_fixed6(p, xyz[2]);
        *p++ = '\n';
        file.commit(p);
        if (n % progress_step == 0) run.print(text_printf("%lld Knoten ausgelesen.\r", n));
    }
    // For the 20-node kind the closing node line runs on into the element line.
    run.report(text_printf(kind->nodes == 20 ? "%lld Knoten ausgelesen." : "%lld Knoten ausgelesen.\n",
                           node_count));

    const int* order = structure_node_order(kind->nodes);
    // The type column as the file has always carried it per kind.
    const char* type_column = kind->nodes == 4 ? "    17\n" : kind->nodes == 10 ? "   16\n"
                              : kind->nodes == 20 ? "    10\n" : "     1\n";
    const std::size_t type_length = std::strlen(type_column);
    const std::int32_t* element = run.connectivity.data();
    for (long long e = 1; e <= element_count; ++e, element += kind->nodes) {
        char* p = file.claim(longest_line);
        p = wide ? put_int_right(p, e, 8) : put_int(p, e);
        std::memcpy(p, type_column, type_length);
        p += type_length;
        for (int k = 0; k < kind->nodes; ++k) {
            if (k > 0) *p++ = ' ';
            p = wide ? put_int_right(p, element[order[k] - 1], 8) : put_int(p, element[order[k] - 1]);
        }
        *p++ = '\n';
        file.commit(p);
        if (e % progress_step == 0) {
            run.print(kind->nodes == 4
                          ? text_printf("%lld Elemente vom Typ Nr. 17 ausgelesen\r.", e)
                          : text_printf("%lld Elemente vom Typ Nr. %d ausgelesen.\r", e, kind->structure_type));
        }
    }
    run.report(text_printf("%lld Elemente vom Typ Nr. %d ausgelesen.\n", element_count,
                           kind->structure_type));

    std::string materials_text;
    read_whole_file(run.path(metafile::materials), materials_text);
    WordReader materials(materials_text);
    double modulus = 0, poisson = 0;
    if (!materials.next_real(modulus) || !materials.next_real(poisson))
        return damaged(run, metafile::materials, import_error_materials);
    std::string values;
    append_fixed6(values, modulus);
    values.push_back(' ');
    append_fixed6(values, poisson);
    std::string material = text_printf("1 %lld %s %d 0", element_count, values.c_str(),
                                       kind->integration_order);
    file.write(material);
    run.log(text_printf("Material von Element 1 bis %lld mit den Parametern %s %d 0 geschrieben\n",
                        element_count, values.c_str(), kind->integration_order));
    run.print("1 Material ausgelesen.\n");
    if (!file.close()) return run.cannot_open("Kann Zieldatei nicht \xc3\xb6""ffnen\n");
    run.report("Datei vyki1.txt wurde erfolgreich erstellt.\n");
    return PassOutcome::success();
}

PassOutcome write_imported_constraints_file(ImportRun& run) {
    std::string codes_text, forces_text;
    if (!read_whole_file(run.path(metafile::constraint_codes), codes_text))
        return run.cannot_open("Kann Metadatei bc.txt nicht \xc3\xb6""ffnen\n");
    if (!read_whole_file(run.path(metafile::force_lines), forces_text))
        return run.cannot_open("Kann Metadatei ls.txt nicht \xc3\xb6""ffnen\n");
    TextFileWriter file;
    if (!file.open_atomic(run.path("vyki2.txt")))
        return run.cannot_open("Kann Zieldatei nicht \xc3\xb6""ffnen\n");
    run.print("Randbedingungen werden ausgelesen.\n");

    WordReader codes(codes_text);
    WordReader forces(forces_text);
    long long constraint_count = 0, force_count = 0;
    if (codes.next() != "NBR:" || !codes.next_int(constraint_count) || constraint_count < 0)
        return damaged(run, metafile::constraint_codes, import_error_constraints);
    if (forces.next() != "NBR:" || !forces.next_int(force_count) || force_count < 0)
        return damaged(run, metafile::force_lines, import_error_constraints);

    std::string out;
    append_int(out, constraint_count + force_count);
    out.push_back('\n');
    // Both lists are ascending; a force goes before a constraint on the same DOF.
    DofCode constraint, force;
    std::string_view force_value;
    long long constraints_left = constraint_count, forces_left = force_count;
    bool have_constraint = false, have_force = false;
    for (;;) {
        if (!have_constraint && constraints_left > 0) {
            if (!parse_dof_code(codes.next(), constraint))
                return damaged(run, metafile::constraint_codes, import_error_constraints);
            have_constraint = true;
            --constraints_left;
        }
        if (!have_force && forces_left > 0) {
            if (!parse_dof_code(forces.next(), force))
                return damaged(run, metafile::force_lines, import_error_constraints);
            force_value = forces.next();
            if (force_value.empty()) return damaged(run, metafile::force_lines, import_error_constraints);
            have_force = true;
            --forces_left;
        }
        if (!have_constraint && !have_force) break;
        const bool take_force = have_force && (!have_constraint || !(constraint < force));
        const DofCode& code = take_force ? force : constraint;
        append_int_right(out, code.node, 8);
        out.append("        ");
        out.push_back(static_cast<char>('0' + code.dof));
        out.append(take_force ? "        1 " : "        2 ");
        if (take_force) {
            out.append(force_value);
            have_force = false;
        } else {
            out.push_back('0');
            have_constraint = false;
        }
        out.push_back('\n');
    }
    file.write(out);
    if (!file.close()) return run.cannot_open("Kann Zieldatei nicht \xc3\xb6""ffnen\n");
    run.report(text_printf("Es wurden %lld Randbedingungen", constraint_count));
    run.report(text_printf("und %lld Einzelkraefte gefunden\n", force_count));
    run.report("Datei vyki2.txt erstellt!\n");
    return PassOutcome::success();
}

}  // namespace vykainp

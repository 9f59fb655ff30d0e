#include "deck/deck_writer.h"

#include "formats/element_orders.h"
#include "formats/project_file_names.h"
#include "formats/numbers.h"
#include "platform/atomic_file.h"
#include "deck/solver_deck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <map>
#include <vector>

namespace vykaexp {

namespace {

void report_unknown_type(const ExportConsole& console) {
    // The console gets the single byte 0xFC for the u-umlaut.
    report_text(console,
                said("Nicht ber\xFC"
                     "cksichtiger Elementtyp!",
                     "Element type not taken into account!"));
}

void write_element_line(std::FILE* out, const ExportModel& model, int32_t e) {
    const int32_t type = model.element_type[e];
    const ExchangeDeckLine& line = element_type_facts(type).exchange_deck;
    int count = 0;
    const int* order = deck_node_order(type, count);
    if (order == nullptr) return;  // the deck refuses the type before its lines
    if (line.leading_blank) std::fputc(' ', out);
    std::fprintf(out, "%ld", static_cast<long>(e));
    for (int k = 0; k < count; ++k) {
        std::fputs(k + 1 == line.first_line_entries ? ",\n" : line.separator, out);
        std::fprintf(out, "%ld", static_cast<long>(model.element_node(e, order[k])));
    }
    std::fputc('\n', out);
}

// ABAQUS style: one element block per element type of the deck, in the order in
// which they first occur; a single keyword over a mixed mesh would give every
// element its type.
int write_abaqus_elements(std::FILE* out, const ExportModel& model, const ExportConsole& console) {
    const int32_t count = model.header.element_count;
    if (count < 1) {
        report_unknown_type(console);  // no element gives the block its type
        return deck_element_type;
    }
    std::vector<std::string> names;
    for (int32_t e = 1; e <= count; ++e) {
        const char* name = deck_element_name(model, e);
        if (name == nullptr) {
            report_unknown_type(console);
            return deck_element_type;
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    for (const std::string& name : names) {
        std::fprintf(out, "*Element, type=%s\n", name.c_str());
        for (int32_t e = 1; e <= count; ++e) {
            if (name == deck_element_name(model, e)) {
                write_element_line(out, model, e);
            }
        }
    }
    return deck_ok;
}

// CalculiX style: every element under a keyword line of its own.
int write_calculix_elements(std::FILE* out, const ExportModel& model, const ExportConsole& console) {
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const char* name = deck_element_name(model, e);
        if (name == nullptr) {
            report_unknown_type(console);
            return deck_element_type;
        }
        std::fprintf(out, "*ELEMENT, TYPE=%s\n", name);
        write_element_line(out, model, e);
    }
    return deck_ok;
}

// One comment line of the heading per element type of the deck: which element the
// deck writes for which element of the structure, and why.
struct WrittenElement {
    std::string name;
    int32_t type = 0;
    std::vector<int32_t> orders;  // the integration orders it stands for
};

std::string element_comment(const ExportModel& model, const WrittenElement& written) {
    struct Note {
        const char* name;
        bool names_order;  // the element depends on the integration order
        const char* german;
        const char* english;
    };
    static const Note notes[] = {
        {"C3D8I", false, "inkompatible Moden, C3D8 waere in Biegung zu steif",
         "incompatible modes, C3D8 would be too stiff in bending"},
        {"C3D20R", true, "reduziert integriert", "reduced integration"},
        {"C3D20", true, "voll integriert", "full integration"},
    };
    const ExchangeDeckLine& deck = element_type_facts(written.type).exchange_deck;
    const char* shape = said(deck.shape_german, deck.shape_english);
    std::string line =
        "** " + written.name + ": " + shape + said(" wie im Solver von vykorvane", " as in vykorvane's solver");
    for (const Note& note : notes) {
        if (written.name != note.name) continue;
        line += "; ";
        if (note.names_order) {
            line += said("Integrationsordnung ", "integration order ");
            for (std::size_t k = 0; k < written.orders.size(); ++k)
                line += (k ? ", " : "") + std::to_string(written.orders[k]);
            line += " (";
            line += model.integration_order_file != nullptr ? model.integration_order_file
                                                            : said("Elementgruppen", "element groups");
            line += "): ";
        }
        line += said(note.german, note.english);
    }
    return line + "\n";
}

std::string element_comments(const ExportModel& model) {
    std::vector<WrittenElement> written;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const char* name = deck_element_name(model, e);
        if (name == nullptr) continue;  // the element block refuses it
        auto found =
            std::find_if(written.begin(), written.end(), [&](const WrittenElement& w) { return w.name == name; });
        if (found == written.end()) {
            written.push_back({name, model.element_type[e], {}});
            found = written.end() - 1;
        }
        const int32_t order = deck_integration_order(model, e);
        if (std::find(found->orders.begin(), found->orders.end(), order) == found->orders.end())
            found->orders.push_back(order);
    }
    std::string text;
    for (const WrittenElement& w : written) text += element_comment(model, w);
    return text;
}

// Only the translations of a node are written; a node with fewer DOFs has none of
// the missing ones.
int translation_count(const ExportModel& model, int32_t node) {
    return model.dof_count[node] < 3 ? model.dof_count[node] : 3;
}

// The keyword lines in which the ABAQUS and the CalculiX style differ.
struct StyleKeywords {
    const char* heading;  // before the comments on the elements
    const char* nodes;    // after them, up to the node lines
    int (*write_elements)(std::FILE*, const ExportModel&, const ExportConsole&);
    const char* node_set;      // a set of all nodes after the elements; nullptr: the node keyword names it
    const char* element_set;   // of all elements
    const char* material_set;  // of the elements of material %zu
    const char* section;       // of material set %zu with material %zu
    const char* material;      // material %zu, Young's modulus and Poisson's ratio
    const char* boundary;      // up to the supports
    const char* step;          // up to the point loads
    const char* output;        // the output requests and the step's end
};

const StyleKeywords abaqus_keywords = {
    "*Heading\n** erstellt durch vyk2aba - Konverter\n",
    "*Preprint, echo=NO, model=NO, history=NO, contact=NO\n**\n*Node\n",
    write_abaqus_elements,
    "*Nset, nset=_KnotenSet\n",
    "*Elset, elset=_ElementeSet\n",
    "*Elset, elset=_MatSet%zu\n",
    "*Solid Section, elset=_MatSet%zu, material=Material-%zu\n1.,\n",
    "*Material, name=Material-%zu\n*Elastic\n%s, %s\n**\n",
    "** Name: BC1 Type: Displacement/Rotation\n*Boundary, type=DISPLACEMENT\n",
    "*Step, name=Last, nlgeom=NO, inc=1\n*Static\n1., 1., 1., 1.\n"
    "**\n** LOADS\n**\n** Name: Lastaufgabe Type: Concentrated force\n*CLOAD, op=NEW\n",
    "**\n** OUTPUT REQUESTS\n**\n*Restart, write, frequency=0\n**\n** FIELD OUTPUT: F-Output-2\n"
    "**\n*Output, field\n*Node Output\nRF, U\n*Element Output, direction=YES\nE, S\n**\n*End Step\n",
};

const StyleKeywords calculix_keywords = {
    "*HEADING\n** erstellt durch vyk2aba - Konverter\n",
    "**\n*NODE, NSET=KNOTENSET\n",
    write_calculix_elements,
    nullptr,
    "*ELSET, ELSET=ELEMENTESET\n",
    "*ELSET, ELSET=MATSET%zu\n",
    "*SOLID SECTION, ELSET=MATSET%zu, MATERIAL=MATERIAL%zu\n",
    "*MATERIAL, NAME=MATERIAL%zu\n*ELASTIC, TYPE=ISOTROPIC\n%s, %s\n**\n",
    "** Name: BC1 Type: Displacement/Rotation\n*BOUNDARY,\n",
    "*STEP\n*STATIC\n**\n** LOADS\n**\n** Name: Lastaufgabe Type: Concentrated force\n*CLOAD, OP=NEW\n",
    "**\n** OUTPUT REQUESTS\n**\n**\n*NODE FILE\nRF, U\n*EL FILE\nE, S\n*NODE PRINT, NSET=KNOTENSET\nRF, U\n"
    "*EL PRINT, ELSET=ELEMENTESET\nE, S\n**\n*END STEP\n",
};

// Elements without a material would leave the solver an empty *ELASTIC: false, and
// the reason on the console.
bool every_element_has_material(const ExportModel& model, const ExportConsole& console) {
    if (model.material_problem.empty() &&
        model.element_material.size() == static_cast<std::size_t>(model.header.element_count) + 1)
        return true;
    report_text(console,
                model.material_problem.empty() ? said("### Elemente ohne Material\n", "### Elements without material\n")
                                               : model.material_problem.c_str());
    return false;
}

void write_heading_and_nodes(std::FILE* out, const ExportModel& model, const StyleKeywords& k) {
    std::fputs(k.heading, out);
    std::fputs(element_comments(model).c_str(), out);
    std::fputs(k.nodes, out);
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        std::fprintf(out, "%lu,\t %s,\t%s,\t%s\n", static_cast<unsigned long>(i), deck_number(model.x[i]).c_str(),
                     deck_number(model.y[i]).c_str(), deck_number(model.z[i]).c_str());
    }
}

// The sets of all nodes (ABAQUS) and all elements, then one set, section and material
// per material of the elements, in the order in which the elements first take them.
void write_sets_sections_materials(std::FILE* out, const ExportModel& model, const StyleKeywords& k) {
    const StructureHeader& h = model.header;
    if (k.node_set != nullptr) {
        std::fputs(k.node_set, out);
        for (int32_t i = 1; i <= h.node_count; ++i) std::fprintf(out, "%lu,\n", static_cast<unsigned long>(i));
    }
    std::fputs(k.element_set, out);
    for (int32_t e = 1; e <= h.element_count; ++e) std::fprintf(out, "%lu,\n", static_cast<unsigned long>(e));
    const std::size_t material_count = model.materials.size();
    for (std::size_t m = 0; m < material_count; ++m) {
        std::fprintf(out, k.material_set, m + 1);
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (model.element_material[static_cast<std::size_t>(e)] == static_cast<int32_t>(m)) {
                std::fprintf(out, "%lu, \n", static_cast<unsigned long>(e));
            }
        }
    }
    std::fputs("**Section: Section-1\n", out);
    for (std::size_t m = 1; m <= material_count; ++m) std::fprintf(out, k.section, m, m);
    std::fputs("**\n**MATERIALS\n**\n", out);
    for (std::size_t m = 1; m <= material_count; ++m) {
        std::fprintf(out, k.material, m, deck_number(model.materials[m - 1].young).c_str(),
                     deck_number(model.materials[m - 1].poisson).c_str());
    }
}

// The prescribed displacements, then the step with its point loads.
void write_supports_and_loads(std::FILE* out, const ExportModel& model, const StyleKeywords& k) {
    const StructureHeader& h = model.header;
    std::fputs("** BOUNDARY CONDITIONS\n**\n", out);
    std::fputs(k.boundary, out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        for (int c = 1; c <= translation_count(model, i); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            if (model.dof_state[g] == dof_displacement) {
                std::fprintf(out, "%lu, %lu, %lu, %s\n", static_cast<unsigned long>(i), static_cast<unsigned long>(c),
                             static_cast<unsigned long>(c), deck_number(model.dof_value[g]).c_str());
            }
        }
    }
    std::fputs("**\n**\n** STEP: Last\n**\n", out);
    std::fputs(k.step, out);
    // Round-off of the load conversion (a share of 1e-16 where the pressures of
    // neighbouring faces cancel) is no load: a force below 1e-12 of the largest is
    // left out. Never a fixed bound: 1 Pa on a part measured in metres gives nodal
    // forces of 1e-7 N and less, each of them a load the solver takes.
    double largest = 0.0;
    for (int32_t i = 1; i <= h.node_count; ++i) {
        for (int c = 1; c <= translation_count(model, i); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            if (model.dof_state[g] == dof_force) largest = std::max(largest, std::fabs(model.dof_value[g]));
        }
    }
    const double round_off = 1e-12 * largest;
    for (int32_t i = 1; i <= h.node_count; ++i) {
        for (int c = 1; c <= translation_count(model, i); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            if (model.dof_state[g] == dof_force && std::fabs(model.dof_value[g]) > round_off) {
                std::fprintf(out, "%lu, %lu, %s\n", static_cast<unsigned long>(i), static_cast<unsigned long>(c),
                             deck_number(model.dof_value[g]).c_str());
            }
        }
    }
}

}  // namespace

std::string deck_number(double value) { return format_double_within(value, deck_field_width); }

const int* deck_node_order(int32_t type, int& count) {
    static const std::map<int32_t, std::vector<int>> orders = [] {
        std::map<int32_t, std::vector<int>> t;
        for (int32_t type = element_type::first; type <= element_type::last; ++type)
            if (*element_type_facts(type).exchange_deck.separator != '\0') t[type] = deck_positions(type);
        return t;
    }();
    const auto found = orders.find(type);
    if (found == orders.end()) {
        count = 0;
        return nullptr;
    }
    count = static_cast<int>(found->second.size());
    return found->second.data();
}

std::vector<int> deck_positions(int32_t type) {
    std::vector<int> positions = foreign_from_structure(ForeignOrder::abaqus, type);
    for (int& k : positions) ++k;
    return positions;
}

int32_t deck_integration_order(const ExportModel& model, int32_t e) {
    if (model.solver_integration_order >= 0) return model.solver_integration_order;
    for (int32_t s = 1; s <= model.header.material_set_count; ++s) {
        if (model.set_first[s] <= e && e <= model.set_last[s]) return model.intord[s];
    }
    return 0;
}

const char* deck_element_name(const ExportModel& model, int32_t e) {
    int count = 0;
    if (deck_node_order(model.element_type[e], count) == nullptr) return nullptr;
    return calculix_element_type(model.element_type[e], deck_integration_order(model, e));
}

int check_export_element_types(const ExportModel& model) {
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        int count = 0;
        if (deck_node_order(model.element_type[e], count) == nullptr) {
            return 1;
        }
    }
    return 0;
}

int write_export_deck(std::FILE* out, const ExportModel& model, DeckStyle style, const ExportConsole& console) {
    if (!every_element_has_material(model, console)) return deck_no_material;
    const StyleKeywords& k = style == DeckStyle::abaqus ? abaqus_keywords : calculix_keywords;
    write_heading_and_nodes(out, model, k);
    const int result = k.write_elements(out, model, console);
    if (result != deck_ok) return result;
    write_sets_sections_materials(out, model, k);
    write_supports_and_loads(out, model, k);
    std::fputs(k.output, out);
    return deck_ok;
}

int write_export_deck_file(const std::string& path, const ExportModel& model, DeckStyle style,
                           const ExportConsole& console) {
    AtomicFileWriter file;
    // The deck that stood there stays as it was when the new one cannot be written.
    const auto not_written = [&] {
        report_text(console, said("Kann Inputdatei vyk.inp nicht anlegen", "Cannot create the input file vyk.inp"));
        if (console.errors)
            std::fprintf(console.errors,
                         said("### %s kann nicht geschrieben werden: %s\n", "### %s cannot be written: %s\n"),
                         path.c_str(), error_reason(file.error()).c_str());
        return deck_not_created;
    };
    if (!file.open(path)) return not_written();
    int result = write_export_deck(file.stream(), model, style, console);
    // A full disk leaves a cut deck: it must not pass for a complete one.
    if (result == deck_ok && !file.commit()) result = not_written();
    return result;
}

namespace {

std::string deck_path(const std::string& folder) {
    return folder.empty() ? std::string(file_name::abaqus_deck) : folder + "/" + file_name::abaqus_deck;
}

}  // namespace

int write_abaqus_input(const std::string& folder, const ExportModel& model, const ExportConsole& console) {
    return write_export_deck_file(deck_path(folder), model, DeckStyle::abaqus, console);
}

int write_calculix_input(const std::string& folder, const ExportModel& model, const ExportConsole& console) {
    return write_export_deck_file(deck_path(folder), model, DeckStyle::calculix, console);
}

}  // namespace vykaexp

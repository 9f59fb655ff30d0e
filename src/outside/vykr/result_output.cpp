/*
 * Turns CalculiX's tables into the contents of the result files and guards the files while they
 * are written. OutputSet collects streams on temporary files and puts them in place of their
 * targets only after they have all been flushed and closed. build_stress_results must succeed
 * first for the stress files: it sorts the integration points by element, and the corner, Gauss
 * point and table functions read the StressResults it filled. The functions ending in _results
 * only fill records in memory and write no stream. Nodes and elements count from 1 throughout, so
 * entry 0 of the per-node and per-element arrays is a placeholder.
 */
#include "vykr/result_output.h"

#include <cerrno>
#include <cmath>
#include <string>

#include "formats/element_types.h"
#include "platform/atomic_file.h"
#include "deck/solver_deck.h"
#include "vykr/stress_measures.h"

namespace vykr {

// An empty folder must give the bare name: joining it with the slash would point at the root
// directory.
std::string OutputSet::path_of(const std::string& name) const { return folder_.empty() ? name : folder_ + "/" + name; }

// A failed open is recorded as an entry too, so a caller that goes on after nullptr still gets
// false from commit, with this name. The stream stays owned by the set: commit and discard close
// it, so the caller must not.
std::FILE* OutputSet::open(const std::string& name) {
    std::string temporary;
    std::FILE* file = open_temporary_beside(path_of(name), temporary);
    // Only the first failure is kept, as the later ones often follow from it. EIO stands in when
    // the failing call left no errno, so that error_ is never 0 after a failure.
    if (file == nullptr && error_ == 0) error_ = errno != 0 ? errno : EIO;
    entries_.push_back({name, file, temporary});
    return file;
}

// Works in two passes: the first flushes and closes every stream, the second renames. A write
// error may show only at the flush or the close, so no rename may start before the last stream is
// closed. The set is empty afterwards, whatever the outcome.
bool OutputSet::commit(std::string& failed) {
    bool ok = true;
    // The first failure decides both the name and the error; later calls only find ok already
    // false. The loop still goes on after a failure, so that the remaining streams get closed.
    const auto fail = [&](const Entry& entry, int error) {
        if (ok) {
            failed = entry.name;
            error_ = error != 0 ? error : EIO;
        }
        ok = false;
    };
    for (Entry& entry : entries_) {
        if (entry.file == nullptr) {
            fail(entry, error_);
            continue;
        }
        // Clears what earlier calls left. If ferror reports a write that failed long before, errno
        // is still 0 here and the failure is reported as EIO instead of an unrelated reason.
        errno = 0;
        const bool written = std::fflush(entry.file) == 0 && std::ferror(entry.file) == 0;
        // Saved at once, because the fclose that follows may change errno.
        const int write_error = errno;
        const bool closed = std::fclose(entry.file) == 0;
        const int close_error = errno;
        // When both steps fail the write error is named, since the failed close is usually its
        // consequence.
        if (!written || !closed) fail(entry, !written ? write_error : close_error);
        // fclose ends the stream even when it fails, so the pointer is cleared to keep discard
        // from closing it a second time.
        entry.file = nullptr;
    }
    if (ok) {
        for (const Entry& entry : entries_) {
            const std::string target = path_of(entry.name);
            if (!replace_with_temporary(entry.temporary, target)) fail(entry, errno);
        }
    }
    // Removes the temporaries that are left. For an entry already renamed the temporary name no
    // longer exists, and the remove has no effect on its target.
    if (!ok) {
        discard();
    }
    entries_.clear();
    return ok;
}

// Closes a stream before removing its file, and empties the list, so that a second call, such as
// the one from the destructor after a commit, finds nothing to do.
void OutputSet::discard() {
    for (Entry& entry : entries_) {
        if (entry.file != nullptr) {
            std::fclose(entry.file);
            entry.file = nullptr;
        }
        if (!entry.temporary.empty()) std::remove(entry.temporary.c_str());
    }
    entries_.clear();
}

namespace {

// Where a corner value of a plate is taken: its bending stress is largest on its two
// faces and 0 on the mid-surface that the nodes lie on. Returns the number of
// offsets from the node (1, a zero offset, for every other element).
int fibre_offsets(const vykaexp::ExportModel& model, int32_t e, const vykaexp::SolverDeckOptions* options,
                  double offsets[8][3]) {
    // All eight are zeroed first, so each early return of 1 leaves a valid zero offset at the node
    // itself.
    for (int l = 0; l < 8; ++l) offsets[l][0] = offsets[l][1] = offsets[l][2] = 0.0;
    const int32_t type = model.element_type[e];
    // Without options, or for an element beyond the section table, no thickness is known and the
    // stress is taken at the node.
    if (options == nullptr || static_cast<std::size_t>(e) >= options->element_section.size()) {
        return 1;
    }
    const int32_t s = options->element_section[static_cast<std::size_t>(e)];
    // A negative section index marks an element without a section here; it must be tested before
    // the cast, which would turn it into a huge number.
    if (s < 0 || static_cast<std::size_t>(s) >= options->sections.size()) {
        return 1;
    }
    const vykaexp::DeckSection& section = options->sections[static_cast<std::size_t>(s)];
    if (vykaexp::is_plate_type(type) && section.value > 0.0) {
        // The normal of the corner quadrilateral, from its diagonals; a triangle's
        // from two of its sides (its "fourth corner" is its first).
        const int32_t n1 = model.element_node(e, 1), n2 = model.element_node(e, 2);
        // The order of the corners gives the same side for both shapes. The unit square (0,0),
        // (1,0), (1,1), (0,1) has a = (1,1,0) and b = (-1,1,0), so n = (0,0,2). The triangle
        // (0,0), (1,0), (0,1) has a = (0,1,0) and b = (-1,0,0), so n = (0,0,1).
        const int32_t n3 = model.element_node(e, 3),
                      n4 = model.element_node(e, element_family(type) == ElementFamily::triangle ? 1 : 4);
        const double a[3] = {model.x[n3] - model.x[n1], model.y[n3] - model.y[n1], model.z[n3] - model.z[n1]};
        const double b[3] = {model.x[n4] - model.x[n2], model.y[n4] - model.y[n2], model.z[n4] - model.z[n2]};
        double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Written as a negation so that a NaN length is caught as well as 0. Such a degenerate
        // plate has no normal to divide by and is treated like an element with no faces.
        if (!(length > 0.0)) {
            return 1;
        }
        for (int k = 0; k < 3; ++k) {
            // Half the thickness along the unit normal: a section value of 10 with n = (0,0,2)
            // gives (0,0,5) for one face and (0,0,-5) for the other.
            offsets[0][k] = 0.5 * section.value * n[k] / length;
            offsets[1][k] = -offsets[0][k];
        }
        return 2;
    }
    return 1;
}

// True when v is the value to show rather than the one kept: the larger, or for the
// principal stress the one of larger magnitude.
bool outweighs(double v, double kept, int32_t criterion) {
    // For the principal stress -80 outweighs 50, and the sign is kept in the result. For the other
    // criteria the plain comparison serves. On a tie the value already kept stays.
    return criterion == criterion_principal ? std::fabs(v) > std::fabs(kept) : v > kept;
}

}  // namespace

// Two passes over the elements: the first copies the point rows and notes where each element
// begins, the second averages and extrapolates them. On false the stresses may be partly filled
// and must not be used.
bool build_stress_results(const vykaexp::ExportModel& model, const CalculixResults& results, int32_t criterion,
                          StressResults& stresses, Text& error, const vykaexp::SolverDeckOptions* options) {
    const int32_t count = model.header.element_count;
    const std::vector<PointRow>& s = results.stresses;
    const std::vector<PointRow>& c = results.coordinates;
    stresses = StressResults();
    stresses.criterion = effective_criterion(criterion);
    // Rows of the two tables are paired by their index, so the sizes must agree. Empty tables are
    // accepted only for a model without elements.
    if (s.size() != c.size() || (s.empty() && count > 0)) {
        error = {"### CalculiX hat keine vollstaendigen Spannungen geschrieben",
                 "### CalculiX wrote no complete stresses"};
        return false;
    }
    // Two entries more than elements: the unused entry 0 and the end mark. Two elements with 4
    // points and 1 point give 0, 0, 4, 5, so element 2 has 5 - 4 = 1 point.
    stresses.first_point.assign(static_cast<std::size_t>(count) + 2, 0);
    stresses.point_xyz.resize(3 * s.size());
    stresses.point_stress.resize(6 * s.size());
    stresses.point_value.resize(s.size());
    stresses.element_mean.assign(static_cast<std::size_t>(count) + 1, 0.0);

    // The tables list the elements in ascending order, each with its points.
    std::size_t i = 0;
    // One index runs through the rows once while e counts up, which relies on the ascending order.
    // Rows for elements 1, 3, 2 stop at e = 2, because the waiting row belongs to 3, and end in
    // the error for element 2.
    for (int32_t e = 1; e <= count; ++e) {
        stresses.first_point[e] = i;
        while (i < s.size() && s[i].element == e) {
            if (c[i].element != e || c[i].point != s[i].point) {
                error = {"### CalculiX: Spannungen und Koordinaten passen nicht zusammen",
                         "### CalculiX: stresses and coordinates do not match"};
                return false;
            }
            for (int k = 0; k < 3; ++k) stresses.point_xyz[3 * i + k] = c[i].v[k];
            for (int k = 0; k < 6; ++k) stresses.point_stress[6 * i + k] = s[i].v[k];
            stresses.point_value[i] = reduced_stress(s[i].v, stresses.criterion);
            ++i;
        }
        // Also guarantees at least one point per element, which the division for the mean below
        // depends on.
        if (stresses.first_point[e] == i) {
            error = {"### CalculiX hat fuer Element " + std::to_string(e) + " keine Spannungen",
                     "### CalculiX gave no stresses for element " + std::to_string(e)};
            return false;
        }
    }
    // Rows left over belong to an element number above the count, or came after their element had
    // been passed.
    if (i != s.size()) {
        error = {"### CalculiX: Spannungen fuer unbekannte Elemente", "### CalculiX: stresses of unknown elements"};
        return false;
    }
    stresses.first_point[static_cast<std::size_t>(count) + 1] = i;

    // Eight corners of one layer, or four corners of a plate on its two faces.
    double targets[3 * 16];
    // Six components for each target. Both arrays hold 16 targets, and corners * layers must stay
    // within that: an element type with more corners needs both enlarged together.
    double extrapolated[6 * 16];
    for (int32_t e = 1; e <= count; ++e) {
        const std::size_t first = stresses.first_point[e];
        const std::size_t points = stresses.first_point[e + 1] - first;
        double sum = 0.0;
        for (std::size_t p = first; p < first + points; ++p) sum += stresses.point_value[p];
        // The plain average of the criterion values at the points, not weighted by the volume each
        // point stands for.
        stresses.element_mean[e] = sum / static_cast<double>(points);

        const int corners = vykaexp::element_corner_count(model.element_type[e]);
        // A beam's two points are its ends, each at its most stressed fibre.
        const int32_t type = model.element_type[e];
        // Two points define no field to extrapolate over a section, so the point values go to the
        // ends unchanged, in the order of the points. A beam with another number of points takes
        // the general way below.
        if ((vykaexp::is_beam_type(type) || vykaexp::is_shaft_type(type)) && points == 2) {
            for (int k = 0; k < corners; ++k) {
                stresses.corner_node.push_back(model.element_node(e, k + 1));
                stresses.corner_element.push_back(e);
                stresses.corner_value.push_back(stresses.point_value[first + static_cast<std::size_t>(k)]);
            }
            continue;
        }
        double offsets[8][3];
        const int layers = fibre_offsets(model, e, options, offsets);
        for (int k = 0; k < corners; ++k) {
            const int32_t node = model.element_node(e, k + 1);
            for (int l = 0; l < layers; ++l) {
                // The layers of one corner lie side by side. With two layers, the second face of
                // the third corner (k = 2, l = 1) is target 5, which starts at targets[15] and,
                // below, at extrapolated[30].
                double* target = &targets[3 * (k * layers + l)];
                target[0] = model.x[node] + offsets[l][0];
                target[1] = model.y[node] + offsets[l][1];
                target[2] = model.z[node] + offsets[l][2];
            }
        }
        // The components are extrapolated and the criterion is formed from them afterwards. The
        // criterion is not linear in the components, and extrapolating it directly could give a
        // negative von Mises stress.
        extrapolate_stresses(&stresses.point_xyz[3 * first], &stresses.point_stress[6 * first],
                             static_cast<int>(points), targets, corners * layers, extrapolated);
        for (int k = 0; k < corners; ++k) {
            double value = 0.0;
            for (int l = 0; l < layers; ++l) {
                const double v = reduced_stress(&extrapolated[6 * (k * layers + l)], stresses.criterion);
                // The first layer is taken unconditionally, so a negative principal stress is
                // never measured against the starting 0.
                value = (l == 0 || outweighs(v, value, stresses.criterion)) ? v : value;
            }
            // One entry per element and corner: a node shared by four elements appears four times,
            // without averaging. The three corner vectors must grow together, since they are read
            // by a common index.
            stresses.corner_node.push_back(model.element_node(e, k + 1));
            stresses.corner_element.push_back(e);
            stresses.corner_value.push_back(value);
        }
    }
    return true;
}

namespace {

const char* case_word(const ResultLabels& labels) { return labels.german ? "Lastfall" : "Loadcase"; }

// A column title right-aligned over the numbers of the result tables.
std::string column_title(const char* title) {
    // The title must not be longer than the column, because the difference is unsigned and would
    // wrap round to a huge length. The same holds for the node column below.
    std::string text(result_column_width - std::char_traits<char>::length(title), ' ');
    return text + title;
}

// The title of the node column, right-aligned over the node numbers, in the language
// of the headers above it.
std::string node_column_title(const ResultLabels& labels) {
    const char* title = labels.german ? "Knoten" : "node";
    return std::string(result_node_width - std::char_traits<char>::length(title), ' ') + title;
}

// Any value other than the two named cases is called von Mises, so a new criterion needs its own
// case here.
const char* criterion_name(int32_t criterion, bool german) {
    switch (criterion) {
    case criterion_principal: return german ? "Hauptnormalspannung" : "principal stress";
    case criterion_tresca: return "Tresca";
    default: return german ? "Vergleichsspannung nach von Mises" : "von Mises stress";
    }
}

}  // namespace

DisplacementFile displacement_results(const vykaexp::ExportModel& model, const NodeVectorTable& displacements,
                                      const ResultLabels& labels) {
    const int32_t n = model.header.node_count;
    DisplacementFile file;
    // For a plate only the deflection counts: the column titles shrink to U(z), and x and y are
    // stored as 0 whatever the table holds.
    file.plate = model.header.force_3d_flag != 0;
    DisplacementBlock block;
    block.header[0] = labels.german ? "vykr: Verschiebungen der Knoten" : "vykr: displacements of the nodes";
    block.header[1] = std::string(labels.german ? "Knoten " : "nodes ") + std::to_string(n) +
        (labels.german ? ", Elemente " : ", elements ") + std::to_string(model.header.element_count);
    block.header[2] = std::string(case_word(labels)) + " " + std::to_string(labels.load_case);
    block.header[3] = "";
    block.header[4] = file.plate
        ? node_column_title(labels) + column_title("U(z)")
        : node_column_title(labels) + column_title("U(x)") + column_title("U(y)") + column_title("U(z)");
    for (int32_t i = 1; i <= n; ++i) {
        // Three values per node with node 0 unused: node 1 is read from values[3] to values[5].
        // The table must therefore hold 3 * (n + 1) values.
        const double* u = &displacements.values[3 * static_cast<std::size_t>(i)];
        block.x.push_back(file.plate ? 0.0 : u[0]);
        block.y.push_back(file.plate ? 0.0 : u[1]);
        block.z.push_back(u[2]);
    }
    file.blocks.push_back(std::move(block));
    return file;
}

NodalForceFile nodal_force_results(const vykaexp::ExportModel& model, const NodeVectorTable& forces,
                                   const ResultLabels& labels) {
    NodalForceFile file;
    const std::string dashes(68, '-');
    // The number and order of these seven lines belong to the file's layout, the blank ones
    // included, so a line added here would shift the rows for a reader that skips a fixed head.
    file.head = {std::string("vykr: ") + (labels.german ? "Knotenkraefte, Lastfall " : "nodal forces, load case ") +
                     std::to_string(labels.load_case),
                 dashes,
                 labels.german ? "Kraefte der Elemente an den Knoten (an Lagern die Reaktionen)"
                               : "forces of the elements at the nodes (at supports the reactions)",
                 dashes,
                 "",
                 node_column_title(labels) + column_title("F(x)") + column_title("F(y)") + column_title("F(z)"),
                 ""};
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        const double* f = &forces.values[3 * static_cast<std::size_t>(i)];
        file.forces.push_back({f[0], f[1], f[2]});
    }
    return file;
}

// Needs the stresses built for this same model: the means are read up to its element count without
// a check of their size.
CornerStressFile corner_stress_results(const vykaexp::ExportModel& model, const StressResults& stresses,
                                       const ResultLabels& labels) {
    CornerStressBlock block;
    block.criterion = stresses.criterion;
    block.case_word = case_word(labels);
    block.load_case = labels.load_case;
    for (std::size_t i = 0; i < stresses.corner_value.size(); ++i) {
        block.corners.push_back({stresses.corner_node[i], stresses.corner_element[i], stresses.corner_value[i]});
    }
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        block.elements.push_back({e, stresses.element_mean[e]});
    }
    CornerStressFile file;
    file.blocks.push_back(std::move(block));
    return file;
}

GaussStressFile gauss_stress_results(const vykaexp::ExportModel& model, const StressResults& stresses,
                                     const ResultLabels& labels) {
    GaussStressBlock block;
    // Both conditions must hold for layout 2. A model of dimension 2 with the flag set gets layout
    // 3, and its points keep their z.
    block.layout = model.header.dimension == 2 && model.header.force_3d_flag == 0 ? 2 : 3;
    block.integration_order = labels.integration_order;
    block.criterion = stresses.criterion;
    block.case_word = case_word(labels);
    block.load_case = labels.load_case;
    // Order 0 asks for stresses in the corner nodes only.
    if (labels.integration_order != 0) {
        for (std::size_t p = 0; p < stresses.point_value.size(); ++p) {
            const double* x = &stresses.point_xyz[3 * p];
            block.points.push_back({x[0], x[1], block.layout == 2 ? 0.0 : x[2], stresses.point_value[p]});
        }
    }
    GaussStressFile file;
    file.blocks.push_back(std::move(block));
    return file;
}

StressTableFile stress_table_results(const StressResults& stresses, const ResultLabels& labels) {
    StressTableFile file;
    file.head = {
        std::string("vykr: ") +
            (labels.german ? "Spannungen in den Integrationspunkten, Lastfall "
                           : "stresses at the integration points, load case ") +
            std::to_string(labels.load_case),
        std::string(labels.german ? "Kriterium: " : "criterion: ") + criterion_name(stresses.criterion, labels.german),
        "", stress_table_column_titles(labels.german)};
    // Takes off the unused entry 0 and the end mark: four entries mean two elements. The empty
    // case is tested first because 0 - 2 would wrap round.
    const std::size_t elements = stresses.first_point.empty() ? 0 : stresses.first_point.size() - 2;
    for (std::size_t e = 1; e <= elements; ++e) {
        for (std::size_t p = stresses.first_point[e]; p < stresses.first_point[e + 1]; ++p) {
            StressTableRow row;
            row.element = static_cast<int32_t>(e);
            // Points are renumbered from 1 within each element by their position: with starts 0, 4
            // and end 5, row 4 is point 1 of element 2.
            row.point = static_cast<int32_t>(p - stresses.first_point[e] + 1);
            for (int k = 0; k < 3; ++k) row.xyz[k] = stresses.point_xyz[3 * p + k];
            for (int k = 0; k < 6; ++k) row.stress[k] = stresses.point_stress[6 * p + k];
            row.value = stresses.point_value[p];
            file.rows.push_back(row);
        }
    }
    return file;
}

PreparedInputFile prepared_input_results(const vykaexp::ExportModel& model, const std::vector<MaterialRow>& materials,
                                         const vykaexp::SolverDeckOptions& options, const ResultLabels& labels) {
    const vykaexp::StructureHeader& h = model.header;
    const bool de = labels.german;
    PreparedInputFile file;
    file.title = de ? "vykr: aufbereitete Eingabedaten" : "vykr: prepared input data";
    file.counts = {{de ? "Dimension" : "dimension", h.dimension},
                   {de ? "Knoten" : "nodes", h.node_count},
                   {de ? "Elemente" : "elements", h.element_count},
                   {de ? "Integrationsordnung" : "integration order", labels.integration_order}};
    file.element_type_title = de ? "Elementtyp  Anzahl  CalculiX" : "element type  count  CalculiX";
    // Scans all elements once per type, so the list comes out in ascending type order and types
    // that do not occur are left out.
    for (int32_t type = element_type::first; type <= element_type::last; ++type) {
        long count = 0;
        for (int32_t e = 1; e <= h.element_count; ++e) {
            count += model.element_type[e] == type ? 1 : 0;
        }
        if (count > 0) {
            // A type without a CalculiX element yields nullptr, which must be replaced before it
            // becomes a string.
            const char* keyword = vykaexp::calculix_element_type(type, labels.integration_order);
            file.element_types.push_back({type, count, keyword != nullptr ? keyword : "-"});
        }
    }
    file.material_title = de ? "Material: von bis Datei E-Modul Querkontraktion Dichte"
                             : "material: from to file Young's modulus Poisson ratio density";
    for (const MaterialRow& row : materials) {
        file.materials.push_back(
            {row.first, row.last, row.file, row.material.young, row.material.poisson, row.material.density});
    }
    file.section_title = de ? "Querschnitte: Nummer Material Wert" : "sections: number material value";
    for (std::size_t s = 0; s < options.sections.size(); ++s) {
        // Both indices count from 0 in memory and from 1 in the file: section 0 with material 0 is
        // written as 1 1.
        file.sections.push_back(
            {static_cast<long>(s + 1), static_cast<long>(options.sections[s].material + 1), options.sections[s].value});
    }
    return file;
}

PreparedConstraintsFile prepared_constraints_results(const vykaexp::ExportModel& model, const ResultLabels& labels) {
    const bool de = labels.german;
    PreparedConstraintsFile file;
    file.head = {std::string("vykr: ") +
                     (de ? "aufbereitete Randbedingungen, Lastfall " : "prepared constraints, load case ") +
                     std::to_string(labels.load_case),
                 de ? "Art 1: Kraft (Flaechenlasten eingerechnet), Art 2: Verschiebung"
                    : "kind 1: force (surface loads included), kind 2: displacement",
                 "", de ? "Knoten FG Art Wert" : "node dof kind value"};
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        for (int32_t c = 1; c <= model.dof_count[i]; ++c) {
            // The freedoms of a node lie in one run: with first_dof 7 the third freedom is entry 9
            // of the state and value arrays.
            const int32_t g = model.first_dof[i] + c - 1;
            const uint8_t state = model.dof_state[g];
            if (state == vykaexp::dof_free) {
                continue;
            }
            // Free freedoms were skipped above, so a state that is not a force is written as a
            // given displacement.
            file.rows.push_back({i, c, state == vykaexp::dof_force ? 1 : 2, model.dof_value[g]});
        }
    }
    return file;
}

EigenfrequencyFile eigenfrequency_results(const std::vector<double>& frequencies, const ResultLabels& labels) {
    EigenfrequencyFile file;
    file.title = labels.german ? "vykei: Eigenfrequenzen" : "vykei: eigenfrequencies";
    // Copied in the given order, which fixes the mode numbers.
    file.frequencies = frequencies;
    return file;
}

std::vector<ModeShape> mode_shape_results(int32_t node_count, const std::vector<double>& frequencies,
                                          const std::vector<NodeVectorTable>& modes) {
    std::vector<ModeShape> shapes;
    // Stops at the shorter list, as a mode needs both its frequency and its shape.
    for (std::size_t m = 0; m < frequencies.size() && m < modes.size(); ++m) {
        ModeShape shape;
        shape.mode = static_cast<int32_t>(m + 1);
        shape.frequency = frequencies[m];
        // Splits the table's x, y, z triples into three separate runs: the y value of node 2 is
        // read from values[7] and becomes the second entry of shape.y. The pointers refer to this
        // shape, so it may be moved away only after the loops.
        std::vector<double>* runs[3] = {&shape.x, &shape.y, &shape.z};
        for (std::size_t k = 0; k < 3; ++k) {
            for (int32_t i = 1; i <= node_count; ++i) {
                runs[k]->push_back(modes[m].values[3 * static_cast<std::size_t>(i) + k]);
            }
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

}  // namespace vykr

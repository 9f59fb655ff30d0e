// The result files of the solver programs, in the layouts the postprocessor reads,
// and the staging that writes them all or none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vykaexp/export_model.h"
#include "vykaexp/solver_deck.h"
#include "vykr/calculix_output.h"
#include "vykr/solver_inputs.h"

namespace vykr {

// Output files written beside their targets as "name.tmp"; commit renames them all
// once every one was written completely, discard removes them. A set neither
// committed nor discarded removes its files when it ends.
class OutputSet {
public:
    explicit OutputSet(std::string folder) : folder_(std::move(folder)) {}
    ~OutputSet() { discard(); }
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // The stream of "name.tmp", or nullptr when it cannot be created.
    std::FILE* open(const std::string& name);
    // True when every file was written and renamed; otherwise `failed` names the
    // first file that failed and no target was replaced.
    bool commit(std::string& failed);
    void discard();

private:
    struct Entry {
        std::string name;
        std::FILE* file;
    };
    std::string path_of(const std::string& name) const;
    std::string folder_;
    std::vector<Entry> entries_;
};

// Stresses of a static run, per integration point and per element corner.
struct StressResults {
    int32_t criterion = 1;                 // the criterion the values are given in
    std::vector<std::size_t> first_point;  // per element from entry 1; entry E+1 ends
    std::vector<double> point_xyz;         // three per point
    std::vector<double> point_stress;      // six components per point
    std::vector<double> point_value;       // criterion value per point
    std::vector<int32_t> corner_node;      // per corner value
    std::vector<int32_t> corner_element;
    std::vector<double> corner_value;
    std::vector<double> element_mean;      // per element from entry 1
};

// Groups the integration points by element, extrapolates the components to the
// corner nodes and forms the criterion values. With the deck's sections a beam's
// corner value is the largest over the corners of its section and a plate's the
// larger of its two faces. False with the reason when the tables do not match the
// model.
bool build_stress_results(const vykaexp::ExportModel& model, const CalculixResults& results,
                          int32_t criterion, StressResults& stresses, Text& error,
                          const vykaexp::SolverDeckOptions* options = nullptr);

// What the result headers name.
struct ResultLabels {
    bool german = false;
    int32_t load_case = 1;
    int32_t integration_order = 0;
};

// "vyko2.txt": five header lines (the third "Lastfall"/"Loadcase" and the case
// number), then one line per node: number and x, y, z displacement, or number and
// deflection for plate models.
void write_displacement_file(std::FILE* out, const vykaexp::ExportModel& model,
                             const NodeVectorTable& displacements, const ResultLabels& labels);

// "vyko4.txt": a title, a dashed line, a caption, a second dashed line, three lines
// (blank, column titles, blank), then one line per node: number and force x, y, z.
void write_nodal_force_file(std::FILE* out, const vykaexp::ExportModel& model,
                            const NodeVectorTable& forces, const ResultLabels& labels);

// "vyko8.txt": "c criterion word case", c lines "node element value", the element
// count e, e lines "element mean".
void write_corner_stress_file(std::FILE* out, const vykaexp::ExportModel& model,
                              const StressResults& stresses, const ResultLabels& labels);

// "vyko5.txt": "layout order criterion word case", then one line per integration
// point: x y value (layout 2, plane models) or x y z value (layout 3). Order 0 writes
// the header alone.
void write_gauss_stress_file(std::FILE* out, const vykaexp::ExportModel& model,
                             const StressResults& stresses, const ResultLabels& labels);

// "vyko3.txt": the stress components of every integration point as a table to read.
void write_stress_table_file(std::FILE* out, const StressResults& stresses,
                             const ResultLabels& labels);

// "vyko0.txt": the prepared input: counts, element types and their CalculiX
// elements, materials and sections.
void write_prepared_input_file(std::FILE* out, const vykaexp::ExportModel& model,
                               const std::vector<MaterialRow>& materials,
                               const vykaexp::SolverDeckOptions& options,
                               const ResultLabels& labels);

// "vyko1.txt": the prepared constraints: every given displacement and force of
// the load case, surface loads already turned into nodal forces.
void write_prepared_constraints_file(std::FILE* out, const vykaexp::ExportModel& model,
                                     const ResultLabels& labels);

// "vykeio0.txt": a title line, the count of eigenfrequencies, then one line per
// mode: its number and its frequency in cycles per unit time.
void write_eigenfrequency_file(std::FILE* out, const std::vector<double>& frequencies,
                               const ResultLabels& labels);

// "vyko6.bny": one record per mode, without a file header or padding, all
// little-endian: the mode number (int32), its frequency (double), then the node
// count's x, y and z values of the mode shape (doubles, node 1 first in each run).
void write_mode_shape_file(std::FILE* out, int32_t node_count,
                           const std::vector<double>& frequencies,
                           const std::vector<NodeVectorTable>& modes);

}  // namespace vykr

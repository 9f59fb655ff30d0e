// The result files of the solver programs, in the layouts the postprocessor reads,
// and the staging that writes them all or none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/result_files.h"
#include "formats/result_reports.h"
#include "formats/vibration_results.h"
#include "deck/export_model.h"
#include "deck/solver_deck.h"
#include "vykr/calculix_output.h"
#include "vykr/solver_inputs.h"

namespace vykr {

// Output files written beside their targets as new temporary files; commit puts them all in
// place once every one was written completely, discard removes them. A set neither
// committed nor discarded removes its files when it ends.
class OutputSet {
public:
    explicit OutputSet(std::string folder) : folder_(std::move(folder)) {}
    ~OutputSet() { discard(); }
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // The stream of a new temporary file beside "name", or nullptr when it cannot be
    // created.
    std::FILE* open(const std::string& name);
    // True when every file was written and renamed; otherwise `failed` names the
    // first file that failed, error() tells why (an errno, ENOSPC on a full disk) and
    // no target was replaced.
    bool commit(std::string& failed);
    void discard();
    int error() const { return error_; }

private:
    struct Entry {
        std::string name;
        std::FILE* file;
        std::string temporary;
    };
    std::string path_of(const std::string& name) const;
    std::string folder_;
    std::vector<Entry> entries_;
    int error_ = 0;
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
    std::vector<double> element_mean;  // per element from entry 1
};

// Groups the integration points by element, extrapolates the components to the
// corner nodes and forms the criterion values. A beam's two points are its ends
// (add_beam_stress_rows), which are its corner values; with the deck's sections a
// plate's corner value is the larger of its two faces. False with the reason when the tables do not match the
// model.
bool build_stress_results(const vykaexp::ExportModel& model, const CalculixResults& results, int32_t criterion,
                          StressResults& stresses, Text& error, const vykaexp::SolverDeckOptions* options = nullptr);

// What the result headers name.
struct ResultLabels {
    bool german = false;
    int32_t load_case = 1;
    int32_t integration_order = 0;
};

// The values of the result files, in the layouts of formats/result_files.h,
// formats/result_reports.h and formats/vibration_results.h; the caller writes them
// there.

// file_name::displacements: one block, its third header line "Lastfall"/"Loadcase" and the case
// number, the nodes' x, y, z displacements (the deflection alone for plate models).
DisplacementFile displacement_results(const vykaexp::ExportModel& model, const NodeVectorTable& displacements,
                                      const ResultLabels& labels);

// file_name::nodal_forces: a title, a dashed line, a caption, a second dashed line, three lines
// (blank, column titles, blank), then the nodes' forces x, y, z.
NodalForceFile nodal_force_results(const vykaexp::ExportModel& model, const NodeVectorTable& forces,
                                   const ResultLabels& labels);

// file_name::stresses: one block of the corner values and the element means.
CornerStressFile corner_stress_results(const vykaexp::ExportModel& model, const StressResults& stresses,
                                       const ResultLabels& labels);

// file_name::gauss_stresses: one block, layout 2 for plane models and 3 otherwise; order 0 gives
// the header alone.
GaussStressFile gauss_stress_results(const vykaexp::ExportModel& model, const StressResults& stresses,
                                     const ResultLabels& labels);

// file_name::result3: the stress components of every integration point as a table to read.
StressTableFile stress_table_results(const StressResults& stresses, const ResultLabels& labels);

// file_name::result0: the prepared input: counts, element types and their CalculiX
// elements, materials and sections.
PreparedInputFile prepared_input_results(const vykaexp::ExportModel& model, const std::vector<MaterialRow>& materials,
                                         const vykaexp::SolverDeckOptions& options, const ResultLabels& labels);

// file_name::result1: the prepared constraints: every given displacement and force of the
// load case, surface loads already turned into nodal forces.
PreparedConstraintsFile prepared_constraints_results(const vykaexp::ExportModel& model, const ResultLabels& labels);

// file_name::eigen_results: the eigenfrequencies in cycles per unit time.
EigenfrequencyFile eigenfrequency_results(const std::vector<double>& frequencies, const ResultLabels& labels);

// file_name::mode_shapes_binary: one mode shape per frequency, node 1 first.
std::vector<ModeShape> mode_shape_results(int32_t node_count, const std::vector<double>& frequencies,
                                          const std::vector<NodeVectorTable>& modes);

}  // namespace vykr

#include "vykx/vykx_run.h"

#include "formats/constraints_file.h"
#include "formats/mapped_mesher_input.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "vykx/dxf_exchange.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>

namespace vykx {

namespace {

// The structure file written block by block as its lines are made: the text of a
// million elements is not held whole beside the arrays.
bool write_structure_in_blocks(const std::string& path, const StructureFile& s) {
    StructureFileWriter out;
    if (!out.open(path, s.header, s.ihflag)) return false;
    for (std::size_t n = 0; n < s.node_total(); ++n) out.node(s.node_number[n], s.node_dofs[n], s.x[n], s.y[n], s.z[n]);
    for (std::size_t e = 0; e < s.element_total(); ++e) {
        const std::size_t start = static_cast<std::size_t>(s.element_start[e]);
        const std::size_t end =
            e + 1 < s.element_total() ? static_cast<std::size_t>(s.element_start[e + 1]) : s.connectivity.size();
        out.element(s.element_number[e], s.element_type[e], s.connectivity.data() + start,
                    static_cast<int>(end - start));
    }
    for (const MaterialSetLine& set : s.material_sets) out.material_set(set);
    return out.commit();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

SurfaceLoadModel load_model_of(const StructureFile& s) {
    SurfaceLoadModel model;
    model.element_count = static_cast<long>(s.element_total());
    model.node_count = static_cast<long>(s.node_total());
    model.element_type = [&s](long e) { return static_cast<int>(s.element_type[static_cast<std::size_t>(e - 1)]); };
    return model;
}

SurfaceLoadModel load_model_of(const StructureDrawing& s) {
    SurfaceLoadModel model;
    model.element_count = static_cast<long>(s.drawing.elements.size());
    model.node_count = static_cast<long>(s.nodes.size());
    model.element_type = [&s](long e) { return s.drawing.elements[static_cast<std::size_t>(e - 1)].type; };
    return model;
}

// An open stream over text, for the readers that take one.
struct TextStream {
    explicit TextStream(std::string text) : text_(std::move(text)) { file = fmemopen(text_.data(), text_.size(), "r"); }
    ~TextStream() {
        if (file) std::fclose(file);
    }
    std::string text_;
    FILE* file = nullptr;
};

class Run {
public:
    Run(const std::string& folder, const std::string& option) : folder_(folder), option_(option) {}

    int go();
    const std::string& log() const { return log_; }
    // A write that failed, or an input that is there but cannot be read, keeps the files
    // that stood there: they are not removed.
    bool outputs_kept() const { return write_failed_ || input_refused_; }

private:
    std::string path(const char* name) const { return folder_ + "/" + name; }
    int fail(const std::string& why) {
        log_ += "### " + why + " ###\n";
        return 1;
    }
    // An input that cannot be read: a FIFO or a device under its name is said to be one,
    // otherwise the reader says why (`reader_text`, empty when it cannot).
    int unreadable(const char* name, const std::string& reader_text) {
        const std::string file = path(name);
        const std::string refused = platform::input_present(file) ? platform::input_file_refusal(file) : "";
        if (!refused.empty()) {
            input_refused_ = true;
            return fail(std::string(name) + " " + platform::input_file_refusal_german(file) + " / " + refused);
        }
        return fail(std::string(name) + " nicht lesbar / cannot be read" +
                    (reader_text.empty() ? "" : ", " + reader_text));
    }
    // The file that could not be written (errno `error`), with the system's reason.
    int unwritable(const std::string& name, int error) {
        write_failed_ = true;
        const std::size_t slash = name.rfind('/');
        return fail((slash == std::string::npos ? name : name.substr(slash + 1)) +
                    " nicht schreibbar / cannot be written: " + error_reason(error));
    }
    // The structure files of an import are put in place together, or none of them.
    std::string staged(const char* name) { return outputs_.stage(path(name)); }
    int commit_outputs() { return outputs_.commit() ? 0 : unwritable(outputs_.failed(), outputs_.error()); }
    int export_drawing();
    // The log line of the drawing written, or the failure to write it.
    int drawing_written(bool written, std::size_t nodes, std::size_t elements);
    int import_drawing();

    std::string folder_, option_, log_;
    StagedFiles outputs_;
    bool write_failed_ = false;
    bool input_refused_ = false;
};

int Run::export_drawing() {
    if (option_ == "-nitx") {
        const ReadResult<MappedMesherInput> input = read_mapped_mesher_input(path(file_name::mapped_mesher_input));
        if (!input.ok()) return unreadable(file_name::mapped_mesher_input, input.error().text());
        DxfDrawing drawing = drawing_of_structure(input->structure);
        for (const MeshRuleLine& r : input->rules) {
            drawing.rules.push_back(std::to_string(r.element) + " " + std::to_string(r.target_type));
            std::string counts;
            for (int k = 0; k < 3; ++k) {
                counts += (k ? " " : "") + std::to_string(r.count[k]) + " " + std::string(1, r.division[k]);
            }
            drawing.rules.push_back(counts);
        }
        return drawing_written(write_dxf(path(file_name::dxf_drawing), drawing), drawing.nodes.size(),
                               drawing.elements.size());
    }
    ReadResult<StructureDrawing> structure = read_structure_drawing(path(file_name::structure));
    if (!structure.ok()) return unreadable(file_name::structure, structure.error().text());
    DxfDrawing& drawing = structure->drawing;
    if (option_ == "-iatx") {
        std::error_code ignored;
        if (std::filesystem::exists(path(file_name::constraints), ignored)) {
            const ReadResult<Constraints> c = read_constraints(path(file_name::constraints));
            if (!c.ok()) return unreadable(file_name::constraints, c.error().text());
            drawing.i2 = lines_of(constraints_text(*c));
        }
        if (std::filesystem::exists(path(file_name::solver_parameters), ignored)) {
            const ReadResult<SolverParameters> p = read_solver_parameters(path(file_name::solver_parameters));
            if (!p.ok()) return unreadable(file_name::solver_parameters, p.error().text());
            drawing.i3 = lines_of(solver_parameters_text(*p));
        }
        if (std::filesystem::exists(path(file_name::surface_loads), ignored)) {
            const SurfaceLoadModel model = load_model_of(*structure);
            const ReadResult<SurfaceLoads> l = read_surface_loads(path(file_name::surface_loads), model);
            if (!l.ok()) return unreadable(file_name::surface_loads, l.error().text());
            drawing.i5 = lines_of(surface_loads_text(*l, model));
        }
    }
    return drawing_written(write_dxf(path(file_name::dxf_drawing), *structure), structure->nodes.size(),
                           drawing.elements.size());
}

int Run::drawing_written(bool written, std::size_t nodes, std::size_t elements) {
    if (!written) return unwritable(file_name::dxf_drawing, errno);
    log_ += std::to_string(nodes) + " Knoten / nodes, " + std::to_string(elements) +
        " Elemente / elements nach / to vykx.dxf\n";
    return 0;
}

int Run::import_drawing() {
    DxfDrawing drawing;
    if (!read_dxf(path(file_name::dxf_drawing), drawing)) return unreadable(file_name::dxf_drawing, "");
    if (!dxf_ends_whole(path(file_name::dxf_drawing)))
        return fail("vykx.dxf endet vor EOF, abgeschnitten / cut short before EOF");
    StructureFile structure;
    std::string why;
    std::string said;
    // The geometry becomes the structure's as it is converted: its memory goes before the files are written.
    // What the drawing holds beside its nodes and elements is said also when it is
    // refused: a drawing of lines and circles is told why it holds no elements.
    const bool taken = take_structure_of_drawing(drawing, option_ == "-nifx", structure, why, &said);
    log_ += said;
    if (!taken) return fail(why);
    if (option_ == "-nifx") {
        // Each rule pair names one element; the order of the pairs is kept.
        std::vector<MeshRuleText> rules;
        if (drawing.rules.size() % 2 != 0) return fail("Regelzeilen unvollstaendig / mesh rule lines incomplete");
        for (std::size_t k = 0; k < drawing.rules.size(); k += 2) {
            long element = 0, target = 0, count[3] = {0, 0, 0};
            char division[3] = {0, 0, 0};
            char tail = 0;
            if (std::sscanf(drawing.rules[k].c_str(), "%ld %ld %c", &element, &target, &tail) != 2 ||
                std::sscanf(drawing.rules[k + 1].c_str(), "%ld %c %ld %c %ld %c %c", &count[0], &division[0], &count[1],
                            &division[1], &count[2], &division[2], &tail) != 6 ||
                element < 1 || element > static_cast<long>(structure.element_total())) {
                return fail("Regel / mesh rule '" + drawing.rules[k] + "' '" + drawing.rules[k + 1] +
                            "' unlesbar / cannot be read");
            }
            MeshRuleText rule;
            rule.from = rule.till = std::to_string(element);
            rule.target_type = std::to_string(target);
            for (int d = 0; d < 3; ++d) {
                if (count[d] < 1 || (division[d] != 'E' && division[d] != 'L' && division[d] != 'l')) {
                    return fail("Regel / mesh rule of element " + std::to_string(element) +
                                " unlesbar / cannot be read");
                }
                rule.count[d] = std::to_string(count[d]);
                rule.division[d] = std::string(1, division[d]);
            }
            rules.push_back(rule);
        }
        // Pairs of one element stay in their order; elements ascend as the mesher reads them.
        std::stable_sort(rules.begin(), rules.end(), [](const MeshRuleText& a, const MeshRuleText& b) {
            return std::stol(a.from) < std::stol(b.from);
        });
        if (!write_mapped_mesher_input(staged(file_name::mapped_mesher_input), structure_file_text(structure), rules,
                                       static_cast<long>(structure.element_total()))) {
            return unwritable(file_name::mapped_mesher_input, errno);
        }
    } else {
        if (!write_structure_in_blocks(staged(file_name::structure), structure))
            return unwritable(file_name::structure, errno);
        if (option_ == "-iafx") {
            if (!drawing.i2.empty()) {
                TextStream in(joined(drawing.i2));
                const ReadResult<Constraints> c = read_constraints(in.file, "VYK_I2");
                if (!c.ok()) return fail("Zeilen / lines of VYK_I2 unlesbar / cannot be read, " + c.error().text());
                if (!write_constraints(staged(file_name::constraints), *c))
                    return unwritable(file_name::constraints, errno);
            }
            if (!drawing.i3.empty()) {
                SolverParameters p;
                if (!parse_solver_parameters(drawing.i3.front(), p)) {
                    return fail("Zeile / line of VYK_I3 unlesbar / cannot be read");
                }
                if (!write_solver_parameters(staged(file_name::solver_parameters), p))
                    return unwritable(file_name::solver_parameters, errno);
            }
            if (!drawing.i5.empty()) {
                const SurfaceLoadModel model = load_model_of(structure);
                TextStream in(joined(drawing.i5));
                const ReadResult<SurfaceLoads> l = read_surface_loads(in.file, "VYK_I5", model);
                if (!l.ok()) return fail("Zeilen / lines of VYK_I5 unlesbar / cannot be read, " + l.error().text());
                if (!write_surface_loads(staged(file_name::surface_loads), *l, model))
                    return unwritable(file_name::surface_loads, errno);
            }
        }
    }
    if (commit_outputs() != 0) return 1;
    log_ += std::to_string(structure.node_total()) + " Knoten / nodes, " + std::to_string(structure.element_total()) +
        " Elemente / elements aus / from vykx.dxf\n";
    return 0;
}

int Run::go() {
    log_ = "vykx " + option_ + "\n";
    const bool exporting = option_ == "-i1tx" || option_ == "-iatx" || option_ == "-nitx";
    const bool importing = option_ == "-i1fx" || option_ == "-iafx" || option_ == "-nifx";
    if (!exporting && !importing) return fail("Aufruf / usage vykx -i1tx|-iatx|-nitx|-i1fx|-iafx|-nifx");
    return exporting ? export_drawing() : import_drawing();
}

}  // namespace

int run(const std::string& folder, const std::vector<std::string>& arguments) {
    const bool exporting =
        arguments.size() == 1 && (arguments[0] == "-i1tx" || arguments[0] == "-iatx" || arguments[0] == "-nitx");
    const std::vector<const char*> outputs = exporting ? std::vector<const char*>{file_name::dxf_drawing}
        : arguments.size() == 1 && arguments[0] == "-nifx"
        ? std::vector<const char*>{file_name::mapped_mesher_input}
        : std::vector<const char*>{file_name::structure, file_name::constraints, file_name::solver_parameters,
                                   file_name::surface_loads};
    std::error_code ignored;
    Run one(folder, arguments.size() == 1 ? arguments[0] : std::string());
    int code = arguments.size() == 1 ? one.go() : 1;
    std::string log = one.log();
    if (arguments.size() != 1) log += "### Aufruf / usage vykx -i1tx|-iatx|-nitx|-i1fx|-iafx|-nifx ###\n";
    // Outputs of an earlier run never pass for this one's; but a write that failed (a
    // full disk) or an input that cannot be read keeps them as they were, and the run
    // says it failed.
    if (code != 0 && !one.outputs_kept())
        for (const char* name : outputs) std::filesystem::remove(folder + "/" + name, ignored);
    if (!write_file_atomically(folder + "/" + file_name::vykx_log, log)) {
        log += "### " + std::string(file_name::vykx_log) +
            " nicht schreibbar / cannot be written: " + error_reason(errno) + " ###\n";
        code = 1;
    }
    std::fputs(log.c_str(), code == 0 ? stdout : stderr);
    return code;
}

}  // namespace vykx

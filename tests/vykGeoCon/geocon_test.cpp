// vykGeoCon is run as a program on STEP and IGES files made here with Open CASCADE;
// the STL it writes is read back and checked against the solids it came from.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include "console_run.h"
#include "geocon.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string success_text = "Konvertierung erfolgreich abgeschlossen!";
const std::string key_prompt = "Zum Beenden beliebige Taste druecken!";

// ---------------------------------------------------------------- running the program

struct ProgramResult {
    int status = -1;         // exit status, -1 when it did not exit normally
    bool timed_out = false;  // still running after the time limit, then killed
    std::string output;      // standard output and error
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path output_log(const fs::path& folder) { return folder / "geocon_output.txt"; }

// Starts vykGeoCon in the folder with its standard input closed, or on stdin_fd when
// that is given, and its output in a file of the folder; 0 when it could not be
// started.
pid_t start_geocon(const std::vector<std::string>& args, const fs::path& folder, int stdin_fd = -1) {
    std::vector<std::string> words{VYK_GEOCON_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_fd < 0)
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    else
        posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_log(folder).c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// True while the process runs; it is not reaped.
bool still_running(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Waits for the end of a started run; a run that does not end in time counts as a
// hang and is killed.
ProgramResult finish_geocon(pid_t pid, const fs::path& folder) {
    ProgramResult result;
    if (pid == 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (still_running(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (still_running(pid)) {
        kill(pid, SIGKILL);
        result.timed_out = true;
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (!result.timed_out && WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    result.output = read_text(output_log(folder));
    return result;
}

ProgramResult run_geocon(const std::vector<std::string>& args, const fs::path& folder) {
    return finish_geocon(start_geocon(args, folder), folder);
}

// ---------------------------------------------------------------- making the inputs

struct Box {
    std::array<double, 3> min;
    std::array<double, 3> max;
};

TopoDS_Shape make_box(const Box& b) {
    return BRepPrimAPI_MakeBox(gp_Pnt(b.min[0], b.min[1], b.min[2]), gp_Pnt(b.max[0], b.max[1], b.max[2])).Shape();
}

TopoDS_Shape make_compound(const std::vector<TopoDS_Shape>& shapes) {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
    return compound;
}

enum class Layout {
    StepOneRoot,       // all solids in one compound: one root
    StepRootPerSolid,  // each solid transferred on its own: one root each
    IgesFaces,         // IGES surfaces: one root per face
    IgesBrep,          // IGES solids: one root per solid
};

void write_cad_file(const std::vector<TopoDS_Shape>& shapes, Layout layout, const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (layout == Layout::StepOneRoot || layout == Layout::StepRootPerSolid) {
        STEPControl_Writer writer;
        if (layout == Layout::StepOneRoot) {
            ASSERT_EQ(writer.Transfer(make_compound(shapes), STEPControl_AsIs), IFSelect_RetDone);
        } else {
            for (const TopoDS_Shape& shape : shapes)
                ASSERT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
        }
        ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
        return;
    }
    IGESControl_Writer writer("MM", layout == Layout::IgesBrep ? 1 : 0);
    for (const TopoDS_Shape& shape : shapes) ASSERT_TRUE(writer.AddShape(shape));
    writer.ComputeModel();
    ASSERT_TRUE(writer.Write(path.c_str()));
}

// ---------------------------------------------------------------- reading the STL

using Point = std::array<double, 3>;
using Facet = std::array<Point, 3>;

// Reads an ASCII STL strictly: "solid", facets of exactly three vertices, "endsolid".
bool read_ascii_stl(const fs::path& path, std::vector<Facet>& facets, std::string& problem) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word != "solid") {
        problem = "no leading \"solid\"";
        return false;
    }
    std::string rest;
    std::getline(in, rest);
    while (in >> word) {
        if (word == "endsolid") return true;
        std::string normal, outer, loop;
        double n[3];
        if (word != "facet" || !(in >> normal >> n[0] >> n[1] >> n[2] >> outer >> loop) || normal != "normal" ||
            outer != "outer" || loop != "loop") {
            problem = "bad facet header near facet " + std::to_string(facets.size() + 1);
            return false;
        }
        Facet facet;
        for (Point& p : facet) {
            if (!(in >> word >> p[0] >> p[1] >> p[2]) || word != "vertex") {
                problem = "bad vertex in facet " + std::to_string(facets.size() + 1);
                return false;
            }
        }
        std::string endloop, endfacet;
        if (!(in >> endloop >> endfacet) || endloop != "endloop" || endfacet != "endfacet") {
            problem = "facet " + std::to_string(facets.size() + 1) + " not closed";
            return false;
        }
        facets.push_back(facet);
    }
    problem = "no \"endsolid\"";
    return false;
}

double facet_area(const Facet& f) {
    const Point a{f[1][0] - f[0][0], f[1][1] - f[0][1], f[1][2] - f[0][2]};
    const Point b{f[2][0] - f[0][0], f[2][1] - f[0][1], f[2][2] - f[0][2]};
    const Point c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// The STL writer prints six significant digits; the inputs are a few tens of units
// in size, so 1e-4 separates a right coordinate from a wrong one.
constexpr double coordinate_tolerance = 1.0e-4;

// The face of one of the boxes that holds all three vertices of a facet: the box's
// index times six plus the face (0..5: -x +x -y +y -z +z), or -1.
int face_of(const Facet& facet, const std::vector<Box>& boxes) {
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                const double plane = side == 0 ? boxes[b].min[axis] : boxes[b].max[axis];
                bool on_face = true;
                for (const Point& p : facet) {
                    for (int k = 0; k < 3; ++k) {
                        const double lo = boxes[b].min[k] - coordinate_tolerance;
                        const double hi = boxes[b].max[k] + coordinate_tolerance;
                        if (k == axis ? std::fabs(p[k] - plane) > coordinate_tolerance : (p[k] < lo || p[k] > hi))
                            on_face = false;
                    }
                }
                if (on_face) return static_cast<int>(b) * 6 + axis * 2 + side;
            }
        }
    }
    return -1;
}

double face_area(const Box& box, int face) {
    const int axis = face / 2;
    double area = 1.0;
    for (int k = 0; k < 3; ++k)
        if (k != axis) area *= box.max[k] - box.min[k];
    return area;
}

// Every facet lies on a face of one of the boxes, the facets of each face add up to
// the face's area, and the facets' bounding box is the boxes' bounding box.
void expect_facets_cover_boxes(const std::vector<Facet>& facets, const std::vector<Box>& boxes) {
    std::map<int, double> area_by_face;
    Point lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (std::size_t i = 0; i < facets.size(); ++i) {
        const int face = face_of(facets[i], boxes);
        EXPECT_GE(face, 0) << "facet " << i + 1 << " lies on no face of any solid";
        area_by_face[face] += facet_area(facets[i]);
        for (const Point& p : facets[i]) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    }
    Point box_lo = boxes[0].min, box_hi = boxes[0].max;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        for (int k = 0; k < 3; ++k) {
            box_lo[k] = std::min(box_lo[k], boxes[b].min[k]);
            box_hi[k] = std::max(box_hi[k], boxes[b].max[k]);
        }
        for (int face = 0; face < 6; ++face) {
            const int key = static_cast<int>(b) * 6 + face;
            EXPECT_NEAR(area_by_face[key], face_area(boxes[b], face), 1.0e-3) << "solid " << b + 1 << " face " << face;
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], box_lo[k], coordinate_tolerance) << "minimum of axis " << k;
        EXPECT_NEAR(hi[k], box_hi[k], coordinate_tolerance) << "maximum of axis " << k;
    }
}

// Every edge of the facets is shared by exactly two facets that run along it in
// opposite directions, and the facets enclose the volume with their normals
// outwards (a positive signed volume).
void expect_closed_and_outwards(const std::vector<Facet>& facets, double volume) {
    std::map<std::array<long long, 6>, int> directed;
    auto key = [](const Point& a, const Point& b) {
        std::array<long long, 6> k;
        for (int i = 0; i < 3; ++i) {
            k[i] = std::llround(a[i] / coordinate_tolerance);
            k[i + 3] = std::llround(b[i] / coordinate_tolerance);
        }
        return k;
    };
    double signed_volume = 0.0;
    for (const Facet& f : facets) {
        for (int e = 0; e < 3; ++e) ++directed[key(f[e], f[(e + 1) % 3])];
        signed_volume +=
            (f[0][0] * (f[1][1] * f[2][2] - f[1][2] * f[2][1]) - f[0][1] * (f[1][0] * f[2][2] - f[1][2] * f[2][0]) +
             f[0][2] * (f[1][0] * f[2][1] - f[1][1] * f[2][0])) /
            6.0;
    }
    int free_edges = 0, doubled_edges = 0;
    for (const auto& [edge, count] : directed) {
        std::array<long long, 6> back{edge[3], edge[4], edge[5], edge[0], edge[1], edge[2]};
        const auto other = directed.find(back);
        if (other == directed.end()) ++free_edges;
        if (count > 1) ++doubled_edges;
    }
    EXPECT_EQ(free_edges, 0) << "edges of one facet only";
    EXPECT_EQ(doubled_edges, 0) << "edges two facets run along in one direction";
    EXPECT_NEAR(signed_volume, volume, 1e-3 * volume) << "facets enclose the volume, normals outwards";
}

// The faces of a box, each its own shape; `turned` of them reversed.
std::vector<TopoDS_Shape> box_faces(const Box& b, int leave_out, int turned) {
    std::vector<TopoDS_Shape> faces;
    int index = 0;
    for (TopExp_Explorer e(make_box(b), TopAbs_FACE); e.More(); e.Next(), ++index) {
        if (index == leave_out) continue;
        faces.push_back(index < turned ? e.Current().Reversed() : e.Current());
    }
    return faces;
}

// ---------------------------------------------------------------- fixture

class GeoConTest : public ::testing::Test {
protected:
    // Converts with status 0 and reads the STL back.
    void convert_and_read(const fs::path& input, const fs::path& output, std::vector<Facet>& facets) {
        const ProgramResult run = run_geocon({input.string(), output.string()}, folder_);
        ASSERT_FALSE(run.timed_out);
        ASSERT_EQ(run.status, 0) << run.output;
        std::string problem;
        ASSERT_TRUE(read_ascii_stl(output, facets, problem)) << problem;
    }
    static void SetUpTestSuite() {
        // The writers that make the inputs would fill the test log with their reports.
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    }
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vykgeocon_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The messages follow "vyk.dyn" of the working folder: German unless a test says otherwise.
        write_language("GERMAN");
    }
    void write_language(const char* language) {
        std::ofstream(folder_ / "vyk.dyn") << "DYNAMIC START\n  LANGUAGE\n    " << language << "\n";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

const Box unit_box{{0.0, 0.0, 0.0}, {10.0, 20.0, 30.0}};
const Box second_box{{40.0, -5.0, 2.0}, {45.0, 5.0, 12.0}};

struct ConversionCase {
    const char* name;
    std::vector<Box> solids;
    Layout layout;
    const char* file_name;  // relative to the test folder; capitals and folders as given
    const char* extension;  // as the program echoes it
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ConversionTest : public GeoConTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, WritesOneAsciiStlCoveringEverySolid) {
    const ConversionCase& c = GetParam();
    std::vector<TopoDS_Shape> shapes;
    for (const Box& box : c.solids) shapes.push_back(make_box(box));
    const fs::path input = folder_ / c.file_name;
    write_cad_file(shapes, c.layout, input);
    const fs::path output = folder_ / "vykGeocon.stl";

    const ProgramResult run = run_geocon({input.string(), output.string()}, folder_);

    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.output;
    const bool iges = c.layout == Layout::IgesFaces || c.layout == Layout::IgesBrep;
    const std::string opening = "Eingelesene Parameterwerte:\n  Input-File : " + input.string() +
        "\n  Output-File: " + output.string() + "\n\nDer uebergebene Datentyp ist vom Format: *" + c.extension +
        "\n=> Funktion " + (iges ? "Iges2Stl" : "Step2Stl") + " wird aufgerufen: \n";
    EXPECT_EQ(run.output.substr(0, opening.size()), opening);
    const std::string closing = "\n" + success_text + "\n";
    ASSERT_GE(run.output.size(), closing.size());
    EXPECT_EQ(run.output.substr(run.output.size() - closing.size()), closing);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "colour codes in the console text";
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));

    std::vector<Facet> facets;
    std::string problem;
    ASSERT_TRUE(read_ascii_stl(output, facets, problem)) << problem;
    EXPECT_EQ(facets.size(), 12 * c.solids.size());
    expect_facets_cover_boxes(facets, c.solids);
    double volume = 0.0;
    for (const Box& box : c.solids)
        volume += (box.max[0] - box.min[0]) * (box.max[1] - box.min[1]) * (box.max[2] - box.min[2]);
    expect_closed_and_outwards(facets, volume);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ConversionTest,
    ::testing::Values(
        ConversionCase{"box_step", {unit_box}, Layout::StepOneRoot, "box.step", ".step"},
        ConversionCase{"box_iges_faces", {unit_box}, Layout::IgesFaces, "box.igs", ".igs"},
        ConversionCase{"box_iges_solid", {unit_box}, Layout::IgesBrep, "box.iges", ".iges"},
        ConversionCase{"two_solids_step_one_root", {unit_box, second_box}, Layout::StepOneRoot, "part.stp", ".stp"},
        ConversionCase{
            "two_solids_step_two_roots", {unit_box, second_box}, Layout::StepRootPerSolid, "part.step", ".step"},
        ConversionCase{"two_solids_iges_faces", {unit_box, second_box}, Layout::IgesFaces, "part.igs", ".igs"},
        ConversionCase{"two_solids_iges_solids", {unit_box, second_box}, Layout::IgesBrep, "part.iges", ".iges"},
        // The file is opened by the path as typed; only the extension ignores case.
        ConversionCase{"capitals_step", {unit_box}, Layout::StepOneRoot, "CAD/Teil.STEP", ".step"},
        ConversionCase{"capitals_iges", {unit_box, second_box}, Layout::IgesBrep, "Geometrie/Teil.IGS", ".igs"},
        ConversionCase{"several_dots", {unit_box}, Layout::IgesFaces, "part.v2.stp.igs", ".igs"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// A curved part is triangulated finely enough that its facets stay on the surface
// and reach its extent.
TEST_F(GeoConTest, CurvedFacesAreTriangulatedCloseToTheSurface) {
    const double radius = 5.0, height = 8.0;
    const fs::path input = folder_ / "cylinder.step";
    write_cad_file({BRepPrimAPI_MakeCylinder(radius, height).Shape()}, Layout::StepOneRoot, input);
    const fs::path output = folder_ / "cylinder.stl";

    const ProgramResult run = run_geocon({input.string(), output.string()}, folder_);

    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<Facet> facets;
    std::string problem;
    ASSERT_TRUE(read_ascii_stl(output, facets, problem)) << problem;
    ASSERT_GT(facets.size(), 20u);
    double reach = 0.0, area = 0.0;
    for (const Facet& f : facets) {
        area += facet_area(f);
        for (const Point& p : f) {
            const double r = std::hypot(p[0], p[1]);
            EXPECT_LE(r, radius + coordinate_tolerance);
            EXPECT_TRUE(std::fabs(r - radius) < coordinate_tolerance || std::fabs(p[2]) < coordinate_tolerance ||
                        std::fabs(p[2] - height) < coordinate_tolerance)
                << "vertex off the surface";
            EXPECT_GE(p[2], -coordinate_tolerance);
            EXPECT_LE(p[2], height + coordinate_tolerance);
            reach = std::max(reach, r);
        }
    }
    EXPECT_NEAR(reach, radius, coordinate_tolerance);
    const double surface = 2.0 * M_PI * radius * radius + 2.0 * M_PI * radius * height;
    // Chords cut the curved side short; a fine triangulation loses well under 1 %.
    EXPECT_NEAR(area, surface, 0.01 * surface);
}

// ---------------------------------------------------------------- failures

enum class Input {
    GeneratedStep,  // a good STEP box, saved under the case's file name
    GeneratedEdge,  // a STEP file that holds a single edge and no face
    Fixture,        // a file of tests/fixtures/vykGeoCon
    Missing,        // no file at all
    DanglingStep,   // the STEP box with a vertex that refers to an entity the file lacks
    NanStep,        // the STEP box with a point whose first coordinate is no number
};

// The STEP box with the first number behind `anchor` replaced by `replacement`.
void write_edited_step_box(const fs::path& path, const std::string& anchor, const std::string& replacement) {
    write_cad_file({make_box(unit_box)}, Layout::StepOneRoot, path);
    std::string text = read_text(path);
    const std::size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos) << anchor;
    const std::size_t start = at + anchor.size();
    const std::size_t end = text.find_first_of(",)", start);
    text.replace(start, end - start, replacement);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct FailureCase {
    const char* name;
    Input input;
    const char* file_name;  // under the test folder, or the fixture's name
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureTest : public GeoConTest, public ::testing::WithParamInterface<FailureCase> {};

// Nothing converted: status 1 at once (standard input is closed, so no key can
// come), the reason on the console, and no STL left at the output path, not even
// one an earlier run wrote there.
TEST_P(FailureTest, EndsWithStatusOneAndLeavesNoStl) {
    const FailureCase& c = GetParam();
    fs::path input = folder_ / c.file_name;
    switch (c.input) {
    case Input::GeneratedStep: write_cad_file({make_box(unit_box)}, Layout::StepOneRoot, input); break;
    case Input::GeneratedEdge:
        write_cad_file({BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Shape()}, Layout::StepOneRoot,
                       input);
        break;
    case Input::Fixture: input = fs::path(VYK_FIXTURES_DIR) / "vykGeoCon" / c.file_name; break;
    case Input::Missing: break;
    case Input::DanglingStep: write_edited_step_box(input, "VERTEX_POINT('',#", "999999"); break;
    case Input::NanStep: write_edited_step_box(input, "CARTESIAN_POINT('',(", "NaN"); break;
    }
    const fs::path output = folder_ / "vykGeocon.stl";
    std::ofstream(output) << "solid earlier\nendsolid earlier\n";

    const ProgramResult run = run_geocon({input.string(), output.string()}, folder_);

    ASSERT_FALSE(run.timed_out) << "waited for a key without a terminal";
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(success_text), std::string::npos);
    EXPECT_EQ(run.output.find(key_prompt), std::string::npos);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "colour codes in the console text";
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

const char* const unknown_format =
    "Fehler beim Einlesen der Datei!\nFalsches bzw. unbekanntes Format angegeben!\n"
    "Benoetigte Syntax: \"Pfad\\..\\Dateiname.Endung\"\n";

INSTANTIATE_TEST_SUITE_P(
    BadInput, FailureTest,
    ::testing::Values(FailureCase{"wrong_extension", Input::GeneratedStep, "box.stl", unknown_format},
                      FailureCase{"no_extension", Input::GeneratedStep, "box", unknown_format},
                      FailureCase{"extension_only_in_folder", Input::GeneratedStep, "cad.step/box", unknown_format},
                      FailureCase{"garbage_iges", Input::Fixture, "garbage.igs", "Fehler beim Einlesen der Datei!"},
                      // An entity of no known type with fields that are no data: the load check finds it.
                      FailureCase{"iges_without_geometry", Input::Fixture, "no_geometry.igs",
                                  "### Fehler beim Einlesen der Datei: die Pruefung meldet fehlerhafte Eintraege!"},
                      FailureCase{"garbage_step", Input::Fixture, "garbage.step", "Fehler beim Einlesen der Datei!"},
                      FailureCase{"step_without_roots", Input::Fixture, "no_roots.step",
                                  "Die Datei enthaelt keine uebertragbare Geometrie!"},
                      FailureCase{"missing_file", Input::Missing, "missing.stp", "Fehler beim Einlesen der Datei!"},
                      FailureCase{"step_without_faces", Input::GeneratedEdge, "edge.step",
                                  "Die Geometrie enthaelt keine Flaechen fuer die STL-Datei!"},
                      FailureCase{"step_with_a_dangling_reference", Input::DanglingStep, "dangling.step",
                                  "### Fehler beim Einlesen der Datei: die Pruefung meldet fehlerhafte Eintraege!"},
                      FailureCase{"step_with_a_point_that_is_no_number", Input::NanStep, "nan.step",
                                  "### Fehler beim Einlesen der Datei: die Pruefung meldet fehlerhafte Eintraege!"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(GeoConTest, AMissingArgumentIsRefusedWithTheUsage) {
    const ProgramResult run = run_geocon({"part.step"}, folder_);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.output.rfind("vykGeoCon: Argument fehlt\nAufruf: vykGeoCon", 0), 0u) << run.output;
}

// A refused run never removes its own input, even when both arguments name it.
TEST_F(GeoConTest, InputNamedAsOutputIsKept) {
    const fs::path input = folder_ / "model.stl";
    std::ofstream(input) << "solid model\nendsolid model\n";
    const ProgramResult run = run_geocon({input.string(), input.string()}, folder_);
    EXPECT_EQ(run.status, exit_output_refused);
    EXPECT_EQ(read_text(input), "solid model\nendsolid model\n");
}

// ---------------------------------------------------------------- outputs refused

struct RefusedOutputCase {
    const char* name;
    const char* language;  // of "vyk.dyn"
    // Makes the output beside the input "box.step" and returns its path.
    std::function<fs::path(const fs::path& folder, const fs::path& input)> make;
    const char* reason;
    fs::file_type kind;  // what the output still is afterwards
};

void PrintTo(const RefusedOutputCase& c, std::ostream* os) { *os << c.name; }

fs::path named_like_the_stl(const fs::path& folder) { return folder / "box.stl"; }

// The device case names a link to /dev/null in the test's folder: a run that wrongly
// renamed its STL over the output would replace the link, never the machine's device
// (the tests may run as root).
fs::path link_to_dev_null(const fs::path& folder) {
    fs::create_symlink("/dev/null", named_like_the_stl(folder));
    return named_like_the_stl(folder);
}

class RefusedOutputTest : public GeoConTest, public ::testing::WithParamInterface<RefusedOutputCase> {};

// The STL would be renamed over the output's name: the input would be lost, a FIFO or a
// device would become a plain file. The call is refused with the status of a refused
// call, the name and the reason on standard error, and nothing in the folder is
// written or removed, not even a temporary file a killed run left.
TEST_P(RefusedOutputTest, IsRefusedAndLeavesEverythingAsItWas) {
    const RefusedOutputCase& c = GetParam();
    write_language(c.language);
    const fs::path input = folder_ / "box.step";
    write_cad_file({make_box(unit_box)}, Layout::StepOneRoot, input);
    const std::string step = read_text(input);
    const fs::path output = c.make(folder_, input);
    if (HasFatalFailure()) return;
    const bool in_folder = output.parent_path() == folder_;
    if (in_folder) std::ofstream(output.string() + ".tmp") << "left by a killed run";
    // A reader that stays open: a run that opened the FIFO to write would not wait for one.
    const int fifo_reader = c.kind == fs::file_type::fifo ? open(output.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::vector<fs::path> before;
    for (const auto& entry : fs::directory_iterator(folder_)) before.push_back(entry.path().filename());

    const ConsoleOutcome run = run_console_program(VYK_GEOCON_PROGRAM, {input.string(), output.string()}, folder_);
    if (fifo_reader >= 0) close(fifo_reader);

    EXPECT_EQ(run.status, exit_output_refused) << run.out << run.err;
    const bool german = std::string(c.language) == "GERMAN";
    const std::string line = std::string("### ") + (german ? "Ausgabedatei abgewiesen: " : "Output file refused: ") +
        output.string() + " " + c.reason + (german ? ", nichts geschrieben ###\n" : ", nothing written ###\n");
    EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(german ? success_text : "Conversion finished successfully!"), std::string::npos);

    const fs::file_type left = fs::symlink_status(output).type();
    EXPECT_EQ(left, c.kind);
    EXPECT_EQ(fs::symlink_status(input).type(), fs::file_type::regular);
    EXPECT_EQ(read_text(input), step) << "the input changed";
    if (c.kind == fs::file_type::symlink) {
        EXPECT_EQ(fs::read_symlink(output), fs::equivalent(output, input) ? input : fs::path("/dev/null"));
    }
    if (c.kind == fs::file_type::directory) {
        EXPECT_TRUE(fs::is_empty(output));
    }
    if (in_folder) {
        EXPECT_EQ(read_text(output.string() + ".tmp"), "left by a killed run");
    }
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename() != "stdout.txt" && entry.path().filename() != "stderr.txt")
            after.push_back(entry.path().filename());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RefusedOutputTest,
    ::testing::Values(
        RefusedOutputCase{"same_path", "GERMAN", [](const fs::path&, const fs::path& input) { return input; },
                          "ist die Eingabedatei selbst", fs::file_type::regular},
        RefusedOutputCase{"hard_link_to_the_input", "GERMAN",
                          [](const fs::path& folder, const fs::path& input) {
                              fs::create_hard_link(input, named_like_the_stl(folder));
                              return named_like_the_stl(folder);
                          },
                          "ist die Eingabedatei selbst", fs::file_type::regular},
        RefusedOutputCase{"symbolic_link_to_the_input", "GERMAN",
                          [](const fs::path& folder, const fs::path& input) {
                              fs::create_symlink(input, named_like_the_stl(folder));
                              return named_like_the_stl(folder);
                          },
                          "ist die Eingabedatei selbst", fs::file_type::symlink},
        RefusedOutputCase{"symbolic_link_to_the_input_english", "ENGLISH",
                          [](const fs::path& folder, const fs::path& input) {
                              fs::create_symlink(input, named_like_the_stl(folder));
                              return named_like_the_stl(folder);
                          },
                          "is the input file itself", fs::file_type::symlink},
        RefusedOutputCase{"fifo", "GERMAN",
                          [](const fs::path& folder, const fs::path&) {
                              EXPECT_EQ(mkfifo(named_like_the_stl(folder).c_str(), 0644), 0);
                              return named_like_the_stl(folder);
                          },
                          "ist eine benannte Pipe, keine Datei", fs::file_type::fifo},
        RefusedOutputCase{"device", "GERMAN",
                          [](const fs::path& folder, const fs::path&) { return link_to_dev_null(folder); },
                          "ist ein Geraet, keine Datei", fs::file_type::symlink},
        RefusedOutputCase{"device_english", "ENGLISH",
                          [](const fs::path& folder, const fs::path&) { return link_to_dev_null(folder); },
                          "is a device, not a file", fs::file_type::symlink},
        RefusedOutputCase{"folder", "GERMAN",
                          [](const fs::path& folder, const fs::path&) {
                              fs::create_directory(named_like_the_stl(folder));
                              return named_like_the_stl(folder);
                          },
                          "ist ein Verzeichnis, keine Datei", fs::file_type::directory}),
    [](const ::testing::TestParamInfo<RefusedOutputCase>& info) { return std::string(info.param.name); });

// An output that is a file of its own, or a link to one, is still replaced by the STL:
// an earlier import's STL, and a link in the output's place (the link is replaced, the
// file it points to is left alone).
TEST_F(GeoConTest, AnEarlierStlOrALinkToAnotherFileIsReplaced) {
    const fs::path input = folder_ / "box.step";
    write_cad_file({make_box(unit_box)}, Layout::StepOneRoot, input);
    const std::string earlier = "solid earlier\nendsolid earlier\n";
    const struct {
        const char* name;
        bool link;
    } rows[] = {{"earlier_stl", false}, {"link_to_another_stl", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path output = folder_ / (std::string(row.name) + ".stl");
        const fs::path target = folder_ / "target.stl";
        std::ofstream(row.link ? target : output) << earlier;
        if (row.link) fs::create_symlink(target, output);

        std::vector<Facet> facets;
        ASSERT_NO_FATAL_FAILURE(convert_and_read(input, output, facets));
        EXPECT_EQ(facets.size(), 12u);
        EXPECT_EQ(fs::symlink_status(output).type(), fs::file_type::regular);
        if (row.link) {
            EXPECT_EQ(read_text(target), earlier);
        }
    }
}

// A pipe that stays open is no terminal either: the program must not wait on it.
TEST_F(GeoConTest, DoesNotWaitOnAnOpenPipe) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t pid = start_geocon({"part.stl", (folder_ / "out.stl").string()}, folder_, pipe_ends[0]);
    const ProgramResult run = finish_geocon(pid, folder_);
    close(pipe_ends[0]);
    close(pipe_ends[1]);

    ASSERT_FALSE(run.timed_out) << "waited for a key on a pipe";
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(unknown_format), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(key_prompt), std::string::npos);
}

// At a terminal the wrong-extension message asks for a key and waits for it.
TEST_F(GeoConTest, WaitsForAKeyAtATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    const pid_t pid = start_geocon({"part.stl", (folder_ / "out.stl").string()}, folder_, terminal);
    ASSERT_NE(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(still_running(pid)) << "ended without waiting for the key";
    ASSERT_EQ(write(master, "x\n", 2), 2);
    const ProgramResult run = finish_geocon(pid, folder_);
    close(terminal);
    close(master);

    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(std::string(unknown_format) + key_prompt), std::string::npos) << run.output;
}

// A file name that is no UTF-8 is the user's to choose: the STL goes under exactly
// that name, and nothing else is left beside it.
TEST_F(GeoConTest, OutputNameThatIsNoUtf8IsWrittenUnderThatName) {
    const fs::path input = folder_ / "box.step";
    write_cad_file({make_box(unit_box)}, Layout::StepOneRoot, input);
    const fs::path output = folder_ / "Geh\xe4use \xff.stl";
    std::vector<Facet> facets;
    ASSERT_NO_FATAL_FAILURE(convert_and_read(input, output, facets));
    EXPECT_EQ(facets.size(), 12u);
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<fs::path> expected{output.filename(), input.filename(), output_log(folder_).filename(), "vyk.dyn"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// A fault of the CAD kernel ends only the child that converts: the program says so
// with its "###" line and status, and leaves no STL and no temporary file.
TEST_F(GeoConTest, AFaultInTheCadKernelIsReportedAndLeavesNoStl) {
    const fs::path input = "/usr/share/opencascade/data/step/screw.step";
    const fs::path output = folder_ / "screw.stl";
    // Under AddressSanitizer the runtime's own SEGV handler would turn the signal into
    // its report and exit 1; the fault must reach the converter as the kernel sends it.
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        setenv("ASAN_OPTIONS", (std::string(options) + ":handle_segv=0").c_str(), 1);
    const pid_t pid = start_geocon({input.string(), output.string()}, folder_);
    ASSERT_NE(pid, 0);
    // The child that converts, as soon as it is there.
    const std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    pid_t child = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (child == 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream(children) >> child;
        if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(child, 0);
    kill(child, SIGSEGV);
    const ProgramResult run = finish_geocon(pid, folder_);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, exit_kernel_fault) << run.output;
    EXPECT_NE(run.output.find("### Absturz im CAD-Kern beim Konvertieren (Signal 11: "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Zeitgrenze der Konvertierung: 120 s\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(success_text), std::string::npos);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

// The child's own end, a fault and a hang, each as the caller learns of it.
TEST(RunInChild, TellsHowTheWorkEnded) {
    const struct {
        const char* name;
        std::function<int()> work;
        double seconds;
        ChildOutcome expected;
    } rows[] = {
        {"exit status", [] { return 7; }, 10.0, {true, 7, 0, false}},
        {"fault", [] { return raise(SIGSEGV); }, 10.0, {false, 0, SIGSEGV, false}},
        {"abort",
         [] {
             std::abort();
             return 0;
         },
         10.0,
         {false, 0, SIGABRT, false}},
        {"hang",
         [] {
             for (;;) pause();
             return 0;
         },
         0.2,
         {false, 0, 0, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto start = std::chrono::steady_clock::now();
        const ChildOutcome got = run_in_child(row.work, row.seconds);
        EXPECT_EQ(got.exited, row.expected.exited);
        EXPECT_EQ(got.status, row.expected.status);
        EXPECT_EQ(got.signal, row.expected.signal);
        EXPECT_EQ(got.timed_out, row.expected.timed_out);
        // No row waits for its work: a hang, not a busy machine, passes this bound.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
}

TEST(RunInChild, TheTimeLimitGrowsWithTheFile) {
    const std::uintmax_t megabyte = 1024 * 1024;
    const struct {
        std::uintmax_t bytes;
        long seconds;
    } rows[] = {{0, 120}, {88552, 120}, {megabyte - 1, 120}, {megabyte, 130}, {100 * megabyte, 1120}};
    for (const auto& row : rows) EXPECT_EQ(conversion_time_limit(row.bytes), row.seconds) << row.bytes;
}

// A surface model with one face missing: the STL is written, but the program says
// that it is not closed and ends with a status of its own.
TEST_F(GeoConTest, OpenSurfaceModelIsWrittenAndReportedWithItsOwnStatus) {
    const fs::path input = folder_ / "open.igs";
    write_cad_file(box_faces(unit_box, 5, 0), Layout::IgesFaces, input);
    const fs::path output = folder_ / "open.stl";
    // The lost face leaves its four edges free: said in the language of "vyk.dyn".
    const struct {
        const char* language;
        const char* said;
    } languages[] = {{"GERMAN", "Oberflaeche nicht geschlossen: 4 freie Kanten, 0 falsch orientierte Kanten\n"},
                     {"ENGLISH", "Surface not closed: 4 free edges, 0 badly oriented edges\n"}};
    ProgramResult run;
    for (const auto& l : languages) {
        write_language(l.language);
        run = run_geocon({input.string(), output.string()}, folder_);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, exit_open_surface) << run.output;
        EXPECT_NE(run.output.find(l.said), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(l.language[0] == 'G' ? "Surface not closed" : "Oberflaeche nicht"), std::string::npos)
            << run.output;
    }
    EXPECT_EQ(run.output.find(success_text), std::string::npos);
    std::vector<Facet> facets;
    std::string problem;
    ASSERT_TRUE(read_ascii_stl(output, facets, problem)) << problem;
    EXPECT_EQ(facets.size(), 10u);
}

// Faces of a surface model, some of them turned the wrong way, are sewn and
// oriented into one closed surface with its normals outwards.
TEST_F(GeoConTest, TurnedFacesOfASurfaceModelAreSewnAndOrientedOutwards) {
    const fs::path input = folder_ / "turned.igs";
    write_cad_file(box_faces(unit_box, -1, 3), Layout::IgesFaces, input);
    std::vector<Facet> facets;
    ASSERT_NO_FATAL_FAILURE(convert_and_read(input, folder_ / "turned.stl", facets));
    expect_closed_and_outwards(facets, 10.0 * 20.0 * 30.0);
}

TEST(SurfaceCheck, CountsFreeAndTurnedEdgesOfTheMeshedFaces) {
    struct Row {
        int leave_out;
        int turned;
        long free_edges;
        long misoriented_edges;
    };
    // A face turned on its own runs each of its four edges along its neighbours'.
    for (const Row& row : {Row{-1, 0, 0, 0}, Row{0, 0, 4, 0}, Row{-1, 1, 0, 4}}) {
        const TopoDS_Shape shape = make_compound(box_faces(unit_box, row.leave_out, row.turned));
        BRepMesh_IncrementalMesh mesher(shape, 0.1);
        SurfaceCheck check;
        check_closed_surface(shape, check);
        EXPECT_EQ(check.free_edges, row.free_edges) << row.leave_out << " " << row.turned;
        EXPECT_EQ(check.misoriented_edges, row.misoriented_edges) << row.leave_out << " " << row.turned;
    }
}

// Only facets whose corners meet go: their two other edges weld into one. A sliver
// through three distinct points stays, or its long edge would become a crack.
TEST(SurfaceCheck, FacetsWhoseCornersMeetAreDropped) {
    Handle(Poly_Triangulation) mesh = new Poly_Triangulation(6, 5, false);
    const gp_Pnt nodes[6] = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0),    gp_Pnt(0, 1, 0),
                             gp_Pnt(2, 0, 0), gp_Pnt(1, 1e-9, 0), gp_Pnt(1e-9, 0, 0)};
    for (int n = 0; n < 6; ++n) mesh->SetNode(n + 1, nodes[n]);
    mesh->SetTriangle(1, Poly_Triangle(1, 2, 3));  // a real facet
    mesh->SetTriangle(2, Poly_Triangle(1, 2, 4));  // three distinct nodes on a line: kept
    mesh->SetTriangle(3, Poly_Triangle(1, 1, 3));  // a node twice
    mesh->SetTriangle(4, Poly_Triangle(1, 4, 5));  // a sliver of a billionth: kept
    mesh->SetTriangle(5, Poly_Triangle(1, 6, 3));  // two corners a billionth apart
    long removed = 0;
    const Handle(Poly_Triangulation) clean = without_degenerate_triangles(mesh, removed);
    EXPECT_EQ(removed, 2);
    ASSERT_EQ(clean->NbTriangles(), 3);
    const Standard_Integer expected[3][3] = {{1, 2, 3}, {1, 2, 4}, {1, 4, 5}};
    for (Standard_Integer t = 1; t <= 3; ++t) {
        Standard_Integer a = 0, b = 0, c = 0;
        clean->Triangle(t).Get(a, b, c);
        EXPECT_EQ(a, expected[t - 1][0]);
        EXPECT_EQ(b, expected[t - 1][1]);
        EXPECT_EQ(c, expected[t - 1][2]);
    }
    long none = -1;
    EXPECT_EQ(without_degenerate_triangles(clean, none), clean);
    EXPECT_EQ(none, 0);
}

}  // namespace

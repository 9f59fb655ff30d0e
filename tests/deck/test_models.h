// Helpers of the converter tests: a scratch folder under the build folder, model
// files written in the layouts the project stores, and small structured meshes
// in the node order of the structure file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "deck/export_console.h"

namespace vykaexp_test {

// A console that prints nothing, for runs whose messages a test does not read.
inline const vykaexp::ExportConsole quiet{};

// A fresh folder below the test's working folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A console whose texts a test reads back.
class CapturedConsole {
public:
    CapturedConsole();
    vykaexp::ExportConsole console() const { return vykaexp::ExportConsole{out_.get(), false}; }
    // Everything printed on the console so far.
    std::string text() const;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> out_;
};

void write_text(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);
bool file_exists(const std::string& path);

// "vyk.dyn" with the six limits the converter reads among the others.
std::string dimension_file(long maxkoi = 10000, long maxk = 1000, long maxe = 1000, long maxnfg = 3000,
                           long maxneg = 10, long maxpr = 1000);
// Switches the "vyk.dyn" in `folder` from German to English texts.
void use_english(const std::string& folder);
// Runs the converter's library in `folder` with the words `args` after the program
// name; returns what it printed on its console, and its exit code in `code`.
std::string run_console(const std::string& folder, const std::vector<const char*>& args, int& code);

struct Node {
    double x, y, z;
    int dofs = 3;
};

struct Element {
    int type;
    std::vector<int> nodes;  // structure-file order
};

struct MaterialSet {
    int first, last;
    double young, poisson;
    int intord;
};

struct FaceRow {
    int element;
    double pressure;
    std::vector<int> nodes;
};

struct ConstraintRow {
    int node, dof, kind;
    double value;
};

struct TestModel {
    std::vector<Node> nodes;
    std::vector<Element> elements;
    std::vector<MaterialSet> sets;
    std::vector<ConstraintRow> constraints;
    std::vector<FaceRow> faces;
    int coordinate_flag = 0;

    // Writes "vyk.dyn", "vyki1.txt", "vyki2.txt" and "vyki5.txt" (one load case).
    void write(const std::string& folder) const;
    std::string structure_text() const;
    std::string constraints_text() const;
    std::string surface_loads_text() const;
};

// Face rows of the element types, as node positions (from 0) in face-table order.
const std::vector<std::vector<int>>& face_table(int type);

// A block [0,lx] x [0,ly] x [0,lz] meshed with nx x ny x nz cells of the type
// (1, 10, 16 or 17); tetrahedra come six to a cell, positively oriented.
TestModel block_model(int type, int nx, int ny, int nz, double lx, double ly, double lz);

// Adds a face row with the pressure for every element face lying in the plane
// z = level, and fixes every node at z = 0 in all three directions.
void load_top_fix_bottom(TestModel& model, double level, double pressure);

}  // namespace vykaexp_test

// vykGeoCon: converts the geometry of a STEP or IGES file into one ASCII STL file
// with Open CASCADE. vykorvane runs it with the file chosen for import and the STL
// path of the project folder, and judges the import by the STL it leaves.
#pragma once

#include <string>

enum class CadFormat { Iges, Step, Unknown };

// The extension of a path: the text from its last "." to its end, dot included,
// in lower case; empty when the path holds no ".".
std::string cad_extension(const std::string& path);

// The format named by a path's extension, whatever the letter case:
// ".igs"/".iges" IGES, ".stp"/".step" STEP.
CadFormat cad_format(const std::string& path);

// What one conversion achieved.
enum class ConversionResult {
    Converted,     // every transferred shape was meshed and written into the STL
    ReadFailed,    // the file could not be loaded
    NoShape,       // the file loaded but no root gave a shape
    NoSurface,     // the shapes hold no face to triangulate (curves, points)
    WriteFailed,   // the STL could not be written
};

// Convert one file: every root is translated, all shapes go into one STL file.
// Nothing is left at output_path unless the result is Converted.
ConversionResult Iges2Stl(const std::string& input_path, const std::string& output_path);
ConversionResult Step2Stl(const std::string& input_path, const std::string& output_path);

// The program: argv[1] the STEP or IGES file, argv[2] the STL file to write.
// 0 after a conversion, 1 for a missing argument, an unknown extension or a
// conversion that wrote nothing.
int vykGeoCon_main(int argc, char** argv);

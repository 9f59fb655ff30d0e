// vykn: meshes the superelements of "vykni.txt" in the working directory by their
// mesh rules and writes "vyki1.txt"; its report goes to "vykn.log".
#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykn/mapped_mesher.h"

int main(int argc, char** argv) {
    static const console_frame::Words words{};
    console_frame::Program program{
        "vykn",
        "",
        "Vernetzt die Superelemente von \"vykni.txt\" im Arbeitsverzeichnis nach ihren Regeln und schreibt "
        "\"vyki1.txt\".",
        "Meshes the superelements of \"vykni.txt\" in the working folder by their rules and writes \"vyki1.txt\".",
        file_name::vykn_log,
        true};
    program.words = &words;
    // A killed run leaves the temporary file of a mesh that may run to a hundred megabytes.
    program.outputs = {file_name::structure, file_name::vykn_log};
    program.inputs = {file_name::mapped_mesher_input};
    return console_frame::run(program, argc, argv, ".", [] { return vykn::run("."); });
}

// vykaexp: writes "vyk.inp" in ABAQUS (argument 1) or CalculiX (argument 2) keyword
// style from the model files of the current folder. Any other call is refused before
// a file is touched.
#include <iterator>
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "deck/export_console.h"
#include "vykaexp/vykaexp_run.h"

namespace {

vykaexp::ExportConsole program_console() {
    vykaexp::ExportConsole console;
    console.out = stdout;
    console.wait_for_key = vykaexp::standard_input_is_terminal();
    console.errors = stderr;
    return console;
}

}  // namespace

int main(int argc, char** argv) {
    // A word missing or one too many gets the converter's own line and status 1, which
    // the scripts that start it test for; the line is a fault, so it goes to standard
    // error. An option among the words (what no free word may be) goes to the frame,
    // which answers "--help" and refuses the others.
    const std::vector<std::string> given(argv + 1, argv + argc);
    const console_frame::Words free_words{std::vector<std::vector<std::string>>(given.size()), 0};
    if (given.size() != 1 && console_frame::words_fault(free_words, given, 0).empty()) {
        vykaexp::ExportConsole console = program_console();
        console.out = stderr;
        return vykaexp::vykaexp_main(argc, argv, ".", console);
    }

    // One word, the keyword style; anything else is refused before a file is touched.
    static const console_frame::Words words{{{"1", "2"}}, 1};
    const console_frame::Program program{
        "vykaexp",
        "1|2",
        "Schreibt \"vyk.inp\" aus den Modelldateien des Arbeitsverzeichnisses: 1 im ABAQUS-, 2 im CalculiX-Stil.",
        "Writes \"vyk.inp\" from the model files of the working folder: 1 in ABAQUS style, 2 in CalculiX style.",
        nullptr,
        true,
        0,
        vykaexp::exit_code_meaning,
        0,
        false,
        file_name::abaqus_deck,
        &words,
        false,
        {file_name::abaqus_deck},
        {std::begin(file_name::model_files), std::end(file_name::model_files)}};
    return console_frame::run(program, argc, argv, ".",
                              [&] { return vykaexp::vykaexp_main(argc, argv, ".", program_console()); });
}

// vykaexp: writes "vyk.inp" in ABAQUS (argument 1) or CalculiX (argument 2) keyword
// style from the model files of the current folder.
#include "vykaexp/export_console.h"
#include "vykaexp/vykaexp_run.h"

#include <cstdio>

int main(int argc, char** argv)
{
    vykaexp::ExportConsole console;
    console.out = stdout;
    console.wait_for_key = vykaexp::standard_input_is_terminal();
    return vykaexp::vykaexp_main(argc, argv, ".", console);
}

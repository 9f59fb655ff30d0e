// The welcome dialog of the first start, shown when "vykenviro.dyn" is missing.
#pragma once

// Asks the user to define the program paths: 1 when OK was pressed, 0 when the
// window was closed otherwise. Writes nothing.
int show_first_start_dialog();

// The program's on/off states (a tool panel is open, a structure is loaded, a file
// asks for mid-side nodes) are ints that hold 0 or 1, as the settings and project
// files store them. A test against flag_on takes only 1 as on.
#pragma once

constexpr int flag_off = 0;
constexpr int flag_on = 1;

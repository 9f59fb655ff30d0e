// The memory and the start state of the scene as a whole: the model arrays together
// with the surface model's lists, the faces around each node and the results drawn
// from them. The model keeps its own arrays; what the view and the postprocessor
// derive from them is allocated, cleared and marked stale here, in one place.
#pragma once

#include "vykorvane/model/project_state.h"

// Mode 0 allocates the model arrays and the surface lists from g_dimension_limits,
// mode 1 zeroes the model arrays in place. Either way the faces around each node are
// given back and every result held before counts as changed. 0, or 3220 when an
// allocation fails.
int alloc_scene_memory(int mode);

// Zeroes the surface work arrays after the faces around each node are given back:
// their lists hang off the heads that zeroing clears. 0, or 2 for an unknown mode.
int zero_surface_work_arrays();

// reset_project_state and reset_condition_state, and the surface model and the model
// extent made anew from the next structure.
void reset_scene_state(ProjectReset reset);

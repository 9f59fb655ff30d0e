// What the result and condition readers need to know of the rest of the program, and
// the count of changes to the result values. Both stand below the readers (post/,
// conditions/) and the view that draws what they read, so none of them needs another
// to know the context or the count. The view fills the context of the open project,
// with the surface view's arrays (current_result_context in view/surface_model.h).
#pragma once

#include <cstdint>
#include <string>

struct ResultContext {
    // SIMCASE of the project: 1 linear strength (one block per load case), 2 nonlinear
    // (one block per load step), 3 free vibration (one block per eigenmode); any
    // other type has one block.
    std::int32_t simulation_type = 1;

    // Elements of the whole model and their types and connectivity starts. While the
    // surface view is drawn the whole model's arrays are the alternate ones.
    std::int32_t model_element_count = 0;
    const std::int32_t* model_element_types = nullptr;
    const std::int32_t* model_connectivity_start = nullptr;

    // The project folder, where "vykloadcase.txt" lies.
    std::string project_dir;

    // Prepares the condition records before a fresh read (zeroes them and builds the
    // index maps). Without it the records are mapped one to one over the whole model.
    void (*prepare_condition_tables)() = nullptr;
};

// A context for the whole model as it is loaded: the current element arrays and
// count, simulation type 1, no project folder.
ResultContext whole_model_context();

// A count every writer of the values the colour bands classify bumps: the result
// readers, the surface extraction (the owners of the surface faces) and any code that
// fills the result arrays itself. A display that classified at one count keeps its
// bands until the count moves (the ranges, counts and modes it compares itself).
void note_result_changed();
std::uint64_t result_generation();

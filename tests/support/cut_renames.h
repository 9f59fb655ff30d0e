// A program killed in the middle of replacing files, at a point a test chooses: the
// renames that put files in place are counted, and the process ends right after the
// one asked for, as a kill would end it, leaving whatever stood then.
#pragma once

#include <functional>

// Runs `work` in a child process that ends right after its `renames`-th successful
// rename. True when the child was cut off there; false when `work` finished with fewer
// renames (or the child failed otherwise).
bool run_cut_after_renames(int renames, const std::function<void()>& work);

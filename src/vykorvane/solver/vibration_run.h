// The free-vibration run's share of the management file: the lines it writes for
// the solver and the eigenvalue add-on vykei.
#pragma once

#include "formats/management_file.h"

#include <array>
#include <string>

// The management file `text` with the run's keys set (set_vibration_run_keys).
std::string vibration_manage_text(const std::string& text, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& fields, const std::string& processors);

// The processor count a free-vibration run hands to vykei: the processor setting of
// the options (FLAG CPU of "vykenviro.dyn", 1 when it is missing).
std::string vibration_processor_count();

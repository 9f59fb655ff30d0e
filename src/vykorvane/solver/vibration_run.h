// The free-vibration run's share of the management file: the lines it writes for
// the solver and the eigenvalue add-on vykei.
#pragma once

#include <array>
#include <string>

// The management file `text` with every line whose first word is one of the run's
// seventeen keys replaced by the run's line for it: SIMCASE `simulation_type`,
// ICFLAG `solver_type`, the five fields in their pairs (MAXIT and EIGNUM field 1, EPS
// and EIGEPS field 2, RALPHA and EIGDIFF field 3, ROMEGA and EIGSTEP field 4, ICORE
// and MAXITEI field 5), the fixed swap folder, DUMPMAX 1000, NINTO, KSFLAG and ISFLAG
// 0. A key that no line holds is added before its section's end line, or in a section
// of its own before "DYNAMIC END", so that every key reaches the add-on. Every other
// line is kept as it was.
std::string vibration_manage_text(const std::string& text, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& fields);

// The line of one key as the run writes it (with its line break).
std::string vibration_manage_line(const std::string& key, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& fields);

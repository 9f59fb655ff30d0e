// The check of an opened project's files through the readers of the format
// library: a damaged file is named with its line when the project opens, not only
// later when a solver or a panel stumbles over it.
#pragma once

#include <optional>
#include <string>

#include "formats/format_error.h"
#include "formats/surface_loads_file.h"

// The first file of the project folder whose layout breaks: "vykmanage.txt",
// "vyki2.txt", "vyki3.txt", "vyki5.txt" (read against `loads_model`, skipped
// without a model), "vykmat.txt" and the material files it names. A missing file is
// no damage; nothing when every file present reads whole.
std::optional<FormatError> first_damaged_project_file(const std::string& folder, const SurfaceLoadModel* loads_model);

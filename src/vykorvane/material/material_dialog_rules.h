// The tests of the new-material and edit-material dialogs on OK.
#pragma once

#include <string>
#include <vector>

#include "vykorvane/material/material_database.h"

struct MaterialTextsCheck {
    bool ok = false;
    std::string message;  // the message the status bar ends with after a refusal
    MaterialTexts texts;  // the texts to write when ok
};

// The new-material dialog: every test runs, the last refusal's message shows. Short
// name and notice left empty become "-"; Young's modulus and Poisson ratio are
// numbers (a leading "-" allowed), the density a number or empty; each value is
// taken as its first word. A name that a record holds in the current language's
// column (same bytes, same length) is refused.
MaterialTextsCheck check_new_material(const MaterialTexts& entered, const std::vector<MaterialEntry>& database,
                                      int language);

// The edit dialog: the first refusal ends the tests; the duplicate test runs only
// when the name differs from `shown_name`, the name the dialog showed.
MaterialTextsCheck check_edited_material(const MaterialTexts& entered, const std::string& shown_name,
                                         const std::vector<MaterialEntry>& database, int language);

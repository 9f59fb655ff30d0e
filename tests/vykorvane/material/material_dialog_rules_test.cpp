/*
 * Puts the checks behind the new-material and edit-material dialogs through tables of entered
 * texts and compares the returned message and the ok flag with each row. Both tables run against
 * the same two-entry database, and an empty expected message stands for acceptance. A separate
 * test looks at the texts handed back on acceptance, because they are cleaned and can differ from
 * what was typed.
 */
#include "vykorvane/material/material_dialog_rules.h"

#include <gtest/gtest.h>

namespace {

const std::vector<MaterialEntry> entered_database = {{1, "Aluminium", "Al", "3.2315", ""},
                                                     {2, "Stahl", "St", "1.0038", ""}};

struct NewCase {
    const char* name;
    // The seven texts are name, short name, designation, notice, Young's modulus, Poisson ratio
    // and density, in this order.
    MaterialTexts entered;
    const char* message;  // empty: accepted
};

TEST(NewMaterialDialog, TestsAndTheMessageTheBarEndsWith) {
    // Names are compared exactly, so "stahl" and "Stahl " pass beside the stored "Stahl". A lone
    // minus is accepted as designation but refused as E, and an empty density is accepted while
    // "7.85e-9x" is not.
    const NewCase cases[] = {
        {"every field empty", {}, "Please insert number at "},
        {"name, E and nu only", {"Gummi", "", "", "", "10", "0.49", ""}, ""},
        {"existing name",
         {"Stahl", "", "", "", "1", "0.3", ""},
         "Excisting material name. Please change material name!"},
        {"other case", {"stahl", "", "", "", "1", "0.3", ""}, ""},
        {"trailing blank", {"Stahl ", "", "", "", "1", "0.3", ""}, ""},
        {"designation comma", {"X", "", "12,5", "", "1", "0.3", ""}, "Please insert floatingpoint"},
        {"designation letter", {"X", "", "S235", "", "1", "0.3", ""}, "Please insert number at \"ASTM/BS\" "},
        {"designation minus", {"X", "", "-", "", "1", "0.3", ""}, ""},
        {"E with comma", {"X", "", "", "", "2,1e5", "0.3", ""}, "Please insert floatingpoint"},
        {"E minus alone", {"X", "", "", "", "-", "0.3", ""}, "Please insert number at "},
        {"nu 2x", {"X", "", "", "", "1", "2x", ""}, "Please insert number at "},
        {"density 7.85e-9x", {"X", "", "", "", "1", "0.3", "7.85e-9x"}, "Please insert number at "},
        {"separator in the name", {"A;B", "", "", "", "1", "0.3", ""}, "Please insert no \";\" and no line break"},
        {"line break in the notice", {"A", "", "", "x\ny", "1", "0.3", ""}, "Please insert no \";\" and no line break"},
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MaterialTextsCheck check = check_new_material(c.entered, entered_database, 2);
        EXPECT_EQ(check.message, c.message);
        // Compared apart from the message, so a refusal without a text or an acceptance with one
        // fails the row.
        EXPECT_EQ(check.ok, std::string(c.message).empty());
    }
}

TEST(NewMaterialDialog, AcceptedTextsAreWhatIsWritten) {
    // A unit after a blank is cut off, so "210000 MPa" becomes "210000", and the leading blank of
    // " 0.3" goes too. Empty short name and notice come back as "-".
    const MaterialTextsCheck check =
        check_new_material({"Gummi", "", "1.2", "", "210000 MPa", " 0.3", "7.85e-9 t/mm3"}, entered_database, 1);
    ASSERT_TRUE(check.ok);
    const MaterialTexts& t = check.texts;
    EXPECT_EQ(t.short_name, "-");
    EXPECT_EQ(t.notice, "-");
    EXPECT_EQ(t.designation, "1.2");
    EXPECT_EQ(t.young, "210000");
    EXPECT_EQ(t.poisson, "0.3");
    EXPECT_EQ(t.density, "7.85e-9");
}

struct EditCase {
    const char* name;
    MaterialTexts entered;
    const char* message;
};

TEST(EditMaterialDialog, FirstRefusalEnds) {
    // The row without a name also has the designation "x" and no E or nu, yet it expects the name
    // message alone: the name is tested before the numbers.
    const EditCase cases[] = {
        {"unchanged", {"Stahl", "St", "1.0038", "", "210000", "0.3", "7.85e-9"}, ""},
        {"renamed to another's name",
         {"Aluminium", "St", "1.0038", "", "1", "0.3", ""},
         "Excisting material name. Please change material name!"},
        {"new name", {"Baustahl", "St", "1.0038", "", "1", "0.3", ""}, ""},
        {"no name", {"", "", "x", "", "", "", ""}, "Please insert name at \"Material name\" "},
        {"designation comma", {"Stahl", "", "12,5", "", "1", "0.3", ""}, "Please insert floatingpoint"},
        {"designation word", {"Stahl", "", "abc", "", "1", "0.3", ""}, "Please insert number at \"material number\" "},
        {"E empty", {"Stahl", "", "", "", "", "0.3", ""}, "Please insert number at \"Young's modulus\""},
        {"nu -", {"Stahl", "", "", "", "1", "-", ""}, "Please insert number at \"Poisson ratio\""},
        {"density comma", {"Stahl", "", "", "", "1", "0.3", "7,85"}, "Please insert floatingpoint"},
        {"density empty", {"Stahl", "", "", "", "1", "0.3", ""}, ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // "Stahl" is the name the material had before the edit. Keeping it is no duplicate
        // although the database holds it, while taking "Aluminium" from the other entry is
        // refused.
        const MaterialTextsCheck check = check_edited_material(c.entered, "Stahl", entered_database, 2);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.ok, std::string(c.message).empty());
    }
}

}  // namespace

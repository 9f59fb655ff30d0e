// The database that the installation ships.
#include "vykorvane/material/material_database.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

TEST(StarterDatabase, EveryRecordHasAFileWithSoundLinearValues) {
    const auto entries = read_material_database(VYK_DATA_DIR, 2);
    ASSERT_TRUE(entries.ok());
    // Ties the test to the shipped list. Adding or removing a record means changing this count and
    // the names in the next test.
    ASSERT_EQ(entries->size(), 7u);
    for (const MaterialEntry& entry : *entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_FALSE(entry.name.empty());
        bool found = false;
        const MaterialFile values = read_material_values(VYK_DATA_DIR, entry.number, &found);
        // Stops at a record without a file, since the checks below would then say nothing about
        // shipped values.
        ASSERT_TRUE(found);
        double young = 0, poisson = 0, density = 0, conductivity = 0, expansion = 0;
        // Each text must read as a number before its size is judged.
        ASSERT_TRUE(material_value(values.young, young));
        ASSERT_TRUE(material_value(values.poisson, poisson));
        ASSERT_TRUE(material_value(values.density, density));
        ASSERT_TRUE(material_value(values.conductivity, conductivity));
        ASSERT_TRUE(material_value(values.expansion, expansion));
        EXPECT_GT(young, 0);
        EXPECT_GT(poisson, 0);
        // At 0.5 a material is incompressible, and the linear elastic stiffness divides by 1 - 2 *
        // nu, which would be zero.
        EXPECT_LT(poisson, 0.5);
        EXPECT_GT(density, 0);
        // N-mm-t: a density in t/mm^3 lies far below 1e-7.
        EXPECT_LT(density, 1e-7);
        EXPECT_GT(conductivity, 0);
        EXPECT_GT(expansion, 0);
    }
}

TEST(StarterDatabase, HoldsTheNamedMaterials) {
    const auto entries = read_material_database(VYK_DATA_DIR, 1);
    ASSERT_TRUE(entries.ok());
    std::string names;
    for (const MaterialEntry& entry : *entries) names += entry.name + "|" + entry.designation + "\n";
    // The joined text fixes the order of the records as well as their names and designations.
    EXPECT_EQ(names,
              "S235JR|1.0038\nX5CrNi18-10|1.4301\nEN AW-6082|3.2315\nEN AW-7075|3.4365\nTi-6Al-4V|3.7165\n"
              "EN-GJL-250|0.6025\nCu-ETP|2.0065\n");
}

// Every column the database page shows reads alike in both languages of the window:
// no German word in an English window.
TEST(StarterDatabase, EveryShownTextIsTheSameInBothLanguages) {
    const auto german = read_material_database(VYK_DATA_DIR, 1);
    const auto english = read_material_database(VYK_DATA_DIR, 2);
    ASSERT_TRUE(german.ok());
    ASSERT_TRUE(english.ok());
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(german->size(), english->size());
    for (std::size_t k = 0; k < english->size(); ++k) {
        const MaterialEntry& e = (*english)[k];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, (*german)[k].name);
        for (const std::string& text : {e.name, e.short_name, e.notice})
            for (const char* word : {"stahl", "legierung", "guss", "kupfer", "austenitisch"}) {
                // Folded to lower case so that "Stahl" and "Edelstahl" are both caught by "stahl".
                std::string lower = text;
                // The cast to unsigned char is needed because tolower is undefined for negative
                // values, which the bytes of an umlaut can be where char is signed.
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(lower.find(word), std::string::npos) << text;
            }
    }
}

}  // namespace

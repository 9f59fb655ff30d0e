/*
 * Feeds typed texts to the editors for material laws, Ogden pairs and temperature pairs, and
 * checks what reaches the MaterialFile. Law values go to the file in one call. Pairs are collected
 * first in an entry object, where start sets the announced count and store_pair adds one pair at a
 * time, and an apply call then moves them to the file. Refused input must leave the file as it
 * was, and accepted input is compared with fixture texts or with the fields.
 */
#include "vykorvane/material/material_editors.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

// Sets Young's modulus and Poisson ratio alone, so laws, pairs and thermal values start out at
// their defaults in each test.
MaterialFile rubber() {
    MaterialFile file;
    file.young = "1000";
    file.poisson = "0.49";
    return file;
}

TEST(LawEditor, NeoHookeWithoutPairsGivesThePlaceholderPair) {
    MaterialFile file = rubber();
    EXPECT_EQ(apply_law_values(file, 2, {"2000", "300"}, 2), "");
    EXPECT_EQ(format_material_file(file), read_text_file(fixture_path("material/neo_hooke_placeholder.csv")));
}

struct LawCase {
    const char* name;
    // Index into the laws of the file: the tests use 1 for St. Venant, 2 for Neo-Hooke and 4 for
    // Ogden.
    int law;
    std::vector<std::string> entries;
    const char* message;
};

TEST(LawEditor, ARefusedValueChangesNothing) {
    // An entry missing from the list is refused like an empty one: law 3 gets two texts and asks
    // for the next. The messages are compared to the last character, including the trailing blank
    // that one of the two shear modulus texts has.
    const LawCase cases[] = {
        {"negative modulus", 1, {"-210000", "0.3"}, "Please insert number at \"number of mue and alpha\""},
        {"minus alone", 1, {"-", "0.3"}, "Please insert number at \"number of mue and alpha\""},
        {"2x", 2, {"2x", "1"}, "Please insert number at \"number of mue and alpha\""},
        {"comma", 2, {"2,5", "1"}, "Please insert floatingpoint"},
        {"second empty", 1, {"1", ""}, "Please insert number at shear modulus "},
        {"third missing", 3, {"1", "2"}, "Please insert number at shear modulus"},
    };
    for (const LawCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialFile file = rubber();
        // Values that no row enters, so that even a partly written law would show in the
        // comparison below.
        file.laws[c.law] = {7, 8, 9};
        EXPECT_EQ(apply_law_values(file, c.law, c.entries, 2), c.message);
        EXPECT_EQ(file.laws[c.law], (std::vector<double>{7, 8, 9}));
    }
}

TEST(LawEditor, StVenantZerosAreAccepted) {
    MaterialFile file = rubber();
    EXPECT_EQ(apply_law_values(file, 1, {"0", "0"}, 1), "");
    EXPECT_EQ(file.laws[1], (std::vector<double>{0, 0}));
}

// The count of five is the modulus and two pairs, 1 + 2 * 2, stored as 3000, 1.5, 2, 0.5, 3.
TEST(OgdenEditor, TwoPairsGiveCountFiveInTheFile) {
    OgdenEntry entry;
    EXPECT_EQ(entry.start("2", "3000", 2), "");
    EXPECT_EQ(entry.store_pair("1.5", "2", 2), "");
    EXPECT_FALSE(entry.complete());
    // A refused alpha asks the same pair again; nothing shifts.
    EXPECT_EQ(entry.store_pair("0.5", "-3", 2), "Please insert number at \"alpha\"");
    // The first value 0.5 was good, but a pair is stored whole or not at all, so the count stays
    // at 1.
    EXPECT_EQ(entry.stored(), 1);
    EXPECT_EQ(entry.store_pair("0.5", "3", 2), "");
    ASSERT_TRUE(entry.complete());
    MaterialFile file = rubber();
    EXPECT_TRUE(apply_ogden_values(file, entry));
    EXPECT_EQ(format_material_file(file), read_text_file(fixture_path("material/ogden_two_pairs.csv")));
}

TEST(OgdenEditor, AnUnfinishedEntryChangesNothing) {
    OgdenEntry entry;
    ASSERT_EQ(entry.start("3", "3000", 2), "");
    // One of three announced pairs is stored, which leaves the entry incomplete, so the apply call
    // below returns false and keeps the old law.
    entry.store_pair("1", "2", 2);
    MaterialFile file = rubber();
    file.laws[4] = {1, 2, 3};
    EXPECT_FALSE(apply_ogden_values(file, entry));
    EXPECT_EQ(file.laws[4], (std::vector<double>{1, 2, 3}));
}

TEST(OgdenEditor, PairCountAndModulusTests) {
    struct Case {
        const char* count;
        const char* modulus;
        const char* message;
        bool started;
    };
    // A fraction gets the integer message whether it has a point or a comma, while "x" and "2x"
    // get the number message. A count of 0 gives no message and still starts nothing, so callers
    // have to ask started() and cannot rely on an empty message.
    const Case cases[] = {
        {"2.5", "1", "Please insert integer at \"number of mue and alpha\"", false},
        {"2,5", "1", "Please insert integer at \"number of mue and alpha\"", false},
        {"x", "1", "Please insert number at \"number of mue and alpha\"", false},
        {"2x", "1", "Please insert number at \"number of mue and alpha\"", false},
        {"0", "", "", false},
        {"2", "-5", "Please insert number at \"shear modulus\"", false},
        {"2", "5", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.modulus);
        OgdenEntry entry;
        EXPECT_EQ(entry.start(c.count, c.modulus, 2), c.message);
        EXPECT_EQ(entry.started(), c.started);
    }
}

TEST(LawEditor, DeleteRemovesOneLawAndDashesNothing) {
    MaterialFile file = rubber();
    file.laws[2] = {1, 2};
    file.laws[4] = {3, 4, 5};
    // Choice 0 is the dashes entry of the list and deletes nothing. Choice 2 empties law 2 and
    // leaves law 4 with its three values.
    delete_law_values(file, 0);
    EXPECT_EQ(file.laws[2].size(), 2u);
    delete_law_values(file, 2);
    EXPECT_TRUE(file.laws[2].empty());
    EXPECT_EQ(file.laws[4].size(), 3u);
}

TEST(TemperatureEditor, TwoPairsAndThermalValues) {
    TemperatureEntry entry;
    EXPECT_EQ(entry.start("2", 2), "");
    // A negative temperature is refused and takes up no place, so the two calls after it supply
    // both announced pairs.
    EXPECT_EQ(entry.store_pair("-20", "240", 2), "Please insert number at \"temperatur\"");
    EXPECT_EQ(entry.store_pair("20", "235", 2), "");
    EXPECT_EQ(entry.store_pair("100", "210 MPa", 2), "");
    MaterialFile file;
    file.young = "210000";
    file.poisson = "0.3";
    file.density = "7.85e-9";
    EXPECT_EQ(apply_thermal_values(file, "50", "1.2e-5", &entry, 2), "");
    EXPECT_EQ(format_material_file(file), read_text_file(fixture_path("material/two_pairs.csv")));
}

TEST(TemperatureEditor, PairCountIsThePairsEntered) {
    TemperatureEntry entry;
    ASSERT_EQ(entry.start("3", 2), "");
    entry.store_pair("20", "235", 2);
    MaterialFile file;
    file.pairs = {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}};
    // Unlike an Ogden entry, an unfinished temperature entry is applied: one of three announced
    // pairs was stored, and it replaces the four old ones. The dashes are accepted as conductivity
    // and kept as text, and a negative expansion is allowed.
    EXPECT_EQ(apply_thermal_values(file, "--", "-1e-6", &entry, 2), "");
    ASSERT_EQ(file.pairs.size(), 1u);
    EXPECT_EQ(file.pairs[0].temperature, "20");
    EXPECT_EQ(file.conductivity, "--");
    EXPECT_EQ(file.expansion, "-1e-6");
}

TEST(TemperatureEditor, RefusedThermalValueCommitsNothing) {
    struct Case {
        const char* conductivity;
        const char* expansion;
        const char* message;
    };
    // In the last two rows the conductivity 45 is good and the expansion is not. The file must
    // still hold 50 afterwards, so both values have to be tested before either is written.
    const Case cases[] = {
        {"45,3", "1", "Please insert floatingpoint at h"},
        {"-", "1", "Please insert number at "},
        {"abc", "1", "Please insert number at "},
        {"45", "2x", "Please insert number at \"thermal expansion coefficient\""},
        {"45", "1,2", "Please insert floatingpoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conductivity);
        TemperatureEntry entry;
        ASSERT_EQ(entry.start("1", 2), "");
        entry.store_pair("20", "235", 2);
        MaterialFile file;
        file.conductivity = "50";
        file.pairs = {{"1", "2"}};
        EXPECT_EQ(apply_thermal_values(file, c.conductivity, c.expansion, &entry, 2), c.message);
        EXPECT_EQ(file.conductivity, "50");
        ASSERT_EQ(file.pairs.size(), 1u);
        EXPECT_EQ(file.pairs[0].temperature, "1");
    }
}

TEST(TemperatureEditor, DeletingPairsOfAnOgdenMaterialWritesThePlaceholder) {
    MaterialFile file = rubber();
    file.pairs = {{"20", "235"}};
    file.laws[4] = {3000, 1.5, 2, 0.5, 3};
    // The expected text is the fixture of the Ogden test above, whose file never had a pair, so
    // deleting the pairs must leave no trace of them.
    delete_temperature_pairs(file);
    EXPECT_EQ(format_material_file(file), read_text_file(fixture_path("material/ogden_two_pairs.csv")));
}

}  // namespace

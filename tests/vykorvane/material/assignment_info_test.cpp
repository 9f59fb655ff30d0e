/*
 * Checks which three values a MaterialInfoBlock shows, and which state it ends in, after
 * update_database_info or update_assignment_info has rebuilt it. The fixture provides a database
 * folder on disk, the matching list of entries in memory and an empty project folder. A test sets
 * the block's state before the call, since that decides whether a lookup takes place, and
 * afterwards compares shown(). Readable files give their texts unchanged, an unreadable one gives
 * "?", and a block without a material gives "--".
 */
#include "vykorvane/material/assignment_info.h"

#include <gtest/gtest.h>

#include "material_test_support.h"
#include "temp_folder.h"

namespace {

using Shown = std::array<std::string, 3>;

class AssignmentInfo : public ::testing::Test {
protected:
    AssignmentInfo() : db_("5;St;1.0038;;Stahl;Steel;\n12;Cu;2.0065;;Kupfer;Copper;\n") {
        db_.write_material(5, "210000;0.3;7.85e-9\n50;1.2e-5\n");
        // Material 12 has a record but no file.
    }
    DatabaseFolder db_;
    TempFolder project_;
    // The same two records as in the index text above, in another field order: the English name,
    // sixth in the index line, comes second here. Change both together, or the entries no longer
    // describe the folder.
    const std::vector<MaterialEntry> database_ = {{5, "Steel", "St", "1.0038", ""}, {12, "Copper", "Cu", "2.0065", ""}};
};

TEST_F(AssignmentInfo, DatabaseBlockStates) {
    struct BlockCase {
        const char* name;
        int state;  // before the build
        long number;
        int expected_state;
        Shown shown;
    };
    // Number 5 has a readable file in the first row too, so "--" there comes from the state alone.
    // Number 99 has no entry and leaves the block waiting for a lookup, whereas 12 has an entry
    // and ends as unreadable.
    const BlockCase cases[] = {
        {"nothing chosen", info_nothing_chosen, 5, info_nothing_chosen, {"--", "--", "--"}},
        {"found and read", info_to_look_up, 5, info_read, {"210000", "0.3", "7.85e-9"}},
        {"no such record", info_to_look_up, 99, info_to_look_up, {"--", "--", "--"}},
        {"file missing", info_to_look_up, 12, info_unreadable, {"?", "?", "?"}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialInfoBlock block;
        block.state = c.state;
        update_database_info(block, c.number, database_, db_.data());
        EXPECT_EQ(block.state, c.expected_state);
        EXPECT_EQ(block.shown(), c.shown);
    }
}

// A block left untouched by a choice in the other list reads its database file again.
TEST_F(AssignmentInfo, AFoundDatabaseMaterialIsReadAgainAtEveryBuild) {
    MaterialInfoBlock block;
    block.state = info_to_look_up;
    update_database_info(block, 5, database_, db_.data());
    db_.write_material(5, "200000;0.29;7.9e-9\n");
    // Number 0 matches no entry, so the new values can only come through material 5, which the
    // block kept from the first call.
    update_database_info(block, 0, database_, db_.data());
    EXPECT_EQ(block.shown(), (Shown{"200000", "0.29", "7.9e-9"}));
}

TEST_F(AssignmentInfo, AssignmentBlockOfDatabaseAndProjectMaterials) {
    write_text_file(project_.path() + "/mat1.csv", "1000;0.25;1e-9\n");
    write_text_file(project_.path() + "/mat2.csv", "2000;0.35;2e-9\n");
    write_text_file(project_.path() + "/mat4_Steel.csv", "3000;0.3;7.85e-09\n");
    struct RowCase {
        const char* name;
        ProjectMaterialRow row;
        int expected_state;
        Shown shown;
    };
    // The last field of a row leads to the values: in these cases a plain number such as 5.csv is
    // looked up in the database, while mat1.csv is read from the project folder.
    const RowCase cases[] = {
        {"database material", {"Steel", {"1", "40", "2", "1", "0", "5.csv"}}, info_read, {"210000", "0.3", "7.85e-9"}},
        {"database file missing", {"Copper", {"1", "40", "2", "1", "0", "12.csv"}}, info_unreadable, {"?", "?", "?"}},
        {"record gone", {"Brass", {"1", "40", "2", "1", "0", "77.csv"}}, info_to_look_up, {"--", "--", "--"}},
        {"project's own file",
         {"Unknown", {"1", "40", "2", "1", "0", "mat1.csv"}},
         info_read,
         {"1000", "0.25", "1e-9"}},
        {"German name", {"Nicht bekannt", {"1", "40", "2", "1", "0", "mat2.csv"}}, info_read, {"2000", "0.35", "2e-9"}},
        // An imported material carries its deck's name, which no database record holds.
        {"imported material",
         {"Steel", {"1", "40", "2", "1", "0", "mat4_Steel.csv"}},
         info_read,
         {"3000", "0.3", "7.85e-09"}},
        {"project file missing", {"unknown", {"1", "40", "2", "1", "0", "mat3.csv"}}, info_unreadable, {"?", "?", "?"}},
        {"file outside the project",
         {"Unknown", {"1", "40", "2", "1", "0", "../mat1.csv"}},
         info_unreadable,
         {"?", "?", "?"}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialInfoBlock block;
        block.state = info_to_look_up;
        update_assignment_info(block, c.row, database_, db_.data(), project_.path());
        EXPECT_EQ(block.state, c.expected_state);
        EXPECT_EQ(block.shown(), c.shown);
    }
}

// Two imported rows of the same element range: each shows its own file, not the
// first row of that range in "vykmat.txt".
TEST_F(AssignmentInfo, RowsOfOneRangeShowTheirOwnProjectFiles) {
    write_text_file(project_.path() + "/vykmat.txt", "2\n1 40 2 1 0 mat1.csv\n1 40 2 1 0 mat2.csv\n");
    write_text_file(project_.path() + "/mat1.csv", "1000;0.25;1e-9\n");
    write_text_file(project_.path() + "/mat2.csv", "2000;0.35;2e-9\n");
    MaterialInfoBlock block;
    block.state = info_to_look_up;
    update_assignment_info(block, {"Unknown", {"1", "40", "2", "1", "0", "mat2.csv"}}, database_, db_.data(),
                           project_.path());
    EXPECT_EQ(block.shown(), (Shown{"2000", "0.35", "2e-9"}));
}

}  // namespace

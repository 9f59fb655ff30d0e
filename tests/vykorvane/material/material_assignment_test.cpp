/*
 * Exercises the project's material rows from end to end: naming them, reading them from
 * vykmat.txt, adding, cutting and removing them, and saving them with their material files. The
 * rows are a plain vector that the tested functions change in place, reporting success and a
 * message in a returned struct. The add tests start from one acceptable request and alter it case
 * by case, so a refusal can be traced to the altered fields. The last save test joins the steps:
 * materials are appended to a database folder, assigned, saved, and then read back both as numbers
 * and as text. Language 1 gives German texts and 2 English ones.
 */
#include "vykorvane/material/material_assignment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "material_test_support.h"

namespace {

// The name tests depend on exactly the numbers 5 and 12 being present and 99 being absent, so an
// entry added here can turn an expected unknown name into a hit.
const std::vector<MaterialEntry> database = {{5, "Stahl", "St", "1.0038", ""}, {12, "Kupfer", "Cu", "2.0065", ""}};

// The language picks only the wording for an unknown material, "Nicht bekannt" for 1 and "Unknown"
// for 2; a name that is found is expected unchanged in either.
struct NameCase {
    const char* file;
    int language;
    const char* expected;
};

TEST(ProjectMaterialName, DatabaseNumberOrUnknown) {
    // The file name up to its extension has to be a number to count as a database material.
    // "012.csv" is read as 12 and finds Kupfer, while "5mat.csv" stays unknown although it begins
    // with the valid number 5. "99.csv" is a proper number that the database does not hold.
    const NameCase cases[] = {
        {"5.txt", 1, "Stahl"},
        {"12.csv", 2, "Kupfer"},
        {"012.csv", 2, "Kupfer"},
        {"mat1.csv", 2, "Unknown"},
        {"5mat.csv", 1, "Nicht bekannt"},
        {"abc.csv", 2, "Unknown"},
        {"99.csv", 1, "Nicht bekannt"},
        {"", 2, "Unknown"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(project_material_name(c.file, database, c.language), c.expected);
    }
}

// The expected result is 0 when the announced rows were all read, 1 when fewer were read or the
// count itself is unreadable, and 2 when there is no file. Only result 1 also asks for an error
// box; the missing file has a status text but no box.
struct ReadCase {
    const char* name;
    const char* text;  // nullptr: no file
    long max_rows;
    int result;
    std::size_t rows;
    const char* status;
    bool box;
};

TEST(ReadProjectMaterials, CompleteMissingAndShortFiles) {
    // The first line of the file announces the number of rows, and the status compares the rows
    // kept with it. In "short row" the third line lacks its file name, so reading ends with 2 of
    // 3. A limit of 2 rows gives the same outcome for a complete file of 3. A count of -2 acts
    // like 0: the row below it is ignored and the result is still 0.
    const ReadCase cases[] = {
        {"complete", "1\n1 100 2 1 0 5.txt\n", 10, 0, 1, "", false},
        {"missing file empties the table", nullptr, 10, 2, 0, "No definitions of materials were read.", false},
        {"short row", "3\n1 10 2 1 0 5.csv\n11 20 2 1 0 12.csv\n21 30 2 1 0\n", 10, 1, 2,
         "2 of 3 definitions of materials were read.", true},
        {"early end", "3\n1 10 2 1 0 5.csv\n11 20 2 1 0 12.csv\n", 10, 1, 2,
         "2 of 3 definitions of materials were read.", true},
        {"more rows than the table holds", "3\n1 1 2 1 0 5.csv\n2 2 2 1 0 5.csv\n3 3 2 1 0 5.csv\n", 2, 1, 2,
         "2 of 3 definitions of materials were read.", true},
        {"no rows", "0\n", 10, 0, 0, "", false},
        {"negative count", "-2\n1 10 2 1 0 5.csv\n", 10, 0, 0, "", false},
        {"no count", "x\n", 10, 1, 0, "0 of 0 definitions of materials were read.", true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("vykmat.txt");
        if (c.text) write_text_file(path, c.text);
        // Rows of a project read before.
        std::vector<ProjectMaterialRow> rows(4, ProjectMaterialRow{"old", {"1", "9", "2", "1", "0", "7.csv"}});
        // The vector goes in with four rows of an earlier project, so the call has to replace its
        // content and not append to it, even when the file is missing.
        const ProjectMaterialsRead read = read_project_materials_at(path, database, 2, c.max_rows, rows);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.error_box, c.box);
        // The size check alone would pass if old rows were kept in place of new ones, for example
        // two old rows in a case that expects two, so the names are checked as well.
        for (const ProjectMaterialRow& row : rows) EXPECT_NE(row.name, "old");
    }
}

// The six words of a line are kept as text in file order, and the name is not part of the file: it
// is looked up while reading. 5.txt therefore becomes "Stahl", and mat1.csv gets the German text
// for an unknown material because the language is 1.
TEST(ReadProjectMaterials, RowKeepsItsWordsAndTakesTheDatabaseName) {
    TempFolder folder;
    write_text_file(folder.file("vykmat.txt"), "2\n1 100 2 1 0 5.txt\n1 500 5 1 0 mat1.csv\n");
    std::vector<ProjectMaterialRow> rows;
    read_project_materials_at(folder.file("vykmat.txt"), database, 1, 10, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Stahl");
    const MaterialAssignmentLine& l = rows[0].line;
    EXPECT_EQ(l.first_element + "|" + l.last_element + "|" + l.integration_order + "|" + l.part + "|" + l.law + "|" +
                  l.material_file,
              "1|100|2|1|0|5.txt");
    EXPECT_EQ(rows[1].name, "Nicht bekannt");
}

// Base request of the add tests, accepted as it stands and giving the row "1 1200 2 1 0 17.csv":
// elements 1 through element_count, the chosen order, part 1, law 0 and the material number as
// file name. Changing a value here changes the expected rows of many cases below.
AssignmentRequest ready_request() {
    AssignmentRequest r;
    r.structure_loaded = true;
    r.material_chosen = true;
    r.material_name = "S235JR";
    r.material_number = 17;
    r.simulation_type = 1;
    r.law_entry = 0;
    r.all_elements = true;
    // The range fields still hold "--", which is no number. That does not matter while
    // all_elements is set; once a case clears the flag, the same text leads to a refusal.
    r.from = r.through = "--";
    r.integration_order = "2";
    r.element_count = 1200;
    return r;
}

// The change is a plain function pointer, so the lambdas in the table must not capture anything. A
// case sets either message or row and leaves the other nullptr; the loop uses message to tell a
// refusal from an added row.
struct AddCase {
    const char* name;
    void (*change)(AssignmentRequest&);
    const char* message;  // the refusal, or nullptr for an added row
    const char* row;      // "first last order part law file" of the added row
};

TEST(AddAssignmentRow, TestsInOrderAndTheRowItAppends) {
    // The law word depends on the simulation type. Types 1 and 3 write law 0, type 2 writes the
    // chosen law_entry, so entry 3 gives "1 1200 2 1 3 17.csv", and type 5 is refused. With type
    // 2, a law_entry of 0 means that no law was chosen.
    const AddCase cases[] = {
        {"all elements", [](AssignmentRequest&) {}, nullptr, "1 1200 2 1 0 17.csv"},
        {"no structure wins over everything",
         [](AssignmentRequest& r) {
             // Several conditions fail at once here, and the expected message is the one about the
             // mesh, which fixes that test as the first in the order.
             r.structure_loaded = false;
             r.material_chosen = false;
             r.all_elements = false;
         },
         "Please mesh first (no mesh loaded)!", nullptr},
        {"no material", [](AssignmentRequest& r) { r.material_chosen = false; }, "Please choose material!", nullptr},
        {"nonlinear without law",
         [](AssignmentRequest& r) {
             r.simulation_type = 2;
             r.law_entry = 0;
         },
         "Please choose material law!", nullptr},
        {"nonlinear Mooney-Rivlin",
         [](AssignmentRequest& r) {
             r.simulation_type = 2;
             r.law_entry = 3;
         },
         nullptr, "1 1200 2 1 3 17.csv"},
        {"nonlinear Ogden",
         [](AssignmentRequest& r) {
             r.simulation_type = 2;
             r.law_entry = 4;
         },
         nullptr, "1 1200 2 1 4 17.csv"},
        {"vibration is Hooke", [](AssignmentRequest& r) { r.simulation_type = 3; }, nullptr, "1 1200 2 1 0 17.csv"},
        {"type without law", [](AssignmentRequest& r) { r.simulation_type = 5; },
         "This simulation type has no material law!", nullptr},
        {"from left at --", [](AssignmentRequest& r) { r.all_elements = false; }, "Please insert number at \"from\"!",
         nullptr},
        {"from 1.5",
         [](AssignmentRequest& r) {
             // The through field is still "--" in this case, so the message about "from" also
             // shows that "from" is tested before "through".
             r.all_elements = false;
             r.from = "1.5";
         },
         "Please insert integer at \"from\"!", nullptr},
        {"from 2x",
         [](AssignmentRequest& r) {
             // Letters joined to the digits make the text no number at all, whereas 1.5 is a
             // number that is not an integer; the two get different messages.
             r.all_elements = false;
             r.from = "2x";
             r.through = "5";
         },
         "Please insert number at \"from\"!", nullptr},
        {"from -",
         [](AssignmentRequest& r) {
             r.all_elements = false;
             r.from = "-";
             r.through = "5";
         },
         "Please insert number at \"from\"!", nullptr},
        {"through empty",
         [](AssignmentRequest& r) {
             r.all_elements = false;
             r.from = "12";
             r.through = "";
         },
         "Please insert number at \"untill\"!", nullptr},
        {"through 3,5",
         [](AssignmentRequest& r) {
             r.all_elements = false;
             r.from = "12";
             r.through = "3,5";
         },
         "Please insert integer at \"until\"!", nullptr},
        {"range as typed",
         [](AssignmentRequest& r) {
             // Blanks before the number and a separate word after it are dropped: " 12 x" is
             // stored as 12. Compare "2x" above, where the letter follows the digit directly and
             // the text is refused.
             r.all_elements = false;
             r.from = " 12 x";
             r.through = "40";
         },
         nullptr, "12 40 2 1 0 17.csv"},
        {"order 2x", [](AssignmentRequest& r) { r.integration_order = "2x"; },
         "Please insert number at \"Order of integration\"!", nullptr},
        {"order empty", [](AssignmentRequest& r) { r.integration_order = ""; },
         "Please insert number at \"Order of integration\"!", nullptr},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        AssignmentRequest request = ready_request();
        c.change(request);
        std::vector<ProjectMaterialRow> rows;
        // The last two arguments are the language and the largest number of rows; 100 is high
        // enough that the table limit plays no part in these cases.
        const AssignmentChange change = add_assignment_row(rows, request, 2, 100);
        if (c.message) {
            EXPECT_FALSE(change.done);
            EXPECT_EQ(change.message, c.message);
            EXPECT_TRUE(rows.empty());
        } else {
            // This must stop the test on failure, because the lines below index the row that
            // should have been added.
            ASSERT_TRUE(change.done) << change.message;
            EXPECT_EQ(change.message, "Material added!");
            ASSERT_EQ(rows.size(), 1u);
            const MaterialAssignmentLine& l = rows[0].line;
            EXPECT_EQ(l.first_element + " " + l.last_element + " " + l.integration_order + " " + l.part + " " + l.law +
                          " " + l.material_file,
                      c.row);
            EXPECT_EQ(rows[0].name, "S235JR");
        }
    }
}

// An imported material keeps the name its deck gave it; any other project's own file
// stays unknown.
TEST(ProjectMaterialName, ImportedMaterialsKeepTheDecksName) {
    // An imported name needs "mat", a number, an underscore, a name that is not empty and the
    // ending .csv. Each unknown case breaks one of these: no number, no name, or the ending .txt.
    // The name is given as the file carries it, so "AlMg_3+Alu" keeps its underscore and plus
    // sign.
    const NameCase cases[] = {
        {"mat2_Steel.csv", 2, "Steel"}, {"mat12_AlMg_3+Alu.csv", 1, "AlMg_3+Alu"}, {"mat_Steel.csv", 2, "Unknown"},
        {"mat2_.csv", 2, "Unknown"},    {"mat2_Steel.txt", 1, "Nicht bekannt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(project_material_name(c.file, database, c.language), c.expected);
    }
}

// The solver and the export take each element's material from the first row that
// holds it, so a row added over elements that rows already hold takes them out of
// those rows: every element keeps one row, and the added one counts.
TEST(AddAssignmentRow, TheNewRowReplacesTheMaterialOfItsElements) {
    // Three rows cover the elements 1 to 30 without a gap. The fourth begins with "x", so it has
    // no range that could be compared with a new one, and it is expected to stay untouched in each
    // case, even when all elements are assigned.
    const std::vector<ProjectMaterialRow> imported = {{"Steel", {"1", "10", "2", "1", "0", "mat1_Steel.csv"}},
                                                      {"Alu", {"11", "20", "2", "1", "0", "mat2_Alu.csv"}},
                                                      {"Steel", {"21", "30", "2", "1", "0", "mat1_Steel.csv"}},
                                                      {"Odd", {"x", "40", "2", "1", "0", "mat3.csv"}}};
    // Remainders stay where their old row was, and the new row goes to the end. Elements 13-15 lie
    // inside 11-20, which splits into 11-12 and 16-20. Elements 5-25 shorten 1-10 to 1-4, remove
    // 11-20 entirely and shorten 21-30 to 26-30. Elements 31-35 meet no row, so the message does
    // not speak of a replacement.
    const struct {
        const char* name;
        const char* from;  // nullptr: all elements
        const char* through;
        std::vector<std::string> ranges;  // "first-last name" of every row afterwards
        bool replaced;
    } cases[] = {
        {"all elements", nullptr, nullptr, {"x-40 Odd", "1-30 S235JR"}, true},
        {"inside one row",
         "13",
         "15",
         {"1-10 Steel", "11-12 Alu", "16-20 Alu", "21-30 Steel", "x-40 Odd", "13-15 S235JR"},
         true},
        {"over two rows", "5", "25", {"1-4 Steel", "26-30 Steel", "x-40 Odd", "5-25 S235JR"}, true},
        {"a whole row", "11", "20", {"1-10 Steel", "21-30 Steel", "x-40 Odd", "11-20 S235JR"}, true},
        {"new elements", "31", "35", {"1-10 Steel", "11-20 Alu", "21-30 Steel", "x-40 Odd", "31-35 S235JR"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProjectMaterialRow> rows = imported;
        AssignmentRequest request = ready_request();
        // Matches the imported rows, so that the case for all elements produces 1-30 instead of
        // the base request's 1-1200.
        request.element_count = 30;
        if (c.from) {
            request.all_elements = false;
            request.from = c.from;
            request.through = c.through;
        }
        const AssignmentChange change = add_assignment_row(rows, request, 2, 100);
        ASSERT_TRUE(change.done) << change.message;
        EXPECT_EQ(
            change.message,
            c.replaced ? "Material added! It replaces the earlier material of these elements." : "Material added!");
        std::vector<std::string> ranges;
        for (const ProjectMaterialRow& row : rows)
            ranges.push_back(row.line.first_element + "-" + row.line.last_element + " " + row.name);
        EXPECT_EQ(ranges, c.ranges);
    }
    // A split that the table has no room for is refused and changes nothing.
    std::vector<ProjectMaterialRow> rows = imported;
    AssignmentRequest request = ready_request();
    request.all_elements = false;
    request.from = "13";
    request.through = "15";
    // The limit applies to the table after the split. Four rows become five when 11-20 is cut in
    // two, and the added row would be the sixth, one more than the 5 allowed.
    EXPECT_FALSE(add_assignment_row(rows, request, 2, 5).done);
    EXPECT_EQ(rows.size(), imported.size());
    rows = imported;
    // The base request covers 1-1200 and so overlaps the imported rows, which brings the longer
    // message, here in German.
    EXPECT_EQ(add_assignment_row(rows, ready_request(), 1, 100).message,
              "Material hinzugefuegt! Es ersetzt das bisherige Material dieser Elemente.");
}

// Three rows already fill the limit of three, and the request frees none of them, so adding would
// need a fourth.
TEST(AddAssignmentRow, AFullTableRefusesInsteadOfGrowing) {
    std::vector<ProjectMaterialRow> rows(3);
    EXPECT_FALSE(add_assignment_row(rows, ready_request(), 2, 3).done);
    EXPECT_EQ(rows.size(), 3u);
}

// Rows are equal only if the name and the line both match. Removing a from {a, b, a} leaves {b,
// a}, and a row named "C" with the line of a finds nothing although an a is still there.
TEST(RemoveAssignmentRow, RemovesTheFirstEqualRowOnly) {
    const ProjectMaterialRow a{"A", {"1", "10", "2", "1", "0", "1.csv"}};
    const ProjectMaterialRow b{"B", {"11", "20", "2", "1", "0", "2.csv"}};
    std::vector<ProjectMaterialRow> rows = {a, b, a};
    EXPECT_TRUE(remove_assignment_row(rows, a));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "B");
    EXPECT_EQ(rows[1].name, "A");
    EXPECT_FALSE(remove_assignment_row(rows, ProjectMaterialRow{"C", a.line}));
}

// Numbered files come from the database folder, and 17.csv is named by two rows but needed only
// once. mat1.csv belongs to the project: it keeps its content and does not count as a failed copy,
// although the database has no such file.
TEST(SaveMaterialAssignment, WritesTheFileAndCopiesEachDatabaseFileOnce) {
    DatabaseFolder db("");
    db.write_material(17, "210000;0.3;7.85e-9\n");
    db.write_material(4, "70000;0.33;2.7e-9\n");
    TempFolder project;
    write_text_file(project.file("mat1.csv"), "own\n");
    const std::vector<ProjectMaterialRow> rows = {
        {"S", {"1", "100", "2", "1", "0", "17.csv"}},
        {"A", {"101", "250", "2", "1", "0", "4.csv"}},
        {"S", {"251", "300", "2", "1", "0", "17.csv"}},
        {"Unknown", {"301", "310", "2", "1", "0", "mat1.csv"}},
    };
    const AssignmentSave save = save_material_assignment(project.path(), db.data(), rows);
    EXPECT_TRUE(save.written);
    EXPECT_TRUE(save.failed_copies.empty());
    EXPECT_EQ(read_text_file(project.file("vykmat.txt")),
              "4\n1 100 2 1 0 17.csv\n101 250 2 1 0 4.csv\n251 300 2 1 0 17.csv\n301 310 2 1 0 mat1.csv\n");
    EXPECT_EQ(read_text_file(project.file("17.csv")), "210000;0.3;7.85e-9\n");
    EXPECT_EQ(read_text_file(project.file("4.csv")), "70000;0.33;2.7e-9\n");
    EXPECT_EQ(read_text_file(project.file("mat1.csv")), "own\n");
}

// A failed copy does not stop the save: the assignment is still written and the names are reported
// in row order. No material 17 was put into the database, and the second name begins like a
// database file but goes on as a path, so it is reported too.
TEST(SaveMaterialAssignment, NamesTheFilesThatCannotBeCopied) {
    DatabaseFolder db("");
    TempFolder project;
    const std::vector<ProjectMaterialRow> rows = {{"S", {"1", "10", "2", "1", "0", "17.csv"}},
                                                  {"X", {"11", "20", "2", "1", "0", "3.csv/../../x"}}};
    const AssignmentSave save = save_material_assignment(project.path(), db.data(), rows);
    EXPECT_TRUE(save.written);
    EXPECT_EQ(save.failed_copies, (std::vector<std::string>{"17.csv", "3.csv/../../x"}));
}

TEST(SaveMaterialAssignment, UnwritableProjectWritesNothing) {
    DatabaseFolder db("");
    const AssignmentSave save = save_material_assignment("/nonexistent/project", db.data(), {});
    EXPECT_FALSE(save.written);
}

// The assignment page's rows and the database page's materials as the solver and the
// export read them: a material made in the database, assigned to two ranges and saved
// with the project, reaches the assignment's numbers, the page reading them again,
// and the values of the copied material file.
TEST(SaveMaterialAssignment, WhatThePagesWriteTheSolverAndTheExportRead) {
    // An index holding only a line end has no records, so the two materials appended next get the
    // numbers 1 and 2. The test uses the returned numbers instead of relying on these values.
    DatabaseFolder db("\n");
    const AddedMaterial steel = append_material(db.data(), {"Stahl", "St", "1.0038", "", "210000", "0.3", "7.85e-09"});
    const AddedMaterial rubber = append_material(db.data(), {"Gummi", "", "", "", "5", "0.49", ""});
    ASSERT_EQ(steel.result, DatabaseChange::done);
    ASSERT_EQ(rubber.result, DatabaseChange::done);
    std::vector<ProjectMaterialRow> rows;
    AssignmentRequest request = ready_request();
    request.all_elements = false;
    request.material_number = steel.number;
    request.from = "1";
    request.through = "600";
    request.integration_order = "3";
    ASSERT_TRUE(add_assignment_row(rows, request, 2, 100).done);
    // The request is reused, so the integration order 3 set for steel also applies to rubber. The
    // second range starts at 601, directly after 600, so nothing of the first row is replaced.
    request.material_number = rubber.number;
    request.from = "601";
    request.through = "1200";
    request.simulation_type = 2;
    request.law_entry = 2;
    ASSERT_TRUE(add_assignment_row(rows, request, 2, 100).done);
    TempFolder project;
    const AssignmentSave save = save_material_assignment(project.path(), db.data(), rows);
    ASSERT_TRUE(save.written);
    ASSERT_TRUE(save.failed_copies.empty());

    // This reader gives the numeric form of the file, so the texts typed into the request are
    // compared as integers below.
    const ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges(project.file("vykmat.txt"));
    ASSERT_TRUE(ranges.ok()) << ranges.error().text();
    ASSERT_EQ(ranges->size(), 2u);
    const struct {
        std::int32_t first, last, order, part, law;
        long number;
    } expected[] = {{1, 600, 3, 1, 0, steel.number}, {601, 1200, 3, 1, 2, rubber.number}};
    for (std::size_t i = 0; i < 2; ++i) {
        const MaterialRange& r = (*ranges)[i];
        EXPECT_EQ(r.first, expected[i].first) << i;
        EXPECT_EQ(r.last, expected[i].last) << i;
        EXPECT_EQ(r.integration_order, expected[i].order) << i;
        EXPECT_EQ(r.part, expected[i].part) << i;
        EXPECT_EQ(r.law, expected[i].law) << i;
        EXPECT_EQ(r.material_file, std::to_string(expected[i].number) + ".csv") << i;
    }
    // The rows are read again with an empty database, so their names come out as unknown. That is
    // why the loop compares the six words of each line and leaves the names out.
    std::vector<ProjectMaterialRow> again;
    read_project_materials_at(project.file("vykmat.txt"), {}, 2, 100, again);
    ASSERT_EQ(again.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MaterialAssignmentLine &a = again[i].line, &b = rows[i].line;
        EXPECT_EQ(std::tie(a.first_element, a.last_element, a.integration_order, a.part, a.law, a.material_file),
                  std::tie(b.first_element, b.last_element, b.integration_order, b.part, b.law, b.material_file))
            << i;
    }

    const ReadResult<MaterialFile> values = read_material_file(project.file(std::to_string(steel.number) + ".csv"));
    ASSERT_TRUE(values.ok()) << values.error().text();
    EXPECT_EQ(values->young + "|" + values->poisson + "|" + values->density, "210000|0.3|7.85e-09");
    // Rubber was added without a density, and the head has to show that as an empty text after the
    // last separator, not as a zero.
    const ReadResult<MaterialLinearTexts> head =
        read_material_file_head(project.file(std::to_string(rubber.number) + ".csv"));
    ASSERT_TRUE(head.ok());
    EXPECT_EQ(head->young + "|" + head->poisson + "|" + head->density, "5|0.49|");
    double young = 0;
    // 210000 can be held exactly in a double, so the exact comparison is sound here.
    EXPECT_TRUE(material_value(values->young, young));
    EXPECT_EQ(young, 210000);
}

}  // namespace

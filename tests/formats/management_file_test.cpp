/*
 * Pins how vykmanage.txt is parsed, queried, edited and written. A parsed ManagementFile keeps its
 * lines, so that the text can be given back unchanged, while the key lookups search only the key
 * store between DYNAMIC START and DYNAMIC END. The layout functions produce the text that the
 * lookups must find again, so a change to a layout and a change to the lookup rules are tested
 * against each other. Failures are checked by the file and line they name, as well as by the fact
 * that they occur.
 */
#include "formats/management_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The management files that come with the examples and the upgrade fixtures: read
// and written back, each is byte for byte what it was.
class ManagementFileRoundTrip : public ::testing::TestWithParam<const char*> {};

// The third argument of the save is the path of a temporary file. Once the save has succeeded
// nothing may be left there, which shows as the "<missing>" that read_text_file gives for an
// absent file.
TEST_P(ManagementFileRoundTrip, WritesBackByteForByte) {
    const std::string path = std::string(VYK_SOURCE_DIR) + "/" + GetParam();
    const ReadResult<ManagementFile> file = load_management_file(path);
    ASSERT_TRUE(file.ok()) << file.error().text();
    TempFolder folder;
    ASSERT_TRUE(save_management_file(folder.file("vykmanage.txt"), *file, folder.file("vykmanage_temp.txt")));
    EXPECT_EQ(read_text_file(folder.file("vykmanage.txt")), read_text_file(path));
    EXPECT_EQ(read_text_file(folder.file("vykmanage_temp.txt")), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Files, ManagementFileRoundTrip,
                         ::testing::Values("examples/cantilever/vykmanage.txt",
                                           "tests/fixtures/project/free_vibration/input/vykmanage.txt",
                                           "tests/fixtures/project/old_single_case/expected/vykmanage.txt",
                                           "tests/fixtures/project/manage/short_layout.txt"));

// The settings go out through short_manage_layout and come back through two readers that fill the
// same object, first the global keys, then the solver keys. Fields that s leaves alone keep their
// defaults on both sides, so the final comparison covers them too.
TEST(ManagementFileFormat, ShortLayoutReadsBackTheSameSettings) {
    ManageSettings s;
    s.SIMCASE = 1;
    s.NEG = 3;
    s.IQFLAG = 1;
    s.LOADCASE = 2;
    s.LOADSELECT = 1;
    s.LOADADD = 1;
    s.ICFLAG = 3;
    s.MFLAG = 11;
    s.MAXIT = 2500;
    s.EPS = 1e-9;
    s.RALPHA = 0.0001;
    s.ROMEGA = 1.25;
    s.ICORE = 8;
    s.OOCFLAG = 1;
    // The quotes belong to the value. The blank inside the path means that a reader taking only
    // the next word would return "/tmp/swap and fail the comparison.
    s.OUTPATH = "\"/tmp/swap folder/\"";
    s.DUMPMAX = 4000;
    const ManagementFile file = parse_management_file(short_manage_layout(s), "vykmanage.txt");
    ManageSettings read;
    take_manage_global_keys(file, read);
    take_manage_solver_keys(file, read);
    // The short layout holds no IHFLAG line; NINTO and ISFLAG are the stress part's.
    ManageSettings expected = s;
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(management_file_text(file), short_manage_layout(s));
    // The end marker is the last stored line, with no empty entry after it.
    EXPECT_EQ(file.lines.back(), "DYNAMIC END");
}

// The misleading lines stand before the real ones on purpose. A plain text search for EPS would
// stop at EIGEPS and give 5e-05, one for MAXIT would stop at MAXITEI and give 7, and one for NEG
// would hit the note. The EPS line also shows that a tab separates key and value and that the
// trailing remark is not part of the value.
TEST(ManagementFileFormat, KeysAreWholeFirstWordsOfTheKeyStore) {
    const ManagementFile file = parse_management_file(
        "DYNAMIC START\n  EIGEPS 5e-05\n  MAXITEI 7\n  EPS\t1e-07 //residuum\n  MAXIT 10\n"
        "  note: NEG in a comment\n  NEG 2\nDYNAMIC END\n  ICORE 4\n",
        "vykmanage.txt");
    EXPECT_EQ(*management_value(file, "EPS"), "1e-07");
    EXPECT_EQ(*management_int(file, "MAXIT"), 10);
    EXPECT_EQ(*management_int(file, "  NEG"), 2);
    EXPECT_DOUBLE_EQ(*management_double(file, "EIGEPS"), 5e-05);
    // Blanks given with the key narrow the search: the line must hold them too.
    EXPECT_FALSE(management_value(file, "   NEG").ok());
    // Lines after the key store do not count.
    EXPECT_FALSE(management_value(file, "ICORE").ok());
}

// One broken input, the key asked for and the line the error must name. Lines count from 1, and 0
// stands for a file that could not be read at all.
struct ManagementErrorCase {
    const char* name;
    const char* text;  // nullptr: no file
    // Asked for only when the file loads; a case that already fails in loading never uses it.
    const char* key;
    long line;
};

class ManagementFileErrors : public ::testing::TestWithParam<ManagementErrorCase> {};

// The error may come from loading or from the lookup, and the test takes whichever fails first. A
// row therefore fixes the reported file and line, not the step that finds the fault.
TEST_P(ManagementFileErrors, NameFileAndLine) {
    const ManagementErrorCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("vykmanage.txt");
    if (c.text) write_text_file(path, c.text);
    const ReadResult<ManagementFile> file = load_management_file(path);
    FormatError error;
    if (!file) {
        error = file.error();
    } else {
        const ReadResult<std::int32_t> value = management_int(*file, c.key);
        ASSERT_FALSE(value.ok());
        error = value.error();
    }
    EXPECT_EQ(error.file, path);
    EXPECT_EQ(error.line, c.line) << error.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagementFileErrors,
    ::testing::Values(ManagementErrorCase{"MissingFile", nullptr, "NEG", 0},
                      ManagementErrorCase{"NoStartMarker", "   NEG 4\nDYNAMIC END\n", "NEG", 1},
                      ManagementErrorCase{"AbsentKeyNamesTheEndLine", "DYNAMIC START\n NEG 1\nDYNAMIC END\n", "ICORE",
                                          3},
                      ManagementErrorCase{"CutShortNamesTheLastLine", "DYNAMIC START\n NEG 1\n MAXIT", "MAXIT", 3},
                      ManagementErrorCase{"BadValue", "DYNAMIC START\n NEG 1\n MAXIT 12abc\nDYNAMIC END", "MAXIT", 3},
                      ManagementErrorCase{"ValueBeyond32Bits", "DYNAMIC START\n NEG 4294967296\n", "NEG", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The line found is rebuilt in the fixed column layout, so its tab and its two-blank indent go,
// but its carriage return stays. The LOADCASE 9 behind DYNAMIC END lies outside the key store and
// must not change.
TEST(ManagementFileFormat, SettingAValueKeepsEveryOtherByte) {
    ManagementFile file =
        parse_management_file("DYNAMIC START\r\n  LOADCASE\t1\r\n  MAXITEI 5\r\nDYNAMIC END\r\n LOADCASE 9\n", "x");
    EXPECT_TRUE(set_management_value(file, "LOADCASE", "3"));
    EXPECT_EQ(management_file_text(file),
              "DYNAMIC START\r\n   LOADCASE         3\r\n  MAXITEI 5\r\nDYNAMIC END\r\n LOADCASE 9\n");
    // MAXITEI is present but is a different key, so nothing matches and the call reports false.
    EXPECT_FALSE(set_management_value(file, "MAXIT", "3"));
    // Without a DYNAMIC START line there is no key store. The call is refused and the text stays
    // as it was, even though a LOADCASE line exists.
    ManagementFile no_store = parse_management_file(" LOADCASE 1\n", "x");
    EXPECT_FALSE(set_management_value(no_store, "LOADCASE", "3"));
    EXPECT_EQ(management_file_text(no_store), " LOADCASE 1\n");
}

// Three blanks, the key, then padding that shrinks as key and value grow. LOADCASE with 3 takes 3
// + 8 + 9 + 1 characters and NEG with 12 takes 3 + 3 + 13 + 2, both 21.
TEST(ManageKeyLine, ValueEndsInColumn21) {
    EXPECT_EQ(manage_key_line("LOADCASE", "3"), "   LOADCASE         3");
    EXPECT_EQ(manage_key_line("LOADCASE", "3").size(), 21u);
    EXPECT_EQ(manage_key_line("NEG", "12"), "   NEG             12");
}

// The same values are laid out three times with only SIMCASE changed: 2 brings the nonlinear
// section and 6 the contact section. Both stand before DYNAMIC END, since keys behind that marker
// would not be found.
TEST(ManageLayouts, FullLayoutSectionsFollowTheSimulationType) {
    FullManageValues values;
    values.SIMCASE = 2;
    const std::string nonlinear = full_manage_layout(values);
    EXPECT_NE(nonlinear.find("NONLINEAR SOLVER\n" + std::string(75, '-') +
                             "\n\nNONLINEAR START\n"
                             "  NLFLAG                   1\t\tsolutiontyp 1: NV, 2:mNV\n"),
              std::string::npos);
    EXPECT_NE(nonlinear.find("  OUT_GESKRAEFTE           1\nNONLINEAR END\n\nDYNAMIC END\n"), std::string::npos);
    EXPECT_EQ(nonlinear.find("VIBRATION"), std::string::npos);
    values.SIMCASE = 6;
    const std::string contact = full_manage_layout(values);
    EXPECT_NE(contact.find("CONTACT START\n   CONCASE   0\n  PARTS       0\nCONTACT END\n\nDYNAMIC END\n"),
              std::string::npos);
    // The remaining fields still have their defaults, so changing a default in FullManageValues
    // also means changing this expected file.
    values.SIMCASE = 1;
    EXPECT_EQ(full_manage_layout(values), read_text_file(fixture_path("project/empty/expected/vykmanage.txt")));
}

// Every layout the window writes, read back from the disk as the solvers and the
// project check read it: each key the programs ask for has the value that was written.
TEST(ManagementFileFormat, EveryWrittenLayoutGivesTheReadersTheirKeys) {
    ManageSettings options;
    options.SIMCASE = 1;
    options.LOADCASE = 2;
    options.ICFLAG = 3;
    options.EPS = 1e-9;
    options.ICORE = 4;
    options.OUTPATH = "\"/tmp/swap folder/\"";
    options.DUMPMAX = 4000;
    options.NINTO = 2;
    options.ISFLAG = 0;
    FullManageValues project;
    project.SIMCASE = 3;
    project.ICFLAG = 1;
    project.ICORE = 2;
    project.NINTO = 3;
    project.ISFLAG = 1;
    project.EIGEPS = 1e-5;
    // Starts from the short layout of a run with SIMCASE 1, ICFLAG 3, ICORE 4 and NINTO 2. The
    // vibration keys must replace these, and the last case expects 3, 0, 2 and 0 in their place.
    ManagementFile vibration = parse_management_file(short_manage_layout(options), "vykmanage.txt");
    set_vibration_run_keys(vibration, 3, 0, {"7", "1e-6", "2e-6", "6", "100"}, "2");
    // Expected values are texts, because the spelling counts too. The number 1e-9 is written as
    // "1e-09", whereas the "1e-6" handed over as text stays "1e-6".
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<const char*, const char*>> keys;
    };
    const Case cases[] = {
        {"the options' short layout",
         short_manage_layout(options),
         {{"SIMCASE", "1"},
          {"LOADCASE", "2"},
          {"ICFLAG", "3"},
          {"EPS", "1e-09"},
          {"ICORE", "4"},
          {"OUTPATH", "\"/tmp/swap folder/\""},
          {"DUMPMAX", "4000"},
          {"NINTO", "2"},
          {"ISFLAG", "0"}}},
        {"a new project's full layout",
         full_manage_layout(project),
         {{"SIMCASE", "3"},
          {"ICFLAG", "1"},
          {"ICORE", "2"},
          {"OUTPATH", "\"./out_of_core/\""},
          {"DUMPMAX", "1000"},
          {"NINTO", "3"},
          {"ISFLAG", "1"},
          {"EIGNUM", "5"},
          {"EIGEPS", "1e-05"}}},
        {"a free-vibration run over the short layout",
         management_file_text(vibration),
         {{"SIMCASE", "3"},
          {"ICFLAG", "0"},
          {"ICORE", "2"},
          {"NINTO", "0"},
          {"ISFLAG", "0"},
          {"EIGNUM", "7"},
          {"EIGEPS", "1e-6"},
          {"MAXITEI", "100"}}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.file("vykmanage.txt");
        // Each case overwrites the same path, so the load that follows must see the new text and
        // nothing of the previous case.
        ASSERT_TRUE(save_management_text(path, c.text)) << c.name;
        const ReadResult<ManagementFile> file = load_management_file(path);
        ASSERT_TRUE(file.ok()) << c.name;
        for (const auto& [key, value] : c.keys) {
            const ReadResult<std::string> read = management_value(*file, key);
            ASSERT_TRUE(read.ok()) << c.name << ": " << key << ": " << read.error().text();
            EXPECT_EQ(*read, value) << c.name << ": " << key;
        }
        // These five must also read as 32-bit integers in every layout, including a key its table
        // leaves out, such as DUMPMAX after the vibration run.
        for (const char* key : {"ICFLAG", "ICORE", "NINTO", "ISFLAG", "DUMPMAX"})
            EXPECT_TRUE(management_int(*file, key).ok()) << c.name << ": " << key;
    }
}

}  // namespace

#include "vykorvane/structure/element_parameters.h"

#include "temp_folder.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vykorvane/model/language.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ElementParameters : public ::testing::Test {
protected:
    // Test processes run side by side: each works in a folder of its own.
    TempFolder folder;
    void SetUp() override {
        g_language = language_english;
        fs::remove_all("elp_project");
        fs::remove_all("elp_work");
        fs::create_directories("elp_project");
        fs::create_directories("elp_work");
        files.project_file = "elp_project/vykelp.txt";
        files.working_copy = "elp_work/vykelp.txt";
        files.edit_copy = "elp_work/vykelp_tmp1.txt";
        files.scratch_copy = "elp_work/vykelp_tmp2.txt";
    }
    ElementParameterFiles files;

    static ElementParameterRange range(std::int32_t first, std::int32_t last, double qpara = 1) {
        ElementParameterRange row;
        row.first = first;
        row.last = last;
        row.values[0] = qpara;
        return row;
    }
};

TEST_F(ElementParameters, FirstAddWithoutAFileStartsTheEditCopyAndSaveMakesTheProjectFile) {
    const ElementParameterChange added = add_element_parameters(files, range(1, 5, 2.5));
    ASSERT_TRUE(added.done) << added.message;
    EXPECT_EQ(added.message, "Parameters of element(s) 1 to 5 added");
    EXPECT_EQ(read_text(files.edit_copy), "1\n1 5 2.5 0 0 0 0 0 0\n");
    EXPECT_FALSE(fs::exists(files.project_file));
    const ElementParameterChange saved = save_element_parameters(files);
    EXPECT_EQ(saved.message, "Parameters of elements saved");
    EXPECT_EQ(read_text(files.project_file), "1\n1 5 2.5 0 0 0 0 0 0\n");
    EXPECT_EQ(read_text(files.working_copy), "1\n1 5 2.5 0 0 0 0 0 0\n");
    EXPECT_FALSE(fs::exists(files.edit_copy));
    // A second save finds nothing to copy and still says it saved.
    EXPECT_EQ(save_element_parameters(files).message, "Parameters of elements saved");
}

TEST_F(ElementParameters, RangesThatShareAnElementAreRefused) {
    write_text(files.project_file, "2\n1 10 1 0 0 0 0 0 0\n20 30 1 0 0 0 0 0 0\n");
    const struct {
        std::int32_t first, last;
        bool accepted;
    } cases[] = {{5, 15, false}, {25, 25, false}, {1, 40, false}, {10, 20, false}, {11, 19, true}};
    for (const auto& t : cases) {
        const ElementParameterChange change = add_element_parameters(files, range(t.first, t.last));
        EXPECT_EQ(change.done, t.accepted) << t.first << "-" << t.last;
        if (!t.accepted) {
            EXPECT_EQ(change.message, "Illegal assignment");
        }
    }
    EXPECT_EQ(current_element_parameter_rows(files).size(), 3u);
}

TEST_F(ElementParameters, AnAddKeepsEveryDigitOfTheOlderRows) {
    write_text(files.project_file, "1\n1 2 12.3456789 0.1234567 0 0 0 0 0\n");
    ASSERT_TRUE(add_element_parameters(files, range(3, 3, 0.1)).done);
    EXPECT_EQ(read_text(files.edit_copy), "2\n1 2 12.3456789 0.1234567 0 0 0 0 0\n3 3 0.1 0 0 0 0 0 0\n");
}

TEST_F(ElementParameters, CloseWithoutSaveLeavesTheProjectFile) {
    const std::string original = "1\n1 2 3 0 0 0 0 0 0\n";
    write_text(files.project_file, original);
    ASSERT_TRUE(add_element_parameters(files, range(4, 4)).done);
    EXPECT_EQ(current_element_parameter_rows(files).size(), 2u);
    discard_element_parameters(files);
    EXPECT_EQ(read_text(files.project_file), original);
    EXPECT_FALSE(fs::exists(files.edit_copy));
    EXPECT_EQ(current_element_parameter_rows(files).size(), 1u);
}

TEST_F(ElementParameters, DeleteRemovesTheExactRangeOrSaysNothingWasDeleted) {
    write_text(files.project_file, "2\n1 10 1 0 0 0 0 0 0\n20 30 1 0 0 0 0 0 0\n");
    EXPECT_EQ(delete_element_parameters(files, 0, 0).message, "no parameters deleted");
    EXPECT_EQ(delete_element_parameters(files, 1, 9).message, "no parameters deleted");
    EXPECT_FALSE(fs::exists(files.edit_copy));
    const ElementParameterChange removed = delete_element_parameters(files, 20, 30);
    EXPECT_EQ(removed.message, "Parameters of element(s) 20 to 30 deleted");
    EXPECT_EQ(read_text(files.edit_copy), "1\n1 10 1 0 0 0 0 0 0\n");
    ASSERT_TRUE(delete_element_parameters(files, 1, 10).done);
    EXPECT_EQ(read_text(files.edit_copy), "0\n");
}

TEST_F(ElementParameters, DeleteWithoutAnyFileIsRefused) {
    EXPECT_EQ(delete_element_parameters(files, 1, 1).message, "Cleanup not possible - vykelp.txt does not exist");
}

TEST_F(ElementParameters, ASaveThatCannotWriteSaysSoAndKeepsTheEditCopy) {
    ASSERT_TRUE(add_element_parameters(files, range(1, 1)).done);
    files.project_file = "elp_missing_folder/vykelp.txt";
    const ElementParameterChange saved = save_element_parameters(files);
    EXPECT_FALSE(saved.done);
    EXPECT_EQ(saved.message, "Cannot write elp_missing_folder/vykelp.txt (No such file or directory)");
    EXPECT_TRUE(fs::exists(files.edit_copy));
}

TEST_F(ElementParameters, ABrokenFileIsNeverWrittenOver) {
    write_text(files.project_file, "2\n1 2 x 0 0 0 0 0 0\n");
    const ElementParameterChange change = add_element_parameters(files, range(5, 5));
    EXPECT_FALSE(change.done);
    EXPECT_NE(change.message.find("vykelp.txt:2"), std::string::npos) << change.message;
    EXPECT_FALSE(fs::exists(files.edit_copy));
}

// --- the page's checks ---

TEST_F(ElementParameters, RangeEntriesMustBeWholeNumbersFromOne) {
    const std::int32_t types[] = {0, 2, 2, 2, 13, 13};
    const struct {
        const char* from;
        const char* to;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"1", "3", nullptr},
        {"", "3", ""},
        {"2", "", ""},
        {"--", "3", "Please insert number at \"from\""},
        {"0", "0", "Please insert number at \"from\""},
        {"12abc", "3", "Please insert number at \"from\""},
        {"1", "1,5", "Please insert integar at \"to\""},
        {"1", "2.0", "Please insert integar at \"to\""},
        {"3", "2", "\"from\" bigger than \"to\""},
        {"1", "6", "\"to\" exceeds number of elements"},
        {"3", "4", "The intervall includes different types of elementsor to much elements were choosen"},
    };
    for (const auto& t : cases) {
        const ElementRangeCheck check = check_element_range(t.from, t.to, false, types, 5);
        EXPECT_EQ(check.ok, t.message == nullptr) << t.from << " " << t.to;
        if (t.message) {
            EXPECT_EQ(check.message, t.message) << t.from << " " << t.to;
        }
    }
    const ElementRangeCheck mixed = check_element_range("3", "4", false, types, 5);
    EXPECT_EQ(mixed.mix_state, element_mix_mixed);
    const ElementRangeCheck fine = check_element_range(" 4 ", "5", false, types, 5);
    EXPECT_EQ(fine.mix_state, element_mix_uniform);
    EXPECT_EQ(fine.from, 4);
    EXPECT_EQ(fine.to, 5);
}

TEST_F(ElementParameters, AllElementsTakesTheWholeModel) {
    const std::int32_t uniform[] = {0, 5, 5, 5};
    const ElementRangeCheck all = check_element_range("--", "--", true, uniform, 3);
    EXPECT_TRUE(all.ok);
    EXPECT_EQ(all.from, 1);
    EXPECT_EQ(all.to, 3);
    const std::int32_t mixed[] = {0, 5, 2};
    EXPECT_EQ(check_element_range("", "", true, mixed, 2).mix_state, element_mix_mixed);
}

TEST_F(ElementParameters, ValueEntriesMustBeWholeNumbers) {
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {{"12abc", false, 0}, {"1,5", false, 0},     {"-1", false, 0},
                 {".5", false, 0},    {"--", false, 0},      {"", false, 0},
                 {"0", true, 0},      {"2.5e3", true, 2500}, {"12.3456789 x", true, 12.3456789}};
    for (const auto& t : cases) {
        double value = -7;
        const std::string message = parameter_value_message(t.text, "Izz", value);
        EXPECT_EQ(message.empty(), t.accepted) << t.text;
        if (t.accepted) {
            EXPECT_EQ(value, t.value) << t.text;
        } else {
            EXPECT_EQ(message, "Please insert number at Izz") << t.text;
        }
    }
}

TEST_F(ElementParameters, TheTypeChoosesTheValuesItNeeds) {
    const struct {
        std::int32_t type;
        const char* needed;  // one letter per value: 1 needed
    } cases[] = {{2, "1111111"}, {13, "1001100"}, {5, "1000000"}, {4, "1000000"}, {10, "0000000"}, {22, "0000000"}};
    for (const auto& t : cases) {
        const NeededValues needed = needed_values(t.type);
        for (int k = 0; k < element_parameter_value_count; ++k)
            EXPECT_EQ(needed.value[k], t.needed[k] == '1') << t.type << " " << element_parameter_value_names[k];
    }
    const std::int32_t solids[] = {0, 10, 1, 22};
    EXPECT_TRUE(no_parameters_needed(solids, 3));
    EXPECT_TRUE(no_parameters_needed(solids, 0));
    const std::int32_t with_beam[] = {0, 10, 2};
    EXPECT_FALSE(no_parameters_needed(with_beam, 2));
}

TEST_F(ElementParameters, DigitCharactersAreZeroToNine) {
    EXPECT_EQ(is_digit_char('0'), 1);
    EXPECT_EQ(is_digit_char('9'), 1);
    EXPECT_EQ(is_digit_char('9' + 256), 1);  // the low byte counts
    EXPECT_EQ(is_digit_char('-'), 0);
    EXPECT_EQ(is_digit_char('a'), 0);
}

}  // namespace

// A converter's output is refused when it is the converter's own input, by any name,
// or something a rename would destroy (a device, a FIFO, a socket, a folder); a new
// name or a regular file of its own is taken.
#include "platform/output_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct OutputCase {
    const char* name;
    // Makes what the case needs in the current folder, which holds "in.step".
    std::function<void()> make;
    const char* input;
    const char* output;
    const char* refusal;  // "" when the output is taken
    const char* german;
};
std::ostream& operator<<(std::ostream& out, const OutputCase& c) { return out << c.name; }

const char* const itself = "is the input file itself";
const char* const itself_german = "ist die Eingabedatei selbst";

void make_socket(const char* path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

const OutputCase output_cases[] = {
    {"a_new_name", [] {}, "in.step", "out.stl", "", ""},
    {"a_regular_file", [] { write_text_file("out.stl", "solid old\nendsolid old\n"); }, "in.step", "out.stl", "", ""},
    {"a_link_to_another_regular_file",
     [] {
         write_text_file("old.stl", "solid old\nendsolid old\n");
         fs::create_symlink("old.stl", "out.stl");
     },
     "in.step", "out.stl", "", ""},
    // A dangling link is replaced by the rename, and nothing it points to is touched.
    {"a_dangling_link", [] { fs::create_symlink("nowhere.stl", "out.stl"); }, "in.step", "out.stl", "", ""},
    {"the_same_path", [] {}, "in.step", "in.step", itself, itself_german},
    {"the_same_file_by_another_path", [] { fs::create_directory("sub"); }, "in.step", "sub/../in.step", itself,
     itself_german},
    {"a_hard_link_to_the_input", [] { fs::create_hard_link("in.step", "out.stl"); }, "in.step", "out.stl", itself,
     itself_german},
    {"a_symbolic_link_to_the_input", [] { fs::create_symlink("in.step", "out.stl"); }, "in.step", "out.stl", itself,
     itself_german},
    {"the_input_through_a_linked_folder", [] { fs::create_directory_symlink(".", "here"); }, "in.step", "here/in.step",
     itself, itself_german},
    // Neither file is there yet: the paths alone tell that they are one.
    {"a_missing_input_under_another_path", [] { fs::create_directory_symlink(".", "here"); }, "new.step",
     "here/new.step", itself, itself_german},
    {"a_missing_input_and_another_new_name", [] {}, "new.step", "new.stl", "", ""},
    {"a_fifo", [] { ASSERT_EQ(mkfifo("out.stl", 0644), 0); }, "in.step", "out.stl", "is a named pipe, not a file",
     "ist eine benannte Pipe, keine Datei"},
    {"dev_null", [] {}, "in.step", "/dev/null", "is a device, not a file", "ist ein Geraet, keine Datei"},
    {"a_link_to_dev_null", [] { fs::create_symlink("/dev/null", "out.stl"); }, "in.step", "out.stl",
     "is a device, not a file", "ist ein Geraet, keine Datei"},
    {"a_folder", [] { fs::create_directory("out.stl"); }, "in.step", "out.stl", "is a folder, not a file",
     "ist ein Verzeichnis, keine Datei"},
    {"a_socket", [] { make_socket("out.stl"); }, "in.step", "out.stl", "is not a regular file",
     "ist keine regulaere Datei"},
};

class OutputGuard : public ::testing::TestWithParam<OutputCase> {
protected:
    TempFolder folder;
};

TEST_P(OutputGuard, RefusesTheInputAndAnythingButARegularFile) {
    const OutputCase& c = GetParam();
    write_text_file("in.step", "ISO-10303-21;\n");
    c.make();
    if (HasFatalFailure()) return;
    const std::vector<std::string> before = folder_entries(folder.path());

    EXPECT_EQ(platform::output_file_refusal(c.input, c.output, false), c.refusal);
    EXPECT_EQ(platform::output_file_refusal(c.input, c.output, true), c.german);
    const std::string named = *c.refusal ? std::string(c.output) + " " + c.refusal : "";
    const std::string named_german = *c.german ? std::string(c.output) + " " + c.german : "";
    EXPECT_EQ(platform::output_refusal_line(c.input, c.output, false), named);
    EXPECT_EQ(platform::output_refusal_line(c.input, c.output, true), named_german);

    // Looking is all it does: nothing made, nothing removed, the input as it was.
    EXPECT_EQ(folder_entries(folder.path()), before);
    EXPECT_EQ(read_text_file("in.step"), "ISO-10303-21;\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputGuard, ::testing::ValuesIn(output_cases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// The input named by its whole path and the output by a relative one are still one file.
TEST(OutputGuardPaths, AnAbsoluteAndARelativePathToTheInputAreOneFile) {
    TempFolder folder;
    write_text_file("in.step", "ISO-10303-21;\n");
    EXPECT_EQ(platform::output_file_refusal(folder.file("in.step"), "in.step", false), itself);
    EXPECT_EQ(platform::output_file_refusal(folder.file("new.step"), "./new.step", false), itself);
}

}  // namespace

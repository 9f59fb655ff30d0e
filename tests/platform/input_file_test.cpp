// Every reader takes its bytes through the input guard: a link to a device that never
// ends, a FIFO nobody writes and a file beyond the size limit are refused at once,
// before a byte is read or memory is taken for them.
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/mapped_memory.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Ends the test program when a reader waits instead of refusing (a FIFO opened
// without care waits for a writer forever): a hang becomes a failure here.
class HangGuard {
public:
    HangGuard() { alarm(20); }
    ~HangGuard() { alarm(0); }
};

struct InputKind {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool accepted;
    const char* refusal;  // what input_file_refusal says ("" when accepted)
    const char* german;   // the same in German
};
std::ostream& operator<<(std::ostream& out, const InputKind& k) { return out << k.name; }

// The size limit of these cases: the regular file stays below it, the large one above.
constexpr std::uintmax_t small_limit = 4096;

const InputKind kinds[] = {
    {"regular_file", [](const std::string& p) { write_text_file(p, "1 2 3\n"); }, true, "", ""},
    {"link_to_a_regular_file",
     [](const std::string& p) {
         write_text_file(p + ".target", "1 2 3\n");
         fs::create_symlink(p + ".target", p);
     },
     true, "", ""},
    {"link_to_dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, false,
     "is a device, not a file", "ist ein Geraet, keine Datei"},
    {"link_to_dev_urandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); }, false,
     "is a device, not a file", "ist ein Geraet, keine Datei"},
    {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, "is a named pipe, not a file",
     "ist eine benannte Pipe, keine Datei"},
    {"folder", [](const std::string& p) { fs::create_directory(p); }, false, "is a folder, not a file",
     "ist ein Verzeichnis, keine Datei"},
    {"beyond_the_size_limit",
     [](const std::string& p) {
         // Sparse: its size is all that counts, and nothing of it is read.
         std::FILE* f = std::fopen(p.c_str(), "wb");
         ASSERT_NE(f, nullptr);
         ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(small_limit + 1)), 0);
         std::fclose(f);
     },
     false, "is larger than any model of the limits needs", "ist groesser, als irgendein Modell der Grenzen braucht"},
    {"missing", [](const std::string&) {}, false, "cannot be opened", "kann nicht geoeffnet werden"},
};

class InputGuard : public ::testing::TestWithParam<InputKind> {
protected:
    void SetUp() override { platform::set_input_size_limit(small_limit); }
    void TearDown() override { platform::set_input_size_limit(0); }
    TempFolder folder;
};

TEST_P(InputGuard, EveryWayOfReadingTakesOnlyARegularFileWithinTheLimit) {
    const InputKind& k = GetParam();
    const std::string path = folder.file("vyki1.txt");
    k.make(path);
    if (HasFatalFailure()) return;
    const HangGuard guard;

    const std::string refusal = platform::input_file_refusal(path);
    const std::string german = platform::input_file_refusal_german(path);
    if (k.accepted) {
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(german, "");
    } else {
        EXPECT_EQ(refusal.rfind(k.refusal, 0), 0u) << refusal;
        EXPECT_EQ(german.rfind(k.german, 0), 0u) << german;
    }
    // What a program says of the input it was given by name: what stands there, or
    // that nothing does.
    std::string line = "vyki1.txt " + refusal, line_german = "vyki1.txt " + german;
    if (std::string(k.name) == "missing") line = "vyki1.txt not found", line_german = "vyki1.txt nicht gefunden";
    if (k.accepted) line = line_german = "";
    EXPECT_EQ(platform::input_refusal_line(path, "vyki1.txt", false), line);
    EXPECT_EQ(platform::input_refusal_line(path, "vyki1.txt", true), line_german);
    EXPECT_EQ(platform::unreadable_input_text(path), k.accepted ? "cannot be opened" : refusal);
    // Only a name that is not there at all counts as a missing optional input.
    EXPECT_EQ(platform::input_present(path), std::string(k.name) != "missing");

    std::FILE* file = platform::open_input_file(path, "rb");
    EXPECT_EQ(file != nullptr, k.accepted);
    if (file) std::fclose(file);

    std::string text = "untouched";
    EXPECT_EQ(read_whole_file(path, text), k.accepted);
    if (k.accepted) {
        EXPECT_EQ(text, "1 2 3\n");
    }

    const platform::MappedFile mapped(path);
    EXPECT_EQ(mapped.ok(), k.accepted);
    if (k.accepted) {
        EXPECT_EQ(std::string(mapped.begin(), mapped.end()), "1 2 3\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, InputGuard, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<InputKind>& info) { return std::string(info.param.name); });

TEST(InputGuardLimit, TheDefaultTakesLargeModelsAndZeroRestoresIt) {
    platform::set_input_size_limit(0);
    EXPECT_EQ(platform::input_size_limit(), platform::default_input_size_limit);
    EXPECT_GE(platform::default_input_size_limit, std::uintmax_t(1) << 30);
}

TEST(InputGuardLimit, ARefusedOpenSaysWhyThroughErrno) {
    TempFolder folder;
    fs::create_symlink("/dev/zero", folder.file("zero"));
    errno = 0;
    EXPECT_EQ(platform::open_input_descriptor(folder.file("zero")), -1);
    EXPECT_EQ(errno, EINVAL);
}

// A file the user may not read (its mode, or a folder on its way it may not search) is
// neither missing nor damaged: every reader's words say that it cannot be read and
// why, so that the user gives the permission rather than making the file anew. Checked
// as an ordinary user: the superuser reads whatever the mode says.
TEST(InputGuardPermission, AFileTheUserMayNotReadIsNamedAsUnreadable) {
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    write_text_file(folder.file("closed.txt"), "1 2 3\n");
    ASSERT_EQ(::chmod(folder.file("closed.txt").c_str(), 0600), 0);
    fs::create_directory(folder.file("shut"));
    write_text_file(folder.file("shut/inside.txt"), "1 2 3\n");
    ASSERT_EQ(::chmod(folder.file("shut").c_str(), 0700), 0);
    write_text_file(folder.file("open.txt"), "1 2 3\n");
    const struct {
        const char* name;
        const char* says;  // refusal, German refusal, line of a program, present, denied
    } rows[] = {
        {"closed.txt",
         "cannot be read (Permission denied)|ist nicht lesbar (keine Leseberechtigung)|closed.txt cannot be read "
         "(Permission denied)|present|denied"},
        {"shut/inside.txt",
         "cannot be read (Permission denied)|ist nicht lesbar (keine Leseberechtigung)|shut/inside.txt cannot be "
         "read (Permission denied)|present|denied"},
        {"open.txt", "|||present|read"},
        {"missing.txt", "cannot be opened|kann nicht geoeffnet werden|missing.txt not found|absent|read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.file(row.name), name = row.name;
        const std::string said = run_as_unprivileged_user([&] {
            return platform::input_file_refusal(path) + "|" + platform::input_file_refusal_german(path) + "|" +
                platform::input_refusal_line(path, name, false) + "|" +
                (platform::input_present(path) ? "present" : "absent") + "|" +
                (platform::read_permission_denied(path) ? "denied" : "read");
        });
        EXPECT_EQ(said, row.says);
    }
    // The superuser reads them all.
    EXPECT_FALSE(platform::read_permission_denied(folder.file("closed.txt")));
    EXPECT_EQ(platform::input_file_refusal(folder.file("shut/inside.txt")), "");
}

// A reader that knows its model's counts sets a bound of its own below the process
// limit: a file of exactly the bound is taken, one byte more is refused with what the
// reader expected, and a bound above the process limit never raises that limit.
struct BoundCase {
    const char* name;
    std::uintmax_t file_bytes;
    std::uintmax_t bound_bytes;
    const char* refusal;  // "" when taken
};
std::ostream& operator<<(std::ostream& out, const BoundCase& c) { return out << c.name; }

const BoundCase bound_cases[] = {
    {"just_inside_the_bound", 1000, 1000, ""},
    {"one_byte_beyond_the_bound", 1001, 1000,
     "is larger than 3 nodes and 1 element can need (1001 bytes, at most 1000)"},
    {"no_bound_of_its_own", 4000, 0, ""},
    {"a_bound_beyond_the_process_limit", small_limit + 1, small_limit * 2,
     "is larger than any model of the limits needs"},
};

class ReaderBound : public ::testing::TestWithParam<BoundCase> {
protected:
    void SetUp() override { platform::set_input_size_limit(small_limit); }
    void TearDown() override { platform::set_input_size_limit(0); }
    TempFolder folder;
};

TEST_P(ReaderBound, AFileLargerThanItsModelCanNeedIsRefusedBeforeItIsRead) {
    const BoundCase& c = GetParam();
    const std::string path = folder.file("vyko2.txt");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(c.file_bytes)), 0);
    std::fclose(f);
    const platform::InputBound bound{c.bound_bytes, "3 nodes and 1 element"};

    const std::string refusal = platform::input_file_refusal(path, bound);
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    EXPECT_EQ(refusal.empty(), *c.refusal == '\0') << refusal;
    EXPECT_EQ(platform::input_size_refusal(c.file_bytes, bound), refusal);

    errno = 0;
    std::FILE* file = platform::open_input_file(path, "rb", bound);
    EXPECT_EQ(file != nullptr, refusal.empty());
    if (file) {
        std::fclose(file);
    } else {
        EXPECT_EQ(errno, EFBIG);
    }
    const int fd = platform::open_input_descriptor(path, bound);
    EXPECT_EQ(fd >= 0, refusal.empty());
    if (fd >= 0) ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ReaderBound, ::testing::ValuesIn(bound_cases),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

}  // namespace

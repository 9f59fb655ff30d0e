// The start-up steps before the main window, run on the real program in a fresh
// installation tree without a display.
#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        program_folder = folder.file("root/bin/linux64");
        fs::create_directories(program_folder);
        fs::copy_file(VYK_VYKORVANE_EXE, program_folder + "/vykorvane");
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", program_folder + "/vyk.dyn");
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd", program_folder + "/vyk.fcd");
        fs::create_directory(folder.file("elsewhere"));
    }

    // Starts the program from another folder with `words`, without a display; returns
    // its status.
    int start(const std::vector<std::string>& words = {}) {
        std::vector<std::string> args = {"-u", "DISPLAY", program_folder + "/vykorvane"};
        args.insert(args.end(), words.begin(), words.end());
        return platform::run_program({"env", args, folder.file("elsewhere"), folder.file("output.txt")});
    }
    std::string output() { return read_text_file(folder.file("output.txt")); }
    std::string log() { return read_text_file(program_folder + "/vyko.log"); }

    TempFolder folder;
    std::string program_folder;
};

TEST_F(Startup, MissingDimensionFileEndsWithTheLogMessage) {
    fs::remove(program_folder + "/vyk.dyn");
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(output(), "File VYKO.LOG is invalid or wrong! STOP !\n");
    EXPECT_EQ(log(), "start VYKORVANE version 1\nopening file VYK.DYN\n### cannot open VYK.DYN ..stop ###");
    // Nothing is written where the program was started from.
    EXPECT_TRUE(fs::is_empty(folder.file("elsewhere")));
}

// A "vyk.dyn" that stands there but cannot be read is named with its whole path and
// why, after the line the start has always ended with: that line blames the log.
TEST_F(Startup, DimensionFileThatCannotBeTakenIsNamedWithTheCause) {
    const std::string dimensions = program_folder + "/vyk.dyn";
    const struct {
        const char* name;
        void (*plant)(const std::string& path);
        const char* cause;
    } rows[] = {
        {"pipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, " (it is a named pipe, not a file)"},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, " (it is a folder, not a file)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dimensions);
        row.plant(dimensions);
        EXPECT_EQ(start(), 1);
        EXPECT_EQ(output(),
                  "File VYKO.LOG is invalid or wrong! STOP !\ncannot read " + fs::canonical(program_folder).string() +
                      "/vyk.dyn" + row.cause + "\n");
    }
}

// One program folder serves one running program. A lock file that nobody holds (an
// instance that was killed leaves it) keeps nobody out.
TEST_F(Startup, ASecondInstanceOnTheSameProgramFolderStops) {
    const std::string lock = program_folder + "/vykorvane.lock";
    const std::string earlier_log = "the log of the instance that runs\n";
    struct Row {
        const char* name;
        bool held;
    } rows[] = {{"held by a running instance", true}, {"left by a killed instance", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_text_file(program_folder + "/vyko.log", earlier_log);
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        if (row.held) {
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        const int status = start();
        close(fd);
        if (row.held) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(output().find("vykorvane already runs from this program folder and uses its working files."),
                      std::string::npos)
                << output();
            EXPECT_EQ(log(), earlier_log);
        } else {
            // The start goes on as ever: without a display it asks the first-start question.
            EXPECT_EQ(output().find("already runs"), std::string::npos) << output();
            EXPECT_NE(log(), earlier_log);
        }
    }
}

TEST_F(Startup, LogThatCannotBeCreated) {
    fs::create_directory(program_folder + "/vyko.log");
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(output(), "File VYKO.LOG is invalid or wrong! STOP !\n");
}

TEST_F(Startup, WrongLimitsShowTheFatalBox) {
    write_text_file(program_folder + "/vyk.dyn",
                    "DYNAMIC START\nENGLISH\n  COMMON START\nMAXK 10\n  COMMON END\nDYNAMIC END\n");
    EXPECT_EQ(start(), 1);
    EXPECT_NE(output().find("vykorvane error: VYK.DYN is  wrong!"), std::string::npos) << output();
    EXPECT_NE(log().find("### file VYK.DYN is not correct ..stop ###"), std::string::npos);
}

TEST_F(Startup, FirstStartWithoutAnAnswerWritesNothing) {
    EXPECT_EQ(start(), 1);
    EXPECT_FALSE(fs::exists(program_folder + "/vykenviro.dyn"));
    const std::string text = log();
    EXPECT_EQ(text.rfind("start VYKORVANE version 1\nopening file VYK.DYN\nopening file VYK.DYN\n", 0), 0u);
    EXPECT_NE(text.find("\nMAXKOI = 9000000\nMAXE   = 1100000\nMAXK   = 1100000\n"), std::string::npos);
    EXPECT_NE(text.find("\nAll memory allocated: "), std::string::npos);
    EXPECT_EQ(output().rfind("VykOrvane: Status: started\nAll memory allocated: ", 0), 0u) << output();
}

TEST_F(Startup, MissingDisplaySettingsEndWithTheirMessage) {
    write_text_file(program_folder + "/vykenviro.dyn", "FLAG   SCROLLER     150\n");
    fs::remove(program_folder + "/vyk.fcd");
    EXPECT_EQ(start(), 1);
    const std::string text = log();
    const std::string last = "File VYK.FCD is invalid or wrong! STOP !\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_NE(text.find("\nInstall directory found!\nThe directory is: " + fs::canonical(folder.file("root")).string()),
              std::string::npos);
}

// With every settings file in place but no display to draw on, the start ends with a
// message in the program's language instead of a crash inside the toolkit.
TEST_F(Startup, NoDisplayEndsWithAMessage) {
    const struct {
        const char* language;
        const char* message;
    } rows[] = {
        {"ENGLISH", "VykOrvane: no graphical display reachable (check DISPLAY). STOP !\n"},
        {"GERMAN", "VykOrvane: keine grafische Anzeige erreichbar (DISPLAY pruefen). STOP !\n"},
    };
    const std::string dimensions = read_text_file(program_folder + "/vyk.dyn");
    for (const auto& row : rows) {
        std::string text = dimensions;
        text.replace(text.find("\nENGLISH\n") + 1, 7, row.language);
        write_text_file(program_folder + "/vyk.dyn", text);
        write_text_file(program_folder + "/vykenviro.dyn", "WORKPATH   /\nFLAG   SCROLLER     150\n");
        EXPECT_EQ(start(), 1) << row.language;
        const std::string out = output();
        ASSERT_GE(out.size(), std::string(row.message).size()) << out;
        EXPECT_EQ(out.substr(out.size() - std::string(row.message).size()), row.message) << row.language;
    }
}

// Asked how it is called, the program answers in the language of its "vyk.dyn" with
// status 0 and no display, before it opens its log or reserves the model's memory: no
// "vyko.log" appears, even under an address space far below what the model takes.
TEST_F(Startup, HelpIsAnsweredBeforeTheLogTheMemoryAndTheDisplay) {
    const struct {
        const char* language;
        std::vector<std::string> words;
        const char* usage;
    } rows[] = {
        {"ENGLISH", {"--help"}, "Usage: vykorvane [GTK-OPTIONS]\n"},
        {"ENGLISH", {"--sync", "-h"}, "Usage: vykorvane [GTK-OPTIONS]\n"},
        {"GERMAN", {"--help"}, "Aufruf: vykorvane [GTK-OPTIONEN]\n"},
    };
    const std::string dimensions = read_text_file(program_folder + "/vyk.dyn");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + row.words.back());
        std::string text = dimensions;
        text.replace(text.find("\nENGLISH\n") + 1, 7, row.language);
        write_text_file(program_folder + "/vyk.dyn", text);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's shadow alone takes terabytes of address space: the program
        // runs unlimited here, and the tree without the sanitizer holds it to 256 MB.
        const std::string runner = "env";
        std::vector<std::string> limited = {"-u", "DISPLAY", program_folder + "/vykorvane"};
#else
        // At most 256 MB of address space: the shipped limits reserve far more.
        const std::string runner = "prlimit";
        std::vector<std::string> limited = {"--as=268435456", "env", "-u", "DISPLAY", program_folder + "/vykorvane"};
#endif
        limited.insert(limited.end(), row.words.begin(), row.words.end());
        EXPECT_EQ(platform::run_program({runner, limited, folder.file("elsewhere"), folder.file("output.txt")}), 0);
        EXPECT_EQ(output().rfind(row.usage, 0), 0u) << output();
        EXPECT_FALSE(fs::exists(program_folder + "/vyko.log"));
        EXPECT_TRUE(fs::is_empty(folder.file("elsewhere")));
    }
}

}  // namespace

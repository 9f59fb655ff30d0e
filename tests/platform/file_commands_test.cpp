#include "platform/file_commands.h"
#include "cut_renames.h"
#include "platform/program_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::CommandResult;
using platform::DeleteScope;

namespace {

struct GuardCase {
    const char* name;
    std::string folder;
    DeleteScope scope;
};
std::ostream& operator<<(std::ostream& out, const GuardCase& c) { return out << c.name; }

class DeleteGuard : public ::testing::TestWithParam<GuardCase> {};

// Every folder a delete must never touch: the guard refuses it and the files in it stay.
TEST_P(DeleteGuard, RefusesFolder) {
    const GuardCase& c = GetParam();
    EXPECT_EQ(platform::check_delete_folder(c.folder, c.scope).result, CommandResult::refused) << c.folder;
    EXPECT_EQ(platform::delete_folder_files(c.folder, c.scope).result, CommandResult::refused);
    EXPECT_EQ(platform::delete_files_with_extension(c.folder, "txt", c.scope).result, CommandResult::refused);
}

std::string home() { return platform::home_folder(); }

INSTANTIATE_TEST_SUITE_P(
    Folders, DeleteGuard,
    ::testing::Values(GuardCase{"empty", "", DeleteScope::project_folder},
                      GuardCase{"blank", "   ", DeleteScope::project_folder},
                      GuardCase{"root", "/", DeleteScope::project_folder},
                      GuardCase{"root_by_dots", "/tmp/..", DeleteScope::project_folder},
                      GuardCase{"relative", "some/folder", DeleteScope::project_folder},
                      GuardCase{"dot", ".", DeleteScope::project_folder},
                      GuardCase{"missing", "/tmp/vyk-no-such-folder-4711", DeleteScope::project_folder},
                      GuardCase{"home", home(), DeleteScope::project_folder},
                      GuardCase{"program_folder", platform::program_folder(), DeleteScope::project_folder},
                      GuardCase{"work_dir_not_program_folder", "/tmp", DeleteScope::working_directory}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(DeleteGuardTest, WorkingDirectoryMustBeTheProgramFolder) {
    EXPECT_TRUE(platform::check_delete_folder(platform::program_folder(), DeleteScope::working_directory).ok());
}

TEST(FileCommands, DeleteByExtensionTakesOnlyThatExtension) {
    TempFolder folder;
    for (const char* name : {"a.txt", "b.txt", "c.log", "keep.txt.bak", "txt"}) write_text_file(folder.file(name), "x");
    fs::create_directory(folder.file("sub.txt"));
    ASSERT_TRUE(platform::delete_files_with_extension(folder.path(), "txt", DeleteScope::project_folder).ok());
    EXPECT_FALSE(fs::exists(folder.file("a.txt")));
    EXPECT_FALSE(fs::exists(folder.file("b.txt")));
    EXPECT_TRUE(fs::exists(folder.file("c.log")));
    EXPECT_TRUE(fs::exists(folder.file("keep.txt.bak")));
    EXPECT_TRUE(fs::exists(folder.file("txt")));
    EXPECT_TRUE(fs::is_directory(folder.file("sub.txt")));
}

TEST(FileCommands, DeleteFolderFilesKeepsSubfolders) {
    TempFolder folder;
    write_text_file(folder.file("a.txt"), "x");
    write_text_file(folder.file("b"), "x");
    fs::create_directory(folder.file("inner"));
    write_text_file(folder.file("inner/c.txt"), "x");
    ASSERT_TRUE(platform::delete_folder_files(folder.path(), DeleteScope::project_folder).ok());
    EXPECT_FALSE(fs::exists(folder.file("a.txt")));
    EXPECT_FALSE(fs::exists(folder.file("b")));
    EXPECT_TRUE(fs::exists(folder.file("inner/c.txt")));
}

TEST(FileCommands, CopyOverwritesAndCopiesIntoAFolder) {
    TempFolder folder;
    write_text_file(folder.file("source.txt"), "new content\n");
    write_text_file(folder.file("target.txt"), "old");
    ASSERT_TRUE(platform::copy_file(folder.file("source.txt"), folder.file("target.txt")).ok());
    EXPECT_EQ(read_text_file(folder.file("target.txt")), "new content\n");
    fs::create_directory(folder.file("into"));
    ASSERT_TRUE(platform::copy_file(folder.file("source.txt"), folder.file("into")).ok());
    EXPECT_EQ(read_text_file(folder.file("into/source.txt")), "new content\n");
    EXPECT_FALSE(fs::exists(folder.file("target.txt.tmp")));
}

// Large files are copied a huge page at a time: every size around those pieces comes
// out byte for byte, and the copy keeps the source's permissions.
TEST(FileCommands, CopiesEverySizeWhole) {
    constexpr std::size_t piece = std::size_t(2) << 20;
    const std::size_t sizes[] = {0, 1, 4095, 4097, piece - 1, piece, piece + 1, 2 * piece + 12345};
    TempFolder folder;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 7919 + k / 4096) % 251);
        const std::string source = folder.file("source.bin"), target = folder.file("vyk.inp");
        write_text_file(source, bytes);
        write_text_file(target, "an older, other deck");
        ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
        ASSERT_TRUE(platform::copy_file(source, target).ok());
        EXPECT_TRUE(read_text_file(target) == bytes);
        struct stat copied {};
        ASSERT_EQ(::stat(target.c_str(), &copied), 0);
        EXPECT_EQ(copied.st_mode & 07777, 0640u);
    }
    EXPECT_FALSE(fs::exists(folder.file("vyk.inp.tmp")));
}

TEST(FileCommands, CopyOfAMissingFileFailsAndLeavesTheTarget) {
    TempFolder folder;
    write_text_file(folder.file("target.txt"), "keep");
    EXPECT_EQ(platform::copy_file(folder.file("missing.txt"), folder.file("target.txt")).result, CommandResult::failed);
    EXPECT_EQ(read_text_file(folder.file("target.txt")), "keep");
}

TEST(FileCommands, CopyOntoItselfKeepsTheFile) {
    TempFolder folder;
    write_text_file(folder.file("same.txt"), "content");
    EXPECT_TRUE(platform::copy_file(folder.file("same.txt"), folder.file("same.txt")).ok());
    EXPECT_EQ(read_text_file(folder.file("same.txt")), "content");
}

TEST(FileCommands, CopyFolderFilesCopiesEveryFile) {
    TempFolder folder;
    fs::create_directory(folder.file("from"));
    fs::create_directory(folder.file("to"));
    write_text_file(folder.file("from/vyki1.txt"), "1");
    write_text_file(folder.file("from/vykmanage.txt"), "2");
    ASSERT_TRUE(platform::copy_folder_files(folder.file("from"), folder.file("to")).ok());
    EXPECT_EQ(read_text_file(folder.file("to/vyki1.txt")), "1");
    EXPECT_EQ(read_text_file(folder.file("to/vykmanage.txt")), "2");
    EXPECT_EQ(platform::copy_folder_files(folder.file("nowhere"), folder.file("to")).result, CommandResult::failed);
}

// A folder copy that fails part-way (the disk is full at its largest file) takes the
// files it made away again; what stood in the target before stays.
TEST(FileCommands, CopyFolderFilesOntoAFullDiskLeavesNoPartialCopy) {
    TempFolder folder;
    fs::create_directory(folder.file("from"));
    fs::create_directory(folder.file("to"));
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vykmanage.txt"})
        write_text_file(folder.file(std::string("from/") + name), "small");
    write_text_file(folder.file("from/vyko2.txt"), std::string(64 * 1024, 'x'));
    write_text_file(folder.file("to/notes.txt"), "the user's own");

    const int status = run_on_full_disk(4096, [&] {
        return platform::copy_folder_files(folder.file("from"), folder.file("to")).result == CommandResult::failed ? 0
                                                                                                                   : 1;
    });
    EXPECT_EQ(status, 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.file("to"))) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(read_text_file(folder.file("to/notes.txt")), "the user's own");
}

// A large copy that the disk stops after its first huge page fails with the reason,
// and the target keeps its old bytes.
TEST(FileCommands, ALargeCopyOntoAFullDiskKeepsTheTarget) {
    TempFolder folder;
    const std::string source = folder.file("model.inp"), target = folder.file("vyk.inp");
    write_text_file(source, std::string((std::size_t(5) << 20) + 7, 'n'));
    write_text_file(target, "the deck of the last import");
    const int status = run_on_full_disk(std::uintmax_t(3) << 20, [&] {
        const platform::CommandStatus copied = platform::copy_file(source, target);
        return copied.result == CommandResult::failed && copied.message.find("File too large") != std::string::npos ? 0
                                                                                                                    : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_text_file(target), "the deck of the last import");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

// A project copied by Save as keeps which of its files is the newer one: the reader of
// the displacements takes the binary file only when it is newer than the text file.
TEST(FileCommands, CopiesKeepTheModificationTimes) {
    TempFolder folder;
    fs::create_directory(folder.file("from"));
    fs::create_directory(folder.file("to"));
    const auto now = fs::file_time_type::clock::now();
    const struct {
        const char* name;
        int hours_old;
    } files[] = {{"vyko2.bny", 48}, {"vyko2.txt", 1}, {"vyki1.txt", 200}};
    for (const auto& f : files) {
        write_text_file(folder.file(std::string("from/") + f.name), f.name);
        fs::last_write_time(folder.file(std::string("from/") + f.name), now - std::chrono::hours(f.hours_old));
    }
    write_text_file(folder.file("to/vyko2.bny"), "older copy");
    ASSERT_TRUE(platform::copy_folder_files(folder.file("from"), folder.file("to")).ok());
    for (const auto& f : files)
        EXPECT_EQ(fs::last_write_time(folder.file(std::string("to/") + f.name)),
                  fs::last_write_time(folder.file(std::string("from/") + f.name)))
            << f.name;
    EXPECT_LT(fs::last_write_time(folder.file("to/vyko2.bny")), fs::last_write_time(folder.file("to/vyko2.txt")));

    ASSERT_TRUE(platform::copy_file(folder.file("from/vyki1.txt"), folder.file("single.txt")).ok());
    EXPECT_EQ(fs::last_write_time(folder.file("single.txt")), fs::last_write_time(folder.file("from/vyki1.txt")));
}

// The layer knows no program settings: each refusal and failure carries its text in
// both languages, and the caller shows the one its user reads.
TEST(FileCommands, MessagesInBothLanguages) {
    TempFolder folder;
    write_text_file(folder.file("file"), "x");
    const struct {
        const char* name;
        platform::CommandStatus status;
        std::string english;
        std::string german;
    } rows[] = {
        {"root", platform::check_delete_folder("/", DeleteScope::project_folder),
         "refusing to delete in the root folder", "Loeschen im Wurzelverzeichnis verweigert"},
        {"relative", platform::delete_folder_files("some/folder", DeleteScope::project_folder),
         "refusing to delete in a relative folder: some/folder",
         "Loeschen in einem relativen Verzeichnis verweigert: some/folder"},
        {"missing source", platform::copy_file(folder.file("none"), folder.file("copy")),
         "cannot copy, no such file: " + folder.file("none"),
         "Kopieren nicht moeglich, Datei fehlt: " + folder.file("none")},
        {"copy under a file", platform::copy_file(folder.file("file"), folder.file("file/copy")),
         "cannot copy " + folder.file("file") + " to " + folder.file("file/copy") + ": Not a directory",
         "Kopieren von " + folder.file("file") + " nach " + folder.file("file/copy") +
             " nicht moeglich: Not a directory"},
        {"folder as file", platform::delete_file(folder.path()), "refusing to delete a folder: " + folder.path(),
         "Loeschen eines Verzeichnisses verweigert: " + folder.path()},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(row.status.ok()) << row.name;
        EXPECT_EQ(row.status.text(platform::Language::english), row.english) << row.name;
        EXPECT_EQ(row.status.text(platform::Language::german), row.german) << row.name;
    }
}

// Writability is probed by writing, so it holds for root as for any user: a path
// below a file and the kernel's process folders cannot take a file.
TEST(FileCommands, FolderIsWritableProbesByWriting) {
    TempFolder folder;
    write_text_file(folder.file("file"), "x");
    EXPECT_TRUE(platform::folder_is_writable(folder.path()));
    EXPECT_FALSE(platform::folder_is_writable(folder.file("file")));
    EXPECT_FALSE(platform::folder_is_writable(folder.file("file/below")));
    EXPECT_FALSE(platform::folder_is_writable("/proc/self"));
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(FileCommands, FolderTestsAndCurrentFolder) {
    TempFolder folder;
    EXPECT_TRUE(platform::folder_exists(folder.path()));
    EXPECT_FALSE(platform::folder_exists(folder.file("nothing")));
    EXPECT_FALSE(platform::folder_exists(""));
    EXPECT_EQ(platform::current_folder(), platform::resolved_path(folder.path()));
    EXPECT_EQ(platform::delete_file(folder.path()).result, CommandResult::refused);
}

TEST(FileCommands, AFileInAFolder) {
    const struct {
        const char* folder;
        const char* path;
    } rows[] = {
        {"/work/project", "/work/project/vyki1.txt"},
        {"/work/project/", "/work/project/vyki1.txt"},
        {"", "vyki1.txt"},  // the current folder
        {"/", "/vyki1.txt"},
        {"relative", "relative/vyki1.txt"},
    };
    for (const auto& r : rows) EXPECT_EQ(platform::in_folder(r.folder, "vyki1.txt"), r.path) << r.folder;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    const std::string folder = platform::program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(folder + "/platform_test"));
    EXPECT_EQ(platform::installation_root(), platform::resolved_path(folder + "/../.."));
}

// The results of a run go into the project as one set: a copy that fails part-way
// leaves every earlier result as it was, never a mix of old and new files.
TEST(FileCommands, CopyFileSetReplacesAllOrNothing) {
    TempFolder root;
    fs::create_directory(root.file("work"));
    fs::create_directory(root.file("project"));
    const std::vector<std::string> names = {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko3.txt"};
    for (const std::string& name : names) {
        write_text_file(root.file("project/" + name), "old " + name);
        write_text_file(root.file("work/" + name), "new " + name);
    }

    // The fourth file is missing: the copy fails after three complete ones.
    fs::remove(root.file("work/vyko3.txt"));
    std::string failed_name;
    EXPECT_FALSE(platform::copy_file_set(root.file("work"), root.file("project"), names, failed_name).ok());
    EXPECT_EQ(failed_name, "vyko3.txt");
    for (const std::string& name : names) EXPECT_EQ(read_text_file(root.file("project/" + name)), "old " + name);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.file("project")), fs::directory_iterator()), 4);

    write_text_file(root.file("work/vyko3.txt"), "new vyko3.txt");
    failed_name.clear();
    EXPECT_TRUE(platform::copy_file_set(root.file("work"), root.file("project"), names, failed_name).ok());
    EXPECT_EQ(failed_name, "");
    for (const std::string& name : names) EXPECT_EQ(read_text_file(root.file("project/" + name)), "new " + name);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.file("project")), fs::directory_iterator()), 4);
}

// A set of results replaced whole or not at all: whatever stops the copy back (the
// disk runs full while the copies are made, a folder stands under one of the names),
// every old file of the set is there as it was, nothing new beside it, no temporary
// file and no marker left. The kill between two renames is what the marker is for:
// see the postprocessor's test of a set left incomplete.
struct SetFault {
    const char* name;
    std::function<void(const std::string& project)> plant;
    std::function<bool(const std::function<bool()>& copy)> run;
    const char* failed_name;
};
std::ostream& operator<<(std::ostream& out, const SetFault& f) { return out << f.name; }

const std::vector<std::string> result_set = {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko3.txt",
                                             "vyko4.txt", "vyko5.txt", "vyko8.txt"};

const SetFault set_faults[] = {
    {"disk_full_while_staging", [](const std::string&) {},
     // Room for the small files only: the disk is full before the copy of the large
     // last one is complete.
     [](const std::function<bool()>& copy) { return run_on_full_disk(8192, [&] { return copy() ? 1 : 0; }) == 1; },
     "vyko8.txt"},
    {"folder_under_a_later_name",
     [](const std::string& project) {
         fs::remove(project + "/vyko4.txt");
         fs::create_directory(project + "/vyko4.txt");
         write_text_file(project + "/vyko4.txt/own.txt", "the user's own file");
     },
     [](const std::function<bool()>& copy) { return copy(); }, "vyko4.txt"},
    {"folder_under_the_first_name",
     [](const std::string& project) {
         fs::remove(project + "/vyko0.txt");
         fs::create_directory(project + "/vyko0.txt");
     },
     [](const std::function<bool()>& copy) { return copy(); }, "vyko0.txt"},
};

class ResultSetFaults : public ::testing::TestWithParam<SetFault> {};

TEST_P(ResultSetFaults, TheOldSetStaysWhole) {
    const SetFault& f = GetParam();
    TempFolder root;
    fs::create_directory(root.file("work"));
    fs::create_directory(root.file("project"));
    for (const std::string& name : result_set) {
        // The last new file is the large one, so a full disk stops the copies part-way.
        write_text_file(root.file("work/" + name),
                        "new " + name + "\n" + std::string(name == "vyko8.txt" ? 20000 : 10, 'n'));
        write_text_file(root.file("project/" + name), "old " + name);
    }
    f.plant(root.file("project"));
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(root.file("project")))
        if (entry.is_regular_file()) before[entry.path().string()] = read_text_file(entry.path().string());

    std::string failed_name;
    const bool copied = f.run([&] {
        return platform::copy_file_set(root.file("work"), root.file("project"), result_set, failed_name,
                                       "vykresults.incomplete")
            .ok();
    });
    EXPECT_FALSE(copied);
    if (failed_name.empty()) failed_name = f.failed_name;  // said in the child of the full disk
    EXPECT_EQ(failed_name, f.failed_name);
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(root.file("project")))
        if (entry.is_regular_file()) after[entry.path().string()] = read_text_file(entry.path().string());
    EXPECT_EQ(after, before) << "the old set is as it was, with nothing beside it";
}

INSTANTIATE_TEST_SUITE_P(Faults, ResultSetFaults, ::testing::ValuesIn(set_faults),
                         [](const ::testing::TestParamInfo<SetFault>& info) { return std::string(info.param.name); });

// The marker stands only while the renames run: after a whole replacement it is gone,
// and so is the marker a killed run left, since the set is whole again.
TEST(FileCommands, AWholeReplacementLeavesNoMarker) {
    TempFolder root;
    fs::create_directory(root.file("work"));
    fs::create_directory(root.file("project"));
    for (const std::string& name : result_set) write_text_file(root.file("work/" + name), "new " + name);
    write_text_file(root.file("project/vyko2.txt"), "old");
    write_text_file(root.file("project/vykresults.incomplete"), "vyko0.txt\n");
    std::string failed_name;
    ASSERT_TRUE(platform::copy_file_set(root.file("work"), root.file("project"), result_set, failed_name,
                                        "vykresults.incomplete")
                    .ok());
    for (const std::string& name : result_set) EXPECT_EQ(read_text_file(root.file("project/" + name)), "new " + name);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.file("project")), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(result_set.size()));
}

// Every regular file of a folder with its content.
std::map<std::string, std::string> files_of(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text_file(entry.path().string());
    return files;
}

// A copy back killed after each of its renames in turn (the marker's own, then the
// old file moved aside and the new one put in place, name by name): the saved copies
// of the old set outlive the clean-up of stale temporaries, and restoring puts the old
// set back exactly, a result the old set did not have taken away again. Only a copy
// that ends whole leaves the new set, with no marker and no saved copy beside it.
TEST(FileCommands, ACopyBackCutOffAfterAnyRenamePutsTheOldSetBack) {
    const std::vector<std::string> names = {"vyko0.txt", "vyko2.txt", "vyko5.txt", "vyko8.txt", "vykr.log"};
    int cuts = 0;
    for (int renames = 1;; ++renames) {
        SCOPED_TRACE("cut after rename " + std::to_string(renames));
        TempFolder root;
        fs::create_directory(root.file("work"));
        fs::create_directory(root.file("project"));
        for (const std::string& name : names) write_text_file(root.file("work/" + name), "new " + name);
        // The run before left no log: the new one is added where none stood.
        for (const std::string& name : names)
            if (name != "vykr.log") write_text_file(root.file("project/" + name), "old " + name);
        write_text_file(root.file("project/vyki1.txt"), "the model");
        const std::map<std::string, std::string> old_set = files_of(root.file("project"));

        std::string failed_name;
        const bool cut = run_cut_after_renames(renames, [&] {
            platform::copy_file_set(root.file("work"), root.file("project"), names, failed_name,
                                    "vykresults.incomplete");
        });
        if (!cut) {
            std::map<std::string, std::string> new_set = old_set;
            for (const std::string& name : names) new_set[name] = "new " + name;
            EXPECT_EQ(files_of(root.file("project")), new_set);
            EXPECT_EQ(std::distance(fs::directory_iterator(root.file("project")), fs::directory_iterator()),
                      static_cast<std::ptrdiff_t>(new_set.size()));
            EXPECT_EQ(platform::restore_cut_file_set(root.file("project"), "vykresults.incomplete"),
                      platform::CutFileSet::none);
            break;
        }
        ++cuts;
        ASSERT_TRUE(fs::exists(root.file("project/vykresults.incomplete")));
        ASSERT_TRUE(platform::remove_stale_temporaries(root.file("project"), "vykresults.incomplete").ok());
        EXPECT_EQ(platform::restore_cut_file_set(root.file("project"), "vykresults.incomplete"),
                  platform::CutFileSet::restored);
        EXPECT_EQ(files_of(root.file("project")), old_set);
        EXPECT_EQ(std::distance(fs::directory_iterator(root.file("project")), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(old_set.size()))
            << "no marker, saved copy or staged file is left";
    }
    // The marker, two renames per replaced file and one for the added log.
    EXPECT_EQ(cuts, 1 + 2 * 4 + 1);
}

// A set whose saved copy is gone (taken away by hand, or by an older program's clean-up)
// cannot be put back whole: nothing is touched, and the marker stays to say that the
// set is incomplete.
TEST(FileCommands, ACutSetWithoutItsSavedCopyStaysMarked) {
    TempFolder root;
    fs::create_directory(root.file("work"));
    fs::create_directory(root.file("project"));
    const std::vector<std::string> names = {"vyko0.txt", "vyko2.txt"};
    for (const std::string& name : names) {
        write_text_file(root.file("work/" + name), "new " + name);
        write_text_file(root.file("project/" + name), "old " + name);
    }
    std::string failed_name;
    // Cut after the marker and both renames of the first file.
    ASSERT_TRUE(run_cut_after_renames(3, [&] {
        platform::copy_file_set(root.file("work"), root.file("project"), names, failed_name, "vykresults.incomplete");
    }));
    fs::remove(root.file("project/vyko0.txt.old.tmp"));
    const std::map<std::string, std::string> before = files_of(root.file("project"));
    EXPECT_EQ(platform::restore_cut_file_set(root.file("project"), "vykresults.incomplete"),
              platform::CutFileSet::kept);
    EXPECT_EQ(files_of(root.file("project")), before);
    EXPECT_TRUE(fs::exists(root.file("project/vykresults.incomplete")));
}

// What an interrupted write leaves goes on the next start; nothing else does.
TEST(FileCommands, RemoveStaleTemporariesTakesOnlyTemporaryNames) {
    TempFolder root;
    fs::create_directory(root.file("project"));
    const std::string outside = root.file("outside.txt");
    write_text_file(outside, "the user's own file\n");
    const std::vector<std::string> stale = {"vyko3.txt.tmp", "vykmanage.txt.tmp"};
    const std::vector<std::string> kept = {"vyko3.txt", "notes.tmpl", ".tmp", "vyki1.txt.tmpAb12Cd", "vykmat.txt"};
    for (const std::string& name : stale) write_text_file(root.file("project/" + name), "half");
    for (const std::string& name : kept) write_text_file(root.file("project/" + name), "kept");
    fs::create_symlink(outside, root.file("project/vyki3.txt.tmp"));

    ASSERT_TRUE(platform::remove_stale_temporaries(root.file("project")).ok());
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(root.file("project/" + name))) << name;
    EXPECT_FALSE(fs::is_symlink(root.file("project/vyki3.txt.tmp")));
    for (const std::string& name : kept) EXPECT_EQ(read_text_file(root.file("project/" + name)), "kept") << name;
    EXPECT_EQ(read_text_file(outside), "the user's own file\n");
}

}  // namespace

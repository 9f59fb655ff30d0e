// A fresh folder for one test, made the current folder while the test runs: the
// settings and model files are read and written relative to the current folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

// Makes a folder of this process's own the current folder, unless a TempFolder is
// current already. The groups of a test program run side by side in processes that
// share the program's build folder as their working folder: the settings and model
// files a test writes there by relative name ("vyk.dyn", "vyki1.txt") would be cut
// or replaced by another process between its write and its read. The folder goes
// when the process ends.
void enter_process_folder();

// Writes `text` into `path`, replacing it.
void write_text_file(const std::string& path, const std::string& text);

// The whole content of `path`, or "<missing>" when it cannot be read.
std::string read_text_file(const std::string& path);

// The names of everything in `folder`, sorted: what a run left there, temporary files
// included.
std::vector<std::string> folder_entries(const std::string& folder);

// Path of a file under tests/fixtures.
std::string fixture_path(const std::string& relative);

// Runs `work` in a child process whose files cannot grow past `bytes`, as on a disk
// that is full once that much is written; the child's exit status (`work`'s result),
// or -1 when it did not end normally.
int run_on_full_disk(std::uintmax_t bytes, const std::function<int()>& work);

// The user and group the permission tests check as (nobody): the tests run as the
// superuser, whom no file mode keeps out.
constexpr unsigned unprivileged_id = 65534;

// Runs `work` in a child process as that user and group, with no other groups, and
// returns what `work` returned; "<not run>" when the child could not become that user
// or did not end normally.
std::string run_as_unprivileged_user(const std::function<std::string()>& work);

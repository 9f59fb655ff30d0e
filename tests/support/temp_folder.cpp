/*
 * Gives tests folders of their own to work in, and runs work in forked children under a file size
 * limit or another user. A TempFolder changes the current folder of the whole process, so nested
 * ones must end in reverse order for each to return to the right place. Its path is also kept in a
 * list that an exit handler clears, for the case that the destructor never runs. A child works on
 * a copy of the memory, so its outcome comes back as an exit status or through a pipe.
 */
#include "temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folders of this process still standing. A death test's child that re-runs the
// test (the "threadsafe" style) makes folders of its own and ends with exit() before
// their destructors run: they go at its exit. A forked child shares the folders of
// the parent, who removes them; it leaves them alone.
struct LiveFolders {
    pid_t owner = getpid();
    std::vector<std::string> paths;
};

LiveFolders& live_folders() {
    // Never deleted, so the list is still there for the exit handler and for folders destroyed
    // late. The static initialisation also registers the handler just once.
    static LiveFolders* folders = [] {
        auto* made = new LiveFolders;
        std::atexit([] {
            LiveFolders& live = live_folders();
            if (live.owner != getpid()) return;
            for (const std::string& path : live.paths) {
                std::error_code ec;
                fs::remove_all(path, ec);
            }
            live.paths.clear();
        });
        return made;
    }();
    return *folders;
}

}  // namespace

TempFolder::TempFolder() {
    previous_ = fs::current_path().string();
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real name
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "vyktest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
    // Listed before the folder is entered: if entering throws, the destructor does not run and the
    // exit handler still removes the folder.
    live_folders().paths.push_back(path_);
    fs::current_path(path_);
}

void enter_process_folder() {
    static std::string own;
    // The process folder's own name starts with "vyktest-" too, so a second call made inside it
    // returns here.
    if (fs::current_path().filename().string().rfind("vyktest-", 0) == 0) return;
    // Once made, the folder is reused: a later call from elsewhere only enters it again.
    if (own.empty()) {
        std::string pattern = (fs::temp_directory_path() / "vyktest-process-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        own = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(own, ec);
        });
    }
    fs::current_path(own);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The folder is left before it is removed, and the error code keeps both calls from throwing
    // out of a destructor.
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
    std::vector<std::string>& paths = live_folders().paths;
    paths.erase(std::remove(paths.begin(), paths.end(), path_), paths.end());
}

void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream text;
    // An empty file gives "", which callers can tell from "<missing>".
    text << in.rdbuf();
    return text.str();
}

std::string fixture_path(const std::string& relative) { return std::string(VYK_FIXTURES_DIR) + "/" + relative; }

int run_on_full_disk(std::uintmax_t bytes, const std::function<int()>& work) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // A write past the limit fails with EFBIG, as one on a full disk fails with
        // ENOSPC, instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        // _exit skips the exit handlers and the flushing of output buffers copied from the parent.
        // Only the low eight bits of the result arrive, so 256 would be read as 0.
        _exit(work());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string run_as_unprivileged_user(const std::function<std::string()>& work) {
    int ends[2];
    if (pipe(ends) != 0) return "<not run>";
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return "<not run>";
    }
    if (child == 0) {
        close(ends[0]);
        const gid_t group = unprivileged_id;
        // The groups go first, because a process that has given up the superuser may no longer
        // change them. Setting the real, effective and saved ids together leaves no way back.
        if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
            setresuid(unprivileged_id, unprivileged_id, unprivileged_id) != 0)
            _exit(125);
        const std::string said = work();
        std::size_t written = 0;
        while (written < said.size()) {
            // A pipe may accept only part of the text at a time, so the loop continues from what
            // was written.
            const ssize_t n = write(ends[1], said.data() + written, said.size() - written);
            if (n <= 0) _exit(126);
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // While the parent holds this end open, its read would never see the end of the text. It also
    // reads before it waits: a child with more text than the pipe holds would block in write and
    // never exit.
    close(ends[1]);
    std::string said;
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<not run>";
    return said;
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting lets a test compare the names with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

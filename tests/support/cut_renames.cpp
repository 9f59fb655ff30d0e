#include "cut_renames.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status the child ends with when it is cut off: apart from any it returns itself.
constexpr int cut_status = 77;

// Renames left until the cut; 0 while nothing is cut (the parent, every other test).
int g_renames_left = 0;

}  // namespace

// Every rename of this program comes here, std::filesystem's and std::rename alike:
// the program's own definition takes the place of the C library's. renameat is the
// same system call under another name, so the work itself is unchanged.
extern "C" int rename(const char* from, const char* to) {
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (result == 0 && g_renames_left > 0 && --g_renames_left == 0) _exit(cut_status);
    return result;
}

bool run_cut_after_renames(int renames, const std::function<void()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        g_renames_left = renames;
        work();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == cut_status;
}

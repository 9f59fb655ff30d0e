#include "platform/output_file.h"

#include "platform/input_file.h"
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// Where a path leads, its links followed as far as they exist; empty when that cannot
// be told (no working folder).
std::filesystem::path resolved_place(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    std::filesystem::path place = std::filesystem::weakly_canonical(absolute, error);
    return error ? std::filesystem::path() : place;
}

bool same_place(const std::string& a, const std::string& b) {
    const std::filesystem::path first = resolved_place(a);
    return !first.empty() && first == resolved_place(b);
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    const bool a_there = ::stat(a.c_str(), &first) == 0;
    const bool b_there = ::stat(b.c_str(), &second) == 0;
    // A name not there yet (or a dangling link) is the other only when that one is not
    // there either and both paths lead to one place: the same file once created.
    if (!a_there || !b_there) return !a_there && !b_there && same_place(a, b);
    // Device and inode: a hard link has no path in common with the other name.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string output_file_refusal(const std::string& input, const std::string& output, bool german) {
    const char* itself = german ? "ist die Eingabedatei selbst" : "is the input file itself";
    return same_file(input, output) ? itself : output_kind_refusal(output, german);
}

std::string output_kind_refusal(const std::string& output, bool german) {
    struct stat written;
    if (::stat(output.c_str(), &written) != 0 || S_ISREG(written.st_mode)) return "";
    const std::string kind = german ? input_file_refusal_german(output) : input_file_refusal(output);
    // It was no file a moment ago; whatever it is now, it is not taken.
    return kind.empty() ? (german ? "ist keine regulaere Datei" : "is not a regular file") : kind;
}

std::string output_refusal_line(const std::string& input, const std::string& output, bool german) {
    const std::string refusal = output_file_refusal(input, output, german);
    return refusal.empty() ? refusal : output + " " + refusal;
}

std::string full_disk_text(const std::string& folder, bool german) {
    struct statvfs disk;
    if (::statvfs(folder.c_str(), &disk) != 0) return "";
    // The blocks kept for the administrator are room only for a process of root.
    const unsigned long long blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const unsigned long long free_bytes = blocks * static_cast<unsigned long long>(disk.f_frsize);
    constexpr unsigned long long room = 1ull << 20;
    // A file system that counts no files (f_files 0) has no limit of them.
    const bool no_file_left = disk.f_files > 0 && (::geteuid() == 0 ? disk.f_ffree : disk.f_favail) == 0;
    if (free_bytes >= room && !no_file_left) return "";
    const std::string resolved = resolved_path(folder);
    const std::string where = resolved.empty() ? folder : resolved;
    const std::string bytes = std::to_string(free_bytes);
    if (free_bytes >= room)
        return german ? "Datentraeger voll: keine Datei kann mehr angelegt werden in " + where
                      : "disk full: no file can be made any more in " + where;
    return german ? "Datentraeger voll: " + bytes + " Bytes frei in " + where
                  : "disk full: " + bytes + " bytes free in " + where;
}

}  // namespace platform

#include "platform/output_file.h"

#include "platform/input_file.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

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

std::string output_file_refusal(const std::string& input, const std::string& output, bool german) {
    const char* itself = german ? "ist die Eingabedatei selbst" : "is the input file itself";
    struct stat written;
    struct stat read;
    const bool input_there = ::stat(input.c_str(), &read) == 0;
    if (::stat(output.c_str(), &written) != 0) {
        // A name not there yet (or a dangling link) is the input only when the input is
        // not there either and both paths lead to one place: the same file once created.
        return !input_there && same_place(input, output) ? itself : "";
    }
    // Device and inode: a hard link has no path in common with the input.
    if (input_there && read.st_dev == written.st_dev && read.st_ino == written.st_ino) return itself;
    if (S_ISREG(written.st_mode)) return "";
    const std::string kind = german ? input_file_refusal_german(output) : input_file_refusal(output);
    // It was no file a moment ago; whatever it is now, it is not taken.
    return kind.empty() ? (german ? "ist keine regulaere Datei" : "is not a regular file") : kind;
}

std::string output_refusal_line(const std::string& input, const std::string& output, bool german) {
    const std::string refusal = output_file_refusal(input, output, german);
    return refusal.empty() ? refusal : output + " " + refusal;
}

}  // namespace platform

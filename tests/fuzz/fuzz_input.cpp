/*
 * Keeps one scratch folder per process for readers that take a path. The first call of
 * scratch_folder, direct or through write_input, makes it and registers its removal at exit. Later
 * calls reuse it, so an input written under the same name replaces the one before.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace vykfuzz {

namespace {

std::string make_scratch_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vykfuzz.XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        std::perror("vykfuzz: cannot make a scratch folder");
        std::abort();
    }
    return std::string(buffer.data());
}

std::string* g_folder = nullptr;

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(*g_folder, ignored);
    delete g_folder;
    g_folder = nullptr;
}

}  // namespace

const std::string& scratch_folder() {
    if (g_folder == nullptr) {
        g_folder = new std::string(make_scratch_folder());
        std::atexit(remove_scratch_folder);
    }
    return *g_folder;
}

std::string write_input(const std::uint8_t* data, std::size_t size, const char* name) {
    const std::string path = scratch_folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // fclose is checked too, because buffered bytes may fail to reach the file only then.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

std::string as_text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace vykfuzz

// Runs the importer on a deck in a temporary folder and collects what it left.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "vykainp/import_frame.h"

namespace vykainp_test {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vykainp_test_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename());
        return names;
    }

private:
    fs::path path_;
};

struct ImportResult {
    int status = -1;
    std::string console;
    std::string log;
    std::string structure;    // "vyki1.txt"
    std::string constraints;  // "vyki2.txt"
    std::string surface;      // "vyki5.txt"
    std::set<std::string> files;

    bool has_error_line() const { return log.find("###") != std::string::npos; }
};

inline ImportResult collect(const TempFolder& folder, int status, const std::string& console) {
    ImportResult result;
    result.status = status;
    result.console = console;
    result.log = read_text(folder.path() / "vykainp.log");
    result.structure = read_text(folder.path() / "vyki1.txt");
    result.constraints = read_text(folder.path() / "vyki2.txt");
    result.surface = read_text(folder.path() / "vyki5.txt");
    result.files = folder.files();
    return result;
}

// Runs the library in a fresh folder holding deck as "vyk.inp" and, when a language
// word is given, a dimension file that names it.
inline ImportResult import_deck(const std::string& deck, const char* language = nullptr) {
    TempFolder folder;
    write_text(folder.path() / "vyk.inp", deck);
    if (language != nullptr)
        write_text(folder.path() / "vyk.dyn",
                   std::string("DYNAMIC START\n  LANGUAGE        ") + language + "\nDYNAMIC END\n");
    std::ostringstream console;
    int status = vykainp::vykainp_main(folder.path().string(), console);
    return collect(folder, status, console.str());
}

// The last line of a text, without its line break.
inline std::string last_line(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

}  // namespace vykainp_test

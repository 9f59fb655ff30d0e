// Runs the importer on a deck in a temporary folder and collects what it left.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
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

// A dimension file in folder that names the language word given ("GERMAN", "ENGLISH").
inline void write_language(const fs::path& folder, const char* language) {
    write_text(folder / "vyk.dyn", std::string("DYNAMIC START\n  LANGUAGE        ") + language + "\nDYNAMIC END\n");
}

// Runs the library in a fresh folder holding deck as "vyk.inp" and, when a language
// word is given, a dimension file that names it; without one the run speaks English.
inline ImportResult import_deck(const std::string& deck, const char* language = nullptr) {
    TempFolder folder;
    write_text(folder.path() / "vyk.inp", deck);
    if (language != nullptr) write_language(folder.path(), language);
    std::ostringstream console;
    int status = vykainp::vykainp_main(folder.path().string(), console);
    return collect(folder, status, console.str());
}

// A dimension file in English with room for the small models that the round trips
// export again.
inline const char solver_dimensions[] =
    "DYNAMIC START\n  LANGUAGE        ENGLISH\n  COMMON START\n\tMAXKOI          10000\n\tMAXK            1000\n"
    "\tMAXE            1000\n\tMAXNEG          10\n\tMAXGP           100\n\tMAXNFG          3000\n"
    "\tMAXPR           1000\n\tMAXPRT          7\n  COMMON END\nDYNAMIC END\n";

// Runs a program in folder; its output goes to "run.log" there.
inline int run_in(const fs::path& folder, const std::string& program, std::vector<std::string> args) {
    platform::ProgramRun run;
    run.program = program;
    run.args = std::move(args);
    run.working_folder = folder.string();
    run.output_file = (folder / "run.log").string();
    return platform::run_program(run);
}

// The element type of the first element block of a deck ("C3D8I" of "*ELEMENT,
// TYPE=C3D8I"), or "" when it has none.
inline std::string exported_element_type(const std::string& deck) {
    std::size_t at = 0;
    while ((at = deck.find("TYPE=", at)) != std::string::npos) {
        const std::size_t line = deck.rfind('\n', at);
        const std::size_t start = line == std::string::npos ? 0 : line + 1;
        at += 5;
        std::string keyword = deck.substr(start, 8);
        for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword != "*ELEMENT") continue;
        const std::size_t end = deck.find_first_of(",\r\n", at);
        return deck.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return "";
}

// The last line of a text, without its line break.
inline std::string last_line(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

}  // namespace vykainp_test

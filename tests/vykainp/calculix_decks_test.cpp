// Every test deck that Debian's CalculiX ships, through the importer: a deck it
// takes ends with status 0, and every keyword of it whose data the structure files
// do not carry is named in the log's warnings with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "import_support.h"
#include "platform/process.h"
#include "vykainp/skipped_keywords.h"

namespace vykainp_test {
namespace {

const fs::path deck_folder = "/usr/share/doc/calculix-ccx-test/examples/test";

// The keywords the import takes over into the structure files, and those that
// hold no model data: what is not here must be named when a deck holds it.
const char* const carried[] = {
    "NODE",         "ELEMENT",   "NSET",        "ELSET",          "MATERIAL",       "ELASTIC",       "SOLID SECTION",
    "BOUNDARY",     "CLOAD",     "DSLOAD",      "DLOAD",          "SURFACE",        "STEP",          "END STEP",
    "STATIC",       "HEADING",   "PREPRINT",    "PART",           "END PART",       "ASSEMBLY",      "END ASSEMBLY",
    "END INSTANCE", "OUTPUT",    "NODE OUTPUT", "ELEMENT OUTPUT", "CONTACT OUTPUT", "ENERGY OUTPUT", "NODE PRINT",
    "EL PRINT",     "NODE FILE", "EL FILE",     "RESTART",        "MONITOR",        "SECTION PRINT", "AMPLITUDE",
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct DeckKeyword {
    std::string name;  // in capitals, blanks inside kept
    std::size_t line = 0;
};

// The keyword lines of a deck as ABAQUS reads them: a "*" first on the line, not
// "**"; the name runs to the first comma.
std::vector<DeckKeyword> keywords_of(const std::string& deck) {
    std::vector<DeckKeyword> found;
    std::istringstream lines(deck);
    std::string line;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::size_t star = line.find_first_not_of(" \t");
        if (star == std::string::npos || line[star] != '*' || line.compare(star, 2, "**") == 0) continue;
        std::string name = line.substr(star + 1, line.find(',', star) - star - 1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
        found.push_back({upper(name), number});
    }
    return found;
}

// Keyword names are read without their blanks, as CalculiX reads them ("*ENDSTEP").
std::string without_blanks(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

bool is_carried(const std::string& name) {
    return std::any_of(std::begin(carried), std::end(carried),
                       [&](const char* c) { return without_blanks(c) == without_blanks(name); });
}

// The deck's text, unpacked with gzip when it is packed.
std::string deck_text(const fs::path& path, const TempFolder& scratch) {
    if (path.extension() != ".gz") return read_text(path);
    platform::ProgramRun gunzip{
        "gzip", {"-dc", path.string()}, scratch.path().string(), (scratch.path() / "deck.txt").string()};
    EXPECT_EQ(platform::run_program(gunzip), 0) << path;
    return read_text(scratch.path() / "deck.txt");
}

TEST(CalculixTestDecks, EveryDeckTakenNamesWhatItDrops) {
    ASSERT_TRUE(fs::is_directory(deck_folder)) << "the package calculix-ccx-test is not installed";
    std::vector<fs::path> decks;
    for (const auto& entry : fs::directory_iterator(deck_folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 &&
            (name.compare(name.size() - 4, 4, ".inp") == 0 ||
             (name.size() > 7 && name.compare(name.size() - 7, 7, ".inp.gz") == 0)))
            decks.push_back(entry.path());
    }
    std::sort(decks.begin(), decks.end());
    EXPECT_GE(decks.size(), 300u);

    TempFolder scratch;
    std::size_t taken = 0;
    for (const fs::path& path : decks) {
        SCOPED_TRACE(path.filename().string());
        const std::string deck = deck_text(path, scratch);
        ImportResult result = import_deck(deck, "ENGLISH");
        if (result.status != 0 || result.has_error_line()) continue;
        ++taken;
        EXPECT_EQ(result.files.count("vyki1.txt"), 1u);
        const std::vector<std::string> warnings = vykainp::import_warning_lines(result.log);
        for (const DeckKeyword& keyword : keywords_of(deck)) {
            if (is_carried(keyword.name)) continue;
            const std::string where = "line " + std::to_string(keyword.line) + ": *";
            const bool named = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
                const std::size_t at = w.find(where);
                return at != std::string::npos &&
                    upper(w.substr(at + where.size(), keyword.name.size())) == keyword.name;
            });
            EXPECT_TRUE(named) << "*" << keyword.name << " in line " << keyword.line << " is dropped unnamed";
        }
    }
    // Decks of solid elements in one block are taken; the rest say why not.
    EXPECT_GE(taken, 1u);
    std::printf("%zu of %zu decks imported\n", taken, decks.size());
}

}  // namespace
}  // namespace vykainp_test

#include "formats/environment_file.h"

#include "platform/input_file.h"

#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"

namespace {

// Where the n-th blank-separated word (from 0) of a line begins, or npos.
std::size_t word_start(const std::string& line, int n) {
    std::size_t i = 0;
    for (int word = 0;; ++word) {
        i = line.find_first_not_of(" \t\r\n", i);
        if (i == std::string::npos || word == n) return i;
        i = line.find_first_of(" \t\r\n", i);
        if (i == std::string::npos) return i;
    }
}

std::string without_line_break(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The value of an ADDONS or FLAG line: from its third word to the end of the line,
// without the line break and the blanks behind it, so a folder with blanks reads
// back whole.
std::string value_to_line_end(const std::string& line) {
    const std::size_t at = word_start(line, 2);
    if (at == std::string::npos) return std::string();
    std::string value = line.substr(at);
    while (!value.empty() &&
           (value.back() == '\n' || value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    return value;
}

const std::string* first_addon_line(const EnvironmentFile& file, const std::string& name) {
    for (const std::string& line : file.lines)
        if (!is_environment_comment(line) && contains(line, "ADDONS") && contains(line, name)) return &line;
    return nullptr;
}

template <class Matches>
bool replace_lines(EnvironmentFile& file, Matches matches, const std::string& replacement) {
    bool replaced = false;
    for (std::string& line : file.lines) {
        if (!matches(line)) continue;
        line = replacement + "\n";
        replaced = true;
    }
    return replaced;
}

}  // namespace

bool is_environment_comment(const std::string& line) { return !line.empty() && line[0] == '#'; }

EnvironmentFile parse_environment_file(const std::string& text, const std::string& name) {
    EnvironmentFile file;
    file.name = name;
    file.lines = lines_with_breaks(text);
    return file;
}

ReadResult<EnvironmentFile> load_environment_file(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return parse_environment_file(text, path);
}

std::optional<std::string> environment_flag(const EnvironmentFile& file, const std::string& first,
                                            const std::string& second) {
    for (const std::string& line : file.lines) {
        if (is_environment_comment(line)) continue;
        if (contains(line, first) && contains(line, second)) return value_to_line_end(line);
    }
    return std::nullopt;
}

std::optional<std::string> environment_last_flag(const EnvironmentFile& file, const std::string& first,
                                                 const std::string& second) {
    std::optional<std::string> value;
    for (const std::string& line : file.lines) {
        if (is_environment_comment(line)) continue;
        if (contains(line, first) && contains(line, second)) value = value_to_line_end(line);
    }
    return value;
}

bool has_environment_addon(const EnvironmentFile& file, const std::string& name) {
    return first_addon_line(file, name) != nullptr;
}

std::optional<std::string> environment_addon_folder(const EnvironmentFile& file, const std::string& name) {
    const std::string* line = first_addon_line(file, name);
    if (!line) return std::nullopt;
    return value_to_line_end(*line);
}

std::optional<std::string> environment_path(const EnvironmentFile& file, const std::string& key) {
    std::optional<std::string> path;
    for (const std::string& line : file.lines) {
        if (is_environment_comment(line) || !contains(line, "PATH") || !contains(line, key)) continue;
        const std::size_t at = word_start(line, 2);
        if (at == std::string::npos) continue;
        path = without_line_break(line.substr(at));
    }
    return path;
}

std::optional<std::string> environment_workpath(const EnvironmentFile& file) {
    for (const std::string& line : file.lines) {
        if (is_environment_comment(line)) continue;
        const auto at = line.find("WORKPATH");
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + 8);
        const auto first = rest.find_first_not_of(" \t");
        const auto last = rest.find_last_not_of(" \t\r\n");
        if (first == std::string::npos || last == std::string::npos || last < first) return std::string();
        return rest.substr(first, last - first + 1);
    }
    return std::nullopt;
}

bool set_environment_key(EnvironmentFile& file, const std::string& key, const std::string& value) {
    return replace_lines(
        file, [&](const std::string& line) { return contains(line, key); }, key + "   " + value);
}

bool set_environment_flag(EnvironmentFile& file, const std::string& first, const std::string& second,
                          const std::string& value) {
    const std::string replacement = first + "   " + second + "   " + value;
    if (replace_lines(
            file, [&](const std::string& line) { return contains(line, first) && contains(line, second); },
            replacement))
        return true;
    // A setting without its line would not be kept: it gets a line of its own.
    if (!file.lines.empty() && !file.lines.back().empty() && file.lines.back().back() != '\n')
        file.lines.back() += '\n';
    file.lines.push_back(replacement + "\n");
    return false;
}

std::string default_environment_text(int language) {
    std::string text =
        "#Projektverzeichnis\n"
        "\n"
        "WORKPATH           /tmp/\n"
        "\n"
        "#Addons die hinzugeschaltet werden koennen\n"
        "\n"
        "ADDONS   A01_GEOCON   ..\\..\\addons\\geocon\\\n"
        "ADDONS   A02_TETGEN   ..\\..\\addons\\tetgen\\\n"
        "ADDONS   A03_NETGEN   ..\\..\\addons\\netgen\\\n"
        "\n"
        "#FLAGS zum Ansteuern der verschiedenen Optionen\n"
        "\n"
        "FLAG   NODEPICK       0\n"
        "FLAG   RANDSTART      0\n";
    text += "FLAG   LANG           " + std::to_string(language) + "\n";
    text +=
        "FLAG   CPU            1\n"
        "FLAG   OOC_MEM     2000\n"
        "FLAG   OOC_PATH    /tmp/\n"
        "FLAG   TOOLBAR_IMP    0\n"
        "FLAG   TOOLBAR_VIEW   1\n"
        "FLAG   TOOLBAR_PRE    0\n"
        "FLAG   SCROLLER     150\n"
        "FLAG   ROTATOR        1\n"
        "FLAG   TRANSLATOR     1\n"
        "\n"
        "#PFADE zu externen Programmen\n"
        "\n"
        // The desktop's opener shows documents, videos and pages in the user's own
        // programs until the paths page names others.
        "PATH   P01_ACROBAT   xdg-open\n"
        "PATH   P02_PLAYER    xdg-open\n"
        "PATH   P03_BROWSER   xdg-open\n"
        "\n";
    return text;
}

std::string installation_environment_text(int language) {
    std::string text = default_environment_text(language);
    if (platform::file_exists(platform::installation_root() + "/addons/vykei/vykei"))
        text += "ADDONS   vykei   ../../addons/vykei/\n";
    return text;
}

std::string environment_file_text(const EnvironmentFile& file) {
    std::string text;
    for (const std::string& line : file.lines) text += line;
    return text;
}

bool save_environment_file(const std::string& path, const EnvironmentFile& file, const std::string& temporary) {
    return write_file_atomically(path, environment_file_text(file), temporary);
}

bool save_environment_text(const std::string& path, const std::string& text) {
    return write_file_atomically(path, text);
}

#include "vykorvane/model/text_view_rows.h"

#include <cstring>

std::vector<std::string> read_text_view_rows(std::FILE* file) {
    std::vector<std::string> rows;
    if (!file) return rows;
    std::rewind(file);
    char buffer[text_view_row_length + 1];
    while (std::fgets(buffer, sizeof buffer, file)) {
        // A line end (also the carriage return of a DOS line) ends the row; a NUL
        // byte inside the line ends it early, as the view shows text up to there.
        buffer[std::strcspn(buffer, "\r\n")] = '\0';
        rows.emplace_back(buffer);
        if (std::feof(file)) break;
    }
    return rows;
}

/*
 * Builds one text line per element in memory; the caller gathers all lines in one string and then
 * writes them in a single atomic step.
 */
#include "formats/bad_elements_file.h"

#include "formats/element_types.h"
#include "platform/atomic_file.h"

bool append_bad_element_line(std::string& text, std::int32_t number, std::int32_t type, const std::int32_t* nodes) {
    const int count = element_node_count(type);
    if (count == 0) return false;
    text += std::to_string(number);
    text += ' ';
    text += std::to_string(type);
    text += ' ';
    // nodes must hold at least count entries, as the type alone sets how many are read.
    for (int k = 0; k < count; ++k) {
        text += std::to_string(nodes[k]);
        text += ' ';
    }
    text += '\n';
    return true;
}

bool write_bad_elements_file(const std::string& path, const std::string& text) {
    return write_file_atomically(path, text);
}

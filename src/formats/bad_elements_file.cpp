#include "formats/bad_elements_file.h"

#include "platform/atomic_file.h"

int bad_element_line_nodes(int type) {
    switch (type) {
    case 2: case 4: case 5: case 9: case 13: return 2;
    case 6: return 3;
    case 17: return 4;
    case 3: case 14: case 15: case 18: case 24: return 6;
    case 1: case 7: case 8: case 20: case 23: return 8;
    case 16: return 10;
    case 11: case 12: case 22: return 12;
    case 19: case 21: return 16;
    case 10: return 20;
    default: return 0;
    }
}

bool append_bad_element_line(std::string& text, std::int32_t number, std::int32_t type,
                             const std::int32_t* nodes) {
    const int count = bad_element_line_nodes(type);
    if (count == 0) return false;
    text += std::to_string(number);
    text += ' ';
    text += std::to_string(type);
    text += ' ';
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

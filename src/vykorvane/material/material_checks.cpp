/*
 * Judges typed numbers in two steps: first_word cuts one word out of a text, and the two checks
 * judge that word. They expect the cut word, since a leading blank would fail their test of the
 * first character.
 */
#include "vykorvane/material/material_checks.h"

#include <cmath>

#include "formats/text_lines.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string first_word(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r') ++end;
    return text.substr(start, end - start);
}

ValueCheck check_number_word(const std::string& word, NumberRule rule) {
    if (word.empty()) return ValueCheck::not_a_number;
    if (rule.dashes_allowed && word == "--") return ValueCheck::ok;
    if (!is_digit(word[0]) && !(rule.minus_allowed && word[0] == '-')) return ValueCheck::not_a_number;
    // Comes before the parsing, so that "2,5" is reported as a comma and not as a general
    // non-number.
    if (word.find(',') != std::string::npos) return ValueCheck::comma;
    double value = 0;
    // A text like "-inf" passes the first-character test when a minus is allowed; isfinite keeps
    // it out.
    if (!parse_double(word, value) || !std::isfinite(value)) return ValueCheck::not_a_number;
    return ValueCheck::ok;
}

ValueCheck check_integer_word(const std::string& word) {
    // No sign is accepted: "-5" stops here, while "12.0" goes on and is refused as not_an_integer.
    if (word.empty() || !is_digit(word[0])) return ValueCheck::not_a_number;
    if (word.find_first_of(",.") != std::string::npos) return ValueCheck::not_an_integer;
    int value = 0;
    if (!parse_int32(word, value)) return ValueCheck::not_a_number;
    return ValueCheck::ok;
}

// The tests of the numbers typed into the material dialogs and pages. A value is
// judged on its first word (the text up to the first blank, tab or line end,
// leading blanks skipped) and must be a number as a whole: "-" or "2x" is refused,
// so that no such text reaches a material file or "vykmat.txt".
#pragma once

#include <string>

enum class ValueCheck {
    ok,
    not_a_number,    // empty, a wrong first character, or not a number as a whole
    comma,           // a decimal comma, which the readers would cut the value at
    not_an_integer,  // a whole number was asked and the word holds "," or "."
};

// The first word of `text`; empty when it holds none.
std::string first_word(const std::string& text);

struct NumberRule {
    bool minus_allowed = false;   // a value may begin with "-"
    bool dashes_allowed = false;  // "--" (value not known) is accepted
};

// A finite floating-point number (or "--" where the rule allows it) as a whole.
ValueCheck check_number_word(const std::string& word, NumberRule rule);

// A whole number of digits only that fits into 32 bits.
ValueCheck check_integer_word(const std::string& word);

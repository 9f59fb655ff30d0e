// Helpers of the solver-control tests: the status lines and boxes the core shows,
// and management files in the layout the program writes.
#pragma once

#include <string>
#include <vector>

// Installs a console interface that keeps every status line and box text; the start
// box answers `start`. Counts the questions asked.
struct ShownTexts {
    std::vector<std::string> status;
    std::vector<std::string> boxes;
    int start_questions = 0;
    int start_box_closed = 0;
    bool start = true;
};
ShownTexts& capture_shown_texts();

// The short layout with valid values for a linear project (ICFLAG 1, NINTO 2,
// ISFLAG 1, LOADCASE 1).
std::string valid_manage_text();

// `text` with the line whose first word is `key` replaced by `line` (removed when
// `line` is empty; the line break is added).
std::string with_key_line(const std::string& text, const std::string& key, const std::string& line);

// `text` with every line holding `marker` removed.
std::string without_lines(const std::string& text, const std::string& marker);

// `text` with `block` inserted before the line holding "DYNAMIC END".
std::string before_dynamic_end(const std::string& text, const std::string& block);

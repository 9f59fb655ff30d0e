// Lookup of the numbered error texts (shown by the error box) and log texts
// (written to "vyko.log").
#pragma once

struct MessageRow {
    int number;
    const char* german;
    const char* english;
    bool flag;  // errors: the code ends the program; log: also printed to standard output

    const char* text(int language) const { return language == 1 ? german : english; }
};

// The row of an error code, or nullptr for a code without a text.
const MessageRow* find_error_row(int code);

// The row of a log message number, or nullptr for a number without a text.
const MessageRow* find_log_row(int number);

// The text shown for an error code without a row.
const char* unknown_error_text(int language);

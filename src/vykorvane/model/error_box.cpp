/*
 * Looks up the table row of an error code, shows its text in a message box and ends the program
 * when the row's flag is set. Some codes first switch the view mode. Failed writes take a separate
 * path that builds its own text and lets the program go on.
 */
#include "vykorvane/model/error_box.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/message_tables.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"

#include "platform/atomic_file.h"

// A code without a row counts as not fatal, so its box shows the unknown-error text and the
// program continues.
bool is_fatal_error(int code) {
    const MessageRow* row = find_error_row(code);
    return row && row->flag;
}

const char* error_message_text(int code) {
    const MessageRow* row = find_error_row(code);
    return row ? row->text(g_language) : unknown_error_text(g_language);
}

int show_error_message(int code) { return show_error_message(code, ""); }

int show_error_message(int code, const std::string& detail) {
    // The missing result files leave the view in a state that can still be drawn.
    if (code == 3060) {
        g_structure_view_mode = view_undeformed;
        g_display_mode = display_shaded;
    } else if (code == 3040 || code == 3045 || code == 3070 || code == 3075) {
        g_display_mode = display_shaded;
    }
    const bool fatal = is_fatal_error(code);
    const UserInterface& ui = user_interface();
    // An empty detail adds no line break, so the box has no blank last line.
    const std::string text = detail.empty() ? error_message_text(code) : error_message_text(code) + ("\n" + detail);
    ui.show_message_box(fatal ? MessageBoxKind::error : MessageBoxKind::information, "", text.c_str());
    if (fatal) {
        ui.quit_main_loop();
        end_program(1);
    }
    return 0;
}

std::string write_failure_text(const std::string& file, int error) {
    // German puts the verb after the file name, English before it; hence the empty English piece.
    return std::string(in_language("Kann ", "Cannot write ")) + file + in_language(" nicht schreiben", "") + " (" +
        error_reason(error) + ")";
}

void show_write_failure(const std::string& file, int error) {
    const std::string text = write_failure_text(file, error);
    const UserInterface& ui = user_interface();
    ui.push_status_text(text.c_str());
    ui.show_message_box(MessageBoxKind::error, "", text.c_str());
}

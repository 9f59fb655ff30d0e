#include "vykorvane/post/result_range.h"

#include "formats/text_lines.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/view/result_legend_layout.h"

#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>

int g_result_menu_state = range_item_off;

namespace {

// The longest first word taken from an entry.
constexpr std::size_t longest_range_word = 255;

struct FieldNames {
    const char* german;
    const char* english;
};

const FieldNames field_names[range_field_count] = {
    {"minimale Verschiebung", "minimal displacement"},
    {"maximale Verschiebung", "maximum displacement"},
    {"minimale Spannung", "minimal stress"},
    {"maximale Spannung", "maximum stress"},
    {"minimale Kraft", "minimal force"},
    {"maximale Kraft", "maximum force"},
};

}  // namespace

RangeEntry parse_range_entry(const std::string& text, double& value) {
    std::size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    std::size_t end = begin;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string word = text.substr(begin, end - begin);
    if (word.empty() || word.size() > longest_range_word) return RangeEntry::not_a_number;
    const char first = word[0];
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '+')
        return RangeEntry::not_a_number;
    if (word.find(',') != std::string::npos) return RangeEntry::comma;
    // A lone sign, or a sign before a letter, holds no number: refused rather than
    // leaving the old value in place as if it had been taken.
    double number = 0.0;
    if (std::sscanf(word.c_str(), "%lg", &number) != 1) return RangeEntry::not_a_number;
    value = number;
    return RangeEntry::accepted;
}

double& range_field_value(int field) {
    switch (field) {
    case 0: return g_user_disp_range_min;
    case 1: return g_user_disp_range_max;
    case 2: return g_user_range_min;
    case 3: return g_user_range_max;
    case 4: return g_user_force_range_min;
    default: return g_user_force_range_max;
    }
}

std::string range_refusal_message(int field, RangeEntry verdict) {
    if (field < 0 || field >= range_field_count) return std::string();
    const FieldNames& names = field_names[field];
    if (verdict == RangeEntry::comma)
        return is_german() ? std::string("Bitte Gleitkomma mit \".\" bei \"") + names.german + "\""
                           : std::string("please insert floatingpoint at \"") + names.english + "\"";
    return is_german() ? std::string("Bitte Zahl angeben bei \"") + names.german + "\""
                       : std::string("please insert number at \"") + names.english + "\"";
}

int apply_range_entries(const std::array<std::string, range_field_count>& texts) {
    for (int field = 0; field < range_field_count; ++field) {
        const RangeEntry verdict = parse_range_entry(texts[field], range_field_value(field));
        if (verdict != RangeEntry::accepted) {
            user_interface().push_status_text(range_refusal_message(field, verdict).c_str());
            return field;
        }
    }
    g_user_range_enabled = flag_on;
    return -1;
}

std::string range_field_text(int field) { return format_lg(range_field_value(field)); }

RangeItemAction range_item_toggled() {
    switch (g_result_menu_state) {
    case range_item_off: g_result_menu_state = range_item_on; return RangeItemAction::open_dialog;
    case range_item_on: g_result_menu_state = range_item_off; return RangeItemAction::clear_range;
    default: return RangeItemAction::nothing;
    }
}

bool sum_selected_nodal_forces() {
    for (double& sum : g_selection_force_sum) sum = 0.0;
    if (g_nodal_forces_state != nodal_forces_loaded) {
        user_interface().push_status_text(in_language("Knotenkraft noch nicht geladen", "Node force not loaded"));
        return false;
    }
    if (!fits_limit(g_node_count, allocated_limits().MAXK)) report_memory_overflow(1);
    if (g_node_picked && g_node_forces) {
        for (std::int32_t n = 1; n <= g_node_count; ++n) {
            if (g_node_picked[n - 1] != 1) continue;
            for (int c = 0; c < 3; ++c) g_selection_force_sum[c] += g_node_forces[n][c];
        }
    }
    // The size of the summed force: opposite forces of a clamp cancel, as they do on the model.
    g_selection_force_sum[3] = std::sqrt(g_selection_force_sum[0] * g_selection_force_sum[0] +
                                         g_selection_force_sum[1] * g_selection_force_sum[1] +
                                         g_selection_force_sum[2] * g_selection_force_sum[2]);
    user_interface().push_status_text(force_sum_status_line(g_selection_force_sum).c_str());
    // The legend shows the sums from the next redraw on; none is asked for here.
    g_legend_selected_forces = 1;
    return true;
}

std::string force_sum_status_line(const double sums[4]) {
    std::string line =
        in_language("Berechnete Knotenkraft der Selektion: x = ", "Calculated force nodes of selection: x = ");
    line += format_lg(sums[0]) + "; y = " + format_lg(sums[1]) + "; z = " + format_lg(sums[2]);
    line += in_language("; Betrag = ", "; Magnitude = ");
    line += format_lg(sums[3]);
    return line;
}

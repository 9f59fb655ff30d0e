#include "vykainp/step_conditions.h"

#include <algorithm>
#include <utility>

#include "formats/numbers.h"
#include "vykainp/skipped_keywords.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

bool replaces_earlier(const Keyword& block) {
    const std::string_view* op = block.option("op");
    return op != nullptr && equal_ignoring_case(*op, "NEW");
}

// The time at the end of the step: the time period of its *Static line, 1 when the
// deck gives none. The import reads one step, which starts at time 0, so its step
// time and the total time end alike.
bool step_end_time(const AbaqusDeck& deck, double& time, std::string& problem) {
    time = 1.0;
    const Keyword* step = deck.first("Step");
    const Keyword* analysis = nullptr;
    for (const Keyword* candidate : deck.find("Static")) {
        if (step == nullptr || candidate->offset > step->offset) {
            analysis = candidate;
            break;
        }
    }
    if (analysis == nullptr) return true;
    DataLines data(deck, *analysis);
    std::string_view line;
    std::size_t offset = 0;
    if (!data.next(line, offset)) return true;
    std::vector<std::string_view> fields;
    split_fields(line, fields);
    if (fields.size() < 2 || fields[1].empty()) return true;
    if (!parse_real(fields[1], time) || !(time > 0.0)) {
        problem = text_printf(german() ? "Zeile %zu: *Static: die Dauer des Schritts %s ist keine Zahl groesser 0.\n"
                                       : "Line %zu: *Static: the time period %s of the step is no number above 0.\n",
                              deck.line_number(offset), std::string(fields[1]).c_str());
        return false;
    }
    return true;
}

// The options of a tabular amplitude whose values scale the loads as they stand; any
// other (SMOOTH=, SHIFTX=, VALUE=ABSOLUTE, USER ...) would give the loads another value.
bool plain_table_option(const KeywordOption& option) {
    if (equal_ignoring_case(option.key, "name")) return true;
    if (equal_ignoring_case(option.key, "time"))
        return same_keyword_name(option.value, "STEP TIME") || same_keyword_name(option.value, "TOTAL TIME");
    if (equal_ignoring_case(option.key, "definition")) return equal_ignoring_case(option.value, "TABULAR");
    if (equal_ignoring_case(option.key, "value")) return equal_ignoring_case(option.value, "RELATIVE");
    return false;
}

}  // namespace

std::vector<const Keyword*> blocks_in_force(ImportRun& run, std::initializer_list<std::string_view> names) {
    const AbaqusDeck& deck = run.deck;
    std::vector<const Keyword*> blocks;
    for (std::string_view name : names) {
        const std::vector<const Keyword*> found = deck.find(name);
        blocks.insert(blocks.end(), found.begin(), found.end());
    }
    std::sort(blocks.begin(), blocks.end(), [](const Keyword* a, const Keyword* b) { return a->offset < b->offset; });
    const Keyword* step = deck.first("Step");
    if (step == nullptr) return blocks;
    const auto first_in_step = std::find_if(blocks.begin(), blocks.end(),
                                            [step](const Keyword* block) { return block->offset > step->offset; });
    if (first_in_step == blocks.end() || first_in_step == blocks.begin()) return blocks;
    if (replaces_earlier(**first_in_step)) {
        const std::size_t removed = static_cast<std::size_t>(first_in_step - blocks.begin());
        const Keyword& block = **first_in_step;
        const std::string name(block.name);
        const char* file = deck.file_of(block.offset).c_str();
        run.report(german() ? text_printf("%s, Zeile %zu: *%s, OP=NEW: %zu Block/Bloecke vor dem Schritt gelten "
                                          "nicht mehr\n",
                                          file, deck.line_number(block.offset), name.c_str(), removed)
                            : text_printf("%s, line %zu: *%s, OP=NEW: %zu block(s) before the step no longer "
                                          "hold\n",
                                          file, deck.line_number(block.offset), name.c_str(), removed));
        blocks.erase(blocks.begin(), first_in_step);
        return blocks;
    }
    for (auto later = first_in_step + 1; later != blocks.end(); ++later) {
        if (!replaces_earlier(**later)) continue;
        const std::string warning = warning_line(
            deck, **later,
            "mit OP=NEW entfernt nichts: nur OP=NEW am ersten Block des Schritts entfernt die Bloecke vor dem "
            "Schritt, die hier weiter gelten",
            "with OP=NEW removes nothing: only OP=NEW on the first block of the step removes the blocks before "
            "the step, which hold here");
        run.warnings.push_back(warning);
        run.report(warning + "\n");
    }
    return blocks;
}

namespace {

// A block's AMPLITUDE= as its messages name it: the keyword, the amplitude's name and
// the block's line, and the *Amplitude found for it with its line.
struct AmplitudeUse {
    const Keyword& block;
    std::string keyword;
    std::string name;
    std::size_t line = 0;
    const Keyword* table = nullptr;
    std::size_t table_line = 0;
};

// The *Amplitude of the block's name (names are read without regard to case), or nullptr.
const Keyword* find_amplitude(const AbaqusDeck& deck, std::string_view wanted) {
    for (const Keyword* candidate : deck.find("Amplitude")) {
        const std::string_view* own = candidate->option("name");
        if (own != nullptr && equal_ignoring_case(*own, wanted)) return candidate;
    }
    return nullptr;
}

// Refuses a table with any option that would give the loads another value.
bool check_plain_table(const AmplitudeUse& use, std::string& problem) {
    for (const KeywordOption& option : use.table->options) {
        if (plain_table_option(option)) continue;
        std::string text(option.key);
        if (!option.value.empty()) text += "=" + std::string(option.value);
        problem = text_printf(german() ? "Zeile %zu: *%s, AMPLITUDE=%s: *Amplitude (Zeile %zu) mit %s wird nicht "
                                         "unterstuetzt.\n"
                                       : "Line %zu: *%s, AMPLITUDE=%s: *Amplitude (line %zu) with %s is not "
                                         "supported.\n",
                              use.line, use.keyword.c_str(), use.name.c_str(), use.table_line, text.c_str());
        return false;
    }
    return true;
}

// Pairs of time and value, four to a line in rising time.
bool read_amplitude_points(const AbaqusDeck& deck, const AmplitudeUse& use,
                           std::vector<std::pair<double, double>>& points, std::string& problem) {
    std::vector<double> numbers;
    std::vector<std::string_view> fields;
    DataLines data(deck, *use.table);
    std::string_view data_line;
    std::size_t offset = 0;
    bool numbers_only = true;
    while (data.next(data_line, offset)) {
        split_fields(data_line, fields);
        for (std::string_view field : fields) {
            double number = 0.0;
            numbers_only = numbers_only && parse_real(field, number);
            numbers.push_back(number);
        }
    }
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
        if (!points.empty() && numbers[k] < points.back().first) numbers_only = false;
        points.emplace_back(numbers[k], numbers[k + 1]);
    }
    if (!numbers_only || numbers.empty() || numbers.size() % 2 != 0) {
        problem = text_printf(german() ? "Zeile %zu: *%s, AMPLITUDE=%s: *Amplitude (Zeile %zu) braucht Paare aus Zeit "
                                         "und Wert in steigender Zeit.\n"
                                       : "Line %zu: *%s, AMPLITUDE=%s: *Amplitude (line %zu) needs pairs of time and "
                                         "value in rising time.\n",
                              use.line, use.keyword.c_str(), use.name.c_str(), use.table_line);
        return false;
    }
    return true;
}

// The time on the amplitude's table at the end of the step: TIME DELAY= shifts the
// table to later times for this block alone.
bool block_time_at_step_end(const AbaqusDeck& deck, const AmplitudeUse& use, double& time, std::string& problem) {
    time = 1.0;
    if (!step_end_time(deck, time, problem)) return false;
    for (const KeywordOption& option : use.block.options) {
        if (!same_keyword_name(option.key, "TIME DELAY")) continue;
        double delay = 0.0;
        if (!parse_real(option.value, delay)) {
            problem = text_printf(german() ? "Zeile %zu: *%s, TIME DELAY=%s ist keine Zahl.\n"
                                           : "Line %zu: *%s, TIME DELAY=%s is no number.\n",
                                  use.line, use.keyword.c_str(), std::string(option.value).c_str());
            return false;
        }
        time -= delay;
    }
    return true;
}

// The last point at or before the time, and the line from it to the next one; a
// jump (two points at one time) takes the later value.
double amplitude_value_at(const std::vector<std::pair<double, double>>& points, double time) {
    std::size_t at = points.size();
    for (std::size_t k = 0; k < points.size(); ++k)
        if (points[k].first <= time) at = k;
    if (at == points.size()) return points.front().second;
    if (at + 1 == points.size()) return points.back().second;
    const auto& [t0, a0] = points[at];
    const auto& [t1, a1] = points[at + 1];
    return a0 + (a1 - a0) * (time - t0) / (t1 - t0);
}

void report_amplitude_factor(ImportRun& run, const AmplitudeUse& use, double factor, double time) {
    std::string factor_text, time_text;
    append_double(factor_text, factor);
    append_double(time_text, time);
    const char* file = run.deck.file_of(use.block.offset).c_str();
    run.report(german() ? text_printf("%s, Zeile %zu: *%s, AMPLITUDE=%s: Werte mal %s, dem Wert am Ende des "
                                      "Schritts (Zeit %s)\n",
                                      file, use.line, use.keyword.c_str(), use.name.c_str(), factor_text.c_str(),
                                      time_text.c_str())
                        : text_printf("%s, line %zu: *%s, AMPLITUDE=%s: values times %s, its value at the end of "
                                      "the step (time %s)\n",
                                      file, use.line, use.keyword.c_str(), use.name.c_str(), factor_text.c_str(),
                                      time_text.c_str()));
}

}  // namespace

bool amplitude_at_step_end(ImportRun& run, const Keyword& block, double& factor, std::string& problem) {
    factor = 1.0;
    const std::string_view* wanted = block.option("amplitude");
    if (wanted == nullptr) return true;
    const AbaqusDeck& deck = run.deck;
    AmplitudeUse use{block, std::string(block.name), std::string(*wanted), deck.line_number(block.offset)};
    use.table = find_amplitude(deck, *wanted);
    if (use.table == nullptr) {
        problem = text_printf(german() ? "Zeile %zu: *%s, AMPLITUDE=%s: keine *Amplitude dieses Namens.\n"
                                       : "Line %zu: *%s, AMPLITUDE=%s: no *Amplitude of that name.\n",
                              use.line, use.keyword.c_str(), use.name.c_str());
        return false;
    }
    use.table_line = deck.line_number(use.table->offset);
    if (!check_plain_table(use, problem)) return false;
    std::vector<std::pair<double, double>> points;
    if (!read_amplitude_points(deck, use, points, problem)) return false;
    double time = 1.0;
    if (!block_time_at_step_end(deck, use, time, problem)) return false;
    factor = amplitude_value_at(points, time);
    report_amplitude_factor(run, use, factor, time);
    return true;
}

std::string scaled_value_text(std::string_view text, double value, double factor) {
    if (factor == 1.0) return std::string(text);
    std::string out;
    append_double(out, value * factor);
    return out;
}

}  // namespace vykainp

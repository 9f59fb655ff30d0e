/*
 * Turns what is typed into the law, Ogden and temperature editors into stored material values.
 * Each function cuts an entry to its first word, checks it and returns either an empty string or a
 * message in the chosen language. Single-step editors write to the MaterialFile once all their
 * entries have passed. The pair entries gather their values over several calls: start, then
 * store_pair per pair, and last apply_ogden_values or apply_thermal_values to copy them over.
 */
#include "vykorvane/material/material_editors.h"

#include "formats/text_lines.h"
#include "vykorvane/material/material_checks.h"

namespace {

// Language 1 selects German; every other value falls back to English.
const char* in(int language, const char* german, const char* english) { return language == 1 ? german : english; }

const char* const floating_point_de = "Bitte Gleitkomma mit \".\" angeben";
const char* const floating_point_en = "Please insert floatingpoint";

// A value that begins with a digit; its message when it is no number, the comma
// message when it holds a comma.
EditorMessage positive_number(const std::string& text, double& value, int language, const char* german,
                              const char* english) {
    // Only the first word counts, so "12 abc" is tested and stored as 12.
    const std::string word = first_word(text);
    switch (check_number_word(word, NumberRule{})) {
    case ValueCheck::ok: parse_double(word, value); return "";
    case ValueCheck::comma: return in(language, floating_point_de, floating_point_en);
    default: return in(language, german, english);
    }
}

}  // namespace

// Every other law gives 0, Ogden's law 4 included, because its value count depends on the pairs
// entered.
int law_value_count(int law) { return law == 3 ? 3 : (law == 1 || law == 2) ? 2 : 0; }

EditorMessage apply_law_values(MaterialFile& values, int law, const std::vector<std::string>& entries, int language) {
    const int count = law_value_count(law);
    // Law 0 and law 4 end here with success and leave the values untouched; Ogden values go
    // through apply_ogden_values.
    if (count == 0) return "";
    // Collected aside first, so a refusal at the second or third entry leaves the law's old values
    // whole.
    std::vector<double> law_values;
    for (int i = 0; i < count; ++i) {
        // A list shorter than the law needs is not read past its end; the missing entry is tested
        // as empty text.
        const std::string text = i < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(i)] : "";
        double value = 0;
        const EditorMessage message = i == 0
            ? positive_number(text, value, language, "Bitte Zahl angeben bei \"Anzahl mue und alpha\"",
                              "Please insert number at \"number of mue and alpha\"")
            : positive_number(
                  text, value, language, "Bitte Zahl angeben bei \"Schubmodul\"",
                  i == 1 ? "Please insert number at shear modulus " : "Please insert number at shear modulus");
        if (!message.empty()) return message;
        law_values.push_back(value);
    }
    values.laws[law] = law_values;
    return "";
}

EditorMessage OgdenEntry::start(const std::string& pair_count, const std::string& modulus, int language) {
    const std::string count_word = first_word(pair_count);
    switch (check_integer_word(count_word)) {
    case ValueCheck::ok: break;
    case ValueCheck::not_an_integer:
        return in(language, "Bitte Ganzzahl angeben bei \"Anzahl mue und alpha\"",
                  "Please insert integer at \"number of mue and alpha\"");
    default:
        return in(language, "Bitte Zahl angeben bei \"Anzahl mue und alpha\"",
                  "Please insert number at \"number of mue and alpha\"");
    }
    int pairs = 0;
    parse_int32(count_word, pairs);
    // A count of 0 passes without touching the entry: a fresh one stays not started, and one
    // already begun keeps its pairs.
    if (pairs == 0) return "";
    double value = 0;
    const EditorMessage message = positive_number(modulus, value, language, "Bitte Zahl angeben bei \"Schubmodul\"",
                                                  "Please insert number at \"shear modulus\"");
    if (!message.empty()) return message;
    // The state changes only after both tests, so a refused start keeps an earlier entry. With 2
    // pairs and modulus 5 the list begins as {5}; the pairs (1, 2) and (3, 4) then make it {5, 1,
    // 2, 3, 4}.
    started_ = true;
    pairs_ = pairs;
    stored_ = 0;
    values_.assign(1, value);
    return "";
}

EditorMessage OgdenEntry::store_pair(const std::string& mue, const std::string& alpha, int language) {
    // A call before start or after the last pair is ignored, yet returns the same empty message as
    // a stored pair; stored() tells the two apart.
    if (!started_ || complete()) return "";
    double m = 0, a = 0;
    EditorMessage message =
        positive_number(mue, m, language, "Bitte Zahl angeben bei \" mue \"", "Please insert number at \" mue \" ");
    if (message.empty())
        message = positive_number(alpha, a, language, "Bitte Zahl angeben bei \"alpha\"",
                                  "Please insert number at \"alpha\"");
    if (!message.empty()) return message;
    // Both numbers go in together after both tests, so the list never holds half a pair and its
    // length stays 1 + 2 * stored_.
    values_.push_back(m);
    values_.push_back(a);
    ++stored_;
    return "";
}

bool apply_ogden_values(MaterialFile& values, const OgdenEntry& entry) {
    if (!entry.complete()) return false;
    values.laws[4] = entry.values();
    return true;
}

void delete_law_values(MaterialFile& values, int law) {
    // The bounds keep the index on the laws that the apply functions fill; any other number does
    // nothing.
    if (law >= 1 && law <= 4) values.laws[law].clear();
}

EditorMessage TemperatureEntry::start(const std::string& pair_count, int language) {
    const std::string word = first_word(pair_count);
    switch (check_integer_word(word)) {
    case ValueCheck::ok: break;
    case ValueCheck::not_an_integer:
        return in(language, "Bitte Ganzzahl angeben bei \"Anzahl Temperaturpaaren\" ",
                  "Please insert integer at \"number of pair of temperature\"");
    default:
        return in(language, "Bitte Zahl angeben bei \"Anzahl Temperaturpaaren\"",
                  "Please insert number at \"number of pairs for temperature\"");
    }
    int wanted = 0;
    parse_int32(word, wanted);
    // Unlike the Ogden entry, a count of 0 is taken over here: it drops the pairs gathered so far
    // and makes the entry complete at once.
    wanted_ = wanted;
    pairs_.clear();
    return "";
}

EditorMessage TemperatureEntry::store_pair(const std::string& temperature, const std::string& strength, int language) {
    if (complete()) return "";
    double t = 0, s = 0;
    EditorMessage message = positive_number(temperature, t, language, "Bitte Zahl angeben bei \"Temperatur\"",
                                            "Please insert number at \"temperatur\"");
    if (message.empty())
        message = positive_number(strength, s, language, "Bitte Zahl angeben bei \"Rp02 (Rm)\"",
                                  "Please insert number at \"Rp02 (Rm)\"");
    if (!message.empty()) return message;
    // The typed words are stored, not t and s, which serve only the test; "20.50" keeps its last
    // zero.
    pairs_.push_back({first_word(temperature), first_word(strength)});
    return "";
}

EditorMessage apply_thermal_values(MaterialFile& values, const std::string& conductivity, const std::string& expansion,
                                   const TemperatureEntry* entry, int language) {
    const NumberRule rule{true, true};
    const std::string h = first_word(conductivity);
    switch (check_number_word(h, rule)) {
    case ValueCheck::ok: break;
    case ValueCheck::comma: return in(language, "Bitte Gleitkomma mit \".\" bei h", "Please insert floatingpoint at h");
    default: return in(language, "Bitte Zahl angeben bei \"Waermeleitfaehigkeit\"", "Please insert number at ");
    }
    const std::string a = first_word(expansion);
    switch (check_number_word(a, rule)) {
    case ValueCheck::ok: break;
    case ValueCheck::comma: return in(language, floating_point_de, floating_point_en);
    default:
        return in(language, "Bitte Zahl angeben bei \"Waermeausdehnungskoeffizient\"",
                  "Please insert number at \"thermal expansion coefficient\"");
    }
    // Assigned only now that both words have passed, so a bad expansion does not leave a new
    // conductivity behind.
    values.conductivity = h;
    values.expansion = a;
    values.thermal_line = true;
    // The wanted count decides, not complete(): with 3 pairs wanted and 2 stored, those 2 replace
    // the material's list.
    if (entry && entry->wanted() > 0) values.pairs = entry->pairs();
    return "";
}

void delete_temperature_pairs(MaterialFile& values) { values.pairs.clear(); }

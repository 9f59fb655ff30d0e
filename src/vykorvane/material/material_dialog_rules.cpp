/*
 * Checks what was typed into the new-material and edit-material dialogs and returns the texts to
 * be stored, with defaults filled in and numbers cut to their first word. The helpers share one
 * convention: an empty message means the test passed. The two checks differ in which message wins:
 * check_new_material runs through its tests and reports the last failure, while
 * check_edited_material stops at the first. The returned texts are complete only when `ok` is
 * true, since a refused value is not filled in.
 */
#include "vykorvane/material/material_dialog_rules.h"

#include "vykorvane/material/material_checks.h"

namespace {

const char* in(int language, const char* german, const char* english) { return language == 1 ? german : english; }

// Compares the names exactly, so "Steel" and "steel" count as different. The entries hold the
// names of one language only, the one the database was read in.
bool name_taken(const std::string& name, const std::vector<MaterialEntry>& database) {
    for (const MaterialEntry& entry : database)
        if (entry.name == name) return true;
    return false;
}

// A designation such as "1.0038": empty, or beginning with a digit or "-", no comma.
// Its message, or empty.
std::string designation_message(const std::string& text, int language, const char* german_number,
                                const char* english_number) {
    // Only the first character and the comma are tested, as "1.0038" is a designation with no need
    // to parse as a number. A lone "-" passes, which matters because append_material stores "-"
    // for an empty designation and an edit must accept it again.
    if (text.empty()) return "";
    if (!((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) return in(language, german_number, english_number);
    if (text.find(',') != std::string::npos)
        return in(language, "Bitte Gleitkomma mit \".\" angeben", "Please insert floatingpoint");
    return "";
}

// A value's first word: its message, or empty (the word then goes to `out`).
std::string value_message(const std::string& text, bool empty_allowed, std::string& out, int language,
                          const char* german_number, const char* english_number, const char* german_comma,
                          const char* english_comma) {
    const std::string word = first_word(text);
    // An empty optional value clears `out` and passes; otherwise the empty word would be refused
    // as not a number.
    if (word.empty() && empty_allowed) {
        out.clear();
        return "";
    }
    // A leading minus is accepted, but "--" for an unknown value is not. When the word is refused,
    // `out` keeps what it held.
    switch (check_number_word(word, NumberRule{true, false})) {
    case ValueCheck::ok: out = word; return "";
    case ValueCheck::comma: return in(language, german_comma, english_comma);
    default: return in(language, german_number, english_number);
    }
}

// The index separates its fields by ";" and its records by line ends: a text that
// holds either would break its record.
std::string separator_message(const MaterialTexts& t, int language) {
    // The three values are not in this list: they must be numbers as a whole, so a word like
    // "12;5" is already refused by value_message.
    for (const std::string* text : {&t.name, &t.short_name, &t.designation, &t.notice})
        if (text->find_first_of(";\n\r") != std::string::npos)
            return in(language, "Bitte kein \";\" und keinen Zeilenumbruch angeben",
                      "Please insert no \";\" and no line break");
    return "";
}

const char* const duplicate_de =
    "Dieser Materialname existiert bereits. Bitte geben Sie einen anderen Materialnamen an!";
const char* const duplicate_en = "Excisting material name. Please change material name!";
const char* const no_name_de = "Bitte Name angeben bei \"Materialname\"";
const char* const no_name_en = "Please insert name at \"Material name\" ";

}  // namespace

MaterialTextsCheck check_new_material(const MaterialTexts& entered, const std::vector<MaterialEntry>& database,
                                      int language) {
    MaterialTextsCheck check;
    MaterialTexts& t = check.texts;
    std::string last;
    // Each failure overwrites the one before, so the order of the calls below sets the priority.
    // With an empty name and the density "x", the user reads the message about the density.
    auto note = [&last](const std::string& message) {
        if (!message.empty()) last = message;
    };
    t.name = entered.name;
    if (t.name.empty()) note(in(language, no_name_de, no_name_en));
    t.short_name = entered.short_name.empty() ? "-" : entered.short_name;
    t.notice = entered.notice.empty() ? "-" : entered.notice;
    const std::string designation = designation_message(
        entered.designation, language, "Bitte Zahl angeben bei \"EN Bez.\"", "Please insert number at \"ASTM/BS\" ");
    note(designation);
    t.designation = entered.designation;
    // An empty name has its own message above and is not looked up as well.
    if (!t.name.empty() && name_taken(t.name, database)) note(in(language, duplicate_de, duplicate_en));
    note(separator_message(entered, language));
    note(value_message(entered.young, false, t.young, language, "Bitte Zahl angeben bei \"E-Modul\"",
                       "Please insert number at ", "Bitte Gleitkomma mit \".\"", "Please insert floatingpoint"));
    note(value_message(entered.poisson, false, t.poisson, language, "Bitte Zahl angeben bei \"Querkontaktionszahl\"",
                       "Please insert number at ", "Bitte Gleitkomma mit \".\"", "Please insert floatingpoint"));
    // The density may stay empty, unlike the two values before it.
    note(value_message(entered.density, true, t.density, language, "Bitte Zahl angeben bei \"Dichte\"",
                       "Please insert number at ", "Bitte Gleitkomma mit \".\"", "Please insert floatingpoint"));
    // No message noted means that no test failed.
    check.ok = last.empty();
    check.message = last;
    return check;
}

MaterialTextsCheck check_edited_material(const MaterialTexts& entered, const std::string& shown_name,
                                         const std::vector<MaterialEntry>& database, int language) {
    MaterialTextsCheck check;
    MaterialTexts& t = check.texts;
    // Stores the message and returns the result as it stands at that moment; `ok` is set only
    // after the last test.
    auto refuse = [&check](const std::string& message) {
        check.message = message;
        return check;
    };
    t.name = entered.name;
    if (t.name.empty()) return refuse(in(language, no_name_de, no_name_en));
    // Tests the texts as entered; the "-" put in for empty ones later holds no separator.
    const std::string separator = separator_message(entered, language);
    if (!separator.empty()) return refuse(separator);
    // An unchanged name is found in the database as the material's own record, so only a changed
    // name is looked up.
    if (t.name != shown_name && name_taken(t.name, database)) return refuse(in(language, duplicate_de, duplicate_en));
    t.short_name = entered.short_name.empty() ? "-" : entered.short_name;
    t.notice = entered.notice.empty() ? "-" : entered.notice;
    // Here the first word is judged, so leading blanks do no harm, whereas check_new_material
    // tests the text from its very first character. The stored designation is the text as typed.
    const std::string message =
        designation_message(first_word(entered.designation), language, "Bitte Zahl angeben bei \"Werkstoffnummer\"",
                            "Please insert number at \"material number\" ");
    if (!message.empty()) return refuse(message);
    t.designation = entered.designation;
    const char* const comma_de = "Bitte Gleitkomma mit \".\" angeben";
    const char* const comma_en = "Please insert floatingpoint";
    // Each value is tested and returned on before the next one is looked at, so the user corrects
    // one field at a time, in the order modulus, Poisson ratio, density.
    std::string m = value_message(entered.young, false, t.young, language, "Bitte Zahl angeben bei \"E-Modul\"",
                                  "Please insert number at \"Young's modulus\"", comma_de, comma_en);
    if (!m.empty()) return refuse(m);
    m = value_message(entered.poisson, false, t.poisson, language, "Bitte Zahl angeben bei \"Querkontaktionszahl\"",
                      "Please insert number at \"Poisson ratio\"", comma_de, comma_en);
    if (!m.empty()) return refuse(m);
    m = value_message(entered.density, true, t.density, language, "Bitte Zahl angeben bei \"Dichte\"",
                      "Please insert number at \"density\"", comma_de, comma_en);
    if (!m.empty()) return refuse(m);
    check.ok = true;
    return check;
}

// The rules of the nonlinear-law and temperature editors of a material. Every
// editor works on a copy of the material's values: nothing reaches the material's
// file unless the editor's OK passes every test, and a refused or cancelled editor
// leaves the values as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/material_file.h"

// The result of a test: empty when it passed, else the message to show.
using EditorMessage = std::string;

// The values a law takes: 2 for St. Venant and Neo-Hooke, 3 for Mooney-Rivlin.
int law_value_count(int law);

// The law dialog's OK for law 1, 2 or 3: the entries in order, each a number that
// begins with a digit. On success the law's values replace those of `values`.
EditorMessage apply_law_values(MaterialFile& values, int law, const std::vector<std::string>& entries, int language);

// The Ogden pair entry: a count of mue/alpha pairs and the compression modulus,
// then one pair after the other; the values count as entered only when all pairs
// are in.
class OgdenEntry {
public:
    // The Ogden table's Add: tests the pair count (a whole number) and the modulus.
    // A count of 0 asks for nothing.
    EditorMessage start(const std::string& pair_count, const std::string& modulus, int language);
    // One pair dialog's Add: a refused value asks the same pair again.
    EditorMessage store_pair(const std::string& mue, const std::string& alpha, int language);
    bool started() const { return started_; }
    bool complete() const { return started_ && stored_ == pairs_; }
    int pairs() const { return pairs_; }
    int stored() const { return stored_; }
    // Modulus, mue 1, alpha 1, mue 2, ... (2n + 1 values) once complete.
    const std::vector<double>& values() const { return values_; }

private:
    bool started_ = false;
    int pairs_ = 0;
    int stored_ = 0;
    std::vector<double> values_;
};

// The law dialog's OK for Ogden: the entered values replace law 4's when the entry
// is complete; false (nothing changed) otherwise.
bool apply_ogden_values(MaterialFile& values, const OgdenEntry& entry);

// Removes the values of law 1 to 4; law 0 ("--") removes nothing.
void delete_law_values(MaterialFile& values, int law);

// The temperature pair entry: a count of pairs, then one temperature/Rp02 pair after
// the other.
class TemperatureEntry {
public:
    EditorMessage start(const std::string& pair_count, int language);
    EditorMessage store_pair(const std::string& temperature, const std::string& strength, int language);
    int wanted() const { return wanted_; }
    bool complete() const { return static_cast<int>(pairs_.size()) >= wanted_; }
    const std::vector<MaterialTemperaturePair>& pairs() const { return pairs_; }

private:
    int wanted_ = 0;
    std::vector<MaterialTemperaturePair> pairs_;
};

// The temperature dialog's OK: conductivity and expansion (a number, negative or
// "--"), and the pairs entered, which replace the material's pairs when an entry was
// made (`entry` null or empty keeps them).
EditorMessage apply_thermal_values(MaterialFile& values, const std::string& conductivity, const std::string& expansion,
                                   const TemperatureEntry* entry, int language);

// Removes every temperature pair; line 2 stays.
void delete_temperature_pairs(MaterialFile& values);

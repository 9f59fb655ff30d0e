// "vykmat.csv", the index of the material database in the data folder
// ("../../data/vykmat.csv" from the program folder): one record per material.
//
//   number;short name;designation;notice;name in German;name in English;
//
// A line that begins with a digit is a record; every other line (an empty one, for
// example) carries no data but is kept where it stands. A field is the exact text
// between two ";" (blanks included); text after the sixth ";" is ignored. The
// material's own file is "../../data/mat/<number>.csv".
#pragma once

#include <string>
#include <vector>

#include "formats/format_error.h"

struct MaterialIndexRecord {
    long number = 0;
    std::string short_name;
    std::string designation;  // "EN Bez." / "ASTM/BS"
    std::string notice;
    std::string german_name;
    std::string english_name;
};

struct MaterialIndexLine {
    std::string text;  // the line as it stands, without its line break
    bool is_record = false;
    MaterialIndexRecord record;  // for a record line; a field without its closing ";" stays empty
};

struct MaterialIndex {
    std::vector<MaterialIndexLine> lines;

    // The records in file order.
    std::vector<MaterialIndexRecord> records() const;
    // The first record of `number`, or null.
    const MaterialIndexRecord* find(long number) const;
    // One more than the highest number; 1 for an index without records; 0 when the
    // highest is the largest long and no number is left.
    long next_number() const;
    // Appends a record line for `record` (its number as given).
    void append(const MaterialIndexRecord& record);
    // Rewrites every record line of record.number (an index edited by hand may hold
    // two); false when there is none.
    bool replace(const MaterialIndexRecord& record);
    // Removes every record line of `number`; the number of lines removed.
    int remove(long number);
};

// Reads the index. Errors: the file cannot be opened, a record number too large
// for a long.
ReadResult<MaterialIndex> read_material_index(const std::string& path);

// The record line "number;short;designation;notice;german;english;".
std::string material_index_line(const MaterialIndexRecord& record);

// Every line followed by a line break, so that an index made elsewhere whose last
// line had none gets one and an appended record starts a line of its own.
std::string format_material_index(const MaterialIndex& index);

// Replaces the index at `path` whole; false when it cannot be written.
bool write_material_index(const std::string& path, const MaterialIndex& index);

// The database's file of material `number` in the database folder `data_folder`
// ("../../data"): "<data_folder>/mat/<number>.csv".
std::string database_material_file_path(const std::string& data_folder, long number);

// A material database in a temporary folder for the material tests.
#pragma once

#include <string>

#include "temp_folder.h"

// "<folder>/data" holding the index text and, per material number, a file "mat/N.csv".
class DatabaseFolder {
public:
    explicit DatabaseFolder(const std::string& index_text);
    ~DatabaseFolder();
    DatabaseFolder(const DatabaseFolder&) = delete;
    DatabaseFolder& operator=(const DatabaseFolder&) = delete;
    const std::string& data() const { return data_; }
    std::string index() const { return data_ + "/vykmat.csv"; }
    std::string material(long number) const { return data_ + "/mat/" + std::to_string(number) + ".csv"; }
    void write_material(long number, const std::string& text) const;

    // Makes every later write into the data folder and its "mat" folder fail: the
    // temporary files cannot be created (the folders are read-only, and a folder
    // stands in the place of each temporary file, which also stops root).
    void block_writes(bool index, bool materials) const;

private:
    TempFolder folder_;
    std::string data_;
};

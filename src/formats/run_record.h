// "vykr.dyn": the record of a solver run, for the engineer who wants to know how the
// results came about (program, mode, solver, counts, status, times):
//
//   DYNAMIC START
//     KEY          value
//   DYNAMIC END
//
// A key is one word; its value is the rest of the line (quotes stay part of it).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "formats/format_error.h"

struct RunRecord {
    std::vector<std::pair<std::string, std::string>> entries;  // in file order

    // The value of `key`, or empty.
    std::string value(const std::string& key) const;
};

ReadResult<RunRecord> read_run_record(FILE* file, const std::string& name);
ReadResult<RunRecord> read_run_record(const std::string& path);
std::string run_record_text(const RunRecord& value);
bool write_run_record(const std::string& path, const RunRecord& value);

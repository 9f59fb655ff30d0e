/*
 * Reads a set of files into memory when constructed and later compares each one with its copy,
 * writing back only what differs; a failure on one path is reported at the end and does not stop
 * the others.
 */
#include "platform/kept_files.h"

#include "platform/atomic_file.h"

#include <cstdio>

KeptFiles::KeptFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::string text;
        if (read_whole_file(path, text))
            files_.emplace_back(path, std::move(text));
        else
            files_.emplace_back(path, std::nullopt);
    }
}

bool KeptFiles::put_back() const {
    bool all = true;
    for (const auto& [path, kept] : files_) {
        std::string now;
        const bool exists = read_whole_file(path, now);
        if (!kept) {
            if (exists && std::remove(path.c_str()) != 0) all = false;
            continue;
        }
        // An unchanged file is not written again, so its modification time stays.
        if (exists && now == *kept) continue;
        if (!write_file_atomically(path, *kept)) all = false;
    }
    return all;
}

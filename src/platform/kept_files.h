// The contents of a set of files as they stood before some work began, so that work
// given up half-way (a cancelled run) can put every one of them back byte for byte.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class KeptFiles {
public:
    explicit KeptFiles(const std::vector<std::string>& paths);
    // Restores each file that differs from its kept state, through a temporary file,
    // and removes those that did not exist; false when one could not be put back.
    bool put_back() const;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> files_;
};

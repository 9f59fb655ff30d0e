// One run of vykg in a folder: "-nas" reads "vykg.nas", "-cos" reads "vykg.cos",
// the second word picks the kind of elements; the program's files and "vykg.log"
// are written into the same folder. Old outputs are deleted first, so that a
// failed run leaves none behind.
#pragma once

#include <string>
#include <vector>

namespace vykg {

// Exit code: 0 when the four files are complete, 1 otherwise (the log says why).
int run(const std::string& folder, const std::vector<std::string>& arguments);

}  // namespace vykg

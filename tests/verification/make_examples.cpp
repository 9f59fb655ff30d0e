// Writes the worked examples' project folders: make_examples <folder> puts each example
// into <folder>/<name>, as they are kept under examples/ of the source tree.
#include "example_models.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_examples <folder>\n");
        return 1;
    }
    for (const std::string& name : verification::example_names()) {
        const std::string folder = std::string(argv[1]) + "/" + name;
        std::filesystem::create_directories(folder);
        std::string why;
        if (!verification::write_example(name, folder, why)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
            return 1;
        }
        std::printf("%s\n", folder.c_str());
    }
    return 0;
}

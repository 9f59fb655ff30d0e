/*
 * Builds a material database in a temporary folder and can make writes into it fail, until the
 * destructor gives the folders their permissions back.
 */
#include "material_test_support.h"

#include <sys/stat.h>

#include <filesystem>

DatabaseFolder::DatabaseFolder(const std::string& index_text) : data_(folder_.path() + "/data") {
    std::filesystem::create_directories(data_ + "/mat");
    write_text_file(index(), index_text);
}

DatabaseFolder::~DatabaseFolder() {
    // The temporary folder must be removable again.
    chmod(data_.c_str(), 0755);
    chmod((data_ + "/mat").c_str(), 0755);
}

void DatabaseFolder::write_material(long number, const std::string& text) const {
    write_text_file(material(number), text);
}

void DatabaseFolder::block_writes(bool index_folder, bool materials) const {
    namespace fs = std::filesystem;
    if (index_folder) {
        // Has to come before the chmod, because a read-only folder takes no new entries.
        fs::create_directories(index() + ".tmp");
        chmod(data_.c_str(), 0555);
    }
    if (materials) {
        for (const auto& entry : fs::directory_iterator(data_ + "/mat"))
            if (entry.is_regular_file()) fs::create_directories(entry.path().string() + ".tmp");
        // Covers materials 1 to 20 that have no file yet and so were not met by the loop above.
        for (long n = 1; n <= 20; ++n) fs::create_directories(material(n) + ".tmp");
        chmod((data_ + "/mat").c_str(), 0555);
    }
}

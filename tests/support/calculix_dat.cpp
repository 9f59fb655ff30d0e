#include "calculix_dat.h"

#include <sstream>

std::map<long, std::array<double, 3>> calculix_displacements(const std::string& dat_text, const std::string& set) {
    std::map<long, std::array<double, 3>> found;
    std::istringstream in(dat_text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("displacements (vx,vy,vz) for set " + set) == std::string::npos) continue;
        std::getline(in, line);  // the blank line under the heading
        long node = 0;
        std::array<double, 3> u{};
        while (std::getline(in, line)) {
            std::istringstream row(line);
            if (!(row >> node >> u[0] >> u[1] >> u[2])) break;
            found[node] = u;
        }
        break;
    }
    return found;
}

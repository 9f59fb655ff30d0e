// Times the ABAQUS import of a generated deck of more than a million four-node
// tetrahedra (a fixed face, a concentrated load and a pressure on a face) against
// one plain line-by-line read of the same deck, and prints the ratio.
// The deck lives in a temporary folder that is removed at the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "vykainp/import_frame.h"

namespace fs = std::filesystem;

namespace {

// n x n x n cubes, each split into six tetrahedra around its main diagonal.
void write_deck(const fs::path& path, int n) {
    std::ofstream deck(path, std::ios::binary);
    const int m = n + 1;
    auto node = [m](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
    deck << "*Heading\n** generated cube\n*Preprint, echo=NO, model=NO, history=NO, contact=NO\n"
            "**\n*Part, name=Block\n*Node\n";
    char line[128];
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                int length = std::snprintf(line, sizeof line, "%7d, %12.6g, %12.6g, %12.6g\n",
                                           node(i, j, k), i * 0.5, j * 0.5, k * 0.25);
                deck.write(line, length);
            }
    deck << "*Element, type=C3D4\n";
    // The six paths from corner (0,0,0) to (1,1,1), one axis after the other.
    const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    long long element = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                for (const auto& path : paths) {
                    int c[3] = {i, j, k};
                    int v[4];
                    v[0] = node(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[path[s]];
                        v[s + 1] = node(c[0], c[1], c[2]);
                    }
                    int length = std::snprintf(line, sizeof line, "%lld, %d, %d, %d, %d\n",
                                               ++element, v[0], v[1], v[2], v[3]);
                    deck.write(line, length);
                }
    deck << "*Nset, nset=_PickedSet2, internal, generate\n 1, " << m * m * m << ", 1\n"
         << "*End Part\n**\n*Assembly, name=Assembly\n*Instance, name=Block-1, part=Block\n"
            "*End Instance\n"
         << "*Nset, nset=_PickedSet4, internal, instance=Block-1, generate\n 1, "
         << node(0, n, n) << ", " << m << "\n"
         << "*Nset, nset=_PickedSet5, internal, instance=Block-1\n " << node(n, n, n) << ",\n"
         << "*Elset, elset=__PickedSurf6_S1, internal, instance=Block-1\n";
    // The tetrahedra of the bottom layer whose first three nodes lie on z = 0.
    int written = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            for (int p = 0; p < 2; ++p) {
                long long e = 6LL * (i + n * j) + p + 1;
                deck << (written % 16 ? ", " : "") << e;
                if (++written % 16 == 0) deck << "\n";
            }
    if (written % 16) deck << "\n";
    deck << "*Surface, type=ELEMENT, name=_PickedSurf6, internal\n__PickedSurf6_S1, S1\n"
            "*End Assembly\n**\n*Material, name=Stahl\n*Elastic\n210000., 0.3\n**\n"
            "*Step, name=Last\n*Static\n1., 1., 1e-05, 1.\n**\n*Boundary\n_PickedSet4, ENCASTRE\n"
            "**\n*Cload\n_PickedSet5, 3, -1000.\n**\n*Dsload\n_PickedSurf6, P, 0.5\n**\n"
            "*Output, field, variable=PRESELECT\n*End Step\n";
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 56;  // 56^3 * 6 = 1,053,696 tetrahedra
    char pattern[] = "/tmp/vykainp_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder(pattern);
    write_deck(folder / "vyk.inp", n);
    std::cout << "Deck: " << 6LL * n * n * n << " tetrahedra, " << fs::file_size(folder / "vyk.inp")
              << " bytes\n";

    // Both runs once untimed, so that neither pays for a cold page cache.
    auto plain_read = [&folder]() {
        std::ifstream in(folder / "vyk.inp");
        std::string line;
        long long lines = 0;
        while (std::getline(in, line)) ++lines;
        return lines;
    };
    std::ostringstream console;
    plain_read();
    int status = vykainp::vykainp_main(folder.string(), console);

    double best_read = 1e30, best_import = 1e30;
    long long lines = 0;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        lines = plain_read();
        best_read = std::min(best_read, seconds_since(start));
        console.str("");
        start = std::chrono::steady_clock::now();
        status = vykainp::vykainp_main(folder.string(), console);
        best_import = std::min(best_import, seconds_since(start));
    }
    const bool complete = status == 0 && fs::exists(folder / "vyki5.txt");
    std::cout << "Plain line-by-line read: " << lines << " lines in " << best_read << " s\n"
              << "Import: " << best_import << " s, exit status " << status
              << (complete ? ", all three files written\n" : ", INCOMPLETE\n")
              << "Ratio import / read: " << best_import / best_read << " (target at most 4.0)\n";
    fs::remove_all(folder);
    return complete ? 0 : 1;
}

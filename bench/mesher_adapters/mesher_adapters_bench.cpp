// Meshes a box into more than 500,000 tetrahedra with each add-on and prints, as the
// median of five runs, the time the add-on spends outside its engine (starting,
// reading the engine's mesh, ordering and orienting the elements, writing
// "vyki1.txt") over the engine's own time, with the absolute times.
#include "platform/process.h"
#include "bench_verdict.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string facet(const double* p, const double* q, const double* r) {
    char text[400];
    std::snprintf(
        text, sizeof text,
        "facet normal 0 0 0\nouter loop\nvertex %g %g %g\nvertex %g %g %g\nvertex %g %g %g\nendloop\nendfacet\n", p[0],
        p[1], p[2], q[0], q[1], q[2], r[0], r[1], r[2]);
    return text;
}

void write_box(const std::string& path) {
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::string s = "solid box\n";
    for (const auto& q : quads) s += facet(c[q[0]], c[q[1]], c[q[2]]) + facet(c[q[0]], c[q[2]], c[q[3]]);
    std::ofstream(path) << s << "endsolid box\n";
}

double value_after(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

struct Sample {
    double total, engine, ratio;
    long tetrahedra;
};

Sample run_once(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                const char* name) {
    platform::ProgramRun run;
    run.program = program;
    run.args = args;
    run.working_folder = folder;
    run.output_file = folder + "/bench.log";
    const auto start = std::chrono::steady_clock::now();
    const int status = platform::run_program(run);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(folder + "/bench.log");
    std::stringstream log;
    log << in.rdbuf();
    if (status != 0) {
        std::fprintf(stderr, "%s failed (%d):\n%s\n", name, status, log.str().c_str());
        std::exit(1);
    }
    const double engine = value_after(log.str(), std::string(name) + ": engine seconds ");
    const double tets = value_after(log.str(), " nodes, ");
    return {total, engine, (total - engine) / engine, static_cast<long>(tets)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void bench_adapter(const char* name, const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder) {
    std::vector<double> ratios, totals, engines;
    long tets = 0;
    for (int i = 0; i < 5; ++i) {
        const Sample s = run_once(program, args, folder, name);
        ratios.push_back(s.ratio);
        totals.push_back(s.total);
        engines.push_back(s.engine);
        tets = s.tetrahedra;
    }
    std::printf("%s: %ld tetrahedra, median of 5: total %.3f s, engine %.3f s\n", name, tets, median(totals),
                median(engines));
    bench::ratio_at_most(std::string(name) + "_outside_over_engine", median(ratios), 0.2);
}

}  // namespace

int main() {
    const std::string folder = fs::temp_directory_path() / ("vyk_mesher_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    write_box(folder + "/vyki1.stl");
    // The adapters run in a program folder, which holds "vyk.dyn".
    std::ofstream(folder + "/vyk.dyn") << "DYNAMIC START\n  LANGUAGE\n    ENGLISH\nDYNAMIC END\n";
    // TetGen: a volume bound of 1.2e-6 in the unit box gives about 1,600,000 tetrahedra.
    bench_adapter("tetgen", VYK_TETGEN_ADAPTER, {"-pa0.0000012lBNEFI", "vyki1.stl"}, folder);
    // NETGEN: maximum size 0.017 gives about 550,000 tetrahedra.
    setenv("VYK_NETGEN_TIME_LIMIT", "1200", 1);
    bench_adapter("netgen", VYK_NETGEN_ADAPTER, {"vyki1.stl", "0.017", "0.5", "1"}, folder);
    fs::remove_all(folder);
    return bench::exit_status();
}

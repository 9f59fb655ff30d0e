// Runs the real vykr on a cantilever block of more than 50,000 ten-node tetrahedra
// (clamped at x = 0, a tip force in -y) and compares the time vykr spends outside
// CalculiX - reading the working copies, writing the deck, reading CalculiX's output
// and writing the result files - with the time CalculiX itself takes in that run:
// medians of five runs, each in a fresh folder.
//
// usage: vykr_conversion_bench [cores]   (cores: CalculiX threads, default 1)
// The working folder is a fresh temporary folder, removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "solver_models.h"
#include "bench_verdict.h"
#include "run_folder.h"

namespace fs = std::filesystem;

namespace {

const double target_ratio = 0.25;

double median_of_five(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The value of a key of the run record "vykr.dyn"; false when it is not there.
bool record_value(const fs::path& record, const std::string& key, double& value) {
    std::ifstream in(record);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name == key && words >> value) {
            return true;
        }
    }
    return false;
}

// Sets ICORE of the generated management file to the wanted thread count.
void set_cores(const fs::path& manage, int cores) {
    std::ifstream in(manage);
    std::ostringstream text;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("ICORE") != std::string::npos) {
            line = "   ICORE           " + std::to_string(cores);
        }
        text << line << '\n';
    }
    in.close();
    std::ofstream(manage) << text.str();
}

}  // namespace

int main(int argc, char** argv) {
    const int cores = argc > 1 ? std::atoi(argv[1]) : 1;
    if (argc > 2 || cores < 1) {
        std::fprintf(stderr, "usage: vykr_conversion_bench [cores]\n");
        return 2;
    }

    // 50 x 13 x 13 cells of six tetrahedra each: 50,700 elements.
    const double length = 200, height = 20, width = 20, force = -1000;
    const auto generation = std::chrono::steady_clock::now();
    SolverModel model = make_box(16, length, height, width, 50, 13, 13);
    clamp_end(model);
    load_end(model, length, 2, force);

    std::printf("model: %zu ten-node tetrahedra, %zu nodes, %zu conditions (generated in %.2f s)\n",
                model.elements.size(), model.nodes.size(), model.conditions.size(), seconds_since(generation));
    std::printf("CalculiX threads: %d\n", cores);
    std::fflush(stdout);

    std::vector<double> totals, ccxs, owns, ratios;
    for (int round = 0; round < 5; ++round) {
        const fs::path folder = bench::make_run_folder("vykr_bench");
        if (folder.empty()) return 2;
        write_solver_model(folder.string(), model);
        set_cores(folder / "vykmanage.txt", cores);

        platform::ProgramRun run{VYKR_PROGRAM, {"-c", "-choly"}, folder.string(), (folder / "vykr.out").string()};
        const auto start = std::chrono::steady_clock::now();
        const int status = platform::run_program(run);
        const double total = seconds_since(start);

        double ccx = 0, own = 0;
        const bool timed =
            record_value(folder / "vykr.dyn", "TIMECCX", ccx) && record_value(folder / "vykr.dyn", "TIMEOWN", own);
        if (status != 0 || !timed || ccx <= 0) {
            std::fprintf(stderr, "vykr failed (status %d); its output:\n", status);
            std::ifstream out(folder / "vykr.out");
            std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(out), {}).c_str());
            fs::remove_all(folder);
            return 1;
        }
        fs::remove_all(folder);
        totals.push_back(total);
        ccxs.push_back(ccx);
        owns.push_back(own);
        // Outside CalculiX: the whole run of the process, start and end included, less
        // the time CalculiX ran.
        ratios.push_back((total - ccx) / ccx);
    }

    const double total = median_of_five(totals), ccx = median_of_five(ccxs);
    const double ratio = median_of_five(ratios);
    std::printf(
        "vykr total %.3f s, in CalculiX %.3f s, outside CalculiX %.3f s "
        "(vykr's own count %.3f s; medians of five)\n",
        total, ccx, total - ccx, median_of_five(owns));
    bench::ratio_at_most("vykr_outside_over_ccx", ratio, target_ratio);
    return bench::exit_status();
}

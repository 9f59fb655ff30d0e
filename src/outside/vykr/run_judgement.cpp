#include "vykr/run_judgement.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vykr {

int unsupported_load_direction(const vykaexp::DeckTranslations& deck, const double extra_load[3])
{
    const std::size_t nodes = deck.held.size() / 3;
    for (int d = 1; d <= 3; ++d) {
        if (!deck.checked[d - 1]) continue;
        if (deck.load_size[d - 1] == 0.0 && extra_load[d - 1] == 0.0) continue;
        bool held = false;
        for (std::size_t i = 1; i < nodes && !held; ++i) {
            held = deck.is_held(static_cast<int32_t>(i), d);
        }
        if (!held) return d;
    }
    return 0;
}

Imbalance reaction_imbalance(const vykaexp::DeckTranslations& deck, const NodeVectorTable& forces,
                             int32_t node_count, double tolerance)
{
    // The sums along every axis, and the size of all loads and reactions together:
    // an axis that carries nothing must not be judged by its own rounding noise.
    double reactions[3] = {0.0, 0.0, 0.0};
    // Moments count as forces at the reach of the model.
    double size = deck.extent > 0.0 ? deck.moment_size / deck.extent : 0.0;
    for (int d = 1; d <= 3; ++d) {
        if (!deck.checked[d - 1]) continue;
        size += deck.load_size[d - 1];
        for (int32_t i = 1; i <= node_count; ++i) {
            const std::size_t at = static_cast<std::size_t>(3 * i + d - 1);
            if (!deck.is_held(i, d) || at >= forces.values.size()) continue;
            reactions[d - 1] += forces.values[at];
            size += std::fabs(forces.values[at]);
        }
    }
    for (int d = 1; d <= 3; ++d) {
        if (!deck.checked[d - 1]) continue;
        const double rest = reactions[d - 1] + deck.load[d - 1];
        if (!(std::fabs(rest) <= tolerance * size)) {
            return {d, reactions[d - 1], deck.load[d - 1]};
        }
    }
    return {};
}

SolverTrouble solver_trouble(const std::string& path, bool failed)
{
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return SolverTrouble::none;
    char line[512];
    bool iterating = false;
    double error = 0.0, limit = 0.0;
    std::string last;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        double e = 0.0, l = 0.0;
        long step = 0;
        // "iteration= 12, error= 9.77e+00, limit=4.3e-04": the last one decides.
        if (std::sscanf(line, " iteration= %ld, error= %lf, limit= %lf", &step, &e, &l) == 3) {
            iterating = true;
            error = e;
            limit = l;
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (*p != '\0') last = line;
    }
    std::fclose(in);
    if (iterating && !(error <= limit)) return SolverTrouble::not_converged;
    // The direct solver stops the whole program on a singular matrix: its last
    // word is the start of the factorisation.
    if (failed && last.find("spooles") != std::string::npos) return SolverTrouble::singular;
    return SolverTrouble::none;
}

}  // namespace vykr

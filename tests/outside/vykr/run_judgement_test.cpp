// The verdicts on a CalculiX run: loads along an axis that nothing holds, reactions
// that do not carry the loads, and what the solver's own printout gives away.
#include "vykr/run_judgement.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

// Three nodes; node 1 is held along the axes given, the others are loaded.
vykaexp::DeckTranslations three_nodes(bool hold_x, bool hold_y, bool hold_z) {
    vykaexp::DeckTranslations deck;
    deck.held.assign(12, 0);
    deck.held[3] = hold_x;
    deck.held[4] = hold_y;
    deck.held[5] = hold_z;
    deck.load[1] = -30.0;
    deck.load_size[1] = 30.0;
    return deck;
}

vykr::NodeVectorTable forces(const std::vector<double>& values) {
    vykr::NodeVectorTable table;
    table.values.assign(3, 0.0);
    table.values.insert(table.values.end(), values.begin(), values.end());
    table.present.assign(table.values.size() / 3, 1);
    return table;
}

TEST(UnsupportedLoad, NamesTheFirstLoadedAxisWithoutASupport) {
    const double none[3] = {0, 0, 0};
    EXPECT_EQ(vykr::unsupported_load_direction(three_nodes(true, false, true), none), 2);
    EXPECT_EQ(vykr::unsupported_load_direction(three_nodes(false, true, false), none), 0);
    // Gravity along z needs a support along z too.
    const double down[3] = {0, 0, -9810};
    EXPECT_EQ(vykr::unsupported_load_direction(three_nodes(false, true, false), down), 3);
    // The radius of a ring model is not judged.
    vykaexp::DeckTranslations ring = three_nodes(false, false, false);
    ring.checked[1] = false;
    EXPECT_EQ(vykr::unsupported_load_direction(ring, none), 0);
}

struct BalanceCase {
    const char* name;
    std::vector<double> printed;  // nodes 1 to 3, x y z each
    int direction;
};

const BalanceCase balance_cases[] = {
    {"reaction_carries_the_load", {0, 30, 0, 0, -10, 0, 0, -20, 0}, 0},
    {"within_the_printed_digits", {0, 30.00001, 0, 0, -10, 0, 0, -20, 0}, 0},
    {"reaction_short_by_a_thousandth", {0, 29.97, 0, 0, -10, 0, 0, -20, 0}, 2},
    {"free_nodes_do_not_count_as_reactions", {0, 0, 0, 0, 30, 0, 0, 0, 0}, 2},
    {"stray_reaction_along_x", {5, 30, 0, 0, -10, 0, 0, -20, 0}, 1},
    {"numbers_that_are_none", {std::numeric_limits<double>::quiet_NaN(), 30, 0, 0, -10, 0, 0, -20, 0}, 1},
    // Rounding noise along an axis without loads is measured against the whole model.
    {"noise_along_an_unloaded_axis", {1e-12, 30, 0, 0, -10, 0, 0, -20, 0}, 0},
};

class Balance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(Balance, HoldsOnlyWhenTheReactionsCarryTheLoads) {
    const BalanceCase& c = GetParam();
    const vykr::Imbalance off = vykr::reaction_imbalance(three_nodes(true, true, true), forces(c.printed), 3);
    EXPECT_EQ(off.direction, c.direction);
    if (c.direction == 2) {
        EXPECT_EQ(off.loads, -30.0);
    }
}

// A model loaded by a moment alone: its force sums are noise against the moment
// taken at the model's reach.
TEST(Balance, MomentsSetTheScaleOfAModelWithoutForces) {
    vykaexp::DeckTranslations deck = three_nodes(true, true, true);
    deck.load[1] = deck.load_size[1] = 0.0;
    deck.moment_size = 5000.0;
    deck.extent = 100.0;
    EXPECT_EQ(vykr::reaction_imbalance(deck, forces({1e-10, 0, 0, 0, 0, 0, 0, 0, 0}), 3).direction, 0);
    EXPECT_EQ(vykr::reaction_imbalance(deck, forces({1e-3, 0, 0, 0, 0, 0, 0, 0, 0}), 3).direction, 1);
    // The reactions of an iterative solution, and those of beams, are judged more loosely.
    EXPECT_EQ(
        vykr::reaction_imbalance(deck, forces({1e-3, 0, 0, 0, 0, 0, 0, 0, 0}), 3, vykr::iterative_balance_tolerance)
            .direction,
        0);
}

// A clamp carries large opposite reactions besides the load: the rest is judged
// against the load, so those reactions do not hide a load that the solution misses.
TEST(Balance, TheRestIsJudgedAgainstTheLoadsNotTheReactionsOfAClamp) {
    // Nodes 2 and 3 are held along x too and carry +500 and -500 there; along y the
    // reaction at node 1 is 29.8 of the 30 loaded.
    vykaexp::DeckTranslations clamp = three_nodes(true, true, true);
    clamp.held[6] = clamp.held[9] = 1;
    const vykr::NodeVectorTable printed = forces({0, 29.8, 0, 500, -10, 0, -500, -20, 0});
    const vykr::Imbalance off = vykr::reaction_imbalance(clamp, printed, 3, vykr::iterative_balance_tolerance);
    EXPECT_EQ(off.direction, 2);
    EXPECT_DOUBLE_EQ(off.measure, 30.0);
    EXPECT_NEAR(off.largest_rest, 0.2, 1e-12);
    // Measured against all loads and reactions, as before, the rest would have passed.
    EXPECT_LT(0.2, vykr::iterative_balance_tolerance * (30 + 29.8 + 1000));
    // A model moved by given displacements alone has no loads: its reactions are the measure.
    vykaexp::DeckTranslations moved = three_nodes(true, true, true);
    moved.load[1] = moved.load_size[1] = 0.0;
    moved.held[7] = 1;
    const vykr::Imbalance balanced = vykr::reaction_imbalance(moved, forces({0, 40, 0, 0, -40, 0, 0, 0, 0}), 3);
    EXPECT_EQ(balanced.direction, 0);
    EXPECT_DOUBLE_EQ(balanced.measure, 80.0);
    EXPECT_EQ(vykr::reaction_imbalance(moved, forces({0, 40, 0, 0, -39, 0, 0, 0, 0}), 3).direction, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Balance, ::testing::ValuesIn(balance_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TroubleCase {
    const char* name;
    const char* printout;
    bool failed;
    vykr::SolverTrouble trouble;
};

const char* const spooles_start =
    " Factoring the system of equations using the symmetric spooles solver\n"
    " Using up to 1 cpu(s) for spooles.\n\n";

const TroubleCase trouble_cases[] = {
    {"iterative_solver_reaches_its_limit",
     "iteration= 0, error= 0.000000e+00, limit=4.3e-04\niteration= 41, error= 3.1e-04, limit=4.3e-04\n"
     " Job finished\n",
     false, vykr::SolverTrouble::none},
    {"iterative_solver_gives_up_above_it",
     "iteration= 4999999, error= 6.139977e+13, limit=4.309458e-04\n# of iterations = 5000000\n"
     " Job finished\n",
     false, vykr::SolverTrouble::not_converged},
    {"direct_solver_stops_the_program", spooles_start, true, vykr::SolverTrouble::singular},
    {"direct_solver_that_finished", spooles_start, false, vykr::SolverTrouble::none},
    {"failure_after_the_factorisation", " Using up to 1 cpu(s) for spooles.\n *ERROR in e_c3d\n", true,
     vykr::SolverTrouble::none},
};

class Trouble : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(Trouble, IsReadFromThePrintout) {
    const TroubleCase& c = GetParam();
    TempFolder folder;
    write_text_file(folder.file("ccx.log"), c.printout);
    EXPECT_EQ(vykr::solver_trouble(folder.file("ccx.log"), c.failed), c.trouble);
}

INSTANTIATE_TEST_SUITE_P(Cases, Trouble, ::testing::ValuesIn(trouble_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The solver against the independent evaluator: random equations in x are
// solved through the command loop, and each solution is put back into the
// equation as typed, for every combination of its sign variables, at random
// positive values of the other variables. The families are chosen so that
// every root the solver writes is a true root.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "simplify/simplify.h"
#include "solve/solve.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

constexpr int POINTS = 3;
constexpr int32_t X = 'x';

using SolvePropertyTest = engine_test;

using tokens = std::vector<token>;

std::string pick(std::mt19937& rng, const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

// A coefficient free of x: a constant, a letter, or a small product or sum.
std::string coefficient(std::mt19937& rng) {
    static const std::vector<std::string> atoms = {"2", "3", "5", "7", "a", "b", "c", "d"};
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0:
            return pick(rng, atoms) + "*" + pick(rng, atoms);
        case 1:
            return "(" + pick(rng, atoms) + "+" + pick(rng, atoms) + ")";
        case 2:
            return "(" + pick(rng, atoms) + "/" + pick(rng, atoms) + ")";
        default:
            return pick(rng, atoms);
    }
}

// A coefficient that is positive wherever the letters are.
std::string positive(std::mt19937& rng) {
    static const std::vector<std::string> atoms = {"2", "3", "a", "b", "c", "d"};
    return std::uniform_int_distribution<int>(0, 1)(rng)
               ? pick(rng, atoms)
               : pick(rng, atoms) + "*" + pick(rng, atoms);
}

struct equation {
    std::string left, right;
};

equation linear(std::mt19937& rng) {
    const std::string k1 = coefficient(rng), k2 = coefficient(rng), k3 = coefficient(rng);
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0:
            return {k1 + "*x+" + k2, k3};
        case 1:
            return {k1 + "*(x+" + k2 + ")", "(" + k1 + "+" + positive(rng) + ")*x-" + k3};
        case 2:
            return {k1, "x/" + k2 + "-" + k3};
        default:
            return {"(x-" + k1 + ")/" + k2, "(" + k3 + "-x)*" + coefficient(rng)};
    }
}

equation quadratic(std::mt19937& rng) {
    const std::string a = coefficient(rng), b = coefficient(rng), c = coefficient(rng);
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            return {a + "*x^2+" + b + "*x+" + c, "0"};
        case 4:
            return {a + "*x^2+" + b, "(" + a + "+" + positive(rng) + ")*x^2-" + c + "*x"};
        case 5:
            return {a + "*x^4+" + b + "*x^2", c};
        case 1:
            return {a + "*x^2", b + "*x-" + c};
        case 2:
            return {"(x+" + a + ")*(x-" + b + ")", c};
        default:
            return {"x^2-" + b + "*x", c};
    }
}

equation power(std::mt19937& rng) {
    const std::string k1 = coefficient(rng), k2 = coefficient(rng), p = positive(rng);
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0:
            return {"x^2", k1};
        case 1:
            return {"(" + k1 + "*x+" + k2 + ")^3", k2};
        case 2:
            return {k1 + "*x^4", p};
        case 3:
            return {"(x+" + k1 + ")^0.5", p};
        default:
            return {"(x/" + k1 + ")^(1/3)+" + k2, p};
    }
}

equation rational(std::mt19937& rng) {
    const std::string k1 = coefficient(rng), k2 = coefficient(rng), k3 = coefficient(rng);
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0:
            return {k1 + "/(x+" + k2 + ")", k3};
        case 1:
            return {"(x+" + k1 + ")/(x+" + k1 + "+1)", positive(rng) + "+1"};
        case 2:
            return {k1 + "/x+" + k2, k2 + "+" + positive(rng)};
        default:
            return {k3, k1 + "/(" + k2 + "*x-" + coefficient(rng) + ")"};
    }
}

tokens parsed(const std::string& text) {
    const test_expr e = parse_text(text);
    return tokens(e.t, e.t + e.n);
}

// The solution with its sign variables set by the bits of j, in order of
// first appearance.
tokens with_signs(const tokens& solution, unsigned j, int& count) {
    tokens out = solution;
    std::vector<int32_t> seen;
    for (token& t : out) {
        if (t.kind != TOK_VARIABLE || var_base(t.var_code) != VB_SIGN) continue;
        size_t rank = 0;
        while (rank < seen.size() && seen[rank] != t.var_code) rank++;
        if (rank == seen.size()) seen.push_back(t.var_code);
        t = make_constant((j >> rank) & 1 ? -1.0 : 1.0, t.level);
    }
    count = static_cast<int>(seen.size());
    return out;
}

// 1 when the equation holds at point p (or is undefined there).
bool holds(const tokens& left, const tokens& right, const eval_point& p) {
    double big_l = 0.0, big_r = 0.0;
    const cvalue l = eval_tokens(left.data(), static_cast<int>(left.size()), p, &big_l);
    const cvalue r = eval_tokens(right.data(), static_cast<int>(right.size()), p, &big_r);
    if (!is_finite_value(l) || !is_finite_value(r) || big_l > 1e12 || big_r > 1e12) return true;
    return values_agree(l, r, std::fmax(big_l, big_r));
}

// Enters the equation and solves it for x through the command loop. Returns
// the solution (empty when the solve failed or aborted).
tokens solve_typed(const equation& q) {
    reset_test_state();
    char line[LINE_BUFFER_SIZE];
    snprintf(line, sizeof line, "%s=%s", q.left.c_str(), q.right.c_str());
    capture_output([&] { abort_code_of([&] { process_line(line); }); });
    if (eq_left_len[0] <= 0) return {};
    strcpy(line, "x");
    int result = 0;
    capture_output([&] { abort_code_of([&] { result = process_line(line); }); });
    if (result != 1) return {};
    EXPECT_EQ(eq_left_len[0], 1) << q.left << "=" << q.right;
    EXPECT_TRUE(eq_left[0][0].kind == TOK_VARIABLE && eq_left[0][0].var_code == X);
    EXPECT_FALSE(has_var(eq_right[0], eq_right_len[0], X)) << q.left << "=" << q.right;
    EXPECT_TRUE(is_valid_expression(eq_right[0], eq_right_len[0])) << q.left << "=" << q.right;
    return tokens(eq_right[0], eq_right[0] + eq_right_len[0]);
}

// Checks the solution at every point for every combination of its sign
// variables (each stands for one root); returns false when one fails.
bool check_solution(const equation& q, const tokens& solution, std::string& why) {
    const tokens left = parsed(q.left), right = parsed(q.right);
    int count = 0;
    with_signs(solution, 0, count);
    for (int p = 1; p <= POINTS; p++) {
        const eval_point point{static_cast<uint64_t>(p * 7919)};
        int good = 0;
        for (unsigned j = 0; j < (1u << count); j++) {
            int ignored;
            const tokens value = with_signs(solution, j, ignored);
            if (holds(substitute_group(left, X, value), substitute_group(right, X, value), point))
                good++;
        }
        if (good < 1 << count) {
            why = "point " + std::to_string(p) + ": " + std::to_string(good) + " of " +
                  std::to_string(1 << count) + " sign combinations hold";
            return false;
        }
    }
    return true;
}

using family = equation (*)(std::mt19937&);

// Every equation of the family must be solved, and its solution must hold.
void run_family(family make, int count, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; i++) {
        const equation q = make(rng);
        const tokens solution = solve_typed(q);
        if (solution.empty()) {
            ADD_FAILURE() << "not solved: " << q.left << "=" << q.right;
            continue;
        }
        std::string why;
        EXPECT_TRUE(check_solution(q, solution, why))
            << q.left << "=" << q.right << "\n  solved as x = "
            << expr_to_string(solution.data(), static_cast<int>(solution.size())) << "\n  " << why;
    }
}

TEST_F(SolvePropertyTest, LinearSolutionsSatisfyTheEquation) {
    run_family(linear, 150, 11);
}

TEST_F(SolvePropertyTest, QuadraticSolutionsSatisfyItForEverySign) {
    run_family(quadratic, 150, 12);
}

TEST_F(SolvePropertyTest, PowerSolutionsSatisfyTheEquation) {
    run_family(power, 150, 13);
}

TEST_F(SolvePropertyTest, RationalSolutionsSatisfyTheEquation) {
    run_family(rational, 150, 14);
}

// A random expression in which x is frequent: sums, products, quotients and
// small powers of x, a few letters and constants.
std::string x_heavy(std::mt19937& rng, int depth) {
    static const std::vector<std::string> leaves = {"x", "x", "x", "a", "b", "2", "3", "0.5"};
    static const std::vector<std::string> exponents = {"2", "3", "0.5", "(1/3)", "(-1)", "4", "a"};
    if (depth == 0 || std::uniform_int_distribution<int>(0, 3)(rng) == 0) return pick(rng, leaves);
    const std::string left = x_heavy(rng, depth - 1);
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            return "(" + left + "+" + x_heavy(rng, depth - 1) + ")";
        case 1:
            return "(" + left + "-" + x_heavy(rng, depth - 1) + ")";
        case 2:
            return "(" + left + "*" + x_heavy(rng, depth - 1) + ")";
        case 3:
            return "(" + left + "/" + x_heavy(rng, depth - 1) + ")";
        default:
            return "(" + left + "^" + pick(rng, exponents) + ")";
    }
}

// Solvable or not, every equation must come back (the tests end), and a
// solution must be free of x; solve_typed checks that. Raising both sides
// may add roots that do not satisfy the equation, so values are not checked.
TEST_F(SolvePropertyTest, EveryRandomEquationEnds) {
    std::mt19937 rng(16);
    int solved = 0;
    for (int i = 0; i < 400; i++) {
        equation q{x_heavy(rng, 4), x_heavy(rng, 3)};
        if (q.left.find('x') == std::string::npos) q.left += "+x";
        if (!solve_typed(q).empty()) solved++;
    }
    // Most of them are solvable; a solver that gave up on everything would
    // pass the rest of this test.
    EXPECT_GT(solved, 150);

    expr_options options;
    for (int i = 0; i < 200; i++) {
        equation q{random_expression(rng, options) + "+x", random_expression(rng, options)};
        solve_typed(q);
    }
}

}  // namespace

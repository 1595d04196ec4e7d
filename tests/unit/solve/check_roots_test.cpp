// The root check: which sign combinations of a solution it flags, what it
// says, that its faults stay quiet and Ctrl-C ends only the check; and, as a
// property, that it agrees with the independent evaluator on random
// equations built from known roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "solve/solve.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

constexpr int32_t X = 'x';

using CheckRootsTest = engine_test;

std::string run_check(const std::string& solution, const std::string& left,
                      const std::string& right) {
    const test_expr s = parse_text(solution), l = parse_text(left), r = parse_text(right);
    return capture_output([&] { check_roots(X, s.t, s.n, l.t, l.n, r.t, r.n); });
}

std::string lines_of(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

const std::string NO_VALUE = "Check: no value of this solution satisfies the original equation.";

TEST_F(CheckRootsTest, FlagsTheCombinationsThatFail) {
    struct row {
        const char *solution, *left, *right;
        std::vector<std::string> said;
    };
    const row rows[] = {
        {"2", "x^2", "4", {}},
        {"3", "x", "4", {"Check: x = 3 does not satisfy the original equation.", NO_VALUE}},
        {"2*sign1", "x^2", "4", {}},
        {"2*sign1",
         "x",
         "2",
         {"Check: x = -2 (sign1 = -1) does not satisfy the original equation."}},
        // Listed in subscript order, the first sign variable alternating fastest.
        {"sign2+2*sign1",
         "x",
         "3",
         {"Check: x = -1 (sign1 = -1, sign2 = 1) does not satisfy the original equation.",
          "Check: x = 1 (sign1 = 1, sign2 = -1) does not satisfy the original equation.",
          "Check: x = -3 (sign1 = -1, sign2 = -1) does not satisfy the original equation."}},
        // Complex roots, and the real odd root the engine takes for (-8)^(1/3).
        {"i#*sign1", "x^2+1", "0", {}},
        {"i#-1", "x^2+2*x", "-2", {}},
        {"2*i#", "x^2", "4", {"Check: x = 2*i# does not satisfy the original equation.", NO_VALUE}},
        {"-8", "x^(1/3)", "-2", {}},
        // Both roots of x*(x+3)^2 = x^2 hold with principal square roots;
        // (x-3)^0.5 = 3*(x-3) at a root one rounding off 3 must give 0 = 0.
        {"(1.6583123951777*i#*sign1)-2.5", "x^0.5*(x+3)", "x", {}},
        {"3.0000000000000004", "(x-3)^0.5", "3*(x-3)", {}},
        // The solution is judged by its principal value as written, not by
        // the engine's form of it, which may take another branch: its form
        // of (-1*i#)^0.5 is i#^1.5, the negative. When the two differ, the
        // value checked is what is shown.
        {"(-1*i#)^0.5", "x^2", "-1*i#", {}},
        {"(-1*i#)^0.5",
         "x",
         "i#^1.5",
         {"Check: x = 0.70710678118655-(0.70710678118655*i#) does not satisfy the original "
          "equation.",
          NO_VALUE}},
        // An imaginary root squared is real, so an odd root of the result
        // is the real one, as in the engine.
        {"1.4142135623731*i#*sign1", "(x^2+1)^(1/3)", "-1", {}},
        {"i#*sign1", "(x^2)^(1/3)", "-1", {}},
        // Fourteen digits of a root hold; five do not.
        {"1.4142135623731", "x^2", "2", {}},
        {"1.41421",
         "x^2",
         "2",
         {"Check: x = 1.41421 does not satisfy the original equation.", NO_VALUE}},
        // The sides are small against their terms: judged against the terms.
        {"999999.999999", "x^2-1000000*x+1", "0", {}},
        // e# and p# are numbers too.
        {"p#", "x/p#", "1", {}},
        {"e#",
         "x",
         "3",
         {"Check: x = 2.718281828459 does not satisfy the original equation.", NO_VALUE}},
        // Another variable: nothing to judge.
        {"y", "x", "3", {}},
        {"3", "x+y", "4", {}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(run_check(r.solution, r.left, r.right), lines_of(r.said))
            << r.solution << " in " << r.left << " = " << r.right;
    }
}

TEST_F(CheckRootsTest, OnlyDivisionByZeroAndInvalidOperationsAreUndefined) {
    // Run at the highest debug level with the unfactor setting changed: the
    // check shows none of the engine's workings and restores both.
    debug_level = 6;
    numerators_only = true;
    struct row {
        std::string solution, left, right;
        std::vector<std::string> said;
    };
    const std::string at_zero = "Check: the original equation is undefined at x = 0.";
    std::string many_x = "x";
    for (int i = 1; i < 150; i++) many_x += "+x";  // too large once each x is 2+3*i#
    const row rows[] = {
        {"0", "1/x", "1", {at_zero, NO_VALUE}},
        {"0", "x/x", "1", {at_zero, NO_VALUE}},
        {"0", "x^-1", "5", {at_zero, NO_VALUE}},
        {"sign1-1",
         "x/(x+2)",
         "0",
         {"Check: the original equation is undefined at x = -2 (sign1 = -1)."}},
        // Overflow, a factorial without a value and a too large expression
        // cannot be judged: silent, and no verdict for the whole solution.
        {"400", "10^x", "1", {}},
        {"0.5", "x!", "1", {}},
        {"2+3*i#", many_x, "0", {}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(run_check(r.solution, r.left, r.right), lines_of(r.said))
            << r.solution << " in " << r.left << " = " << r.right;
        EXPECT_FALSE(quiet_faults);
    }
    EXPECT_EQ(debug_level, 6);
    EXPECT_TRUE(numerators_only);
}

std::string sum_of_signs(int count) {
    std::string sum = "100";
    for (int k = 1; k <= count; k++) sum += "+sign" + std::to_string(k);
    return sum;
}

TEST_F(CheckRootsTest, ChecksUpToSixtyFourCombinations) {
    const std::string six = run_check(sum_of_signs(6), "x", "0");
    EXPECT_EQ(std::count(six.begin(), six.end(), '\n'), 65);
    EXPECT_EQ(six.rfind(NO_VALUE), six.size() - NO_VALUE.size() - 1);
    EXPECT_EQ(run_check(sum_of_signs(7), "x", "0"), "");
}

TEST_F(CheckRootsTest, InterruptEndsOnlyTheCheck) {
    interrupt_requested = 1;
    EXPECT_EQ(run_check("3", "x", "4"), "\n");
    EXPECT_EQ(interrupt_requested, 0);
}

// --- Property: the check agrees with the independent evaluator ---------------

struct equation {
    std::string left, right;
};

int draw(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

std::string num(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.17g", v);
    return v < 0 ? std::string("(") + buf + ")" : buf;
}

// (x-r1)*(x-r2) = 0 multiplied out; a negative discriminant now and then
// gives a complex pair.
equation polynomial(std::mt19937& rng) {
    const int r1 = draw(rng, -9, 9), r2 = draw(rng, -9, 9);
    if (draw(rng, 0, 3) == 0) {
        return {"x^2+" + num(2.0 * r1) + "*x+" + num(r1 * r1 + r2 * r2 + 1.0), "0"};
    }
    return {"x^2-" + num(r1 + r2) + "*x+" + num(1.0 * r1 * r2), "0"};
}

// (x+c)^0.5 = k*x+d, made from a root r with (r+c)^0.5 = s: squaring adds the
// other root of (x+c) = (k*x+d)^2, which holds only when k*x+d >= 0 there.
equation radical(std::mt19937& rng) {
    const int r = draw(rng, -5, 5), s = draw(rng, 0, 6), k = draw(rng, 1, 3);
    const double c = s * s - r, d = s - k * r;
    return {"(x+" + num(c) + ")^0.5", num(k) + "*x+" + num(d)};
}

// A quotient whose divisor vanishes at one of the numerator's roots.
equation pole(std::mt19937& rng) {
    const int r1 = draw(rng, -9, 9), r2 = draw(rng, -9, 9);
    return {"(x^2-" + num(r1 + r2) + "*x+" + num(1.0 * r1 * r2) + ")/(x-" + num(r1) + ")", "0"};
}

// The sign variables of a solution by var_code, smallest subscript first.
std::vector<int32_t> sign_codes(const std::vector<token>& solution) {
    std::vector<int32_t> codes;
    for (const token& t : solution) {
        if (t.kind == TOK_VARIABLE && var_base(t.var_code) == VB_SIGN &&
            std::find(codes.begin(), codes.end(), t.var_code) == codes.end()) {
            codes.push_back(t.var_code);
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Combination j of the solution, and its label as the check writes it.
std::vector<token> with_signs(std::vector<token> solution, const std::vector<int32_t>& codes,
                              unsigned j, std::string& label) {
    label.clear();
    for (size_t i = 0; i < codes.size(); i++) {
        const bool negative = (j >> i) & 1;
        const token sign = make_variable(codes[i], 1);
        label += (i ? ", " : " (") + expr_to_string(&sign, 1) + (negative ? " = -1" : " = 1");
        for (token& t : solution) {
            if (t.kind == TOK_VARIABLE && t.var_code == codes[i]) {
                t = make_constant(negative ? -1.0 : 1.0, t.level);
            }
        }
    }
    if (!codes.empty()) label += ")";
    return solution;
}

// The two sides of the stored equation as it stood before the solve.
struct sides {
    std::vector<token> left, right;
};

std::string text_of(const sides& q) {
    return expr_to_string(q.left.data(), static_cast<int>(q.left.size())) + " = " +
           expr_to_string(q.right.data(), static_cast<int>(q.right.size()));
}

bool satisfies(const sides& q, const std::vector<token>& value) {
    const std::vector<token> l = substitute_group(q.left, X, value);
    const std::vector<token> r = substitute_group(q.right, X, value);
    double big_l = 0.0, big_r = 0.0;
    const eval_point unused{};
    const cvalue lv = eval_tokens(l.data(), static_cast<int>(l.size()), unused, &big_l);
    const cvalue rv = eval_tokens(r.data(), static_cast<int>(r.size()), unused, &big_r);
    return values_agree(lv, rv, std::fmax(big_l, big_r));
}

// Counts of the combinations the check accepted and flagged.
struct tally {
    int accepted = 0, flagged = 0;
};

void check_family(equation (*make)(std::mt19937&), unsigned seed, tally& seen) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 60; i++) {
        const equation q = make(rng);
        reset_test_state();
        char line[LINE_BUFFER_SIZE];
        snprintf(line, sizeof line, "%s=%s", q.left.c_str(), q.right.c_str());
        capture_output([&] { process_line(line); });
        // The check judges the equation as stored, after entry simplification.
        const sides before{{eq_left[0], eq_left[0] + eq_left_len[0]},
                           {eq_right[0], eq_right[0] + eq_right_len[0]}};
        strcpy(line, "x");
        int solved = 0;
        const std::string said = capture_output([&] { solved = process_line(line); });
        if (!solved || eq_left_len[0] != 1) continue;
        const std::vector<token> solution(eq_right[0], eq_right[0] + eq_right_len[0]);
        const std::vector<int32_t> codes = sign_codes(solution);
        for (unsigned j = 0; j < 1u << codes.size(); j++) {
            std::string label;
            const std::vector<token> value = with_signs(solution, codes, j, label);
            const bool flagged = said.find(label + " does not satisfy") != std::string::npos ||
                                 (said.find("undefined at x = ") != std::string::npos &&
                                  said.find(label + ".\n") != std::string::npos);
            EXPECT_NE(flagged, satisfies(before, value))
                << text_of(before)
                << ", x = " << expr_to_string(solution.data(), static_cast<int>(solution.size()))
                << label << "\n"
                << said;
            (flagged ? seen.flagged : seen.accepted)++;
        }
    }
}

TEST_F(CheckRootsTest, AcceptsExactlyTheCombinationsThatSatisfyTheEquation) {
    tally seen;
    check_family(polynomial, 21, seen);
    check_family(radical, 22, seen);
    check_family(pole, 23, seen);
    // Both verdicts must actually occur, or the property says little.
    EXPECT_GT(seen.accepted, 100);
    EXPECT_GT(seen.flagged, 30);
}

}  // namespace

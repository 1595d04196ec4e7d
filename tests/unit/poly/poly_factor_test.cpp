// Polynomial factoring: repeated factors through the derivative, trial
// factors from the coefficient of a highest power, the sums left alone, the
// abort point of its own, and value preservation on random products.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/value_check.h"

namespace {

using PolyFactorTest = engine_test;

struct factor_run {
    int changed;
    std::string result;  // organized
    std::string printed;
};

factor_run factor_text(const std::string& text) {
    test_expr e = organized(text);
    const value_snapshot before = snapshot_values(e);
    int changed = 0;
    const std::string printed = capture_output([&] { changed = factor_polynomials(e.t, e.n); });
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
    expect_same_value(before, e, text);
    organize(e.t, e.n);
    return {changed, expr_to_string(e), printed};
}

TEST_F(PolyFactorTest, RepeatedFactor) {
    // GCD(x^2+2*x+1, x*(2*x+2)) is x+1 after one division; the refinement
    // then splits the first cofactor x+1 as 1*(x+1).
    const factor_run r = factor_text("x^2+2*x+1");
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.result, "1*(x+1)*(x+1)");
    EXPECT_EQ(r.printed, "Polynomial factored.  Difficulty = 1....\n");
    // A cube splits twice.
    const factor_run cube = factor_text("x^3+3*x^2+3*x+1");
    EXPECT_EQ(cube.changed, 1);
    EXPECT_EQ(cube.result, "1*(1+x)*(1+x)*(x+1)");
    EXPECT_EQ(cube.printed, "Polynomial factored.  Difficulty = 1....\n");
    // Inside a product.
    const factor_run inner = factor_text("y*(x^2-2*x+1)");
    EXPECT_EQ(inner.changed, 1);
}

TEST_F(PolyFactorTest, TrialFactor) {
    // No repeated factor; the coefficient a+b of the highest power of a,
    // once the terms in a are collected, divides the sum.
    const factor_run r = factor_text("a*x^2+b*x^2+a+b");
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.result, "(a+b)*((x^2)+1)");
    EXPECT_EQ(r.printed, "Found polynomial factor.  Difficulty = 1....\n");
}

TEST_F(PolyFactorTest, SumsLeftAlone) {
    for (const char* text : {
             "x^2-1",      // two terms
             "x^2+2*x+y",  // y occurs once
             "x^2+x+1",    // irreducible
             "x*y+2*x+3",  // y occurs once
             "2*a+3*b",    // no sum of three terms
         }) {
        const factor_run r = factor_text(text);
        EXPECT_EQ(r.changed, 0) << text;
        EXPECT_EQ(r.printed, "") << text;
    }
}

TEST_F(PolyFactorTest, DebugShowsTheSteps) {
    debug_level = 3;
    const factor_run r = factor_text("x^2+2*x+1");
    EXPECT_NE(r.printed.find("Taking derivative with respect to (x).\n"), std::string::npos);
    EXPECT_NE(r.printed.find("Derived factors are:\n"), std::string::npos);
    const factor_run trial = factor_text("a*x^2+b*x^2+a+b");
    EXPECT_NE(trial.printed.find("Trying factor: "), std::string::npos);
}

TEST_F(PolyFactorTest, AbortInsideIsCaught) {
    // Expanding the sum passes the token limit: the factoring gives up on
    // this sum and says so, leaving it as it was.
    const std::string text = "(x+y+z+1)^9+x^2+x";
    test_expr e = organized(text);
    const std::string before = expr_to_string(e);
    int changed = -1;
    const std::string out = capture_output([&] { changed = factor_polynomials(e.t, e.n); });
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(expr_to_string(e), before);
    const std::string tail = "Processing continuing without error....\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_NE(out.find("too large"), std::string::npos);
}

TEST_F(PolyFactorTest, InterruptIsNotCaught) {
    test_expr e = organized("x^2+2*x+1");
    interrupt_requested = 1;
    EXPECT_EQ(abort_code_of([&] { capture_output([&] { factor_polynomials(e.t, e.n); }); }),
              ABORT_ABRUPT);
}

TEST_F(PolyFactorTest, FactoringKeepsTheValue) {
    static const char* const factors[] = {"(x+1)", "(x-2)",   "(2*x+3)", "(x^2+1)",
                                          "(x-y)", "(x*y+1)", "(a+x)",   "(y+2)"};
    std::mt19937 rng(404);
    std::uniform_int_distribution<int> pick(0, std::size(factors) - 1);
    int changes = 0;
    for (int round = 0; round < 40; round++) {
        const std::string f = factors[pick(rng)];
        const std::string g = factors[pick(rng)];
        std::string text = f + "*" + f + "*" + g;
        if (round % 3 == 0) text = f + "*" + g + "*" + factors[pick(rng)];
        test_expr e = organized(text);
        unfactor_expr(e.t, e.n);
        const std::string expanded = expr_to_string(e);
        const factor_run r = factor_text(expanded);
        changes += r.changed;
    }
    EXPECT_GT(changes, 15);
}

}  // namespace

// The division passes: cancelling a polynomial GCD out of a quotient and
// substituting quotient + remainder / divisor, with their messages, their
// size bounds, and value preservation on random quotients.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/value_check.h"

namespace {

using DivisionPassesTest = engine_test;

const char* const CANCELLED = "Found polynomial Greatest Common Divisor.  Division simplified.\n";
const char* const BY_POLY_DIV =
    "Polynomial division successful (quotient and remainder substituted).\n";
const char* const BY_SMART_DIV =
    "Smart division successful (quotient and remainder substituted).\n";

struct pass_run {
    int changed;
    std::string result;  // organized
    std::string printed;
};

template <class Pass>
pass_run run(const std::string& text, Pass pass) {
    test_expr e = organized(text);
    int changed = 0;
    const std::string printed = capture_output([&] { changed = pass(e.t, e.n); });
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
    organize(e.t, e.n);
    return {changed, expr_to_string(e), printed};
}

int division_poly_first(token* e, int& n) {
    return poly_division_pass(e, n);
}
int division_smart_first(token* e, int& n) {
    return poly_division_pass(e, n, {.smart_first = true});
}

TEST_F(DivisionPassesTest, CancelCommonDivisors) {
    const pass_run reduced = run("(x^2-1)/(x^2+2*x+1)", cancel_common_divisors);
    EXPECT_EQ(reduced.changed, 1);
    EXPECT_EQ(reduced.result, "(x-1)/(1+x)");
    EXPECT_EQ(reduced.printed, CANCELLED);
    // Inside a sum and with other factors around.
    const pass_run inner = run("y+a*(x^2-1)/(x+1)", cancel_common_divisors);
    EXPECT_EQ(inner.changed, 1);
    EXPECT_EQ(inner.result, "y+(a*(x-1)/1)");
    // A numerator holding i# is never passed to the GCD; nor is a coprime pair
    // cancelled.
    for (const char* text : {"(x^2*i#-i#)/(x^2+2*x+1)", "(x^2+1)/(x+2)", "(x+1)/y"}) {
        const pass_run r = run(text, cancel_common_divisors);
        EXPECT_EQ(r.changed, 0) << text;
        EXPECT_EQ(r.printed, "") << text;
    }
}

TEST_F(DivisionPassesTest, DivisionIsSubstitutedOnlyWhenShorter) {
    // quotient + remainder / divisor is 9 tokens, as long as what it replaces
    // (numerator, divide and divisor); smart_div cannot do better.
    for (const char* text : {"(x^2+1)/(x-1)", "(x^3+x+1)/x"}) {
        const pass_run same = run(text, division_poly_first);
        EXPECT_EQ(same.changed, 0) << text;
        EXPECT_EQ(same.printed, "") << text;
    }
    // 7 tokens against 11.
    const pass_run shorter = run("(x^2+x+1)/(x+1)", division_poly_first);
    EXPECT_EQ(shorter.changed, 1);
    EXPECT_EQ(shorter.result, "x+(1/(x+1))");
    EXPECT_EQ(shorter.printed, BY_POLY_DIV);
    const pass_run smart = run("(x^2+x+1)/(x+1)", division_smart_first);
    EXPECT_EQ(smart.changed, 1);
    EXPECT_EQ(smart.result, "x+(1/(x+1))");
    EXPECT_EQ(smart.printed, BY_SMART_DIV);
}

TEST_F(DivisionPassesTest, PowerDivisorIsDividedByItsBase) {
    // The base x+1 goes in once; the exponent drops to 1.
    const pass_run r = run("(x^2+3*x+3)/(x+1)^2", division_poly_first);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.result, "(2+x+(1/(x+1)))/((x+1)^1)");
    EXPECT_EQ(r.printed, BY_POLY_DIV);
}

// Random quotients built to share factors keep their value through both
// passes.
TEST_F(DivisionPassesTest, PassesKeepTheValue) {
    static const char* const polys[] = {"x+1", "x-2", "2*x+3", "x^2+1", "x-y", "x*y+1", "a+x"};
    std::mt19937 rng(403);
    std::uniform_int_distribution<int> pick(0, std::size(polys) - 1);
    auto p = [&] { return std::string("(") + polys[pick(rng)] + ")"; };
    int changes = 0;
    for (int round = 0; round < 60; round++) {
        const std::string common = p();
        const std::string text = "(" + p() + "*" + common + "+" + std::to_string(round % 3) +
                                 ")/(" + common + "*" + p() + ")";
        for (auto pass : {cancel_common_divisors, division_poly_first, division_smart_first}) {
            test_expr e = organized(text);
            // The passes work on the expanded form, as the simplifier gives them.
            unfactor_expr(e.t, e.n);
            const value_snapshot before = snapshot_values(e);
            int changed = 0;
            capture_output([&] { changed = pass(e.t, e.n); });
            ASSERT_TRUE(is_valid_expression(e.t, e.n)) << text;
            expect_same_value(before, e, text);
            changes += changed;
        }
    }
    EXPECT_GT(changes, 20);
}

}  // namespace

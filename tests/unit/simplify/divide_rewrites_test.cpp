// The division rewrites of the simplify command: divided powers become
// powers with negated exponents or of reciprocals, negative coefficients
// become divisions by -1. Raw outputs, before any normalization.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/value_check.h"

namespace {

using DivideRewritesTest = engine_test;

// Runs the three division rewrites on organized expressions and checks each one's changed flag,
// that the result is still valid, and its raw text. div_power_to_neg_exponent turns a divided
// power with a non-constant exponent into a product with a negated exponent.
// div_power_to_reciprocal also handles constant exponents, making them powers of 1/base.
// neg_coefficient_to_divide writes negative constant coefficients as divisions by -1, and
// neg_coefficient_pass wraps it in the shared pass_fn shape by always reporting 1. Two further
// tests grow an expression to 499 tokens, where every pass must abort untouched, and evaluate
// random expressions before and after each pass.
int neg_coefficient_pass(token* e, int& n) {
    neg_coefficient_to_divide(e, n);
    return 1;
}

using pass_fn = int (*)(token*, int&);

struct rewrite_case {
    const char* before;
    const char* after;  // the raw output; equal to the input when nothing applies
    int changed;
};

void expect_rewrites(pass_fn pass, const rewrite_case* cases, size_t count) {
    for (size_t k = 0; k < count; k++) {
        test_expr e = organized(cases[k].before);
        EXPECT_EQ(pass(e.t, e.n), cases[k].changed) << cases[k].before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << cases[k].before;
        // The expected text is the raw output, so parentheses around powers and products show even
        // when nothing changed: x^y*z prints as (x^y)*z.
        EXPECT_EQ(expr_to_string(e), cases[k].after) << cases[k].before;
    }
}

TEST_F(DivideRewritesTest, DividedPowerGetsANegatedExponent) {
    const rewrite_case cases[] = {
        {"x/y^z", "x*(y^(-1*z))", 1},
        {"x/y^(2*z)", "x*(y^(-1*(2*z)))", 1},
        {"x/(a+b)^z", "x*((a+b)^(-1*z))", 1},
        {"a/b^c/d^e", "a*(b^(-1*c))*(d^(-1*e))", 1},
        {"x/y^2", "x/(y^2)", 0},
        {"x/y^-2", "x/(y^-2)", 0},
        {"x^y*z", "(x^y)*z", 0},
        {"z*x^y", "z*(x^y)", 0},
        {"x^y+z", "(x^y)+z", 0},
        {"x/(y^z+w)", "x/((y^z)+w)", 0},
        {"x^y", "x^y", 0},
    };
    expect_rewrites(div_power_to_neg_exponent, cases, std::size(cases));
}

TEST_F(DivideRewritesTest, DividedPowerBecomesAPowerOfTheReciprocal) {
    const rewrite_case cases[] = {
        {"x/y^z", "x*((1/y)^z)", 1},
        {"x/y^2", "x*((1/y)^2)", 1},
        {"x/(a+b)^2", "x*((1/(a+b))^2)", 1},
        {"a/b^c/d^e", "a*((1/b)^c)*((1/d)^e)", 1},
        {"x^y*z", "(x^y)*z", 0},
        {"x^y+z", "(x^y)+z", 0},
        {"x/(y^z+w)", "x/((y^z)+w)", 0},
    };
    expect_rewrites(div_power_to_reciprocal, cases, std::size(cases));
}

TEST_F(DivideRewritesTest, NegativeCoefficientBecomesADivisionByMinusOne) {
    // -3 and -3+x stay as they are, since the constant multiplies nothing. Under a power, the
    // coefficient is rewritten with exponent 2 but not with 0.5 or y.
    const rewrite_case cases[] = {
        {"-3*x", "3/-1*x", 1},
        {"-0.5/y", "0.5/-1/y", 1},
        {"-2*(-3)*x", "2/-1*3/-1*x", 1},
        {"a+-3*x", "a+(3/-1*x)", 1},
        {"-3", "-3", 1},
        {"-3+x", "-3+x", 1},
        {"3*x", "3*x", 1},
        {"(-3*x)^2", "(3/-1*x)^2", 1},
        {"x^(-3*y)", "x^(3/-1*y)", 1},
        {"(-3*x)^0.5", "(-3*x)^0.5", 1},
        {"(-3*x)^y", "(-3*x)^y", 1},
        {"((-3*x)^2+y)^0.5", "(((-3*x)^2)+y)^0.5", 1},
    };
    expect_rewrites(neg_coefficient_pass, cases, std::size(cases));
}

// A 499-token expression cannot take the two tokens a rewrite inserts: the
// pass aborts before touching it.
TEST_F(DivideRewritesTest, NoRewriteGrowsPastTheLimit) {
    const pass_fn passes[] = {div_power_to_neg_exponent, div_power_to_reciprocal,
                              neg_coefficient_pass};
    for (pass_fn pass : passes) {
        test_expr e = organized("-3*x/y^z+a");
        // Copies the trailing pair + and a until the count reaches 499. Starting from nine tokens,
        // the count stays odd and each copy adds one more +a term.
        while (e.n < 499) {
            e.t[e.n] = e.t[e.n - 2];
            e.t[e.n + 1] = e.t[e.n - 1];
            e.n += 2;
        }
        const std::string before = expr_to_string(e);
        int code = -1;
        // abort_code_of catches the pass's abort and returns its code; capture_output keeps any
        // message it prints out of the test log.
        capture_output([&] { code = abort_code_of([&] { pass(e.t, e.n); }); });
        EXPECT_EQ(code, ABORT_ERROR);
        // Neither the length nor the text may change, so the pass must find there is no room
        // before it moves any token.
        EXPECT_EQ(e.n, 499);
        EXPECT_EQ(expr_to_string(e), before);
    }
}

// Each rewrite keeps the value of random expressions.
TEST_F(DivideRewritesTest, RewritesKeepTheValue) {
    // A fixed seed makes the 300 random expressions the same on every run.
    std::mt19937 rng(31);
    const pass_fn passes[] = {div_power_to_neg_exponent, div_power_to_reciprocal,
                              neg_coefficient_pass};
    for (int k = 0; k < 300; k++) {
        // Symbolic exponents only on bases that are positive at every point.
        const char* const bases[] = {"x", "(x+y)", "(a*b/c)", "e#"};
        // Every text holds a divided power with exponent z or (-2*y) between two random factors,
        // so each power rewrite has something to act on.
        const std::string text = random_expression(rng) + "/" + bases[k % 4] + "^" +
                                 (k % 3 ? "z" : "(-2*y)") + "*" + random_expression(rng);
        for (pass_fn pass : passes) {
            test_expr e = organized(text);
            const value_snapshot before = snapshot_values(e);
            pass(e.t, e.n);
            ASSERT_TRUE(is_valid_expression(e.t, e.n)) << text;
            expect_same_value(before, e, text);
        }
    }
}

}  // namespace

// differentiate: the symbolic derivative of random expressions agrees with a
// numeric difference quotient; the rules that cannot apply fail cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "calculus/calculus.h"
#include "simplify/simplify.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

using DifferentiateTest = engine_test;

constexpr int32_t X = 'x';

// e with the variables that v counts replaced by their values at p plus
// shift: moving every such variable at once, the derivative by all
// variables is the rate of change along that line.
test_expr shifted(const test_expr& e, int32_t v, const eval_point& p, double shift) {
    test_expr out = e;
    for (int i = 0; i < out.n; i += 2) {
        const token& t = out.t[i];
        const bool counts =
            v == VB_EXACT_MATCH ? is_normal_variable(t) : is_variable(t) && t.var_code == v;
        if (counts) out.t[i] = make_constant(variable_value(t.var_code, p).real() + shift, t.level);
    }
    return out;
}

// Five-point difference quotient of e along v at p with step h; largest
// gets the largest magnitude met, which bounds the rounding.
cvalue difference_quotient(const test_expr& e, int32_t v, const eval_point& p, double h,
                           double& largest) {
    const double steps[4] = {-2.0, -1.0, 1.0, 2.0};
    const double weights[4] = {1.0, -8.0, 8.0, -1.0};
    cvalue sum = 0.0;
    for (int k = 0; k < 4; k++) {
        double big = 0.0;
        const test_expr moved = shifted(e, v, p, steps[k] * h);
        sum += weights[k] * eval_tokens(moved.t, moved.n, p, &big);
        largest = std::fmax(largest, big);
    }
    return sum / (12.0 * h);
}

struct derivative_result {
    int ok = 0;
    test_expr d;
};

derivative_result derive(const test_expr& e, int32_t v, const differentiate_options& opts = {}) {
    derivative_result r;
    r.ok = differentiate(e.t, e.n, r.d.t, r.d.n, v, opts);
    return r;
}

// Checks the derivative of text by v at three points. Returns 1 when the
// derivative was taken (0 when differentiate declined).
int check_against_quotient(const std::string& text, int32_t v) {
    const test_expr e = parse_text(text);
    derivative_result r;
    const int code = abort_code_of([&] { r = derive(e, v); });
    if (code != -1) {
        ADD_FAILURE() << text << ": aborted with code " << code;
        return 0;
    }
    if (!r.ok) return 0;
    EXPECT_TRUE(is_valid_expression(r.d.t, r.d.n)) << text << " -> " << expr_to_string(r.d);
    for (uint64_t seed = 1; seed <= 3; seed++) {
        const eval_point p{seed};
        double largest = 0.0;
        const cvalue coarse = difference_quotient(e, v, p, 1e-3, largest);
        const cvalue numeric = difference_quotient(e, v, p, 5e-4, largest);
        if (!is_finite_value(numeric) || largest > 1e6) continue;
        const double scale = std::fmax(1.0, std::fmax(largest, std::abs(numeric)));
        // Near a pole the quotient itself has not settled: no verdict there.
        if (std::abs(coarse - numeric) > 1e-7 * scale) continue;
        const test_expr at_p = shifted(r.d, v, p, 0.0);
        const cvalue symbolic = eval_tokens(at_p.t, at_p.n, p);
        EXPECT_LE(std::abs(symbolic - numeric), 1e-6 * scale)
            << text << "\n  derivative " << expr_to_string(r.d) << "\n  at point " << seed << ": "
            << symbolic << " vs quotient " << numeric;
    }
    return 1;
}

TEST_F(DifferentiateTest, AgreesWithDifferenceQuotients) {
    std::mt19937 rng(20240611);
    expr_options options;
    options.depth = 4;
    int taken[2] = {0, 0};
    for (int i = 0; i < 400; i++) {
        const std::string text = random_expression(rng, options);
        taken[0] += check_against_quotient(text, X);
        taken[1] += check_against_quotient(text, VB_EXACT_MATCH);
    }
    // Most random expressions have a derivative; only variable bases under
    // variable exponents and factorials of the variable decline.
    EXPECT_GT(taken[0], 300);
    EXPECT_GT(taken[1], 250);
}

// Exact shapes a hand can check, through the same quotient test.
TEST_F(DifferentiateTest, EachRuleAgreesWithQuotient) {
    const char* const cases[] = {
        "x^2",         "3*x^3-x+7",
        "x*y*x",       "x/(x+1)",
        "(x^2+1)^3",   "2^x",
        "e#^(x^2)",    "p#^(x*y)",
        "1/x/x",       "x^-2.5",
        "(x+1)^(y+2)", "y!+x",
        "(2*x)/(3/x)", "x*(x+1)*(x+2)*(x+3)",
    };
    for (const char* text : cases) EXPECT_EQ(check_against_quotient(text, X), 1) << text;
}

TEST_F(DifferentiateTest, DeclinesWhereNoRuleApplies) {
    struct failing {
        const char* text;
        int32_t v;
    };
    const failing cases[] = {
        {"x^x", X},      {"y^x", X},          {"x!", X},
        {"(x+1)!*2", X}, {"e#*x", VB_E},      {"p#+x", VB_PI},
        {"i#*x", VB_I},  {"sign*x", VB_SIGN}, {"x^y", VB_EXACT_MATCH},
    };
    for (const failing& c : cases) {
        const test_expr e = parse_text(c.text);
        EXPECT_EQ(derive(e, c.v).ok, 0) << c.text;
    }
}

// With every variable counting, e#, p#, i# and the sign variables stay
// constants, also under a factorial or in an exponent.
TEST_F(DifferentiateTest, AllVariablesTreatsNamedConstantsAsConstants) {
    const char* const cases[] = {"x^e#", "x*p#*i#", "(e#)!*x", "x^sign", "2^(x*sign)"};
    for (const char* text : cases) {
        EXPECT_EQ(check_against_quotient(text, VB_EXACT_MATCH), 1) << text;
    }
}

TEST_F(DifferentiateTest, NoVariableGivesZero) {
    derivative_result r = derive(parse_text("x^2+y"), 0);
    ASSERT_EQ(r.ok, 1);
    simplify_basic(r.d.t, r.d.n);
    EXPECT_EQ(expr_to_string(r.d), "0");
}

// Polynomial factoring differentiates every power by the power rule and
// leaves a factorial alone.
TEST_F(DifferentiateTest, PolynomialModeUsesThePowerRuleAndKeepsFactorials) {
    const test_expr e = parse_text("x^x+(x+1)!");
    derivative_result r = derive(e, X, {.polynomial_mode = true});
    ASSERT_EQ(r.ok, 1);
    // x*x^(x-1)*1 + (x+1)!: the power rule's value is x^x itself.
    for (uint64_t seed = 1; seed <= 3; seed++) {
        const eval_point p{seed};
        EXPECT_TRUE(values_agree(eval_tokens(r.d.t, r.d.n, p), eval_tokens(e.t, e.n, p)));
    }
    EXPECT_FALSE(polynomial_mode);
}

TEST_F(DifferentiateTest, SourceIsUnchanged) {
    const test_expr e = parse_text("x*y/(x+1)");
    const std::string before = expr_to_string(e);
    derive(e, X);
    EXPECT_EQ(expr_to_string(e), before);
}

TEST_F(DifferentiateTest, GrowthPastTheLimitAborts) {
    // A product of 60 distinct variables has 60 terms of 60 factors each.
    std::string text = "a";
    for (int k = 1; k < 60; k++) text += "*x" + std::to_string(k);
    const test_expr e = parse_text(text);
    derivative_result r;
    EXPECT_EQ(abort_code_of([&] { r = derive(e, VB_EXACT_MATCH); }), ABORT_ERROR);
    EXPECT_FALSE(polynomial_mode);
}

TEST_F(DifferentiateTest, MalformedGroupIsReported) {
    // x+y*z with one level: a sum and a product mixed in one group.
    test_expr e = parse_text("x+y+z");
    for (int i = 0; i < e.n; i++) e.t[i].level = 1;
    e.t[3].op_code = OP_TIMES;
    int n = e.n;
    int ok = 1;
    const std::string out = capture_output([&] { ok = d_recurse(e.t, n, 0, 1, X); });
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(out, "Error in d_recurse().\n");
}

}  // namespace

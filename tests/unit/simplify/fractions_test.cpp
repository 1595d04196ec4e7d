// Fractions: the tolerant gcd, exact recognition of p/q, and make_fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using FractionsTest = engine_test;

// Checks the fraction helpers. gcd is a tolerant greatest common divisor that records its step
// count in gcd_steps. exact_remainder must match fmod bit for bit. double_to_fraction returns 1
// with p and q only when a non-integer double is exactly p/q with both below 10^7; otherwise it
// returns 0 with the value itself over 1. make_fractions rewrites decimal constants of an
// organized expression into divisions. Its last test checks that make_fractions aborts without
// changing anything when the rewrite would pass the token limit.
struct gcd_case {
    double a, b;
    double expected;
    int steps;  // -1: gcd_steps must keep its previous value
};

TEST_F(FractionsTest, Gcd) {
    // The sign of either input is dropped, so -12 and 18 give 6 in two steps. A zero input gives
    // 0, not the other number, and leaves gcd_steps alone.
    const gcd_case cases[] = {
        {1, 0.75, 0.25, 2}, {0.75, 1, 0.25, 2}, {12, 18, 6, 2},  {-12, 18, 6, 2},
        {12, -18, 6, 2},    {7, 7, 7, 1},       {5, 0, 0.0, -1}, {0, 0, 0.0, -1},
        {1e13, 1, 0.0, -1},  // the smaller is within twice the tolerance of nothing
    };
    for (const gcd_case& c : cases) {
        // Presetting 99 lets the zero-result cases show that gcd does not write gcd_steps.
        gcd_steps = 99;
        EXPECT_EQ(gcd(c.a, c.b), c.expected) << c.a << ", " << c.b;
        EXPECT_EQ(gcd_steps, c.steps < 0 ? 99 : c.steps) << c.a << ", " << c.b;
    }
    // An irrational ratio leaves only a remainder far too small to be a
    // divisor of 1 in seven digits.
    EXPECT_LT(gcd(1.0, M_PI), 1e-7);
}

struct fraction_case {
    double x;
    int result;
    double num, den;
};

// The gcd's remainder must be fmod's to the last bit, including quotients
// whose rounding lands on the next integer and those too large for the short
// path.
TEST(ExactRemainder, AgreesWithFmodBitForBit) {
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-60, 60);
    // Magnitudes run from about 2^-60 to 2^61, with the larger first, so quotients run from 1 to
    // about 2^121.
    for (int i = 0; i < 200000; i++) {
        double a = std::ldexp(mantissa(random), exponent(random));
        double b = std::ldexp(mantissa(random), exponent(random));
        if (a < b) std::swap(a, b);
        ASSERT_EQ(exact_remainder(a, b), std::fmod(a, b)) << std::hexfloat << a << " % " << b;
    }
    // Hand-picked pairs whose divisor is inexact in binary, such as 1 and 0.1, or whose quotient
    // is huge.
    const double hard[][2] = {{1.0, 0.1}, {3.0, 0.3}, {1e300, 1e-300}, {0x1p60, 3.0},
                              {9007199254740991.0, 1.0}, {1.0, 1.0}, {0.7, 0.1}};
    for (const auto& pair : hard) {
        EXPECT_EQ(exact_remainder(pair[0], pair[1]), std::fmod(pair[0], pair[1]))
            << pair[0] << " % " << pair[1];
    }
}

TEST_F(FractionsTest, DoubleToFractionIsExactOrNothing) {
    // The next double above 0.75 equals no fraction with small terms, so it is rejected.
    const double just_above = std::nextafter(0.75, 1.0);
    const fraction_case cases[] = {
        {0.75, 1, 3, 4},
        {1.0 / 3.0, 1, 1, 3},
        {0.1, 1, 1, 10},
        {2.5, 1, 5, 2},
        {-0.125, 1, -1, 8},
        {-2.0 / 3.0, 1, -2, 3},
        {1.0 / 9999999.0, 1, 1, 9999999},
        {4999999.5, 1, 9999999, 2},
        {5000000.5, 0, 5000000.5, 1},  // numerator 10^7 + 1
        {1e-7, 0, 1e-7, 1},            // denominator 10^7
        {1e-8, 0, 1e-8, 1},
        {M_PI, 0, M_PI, 1},
        {just_above, 0, just_above, 1},
        {2.0, 0, 2.0, 1},
        {0.0, 0, 0.0, 1},
        {-3.0, 0, -3.0, 1},
    };
    for (const fraction_case& c : cases) {
        // Both outputs start at -42, so a rejection must be seen to reset them to the value and 1.
        double num = -42, den = -42;
        EXPECT_EQ(double_to_fraction(c.x, num, den), c.result) << c.x;
        EXPECT_EQ(num, c.num) << c.x;
        EXPECT_EQ(den, c.den) << c.x;
    }
}

// Parses, organizes, rewrites and checks validity, then returns the raw text for comparison.
std::string with_fractions(const std::string& text) {
    test_expr e = parse_text(text);
    organize(e.t, e.n);
    make_fractions(e.t, e.n);
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
    return expr_to_string(e);
}

struct rewrite_case {
    const char* before;
    const char* after;
};

TEST_F(FractionsTest, MakeFractions) {
    // A leading coefficient becomes a trailing division, so 0.75*x*y/z gives 3*x*y/4/z, and a lone
    // constant in a sum becomes (1/2). A divisor like x/0.5, a value like 1e-07, and 3.14159 all
    // stay unchanged.
    const rewrite_case cases[] = {
        {"0.75*x*y/z", "3*x*y/4/z"}, {"0.5*x", "x/2"},
        {"0.5*x/y", "x/2/y"},        {"-0.5*x", "-1*x/2"},
        {"0.5*(a+b)", "(a+b)/2"},    {"x+0.5", "x+(1/2)"},
        {"x+0.5*y", "x+(y/2)"},      {"x*0.5", "x*(1/2)"},
        {"x^0.5", "x^(1/2)"},        {"0.25", "1/4"},
        {"0.5/x", "1/2/x"},          {"x/0.5", "x/0.5"},
        {"0.5*0.25", "1/4/2"},       {"0.1+0.2", "(1/10)+(1/5)"},
        {"2*x+1e-7", "(2*x)+1e-07"}, {"3.14159*x", "3.14159*x"},
    };
    for (const rewrite_case& c : cases) EXPECT_EQ(with_fractions(c.before), c.after) << c.before;
}

// A sum of n tokens, x+x+...+x, ending in the constant 0.5.
test_expr long_sum(int n) {
    test_expr e;
    for (int i = 0; i < n; i++) {
        // Alternates x and +, so even positions hold operands; the last operand then becomes 0.5,
        // and n must be odd.
        e.t[i] = i % 2 ? make_operator(OP_PLUS, 1) : make_variable('x', 1);
    }
    e.t[n - 1] = make_constant(0.5, 1);
    e.n = n;
    return e;
}

TEST_F(FractionsTest, MakeFractionsStopsAtTheTokenLimit) {
    // Turning 0.5 into (1/2) adds two tokens, so MAX_EXPR_TOKENS-3 grows to MAX_EXPR_TOKENS-1 and
    // still fits.
    test_expr fits = long_sum(MAX_EXPR_TOKENS - 3);
    make_fractions(fits.t, fits.n);
    EXPECT_EQ(fits.n, MAX_EXPR_TOKENS - 1);
    EXPECT_TRUE(is_valid_expression(fits.t, fits.n));

    // At MAX_EXPR_TOKENS-1 the same growth would not fit, so make_fractions aborts with
    // ABORT_ERROR and leaves the length and text unchanged.
    test_expr full = long_sum(MAX_EXPR_TOKENS - 1);
    const std::string before = expr_to_string(full);
    int code = 0;
    std::string out =
        capture_output([&] { code = abort_code_of([&] { make_fractions(full.t, full.n); }); });
    EXPECT_EQ(code, ABORT_ERROR);
    EXPECT_NE(out.find("too large"), std::string::npos) << out;
    EXPECT_EQ(full.n, MAX_EXPR_TOKENS - 1);
    EXPECT_EQ(expr_to_string(full), before);
}

}  // namespace

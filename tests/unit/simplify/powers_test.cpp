// Power and imaginary-unit rewrites: each pass on its own, and with the
// normalization the loops run after it.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using PowersTest = engine_test;

using pass_fn = int (*)(token*, int&);

// Holds an input text, the text the single pass leaves, and the value the pass should return for
// it.
struct pass_case {
    const char* before;
    const char* after;  // as the pass leaves it
    int changed;
};

// Inputs are organized and folded first, as the loops leave them.
void expect_pass(pass_fn pass, const pass_case& c) {
    test_expr e = organized(c.before);
    // Folding with make_imaginary on, then organizing again, hands the pass the same shape the
    // inner loop would hand it.
    fold_constants(e.t, e.n, {.make_imaginary = true});
    organize(e.t, e.n);
    EXPECT_EQ(pass(e.t, e.n), c.changed) << c.before;
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
    EXPECT_EQ(expr_to_string(e), c.after) << c.before;
}

// The pass followed by what the innermost loop does with its output, until
// nothing changes: the forms the rewrites are meant to end in.
std::string settled(pass_fn pass, const std::string& text) {
    // Up to 20 rounds are run, each followed by the cleanup the loop does, and the loop stops
    // after the first round in which no step reported a change.
    test_expr e = organized(text);
    for (int round = 0; round < 20; round++) {
        int changed = pass(e.t, e.n);
        organize(e.t, e.n);
        // Any nonzero result from fold_constants counts as a change here.
        changed |= fold_constants(e.t, e.n, {.make_imaginary = true});
        organize(e.t, e.n);
        changed |= elim_identities(e.t, e.n);
        organize(e.t, e.n);
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
        if (!changed) break;
    }
    return expr_to_string(e);
}

// The exponents are multiplied but not folded: (x^2)^3 becomes x^(2*3). The pass fires only when
// the base of a power is itself a power, so (y*x^2)^3 is left alone.
TEST_F(PowersTest, PowerOfPower) {
    const pass_case cases[] = {
        {"(x^2)^3", "x^(2*3)", 1},           {"(x^y)^z", "x^(y*z)", 1},
        {"(x^(a+b))^c", "x^((a+b)*c)", 1},   {"y*(x^2)^3", "y*((x^(2*3)))", 1},
        {"y^((x^2)^3)", "y^((x^(2*3)))", 1}, {"(y*x^2)^3", "(y*(x^2))^3", 0},
        {"(x^2+1)^3", "((x^2)+1)^3", 0},     {"x^(y^2)", "x^(y^2)", 0},
        {"(x^2)*3", "(x^2)*3", 0},
    };
    for (const pass_case& c : cases) expect_pass(power_of_power, c);
    EXPECT_EQ(settled(power_of_power, "(x^2)^3"), "x^6");
    EXPECT_EQ(settled(power_of_power, "((x^2)^3)^4"), "x^24");
    // Here x^(2*0.5) folds to x^1, and elim_identities then drops the ^1.
    EXPECT_EQ(settled(power_of_power, "(x^2)^0.5"), "x");
}

// An exponent led by a negative constant factor becomes a reciprocal, with the sign dropped from
// the exponent. Sums such as 1-y or -1+y are not touched.
TEST_F(PowersTest, NegativeExponentsBecomeDivisions) {
    const pass_case cases[] = {
        {"x^-2", "1/(x^2)", 1},
        {"x^-1", "1/(x^1)", 1},
        {"x^(-2*y)", "1/(x^(2*y))", 1},
        {"x^(y/-3)", "1/(x^(y/3))", 1},
        {"a/x^-2", "a/(1/(x^2))", 1},
        {"(a+b)^-2", "1/((a+b)^2)", 1},
        {"x^(1-y)", "x^(1-y)", 0},
        {"x^(-1+y)", "x^(-1+y)", 0},
        {"x^2", "x^2", 0},
    };
    for (const pass_case& c : cases) expect_pass(simp_exponents, c);
    // The pass leaves 1/(x^1), and the identity step removes the ^1.
    EXPECT_EQ(settled(simp_exponents, "x^-1"), "1/x");
}

// A constant base whose exponent is a product led by a constant other than 1 is split as
// (c^k)^(rest), so c^k can fold. For example 3^(2*x) becomes (3^2)^(x) and then 9^x. A constant in
// a later position, as in 3^(x*2), is not split.
TEST_F(PowersTest, ConstantLedExponentsSplitOffAFoldablePower) {
    const pass_case cases[] = {
        {"3^(2*x)", "(3^2)^(x)", 1},       {"2^(3*x*y)", "(2^3)^(x*y)", 1},
        {"4^(0.5/x)", "(4^0.5)^(1/x)", 1}, {"3^(1*x)", "3^(1*x)", 0},
        {"x^(2*y)", "x^(2*y)", 0},         {"3^(x*2)", "3^(x*2)", 0},
    };
    for (const pass_case& c : cases) expect_pass(simp_exponents, c);
    EXPECT_EQ(settled(simp_exponents, "3^(2*x)"), "9^x");
    EXPECT_EQ(settled(simp_exponents, "2^(3*x)"), "8^x");
    EXPECT_EQ(settled(simp_exponents, "4^(0.5/x)"), "2^(1/x)");
}

TEST_F(PowersTest, NegativeExponentsGoFirstAndAloneInOneCall) {
    test_expr e = organized("x^-2*3^(2*y)");
    // The negative exponent is handled first, and the call returns without also splitting 3^(2*y).
    // The split happens on the next call, after organize.
    EXPECT_EQ(simp_exponents(e.t, e.n), 1);
    EXPECT_EQ(expr_to_string(e), "(1/(x^2))*(3^(2*y))");
    organize(e.t, e.n);
    EXPECT_EQ(simp_exponents(e.t, e.n), 1);
    EXPECT_EQ(expr_to_string(e), "1/(x^2)*((3^2)^(y))");
}

// Powers of i# with integer exponents reduce by parity: i#^2 becomes -1^1, i#^4 becomes -1^2, and
// odd exponents keep one i# times -1 or 1. sign-style variables under even exponents become 1.
// Negative or fractional exponents of i# are left as they are.
TEST_F(PowersTest, UnitPowersReduceByParity) {
    const pass_case cases[] = {
        {"i#^2", "-1^1", 1},
        {"i#^4", "-1^2", 1},
        {"i#^3", "i#*-1", 1},
        {"i#^5", "i#*1", 1},
        {"i#^-1", "i#^-1", 0},
        {"i#^0.5", "i#^0.5", 0},
        {"sign^2", "1^2", 1},
        {"sign^3", "sign^1", 1},
        {"sign4^7", "sign4^1", 1},
        {"sign^1", "sign^1", 0},
        {"sign^0.5", "sign^0.5", 0},
        {"-x^2", "(1*x)^2", 1},
        {"(sign*x)^(2/3)", "(1*x)^0.66666666666667", 1},
        {"(x*sign*y*sign)^2", "(x*1*y*sign)^2", 1},
        {"(x+-1)^2", "(x+-1)^2", 0},
        {"x^2", "x^2", 0},
    };
    for (const pass_case& c : cases) expect_pass(reduce_unit_powers, c);
    EXPECT_EQ(settled(reduce_unit_powers, "i#^2"), "-1");
    EXPECT_EQ(settled(reduce_unit_powers, "i#^4"), "1");
    EXPECT_EQ(settled(reduce_unit_powers, "i#^3"), "-1*i#");
    EXPECT_EQ(settled(reduce_unit_powers, "i#^5"), "i#");
    EXPECT_EQ(settled(reduce_unit_powers, "sign^2"), "1");
    EXPECT_EQ(settled(reduce_unit_powers, "sign^3"), "sign");
}

// The divisor a+b*i# is rewritten as x/(a^2+b^2)*(a-b*i#), with i# standing as 0 in the real part
// and 1 in the imaginary part. For example x/(1+i#) becomes x/((1+0)^2+1^2)*(1-i#), which settles
// to 0.5*x*(1-i#).
TEST_F(PowersTest, DivisionByAComplexNumber) {
    const pass_case cases[] = {
        {"x/i#", "x*-1*i#", 1},
        {"x/(1+i#)", "x/(((1+0)^2)+((1)^2))*(1+(-1*i#))", 1},
        {"x/(a+b*i#)", "x/(((a+(b*0))^2)+(((b*1))^2))*(a+(b*(-1*i#)))", 1},
        {"x/(a-i#*b)", "x/(((a-(0*b))^2)+(((1*b))^2))*(a-((-1*i#)*b))", 1},
        {"x/(i#+i#*y)", "x/(i#+(i#*y))", 0},
        {"x/(2*i#)", "x/2*-1*i#", 1},          // organized, the i# divides alone
        {"x/(a+b/i#)", "x/(a+(b*-1*i#))", 1},  // not a factor: the inner division goes
        {"x/(a+i#^2)", "x/(a+(i#^2))", 0},
        {"x*(a+i#)", "x*(a+i#)", 0},
    };
    for (const pass_case& c : cases) expect_pass(complex_division, c);
    EXPECT_EQ(settled(complex_division, "x/(1+i#)"), "0.5*x*(1-i#)");
}

TEST_F(PowersTest, ComplexDivisionLeavesAProductDivisorAlone) {
    // Parsed without organizing, the divisor is one deeper product group, and the pass leaves it
    // untouched.
    test_expr e = parse_text("x/(2*i#)");  // not organized: the divisor is 2*i#
    const std::string before = expr_to_string(e);
    EXPECT_EQ(complex_division(e.t, e.n), 0);
    EXPECT_EQ(expr_to_string(e), before);
}

TEST_F(PowersTest, ComplexDivisionRewritesOneDivisionPerCall) {
    // Only the first division by i# is rewritten; y/i# waits for the next call.
    test_expr e = organized("x/i#+y/i#");
    EXPECT_EQ(complex_division(e.t, e.n), 1);
    EXPECT_EQ(expr_to_string(e), "(x*-1*i#)+(y/i#)");
}

// x + x + ... + x + (text) with total tokens, text one level down.
test_expr padded(const std::string& text, int total) {
    test_expr inner = organized(text);
    test_expr e;
    // Each step adds an x and a +. For example, "x^-2" organizes to 3 tokens, so a total of 497
    // gives 247 pairs (494 tokens) plus 3. total minus inner.n must be even to land exactly on
    // total.
    while (e.n < total - inner.n) {
        e.t[e.n++] = make_variable('x', 1);
        e.t[e.n++] = make_operator(OP_PLUS, 1);
    }
    for (int i = 0; i < inner.n; i++) {
        e.t[e.n] = inner.t[i];
        // The copied text is moved one level deeper so that it becomes a single term of the
        // padding sum.
        e.t[e.n++].level = static_cast<int16_t>(inner.t[i].level + 1);
    }
    return e;
}

// growth is how many tokens the pass adds. x^-2 to 1/(x^2) adds 2, and x/(1+i#) grows from 5
// tokens to 17.
TEST_F(PowersTest, GrowthPastTheLimitIsTooBigAndWritesNothing) {
    const struct {
        pass_fn pass;
        const char* text;
        int growth;
    } cases[] = {
        {simp_exponents, "x^-2", 2},
        {simp_exponents, "3^(2/x)", 2},
        {complex_division, "x/i#", 2},
        {complex_division, "x/(1+i#)", 3 + 1 + 8},
    };
    for (const auto& c : cases) {
        // The input is padded so that the rewrite ends at exactly 499 tokens, which still fits.
        test_expr fits = padded(c.text, 499 - c.growth);
        EXPECT_EQ(c.pass(fits.t, fits.n), 1) << c.text;
        EXPECT_EQ(fits.n, 499) << c.text;

        // Two more tokens would push the result to 501. The pass then aborts with code 2 and
        // leaves the array as it was.
        test_expr full = padded(c.text, 501 - c.growth);
        const std::string before = expr_to_string(full);
        int code = 0;
        capture_output([&] { code = abort_code_of([&] { c.pass(full.t, full.n); }); });
        EXPECT_EQ(code, 2) << c.text;
        EXPECT_EQ(expr_to_string(full), before) << c.text;
    }
}

}  // namespace

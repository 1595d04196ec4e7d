// Factoring passes over sums: like terms, common divisors, common factors
// (with powers split) and the constant factor, on their raw output.
#include <gtest/gtest.h>

#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/pass_table.h"

namespace {

using SumFactoringTest = engine_test;

TEST_F(SumFactoringTest, MergeLikeTerms) {
    const pass_case cases[] = {
        {"x+x", "x*(1+1)"},
        {"3*x+5*x", "x*((3*1)+(5*1))"},
        {"3*x-5*x", "x*((3*1)-(5*1))"},
        {"x*y+2*x*y", "x*y*(1+(2*1))"},
        {"2+3", ""},  // lone constants are never factored
        {"x+y", ""},
        {"2*x+3*y", ""},
        {"x^2+x", ""},                          // like terms only: no splitting of powers
        {"-x+x", "x*((-1*1)+1)"},               // the coefficient -1 stays in its term
        {"a-b+(b-a)", "(a*(1-1))+(b*(-1+1))"},  // a minus moves inside
        {"y+x-x", "y+(x*(1-1))"},
        {"(a-b)*c+(b-a)*c", "(a-b)*c*(1-1)"},  // equal except for sign
        {"x+y+2*x", "(x*(1+(2*1)))+y"},
        {"z*(x+x)", "z*x*(1+1)"},  // inner sums are found too
    };
    expect_table(cases, std::size(cases), merge_like_terms);
}

TEST_F(SumFactoringTest, PullCommonDivisors) {
    const pass_case cases[] = {
        {"a/x+b/x", "1/x*((a/1)+(b/1))"},
        {"a*x+b*x", ""},
        {"a/x-b/x", "1/x*((a/1)-(b/1))"},
        {"a/x/y+b/y", "1/y*((a/x/1)+(b/1))"},
        {"a/(x+1)+b/(x+1)", "1/(x+1)*((a/1)+(b/1))"},
        {"a/x^2+b/x^3", ""},  // divisors must match whole
    };
    expect_table(cases, std::size(cases), pull_any_divisors);
}

TEST_F(SumFactoringTest, PullCommonFactors) {
    const pass_case cases[] = {
        {"b*c+b*d", "b*((1*c)+(1*d))"},  // the unit stands in b's place
        {"b*c-b*d", "b*((1*c)-(1*d))"},
        {"c*b+d*b", "b*((c*1)+(d*1))"},
        {"-b*c+b*d", "b*((-1*1*c)+(1*d))"},
        {"2*x+2*y", ""},  // lone constants stay
        {"x^3+x^2", "(x^2)*(((x^(3-2))*1)+(x^(2-2)))"},
        {"x^2.5+x^3.5", "(x^2)*(((x^(2.5-2))*1)+(x^(3.5-2)))"},
        {"x^0.5+x^1.5", ""},  // the smaller power is below 1
        {"x+x^2", "x*(1+(x^(2-1)))"},
        {"a*x+b*x^3", "x*((a*1)+(b*(x^(3-1))))"},
        {"x^a+x^2", "(x^2)*(((x^(a-2))*1)+(x^(2-2)))"},
        {"x^-2+x^3", ""},  // a negative power is never split
        {"2^x+2^y", ""},   // nor a constant base
        {"x^a+x^(a+b)", "(x^a)*(1+(x^(a+b-a)))"},
        {"x^(a+b)+x^a", "(x^a)*(1+(x^(a+b-a)))"},  // the shorter exponent, either way round
        {"x^(3*a)+x^(2*a)", "(x^(2*a))*(1+(x^((3*a)-(2*a))))"},
        {"x^(2*a)+x^(3*a)", "(x^(2*a))*(1+(x^((3*a)-(2*a))))"},
        {"x/y+z/y", "1/y*((x/1)+(z/1))"},
        {"x/y+z*y", ""},  // a divisor only pairs with a divisor
        {"a*(b*c+b*d)", "a*b*((1*c)+(1*d))"},
    };
    expect_table(cases, std::size(cases), pull_any_factors);
}

// Bases equal except for sign: an even power keeps the second sign, an odd
// one flips it.
TEST_F(SumFactoringTest, NegatedBasesFlipTheSecondSignForOddPowers) {
    const pass_case cases[] = {
        {"(x-y)^3+(y-x)^2", "((x-y)^2)*((((x-y)^(3-2))*1)+((y-x)^(2-2)))"},
        {"(x-y)^3+(y-x)^3", "((x-y)^3)*((((x-y)^(3-3))*1)-((y-x)^(3-3)))"},
        {"(x-y)^3-(y-x)^3", "((x-y)^3)*((((x-y)^(3-3))*1)+((y-x)^(3-3)))"},
        {"a*(x-y)+b*(y-x)", "(x-y)*((a*1)-(b*1))"},
    };
    expect_table(cases, std::size(cases), pull_any_factors);
}

// (y-x)^b is not (-1)^a * (x-y)^a * (y-x)^(b-a) unless a is whole, so a
// symbolic power is never pulled out of bases that differ in sign; a
// numeric one is, as its whole part.
TEST_F(SumFactoringTest, SymbolicPowersWithNegatedBasesStay) {
    const pass_case cases[] = {
        {"(x-y)^a+(y-x)^b", ""},
        {"c*(x-y)^a+(y-x)^(a+b)", ""},
        {"c/(x-y)^a+d/(y-x)^b", ""},
        {"(x-y)^a+(y-x)^2", "((x-y)^2)*((((x-y)^(a-2))*1)+((y-x)^(2-2)))"},
        {"(x-y)^a+(x-y)^(a+b)", "((x-y)^a)*(1+((x-y)^(a+b-a)))"},
    };
    expect_table(cases, std::size(cases), pull_any_factors);
}

TEST_F(SumFactoringTest, VariableFilter) {
    auto only_x = [](token* e, int& n) { return pull_common_factors(e, n, {.var = 'x'}); };
    auto exact = [](token* e, int& n) {
        return pull_common_factors(e, n, {.var = VB_EXACT_MATCH});
    };
    auto x_squared = [](token* e, int& n) {
        return pull_common_factors(e, n, {.var = 'x', .power = 2.0});
    };
    auto no_symbolic = [](token* e, int& n) { return pull_common_factors(e, n, {.power = 1.0}); };
    EXPECT_EQ(run_pass("a*b+a*c", only_x), "");
    EXPECT_EQ(run_pass("a*x+b*x", only_x), "x*((a*1)+(b*1))");
    EXPECT_EQ(run_pass("x^2+x^3", only_x), "");  // no splitting under a filter
    EXPECT_EQ(run_pass("a*b+a*c", exact), "a*((1*b)+(1*c))");
    EXPECT_EQ(run_pass("x^2+x^3", exact), "");
    EXPECT_EQ(run_pass("a*x^2+b*x^2", x_squared), "(x^2)*((a*1)+(b*1))");
    EXPECT_EQ(run_pass("a*x^3+b*x^3", x_squared), "");
    EXPECT_EQ(run_pass("x^a+x^(a+b)", no_symbolic), "");
    EXPECT_EQ(run_pass("x^3+x^2", no_symbolic), "(x^2)*(((x^(3-2))*1)+(x^(2-2)))");
    auto divisor_x = [](token* e, int& n) { return pull_common_divisors(e, n, {.var = 'x'}); };
    EXPECT_EQ(run_pass("a/y+b/y", divisor_x), "");
    EXPECT_EQ(run_pass("a/x+b/x", divisor_x), "1/x*((a/1)+(b/1))");
}

// After a success the combined term is tried again with the next term, and
// an outer sum that changed hides the sums inside its terms.
TEST_F(SumFactoringTest, WalkOrder) {
    EXPECT_EQ(run_pass("x+y+x+x", merge_like_terms), "(x*(1+1))+y+x");
    EXPECT_EQ(run_pass("a*b+a*c+a*d", pull_any_factors), "a*((1*((1*b)+(1*c)))+(1*d))");
    EXPECT_EQ(run_pass("a*b+c*(d*e+d*f)", pull_any_factors), "(a*b)+(c*d*((1*e)+(1*f)))");
    EXPECT_EQ(run_pass("a*b+a*c+(d*e+d*f)*g", pull_any_factors),
              "(a*((1*b)+(1*c)))+(((d*e)+(d*f))*g)");
}

TEST_F(SumFactoringTest, ExtractConstantFactor) {
    auto top_multiples = [](token* e, int& n) { return extract_constant_factor(e, n); };
    auto any_sum = [](token* e, int& n) {
        return extract_constant_factor(e, n, {.any_sum = true});
    };
    const pass_case top[] = {
        {"2*x+4*y", "((2*x/2)+(4*y/2))*2"},
        {"-2*x-4*y", "((-2*x/-2)-(4*y/-2))*-2"},
        {"-2*x+4*y", "((-2*x/2)+(4*y/2))*2"},  // not all minus: no negation
        {"2*x+3*y", ""},                       // 3 is not a multiple of 2
        {"x+0.5*y", ""},                       // below 1 every term must match it
        {"0.5*x+0.5*y", "((0.5*x/0.5)+(0.5*y/0.5))*0.5"},
        {"x+y", ""},
        {"x-y", ""},
        {"-x-y", "((-1*-1*x)-(-1*y))*-1"},  // organize turns x/-1 into -1*x
        {"-3-x", "((-1*-3)-(-1*x))*-1"},
        {"4+2*x", "((4/2)+(2*x/2))*2"},
        {"a*(2*x+3*y)", "a*((2*x/2)+(3*y/2))*2"},  // inner sums take any multiple
        {"x*y", ""},
    };
    expect_table(top, std::size(top), top_multiples);
    EXPECT_EQ(run_pass("2*x+3*y", any_sum), "((2*x/2)+(3*y/2))*2");
    EXPECT_EQ(run_pass("x+0*y", any_sum), "");  // never divides by zero
}

// Every rewrite checks the limit before writing: one token short of it
// passes, a rewrite that would cross it aborts and leaves the input alone.
// a*b + a*c followed by "+1" up to count tokens; pulling a out turns its 7
// tokens into 9.
test_expr near_limit(int count) {
    test_expr e = parse_text("a*b+a*c");
    organize(e.t, e.n);
    while (e.n < count) {
        e.t[e.n++] = make_operator(OP_PLUS, 1);
        e.t[e.n++] = make_constant(1.0, 1);
    }
    return e;
}

// The limit is checked before writing: a result of 499 tokens is made, one
// of 501 aborts and leaves the input as it was.
TEST_F(SumFactoringTest, TokenLimit) {
    test_expr fits = near_limit(497);
    EXPECT_EQ(pull_common_factors(fits.t, fits.n), 1);
    EXPECT_EQ(fits.n, 499);
    EXPECT_TRUE(is_valid_expression(fits.t, fits.n));

    test_expr full = near_limit(499);
    const std::string before = expr_to_string(full);
    int code = -1;
    const std::string out =
        capture_output([&] { code = abort_code_of([&] { pull_common_factors(full.t, full.n); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(full.n, 499);
    EXPECT_EQ(expr_to_string(full), before);
}

// 2*x + 4*y followed by "+2" terms: pulling 2 out adds "/2" to every term
// and "*2" to the sum. 121 extra terms give 497 tokens, 122 would give 501.
TEST_F(SumFactoringTest, ConstantFactorTokenLimit) {
    auto sum_with = [](int extra_terms) {
        test_expr e = organized("2*x+4*y");
        for (int k = 0; k < extra_terms; k++) {
            e.t[e.n++] = make_operator(OP_PLUS, 1);
            e.t[e.n++] = make_constant(2.0, 1);
        }
        return e;
    };
    test_expr fits = sum_with(121);
    EXPECT_EQ(extract_constant_factor(fits.t, fits.n), 1);
    EXPECT_EQ(fits.n, 497);
    EXPECT_TRUE(is_valid_expression(fits.t, fits.n));

    test_expr full = sum_with(122);
    const std::string before = expr_to_string(full);
    int code = -1;
    capture_output([&] { code = abort_code_of([&] { extract_constant_factor(full.t, full.n); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(full.n, 251);
    EXPECT_EQ(expr_to_string(full), before);
}

}  // namespace

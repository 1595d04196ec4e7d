// Merging powers in products: common bases and common exponent factors, on
// their raw output.
#include <gtest/gtest.h>

#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/pass_table.h"

namespace {

using MergePowersTest = engine_test;

TEST_F(MergePowersTest, MergeCommonBases) {
    const pass_case cases[] = {
        {"x*x", "x^(1+1)"},
        {"x/x", "x^(1-1)"},
        {"x^2*x^3", "x^(2+3)"},
        {"x^a/x^b", "x^(a-b)"},
        {"1/x*x", "1*(x^((-1*1)+1))"},  // the divisor turns into a factor
        {"y/x^2*x^3", "y*(x^((-1*2)+3))"},
        {"y/x/x", "y*(x^((-1*1)-1))"},
        {"2*2", ""},  // lone constants are left to folding
        {"2^x*2^y", "2^(x+y)"},
        {"x*y*x", "(x^(1+1))*y"},
        {"(a+b)*(b+a)", "(a+b)^(1+1)"},
        {"x^(a+b)*x^c", "x^(a+b+c)"},
        {"x*y", ""},
        {"a+x*x", "a+(x^(1+1))"},  // products inside sums are found
        {"x!*x!", "(x!)^(1+1)"},
    };
    expect_table(cases, std::size(cases), merge_common_bases);
}

// A base that is the negative of the first leaves a factor -1, or (-1)^x2
// when it has a power, behind.
TEST_F(MergePowersTest, NegatedBaseLeavesASignFactor) {
    const pass_case cases[] = {
        {"(a-b)*(b-a)", "((a-b)^(1+1))*-1"},
        {"(a-b)^2*(b-a)^3", "((a-b)^(2+3))*(-1^3)"},
        {"(a-b)^2/(b-a)^3", "((a-b)^(2-3))/(-1^3)"},
        {"(a-b)/(b-a)", "((a-b)^(1-1))*-1"},
        {"(a-b)^0.5*(b-a)", "((a-b)^(0.5+1))*-1"},
        // (-1)^x2 stands for a sign only when x2 is whole: (a-b)*(b-a)^0.5
        // is real where a < b, (a-b)^1.5 * (-1)^0.5 has the other sign there.
        {"(a-b)*(b-a)^0.5", ""},
        {"(a-b)^x*(b-a)^y", ""},
        {"(a-b)^2/(b-a)^y", ""},
    };
    expect_table(cases, std::size(cases), merge_common_bases);
}

TEST_F(MergePowersTest, MergeCommonExponents) {
    const pass_case cases[] = {
        {"a^x*b^x", "((a^1)*(b^1))^x"},
        {"a^x/b^x", "((a^1)*(b^-1))^x"},
        {"a^(2*x)*b^(3*x)", "((a^(2*1))*(b^(3*1)))^x"},
        {"a^(x/2)*b^(x/2)", "((a^(1/2))*(b^(1/2)))^x"},
        {"a^(x/2)*b^(2/x)", ""},  // x is a divisor in one, a factor in the other
        {"a^(2/x)*b^(3/x)", "((a^(2/1))*(b^(3/1)))^(1/x)"},
        {"a^(1*x)*b^(1*x)", "((a^(1*1))*(b^(1*1)))^x"},  // 1 is never the common factor
        {"a^2*b^3", ""},
        {"a*b^x", ""},
        {"c/a^x/b^x", "c/(((a^1)*(b^1))^x)"},
        {"c/a^x*b^x", "c*(((a^-1)*(b^1))^x)"},
        {"a^(x+y)*b^(x+y)", "((a^1)*(b^1))^(x+y)"},  // a sum is one factor
    };
    expect_table(cases, std::size(cases), merge_common_exponents);
}

// Exponent factors equal except for sign: b^(y-x) is b^(x-y) divided.
TEST_F(MergePowersTest, NegatedExponentFactors) {
    const pass_case cases[] = {
        {"a^(x-y)*b^(y-x)", "((a^1)*(b^-1))^(x-y)"},
        {"a^(x-y)/b^(y-x)", "((a^1)*(b^1))^(x-y)"},
        {"c/a^(x-y)*b^(y-x)", "c/(((a^1)*(b^1))^(x-y))"},
        {"c/a^(x-y)/b^(y-x)", "c*(((a^-1)*(b^1))^(x-y))"},
        {"a^x*b^(-1*x)", "((a^1)*(b^(-1*1)))^x"},  // here x itself is the match
    };
    expect_table(cases, std::size(cases), merge_common_exponents);
}

// x*x*x*...: x becomes x^(1+1), 4 tokens more, before the second x goes.
test_expr product_of(int count) {
    test_expr e = parse_text("x");
    while (e.n < count) {
        e.t[e.n++] = make_operator(OP_TIMES, 1);
        e.t[e.n++] = make_variable('x', 1);
    }
    return e;
}

// The check counts the merged factor before the second one is removed:
// 495 + 4 passes, 497 + 4 aborts with the input untouched.
TEST_F(MergePowersTest, TokenLimit) {
    test_expr fits = product_of(495);
    EXPECT_EQ(merge_common_bases(fits.t, fits.n), 1);
    EXPECT_TRUE(is_valid_expression(fits.t, fits.n));

    test_expr full = product_of(497);
    const std::string before = expr_to_string(full);
    int code = -1;
    capture_output([&] { code = abort_code_of([&] { merge_common_bases(full.t, full.n); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(full.n, 497);
    EXPECT_EQ(expr_to_string(full), before);
}

// (a-b)*(b-a) followed by constant factors up to count tokens: the merge
// grows 4 tokens and the factor -1 it leaves behind 2 more.
test_expr negated_pair_of(int count) {
    test_expr e = organized("(a-b)*(b-a)");
    while (e.n < count) {
        e.t[e.n++] = make_operator(OP_TIMES, 1);
        e.t[e.n++] = make_constant(3.0, 1);
    }
    return e;
}

// The factor -1 is counted before it is inserted: at 495 tokens the merge
// itself would fit, yet it aborts and the input stays as it was.
TEST_F(MergePowersTest, SignFactorCountsTowardTheLimit) {
    test_expr fits = negated_pair_of(493);
    EXPECT_EQ(merge_common_bases(fits.t, fits.n), 1);
    EXPECT_EQ(fits.n, 495);  // +2 for -1, +4 for the merge, -4 for (b-a) and its operator
    EXPECT_TRUE(is_valid_expression(fits.t, fits.n));

    test_expr full = negated_pair_of(495);
    const std::string before = expr_to_string(full);
    int code = -1;
    capture_output([&] { code = abort_code_of([&] { merge_common_bases(full.t, full.n); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(full.n, 495);
    EXPECT_EQ(expr_to_string(full), before);
}

}  // namespace

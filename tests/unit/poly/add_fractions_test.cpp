// Fraction grouping and addition: divisor gathering, unit divisors, which
// sums are added as fractions, the token limit, and that both passes keep
// the value of random expressions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

using AddFractionsTest = engine_test;

struct text_case {
    const char* before;
    const char* after;
};

// Inside each product, every divisor after the first is multiplied into the first: "a/b*c/d"
// becomes "a/(b*d)*c", and the multiplier c stays outside.
TEST_F(AddFractionsTest, GroupDivisorsGathersEachProductsDivisors) {
    const text_case cases[] = {
        {"a/b*c/d", "a/(b*d)*c"},
        {"a/b/c", "a/(b*c)"},
        {"a/b/c*d", "a/(b*c)*d"},
        {"a/b*c/d/e", "a/(b*d*e)*c"},
        // a later divisor goes after the whole first divisor, not inside it
        {"a/(x+1)*c/d", "a/((x+1)*d)*c"},
        {"a/b/c*x/d", "a/(b*d*c)*x"},
        {"a/b", "a/b"},
        {"a*b*c", "a*b*c"},
        {"x+a/b/c", "x+(a/(b*c))"},
        {"(a/b/c)^2", "(a/(b*c))^2"},
        {"a+b", "a+b"},
    };
    for (const text_case& c : cases) {
        test_expr e = organized(c.before);
        group_divisors(e.t, e.n);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
        // Each rewrite must leave a valid token array, not only the expected text.
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
    }
}

// With unit_divisors, each term of a sum without a divisor gets "/1"; a lone x or a fraction not
// in a sum is left unchanged.
TEST_F(AddFractionsTest, UnitDivisorsGoOnEveryTermOfEverySum) {
    const text_case cases[] = {
        {"x+y/z", "(x/1)+(y/z)"},
        {"x*y-z", "(x*y/1)-(z/1)"},
        {"x^2+3", "((x^2)/1)+(3/1)"},
        {"a*(b+c)", "a*((b/1)+(c/1))"},
        {"x", "x"},
        {"a/b", "a/b"},
    };
    for (const text_case& c : cases) {
        test_expr e = organized(c.before);
        group_divisors(e.t, e.n, {.unit_divisors = true});
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
    }
}

// any_sum chooses whether every sum is added or only sums inside quotients and powers; changed is
// the expected return of the pass.
struct add_case {
    const char* before;
    bool any_sum;
    const char* after;
    int changed;
};

// Results are raw, as the pass leaves them for the caller's loop.
TEST_F(AddFractionsTest, AddsSumsInsideQuotientsAndPowersOrAnywhereOnRequest) {
    // "x+y/z" with any_sum: x becomes x/1, then cross-multiplying gives ((x/1*z)+(y*1))/(1*z).
    // Without any_sum, the top-level sum is left alone and the pass returns 0.
    const add_case cases[] = {
        {"x+y/z", true, "((x/1*z)+(y*1))/(1*z)", 1},
        {"x+y/z", false, "x+(y/z)", 0},
        {"a/b+c/d", false, "(a/b)+(c/d)", 0},
        {"(a/b+c/d)^2", false, "((((a/1*d)+(c*b))/(b*d)))^2", 1},
        {"x/(a/b+c)", false, "x/((((a/1*1)+(c*b))/(b*1)))", 1},
        // every divisor is the added 1: nothing to add, and the 1s go again
        {"x+y", true, "x+y", 0},
        {"(a+2*b)^2", false, "(a+(2*b))^2", 0},
        // the first term is added to each later one in turn
        {"a/b+c/d-e/f", true, "((((a/1*d)+(c*b))/1*f)-(e*(b*d)))/((b*d)*f)", 1},
    };
    for (const add_case& c : cases) {
        test_expr e = organized(c.before);
        const int changed = add_fractions_pass(e.t, e.n, {.any_sum = c.any_sum});
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
        EXPECT_EQ(changed, c.changed) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
    }
}

TEST_F(AddFractionsTest, AddTwoFractionsNeedsARealDivisor) {
    test_expr e = organized("a/1+b/1");
    // terms a/1 (0..2) and b/1 (4..6) of the sum at level 1
    EXPECT_EQ(add_two_fractions(e.t, e.n, 0, 3, 4, 3, 2), 0);
    EXPECT_EQ(expr_to_string(e), "(a/1)+(b/1)");
    e = organized("a+b/c");
    // The first term a has no divisor, so again 0 and no change.
    EXPECT_EQ(add_two_fractions(e.t, e.n, 0, 1, 2, 3, 2), 0);
    EXPECT_EQ(expr_to_string(e), "a+(b/c)");
}

TEST_F(AddFractionsTest, GrowthPastTheLimitAbortsAsTooLarge) {
    std::string text = "(";
    // k = 0 gives "a0/b0", and each later k appends "+ak/bk", making sixty fractions inside the
    // square.
    for (int k = 0; k < 60; k++)
        text += (k ? "+a" : "a") + std::to_string(k) + "/b" + std::to_string(k);
    text += ")^2";
    test_expr e = organized(text.c_str());
    ASSERT_LT(e.n, MAX_EXPR_TOKENS);
    int code = -1;
    const std::string out =
        capture_output([&] { code = abort_code_of([&] { add_fractions_pass(e.t, e.n); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out, "Expression too large.\n");
    EXPECT_LE(e.n, MAX_EXPR_TOKENS);
}

TEST_F(AddFractionsTest, PrepareFractionsEqTreatsBothSidesOfAStoredEquation) {
    // Space 2 is empty, so nothing is prepared and 0 is returned.
    EXPECT_EQ(prepare_fractions_eq(2), 0);
    test_expr left = parse_text("a*b/c/d");
    test_expr right = parse_text("x+y/z/w");
    block_move(eq_left[2], left.t, left.n);
    eq_left_len[2] = left.n;
    block_move(eq_right[2], right.t, right.n);
    eq_right_len[2] = right.n;
    EXPECT_EQ(prepare_fractions_eq(2), 1);
    EXPECT_EQ(expr_to_string(eq_left[2], eq_left_len[2]), "a*b/(c*d)");
    EXPECT_EQ(expr_to_string(eq_right[2], eq_right_len[2]), "x+(y/(z*w))");
}

// Both passes, on random expressions: a valid array with the same value.
TEST_F(AddFractionsTest, PassesKeepTheValueOfRandomExpressions) {
    std::mt19937 rng(4107);
    expr_options options;
    options.factorials = false;
    for (int i = 0; i < 300; i++) {
        const std::string text = random_expression(rng, options);
        // Mode 0 gathers divisors (unit divisors on even i), mode 1 adds fractions with the
        // default options and mode 2 adds any sum.
        for (int mode = 0; mode < 3; mode++) {
            // Each mode reparses the text, so every pass starts from the same organized array.
            test_expr e = parse_text(text);
            organize(e.t, e.n);
            double largest = 0.0;
            const cvalue before = eval_tokens(e.t, e.n, eval_point{7}, &largest);
            int code = -1;
            capture_output([&] {
                code = abort_code_of([&] {
                    if (mode == 0) group_divisors(e.t, e.n, {.unit_divisors = i % 2 == 0});
                    if (mode == 1) add_fractions_pass(e.t, e.n);
                    if (mode == 2) add_fractions_pass(e.t, e.n, {.any_sum = true});
                });
            });
            // code stays -1 when nothing aborts; any abort must be the too-large code 2, and that
            // case is skipped.
            if (code != -1) {
                EXPECT_EQ(code, 2) << text;
                continue;
            }
            ASSERT_TRUE(is_valid_expression(e.t, e.n)) << text << " mode " << mode;
            // Values are compared only when the original is finite and no intermediate magnitude
            // passed 1e12; the tolerance scales with the larger magnitude seen in either
            // evaluation.
            if (!is_finite_value(before) || largest > 1e12) continue;
            double largest_after = 0.0;
            const cvalue after = eval_tokens(e.t, e.n, eval_point{7}, &largest_after);
            EXPECT_TRUE(values_agree(before, after, std::max(largest, largest_after)))
                << text << " mode " << mode << "\n  became " << expr_to_string(e);
        }
    }
}

}  // namespace

// Constant folding: constants combined within each group, roots of negative
// constants, the imaginary forms and their return bits.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using FoldTest = engine_test;

// Runs fold_constants on organized expressions, then reorganizes the result and compares its text,
// as the simplify loop would leave it. The result is 0 when nothing folded and 1 when constants
// folded. It has a further value, 2, when a root of a negative constant became a constant times a
// power of i#, which only make_imaginary allows; both together give 3. Further tests cover roots
// left in place without make_imaginary, the abort when the imaginary form would exceed the token
// limit, and the message each arithmetic fault prints.
struct fold_case {
    const char* before;
    const char* after;  // shown after organize, as the loop would leave it
    int result;
};

TEST_F(FoldTest, FoldsEveryConstantOfAGroupIntoTheFirst) {
    // x/4*2 and x*2/4 both end as x*0.5, so a divisor folds into the multiplied constant.
    // 1e20+x-1e20 leaves 0+x: the zero term is not removed here.
    const fold_case cases[] = {
        {"x+2+y+3", "x+5+y", 1},
        {"x*2/y*3", "x*6/y", 1},
        {"x/4*2", "x*0.5", 1},
        {"x*2/4", "x*0.5", 1},
        {"x/2/3", "x/6", 1},
        {"5-7", "-2", 1},
        {"x-5+3", "x-2", 1},
        {"x-5+8", "x+3", 1},
        {"2^10", "1024", 1},
        {"5!", "120", 1},
        {"0^0", "1", 1},
        {"170!", "7.257415615308e+306", 1},
        {"0.1+0.2-0.3", "0", 1},
        {"1e20+x-1e20", "0+x", 1},
        {"2*(3+x)*4", "8*(3+x)", 1},
        {"x^(1/2)", "x^0.5", 1},
        {"x+y", "x+y", 0},
        {"7", "7", 0},
        // A group that collapses to one constant folds with its neighbours.
        {"2+3*4", "14", 1},
        {"3!!", "720", 1},
        {"x*(2+3)*2", "x*10", 1},
    };
    for (const fold_case& c : cases) {
        test_expr e = organized(c.before);
        EXPECT_EQ(fold_constants(e.t, e.n, {.make_imaginary = true}), c.result) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
        // Ordinary folding must leave the domain_error_ok flag false.
        EXPECT_FALSE(domain_error_ok) << c.before;
        organize(e.t, e.n);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
    }
}

TEST_F(FoldTest, RootsOfNegativeConstants) {
    const fold_case cases[] = {
        // Odd denominators give real roots, whatever make_imaginary says.
        {"(-8)^(1/3)", "-2", 1},
        {"(-27)^(1/3)", "-3", 1},
        {"(-8)^(2/3)", "4", 1},
        {"(-32)^0.2", "-2", 1},
        {"(-32)^0.4", "4", 1},
        // Even denominators and non-fractions go through i#.
        {"(-4)^0.5", "2*i#", 2},
        {"(-2)^0.3", "1.2311444133449*(i#^0.6)", 2},
        {"(-4)^1.5", "8*(i#^3)", 2},
        {"1+(-9)^0.5+2", "3+(3*i#)", 3},
    };
    for (const fold_case& c : cases) {
        test_expr e = organized(c.before);
        EXPECT_EQ(fold_constants(e.t, e.n, {.make_imaginary = true}), c.result) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
        organize(e.t, e.n);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
    }
    // The second pass runs without make_imaginary. Odd-denominator roots must still give the same
    // text, and no other case may produce i#.
    for (const fold_case& c : cases) {
        test_expr e = organized(c.before);
        fold_constants(e.t, e.n);
        organize(e.t, e.n);
        if (c.result == 1) {
            EXPECT_EQ(expr_to_string(e), c.after) << c.before;  // real roots fold regardless
        } else {
            EXPECT_EQ(expr_to_string(e).find("i#"), std::string::npos) << c.before;
        }
    }
}

TEST_F(FoldTest, WithoutMakeImaginaryTheRootStaysAndItsGroupIsNotFolded) {
    test_expr e = organized("(-4)^0.5");
    // Nothing folds, so 0 comes back and the power is kept.
    EXPECT_EQ(fold_constants(e.t, e.n), 0);
    EXPECT_EQ(expr_to_string(e), "-4^0.5");

    e = organized("(-4)^(0.25*2)+2+3");
    EXPECT_EQ(fold_constants(e.t, e.n), 1);  // 0.25*2 and 2+3 fold
    // The exponent folds to 0.5 and 2+3 to 5, but the negative root stays as a power.
    EXPECT_EQ(expr_to_string(e), "(-4^0.5)+5");
}

// x + x + ... + x + (-2)^0.3 with total tokens; the power sits at level 2.
test_expr padded_root(int total) {
    test_expr e;
    // Each x+ pair adds two tokens, and the loop stops three short of total so the power's three
    // tokens fill it exactly; total must be odd.
    while (e.n < total - 3) {
        e.t[e.n++] = make_variable('x', 1);
        e.t[e.n++] = make_operator(OP_PLUS, 1);
    }
    e.t[e.n++] = make_constant(-2, 2);
    e.t[e.n++] = make_operator(OP_POWER, 2);
    e.t[e.n++] = make_constant(0.3, 2);
    return e;
}

TEST_F(FoldTest, ImaginaryFormPastTheLimitIsTooBig) {
    test_expr fits = padded_root(497);
    // The imaginary form of (-2)^0.3, a constant times (i#^0.6), is two tokens longer than the
    // power. At 497 tokens it fits exactly at 499.
    EXPECT_EQ(fold_constants(fits.t, fits.n, {.make_imaginary = true}), 2);
    EXPECT_EQ(fits.n, 499);

    test_expr full = padded_root(499);
    // At 499 the same two extra tokens do not fit, so the fold aborts with code 2 and the length
    // stays at 499.
    int code = 0;
    const std::string out = capture_output([&] {
        code = abort_code_of([&] { fold_constants(full.t, full.n, {.make_imaginary = true}); });
    });
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("too"), std::string::npos) << out;
    EXPECT_EQ(full.n, 499);
}

TEST_F(FoldTest, FaultsAbortWithTheirMessages) {
    // Division of zero by zero gets the invalid-value message, not divide by zero, and 10^400 gets
    // the constant-overflow one.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0^-1", "Divide by zero error!\n"},
        {"171!", "Floating point overflow!\n"},
        {"2.5!", "Factorial operand not integer!\n"},
        {"(-3)!", "Factorial not defined for negative numbers!\n"},
        {"2/0", "Divide by zero error!\n"},
        {"0/0", "Floating point value invalid!\n"},
        {"10^400", "Overflow error in constant!\n"},
    };
    for (const auto& c : cases) {
        test_expr e = organized(c.text);
        int code = 0;
        const std::string out = capture_output([&] {
            code = abort_code_of([&] { fold_constants(e.t, e.n, {.make_imaginary = true}); });
        });
        EXPECT_EQ(out, c.message) << c.text;
        EXPECT_EQ(code, 2) << c.text;
    }
}

}  // namespace

// Identity elimination: each rule, which rewrites count as a change, and the
// zero divisor.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using IdentitiesTest = engine_test;

struct identity_case {
    const char* before;
    const char* after;  // as the pass leaves it, levels untouched
    int changed;
};

TEST_F(IdentitiesTest, RemovesIdentitiesAndReportsTheRemoval) {
    const identity_case cases[] = {
        {"x+0", "x", 1},
        {"0+x", "x", 1},
        {"x-0", "x", 1},
        {"x+0+y", "x+y", 1},
        {"0-y", "-1*y", 1},
        {"0-y+z", "(-1*y)+z", 1},
        {"0--3", "3", 1},
        {"x*1", "x", 1},
        {"1*x", "x", 1},
        {"x*1.00000000000001", "x", 1},
        {"x/1", "x", 1},
        {"0*y*z", "0", 1},
        {"x*y*0", "0", 1},
        {"x*0*y", "0", 1},
        {"x/y*0", "0", 1},
        {"0/y", "0", 1},
        {"x*0/y", "0", 1},
        {"x^1", "x", 1},
        {"x^1.00000000000001", "x", 1},
        {"x^0", "1", 1},
        {"(a+b)^0", "1", 1},
        // After x^0 the scan goes on at the operator after the 1, wherever
        // the base ended: skipping to the power's old index would let the
        // next rule take the constant of a skipped operator for its own.
        {"(a+b)^0*3*c", "3*(1)*c", 1},
        {"(a+b)^0-0+x", "(1)+x", 1},
        {"(a+b)^0/1*x", "(1)*x", 1},
        {"1^y", "1", 1},
        {"1^(y+z)", "1", 1},
        {"a+(x+0)*y", "a+((x)*y)", 1},  // levels are left to organize
    };
    for (const identity_case& c : cases) {
        test_expr e = organized(c.before);
        EXPECT_EQ(elim_identities(e.t, e.n), c.changed) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
    }
}

TEST_F(IdentitiesTest, SignFlipsMovesAndDivisorConversionsAreNotChanges) {
    const identity_case cases[] = {
        {"a+-3", "a-3", 0},          {"a--3", "a+3", 0},
        {"a+-2*x", "a-(2*x)", 0},    {"a--2/x", "a+(2/x)", 0},
        {"a+x*-3", "a-(3*x)", 0},    {"x*y*3", "3*x*y", 0},
        {"a+x*y*3", "a+(3*x*y)", 0}, {"2*x*3", "2*x*3", 0},
        {"x/4", "0.25*x", 0},        {"x/3", "0.33333333333333*x", 0},
        {"x/0.25", "4*x", 0},        {"x/0.3", "3.3333333333333*x", 0},
        {"x/sign", "x*sign", 0},     {"x/sign2", "x*sign2", 0},
        {"x^1.0001", "x^1.0001", 0}, {"x!", "x!", 0},
        {"x+y*z", "x+(y*z)", 0},
    };
    for (const identity_case& c : cases) {
        test_expr e = organized(c.before);
        EXPECT_EQ(elim_identities(e.t, e.n), c.changed) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
    }
}

TEST_F(IdentitiesTest, ReciprocalOfAFractionIsExact) {
    test_expr e = organized("x/0.3");
    elim_identities(e.t, e.n);
    EXPECT_EQ(e.t[0].number, 10.0 / 3.0);  // q/p, not 1/0.3
}

TEST_F(IdentitiesTest, ZeroDivisorReachesTheDivideFault) {
    test_expr e = organized("x/0");
    int code = 0;
    const std::string out =
        capture_output([&] { code = abort_code_of([&] { elim_identities(e.t, e.n); }); });
    EXPECT_EQ(out, "Divide by zero error!\n");
    EXPECT_EQ(code, 2);
}

}  // namespace

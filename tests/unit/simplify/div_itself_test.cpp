// Division by itself: which divisors cancel against which factors, and that
// nothing else is touched.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using DivItselfTest = engine_test;

struct div_case {
    const char* before;
    const char* after;
    int changed;
};

TEST_F(DivItselfTest, CancelsWholeMultipliedFactorsOnly) {
    const div_case cases[] = {
        {"a*b/a", "1*b", 1},
        {"a/a", "1", 1},
        {"(x+1)*y/(x+1)", "1*y", 1},
        {"(x+1)^2/(x+1)", "((x+1)^2)/(x+1)", 0},
        {"a*b/b/b", "a*1/b", 1},
        {"x*(a+b)/(-a-b)", "x*-1", 1},
        {"a/b*b", "a*1", 1},
        // a divisor is never cancelled against another divisor
        {"b/a/a", "b/a/a", 0},
        // the first equal factor from the left wins
        {"a*c*a/a", "1*c*a", 1},
        // divisors that occur as factors further right cancel too
        {"a/b/a", "1/b", 1},
        // nested groups first, each on its own level
        {"c+(a*b/a)", "c+(1*b)", 1},
        {"(a*b/a)^(c/c)", "(1*b)^(1)", 1},
        {"a*(b+c)/(c+b)", "a*1", 1},
        {"a+b", "a+b", 0},
        {"x", "x", 0},
    };
    for (const div_case& c : cases) {
        test_expr e = parse_text(c.before);
        organize(e.t, e.n);
        const int changed = div_itself(e.t, e.n);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
        EXPECT_EQ(changed, c.changed) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
    }
}

// A divisor that is the negative of a factor leaves -1 in the factor's place.
TEST_F(DivItselfTest, NegatedDivisorLeavesMinusOne) {
    test_expr e = parse_text("x*y/(-1*x)");
    ASSERT_EQ(e.n, 7);
    // x*y / (-1*x) with the divisor kept as one group, as organize would not
    const int levels[] = {1, 1, 1, 1, 2, 2, 2};
    for (int i = 0; i < e.n; i++) e.t[i].level = static_cast<int16_t>(levels[i]);
    EXPECT_EQ(div_itself(e.t, e.n), 1);
    EXPECT_EQ(expr_to_string(e), "-1*y");
}

TEST_F(DivItselfTest, CorruptOperatorPositionIsReportedAndLeftAlone) {
    test_expr e = parse_text("a*b/b");
    organize(e.t, e.n);
    e.t[3] = make_variable('q', e.t[3].level);  // an operand where the divide should be
    int changed = -1;
    const std::string out = capture_output([&] { changed = div_itself(e.t, e.n); });
    EXPECT_EQ(out, "Optimization error.  (div_itself())\n");
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(e.n, 5);
}

}  // namespace

// Raising both sides to a power on work_a = work_b: how the left side is
// reduced to the power that holds the variable, what is announced on the way,
// and when it gives up.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "simplify/simplify.h"
#include "solve/solve.h"
#include "support/expr_text.h"

namespace {

constexpr int32_t X = 'x';

class RaisePowerTest : public engine_test {
   protected:
    static void set_sides(const char* left, const char* right) {
        const test_expr l = organized(left);
        const test_expr r = organized(right);
        block_move(work_a, l.t, l.n);
        work_a_len = l.n;
        block_move(work_b, r.t, r.n);
        work_b_len = r.n;
    }

    static std::string side(token* e, int& n) {
        organize(e, n);
        return expr_to_string(e, n);
    }
};

TEST_F(RaisePowerTest, IsolatesThePowerThenRaisesBothSides) {
    const struct {
        const char* left;
        const char* right;
        double c;
        const char* said;
        const char* left_after;
        const char* right_after;
    } cases[] = {
        // The power stands in the first operand: the operand after it moves.
        {"x^0.5+x", "2", 0.5, "", "x", "(2-x)^(1/0.5)"},
        // It does not: the first operand moves, power and all.
        {"x^3+x^0.5", "2", 0.5, "", "x", "(2-(x^3))^(1/0.5)"},
        // A left side 1/(...) is turned over first.
        {"1/(x^0.5+y)", "2", 0.5, "", "x", "(0.5-y)^(1/0.5)"},
        // Dividing a product equal to zero by a factor that holds x loses
        // the roots of that factor; a factor free of x loses nothing.
        {"(x+1)*x^0.5", "0", 0.5, "Removing possible solution: \"x+1 = 0\".\n", "x", "0^(1/0.5)"},
        {"a*x^0.5", "0", 0.5, "", "x", "0^(1/0.5)"},
        {"y*(x+1)^0.25", "0", 0.25, "", "x+1", "0^(1/0.25)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " = " + c.right);
        reset_test_state();
        set_sides(c.left, c.right);
        int result = -1;
        EXPECT_EQ(capture_output([&] { result = raise_both_sides(c.c, X); }), c.said);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(side(work_a, work_a_len), c.left_after);
        EXPECT_EQ(side(work_b, work_b_len), c.right_after);
        // Exponents 1/n have odd numerators: no root is lost.
        EXPECT_FALSE(sign_used[2]);
    }
}

TEST_F(RaisePowerTest, GivesUpWithoutAPowerToIsolate) {
    const struct {
        const char* left;
        double c;
    } cases[] = {
        {"x", 0.5},    // a single operand
        {"x^3", 0.5},  // a power, but to another exponent
        {"x!", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        reset_test_state();
        set_sides(c.left, "2");
        int result = -1;
        EXPECT_EQ(capture_output([&] { result = raise_both_sides(c.c, X); }), "");
        EXPECT_EQ(result, 0);
    }
}

}  // namespace

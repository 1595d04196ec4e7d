// The isolation steps on raw token arrays: what each inverse appends, where
// the levels go, when a sign variable is added, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "solve/solve.h"
#include "support/expr_text.h"

namespace {

using IsolateTest = engine_test;

// Parsed with levels normalized, as a stored equation side is.
test_expr side(const char* text) {
    // The parsed side is organized so its levels match those of a side stored by the command loop.
    test_expr e = parse_text(text);
    organize(e.t, e.n);
    return e;
}

// The display of e with its levels normalized, as the solver's next
// simplification would first see it.
std::string organized(test_expr& e) {
    organize(e.t, e.n);
    return expr_to_string(e);
}

// Each field describes one call: op is the operator being undone, and operand is the index of the
// first token of its operand; in "a+b" that is 2 for b and 0 for a. from_after and to_after are
// the two sides after organizing.
struct step_case {
    int op;
    int operand;
    const char* from;
    const char* to;
    const char* from_after;
    const char* to_after;
};

TEST_F(IsolateTest, AppliesTheInverseToBothSides) {
    const step_case cases[] = {
        {OP_PLUS, 2, "a+b", "c", "a+b-b", "c-b"},
        {OP_MINUS, 2, "a-b*d", "c", "a-(b*d)+(b*d)", "c+(b*d)"},
        {OP_TIMES, 2, "a*b", "c+d", "a*b/b", "(c+d)/b"},
        {OP_DIVIDE, 2, "a/(b+d)", "c", "a/(b+d)*(b+d)", "c*(b+d)"},
        {OP_PLUS, 0, "a+b", "c", "a+b-a", "c-a"},
        // The base of a top-level power goes with its exponent: subtracted.
        {OP_TIMES, 0, "2^x", "c", "(2^x)-(2^x)", "c-(2^x)"},
        {OP_TIMES, 0, "y!", "c", "(y!)-(y!)", "c-(y!)"},
        // Odd numerators: no sign variable.
        {OP_POWER, 2, "x^3", "c", "x", "c^(1/3)"},
        {OP_POWER, 2, "x^0.5", "c", "x", "c^(1/0.5)"},
        {OP_POWER, 2, "x^1.5", "c", "x", "c^(1/1.5)"},
        {OP_POWER, 4, "(x+1)^y", "c", "x+1", "c^(1/y)"},
        {OP_POWER, 2, "x^(2/3)", "c", "x", "c^(1/2*3)"},
        // Even numerators: the new side is multiplied by a fresh sign variable.
        {OP_POWER, 2, "x^2", "c", "x", "(c^(1/2))*sign1"},
        {OP_POWER, 2, "x^4", "c+d", "x", "((c+d)^(1/4))*sign1"},
        {OP_POWER, 2, "x^0.66666666666666663", "c", "x", "(c^(1/0.66666666666667))*sign1"},
        {OP_FACTORIAL, 2, "x!", "y!", "x", "y"},
    };
    // Each case starts from cleared state, so every even power in the table is given sign1 rather
    // than the next free sign variable.
    for (const step_case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " = " + c.to);
        reset_test_state();
        test_expr from = side(c.from);
        test_expr to = side(c.to);
        // A return of 1 means the step was applied; the refusal tests show 0 when it is not.
        EXPECT_EQ(g_of_f(c.op, c.operand, from.t, from.n, to.t, to.n), 1);
        EXPECT_EQ(organized(from), c.from_after);
        EXPECT_EQ(organized(to), c.to_after);
    }
}

// These sides are read without organizing. Both whole sides are raised one level, and the appended
// operand keeps a level of its own, which produces the doubled parentheses that organize later
// removes.
TEST_F(IsolateTest, StepRaisesBothSidesAsGroups) {
    test_expr from = side("a-b*d");
    test_expr to = side("c");
    g_of_f(OP_MINUS, 2, from.t, from.n, to.t, to.n);
    EXPECT_EQ(expr_to_string(from), "(a-(b*d))+((b*d))");
    EXPECT_EQ(expr_to_string(to), "(c)+((b*d))");
}

// Operators 0 and 7 are refused silently, and so is a factorial unless both sides are factorials.
// Operand 2 of "a*b+c" is the b inside the product, not an operand of the top-level +, so that
// call is reported as a bug.
TEST_F(IsolateTest, RefusesWithoutChangingAnything) {
    const struct {
        int op;
        int operand;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {0, 0, "a+b", "c", ""},
        {7, 0, "a+b", "c", ""},
        {OP_FACTORIAL, 2, "x!", "y", ""},
        {OP_FACTORIAL, 2, "x", "y!", ""},
        {OP_PLUS, 2, "a*b+c", "d", "Bug in call to g_of_f()!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        test_expr from = side(c.from);
        test_expr to = side(c.to);
        int result = -1;
        const std::string out =
            capture_output([&] { result = g_of_f(c.op, c.operand, from.t, from.n, to.t, to.n); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out, c.message);
        // The left side is compared with a freshly organized parse, because organizing can change
        // how the text is displayed.
        EXPECT_EQ(expr_to_string(from), expr_to_string(side(c.from)));
        EXPECT_EQ(expr_to_string(to), c.to);
    }
}

// A lone x has nothing to raise, and this failure prints a different message from the bad-call
// message above.
TEST_F(IsolateTest, PowerStepWithoutABaseReportsABug) {
    test_expr from = side("x");
    test_expr to = side("c");
    int result = -1;
    const std::string out =
        capture_output([&] { result = g_of_f(OP_POWER, 0, from.t, from.n, to.t, to.n); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "Bug in g_of_f()!\n");
}

TEST_F(IsolateTest, NarratesEachStepAtDebugLevelOne) {
    const struct {
        int op;
        int operand;
        const char* from;
        const char* line;
    } cases[] = {
        {OP_PLUS, 2, "a+b", "Subtracting \"b\" from both sides of the equation:\n"},
        {OP_MINUS, 2, "a-b", "Adding \"b\" to both sides of the equation:\n"},
        {OP_TIMES, 2, "a*y", "Dividing both sides of the equation by \"y\":\n"},
        {OP_DIVIDE, 2, "a/(b+c)", "Multiplying both sides of the equation by \"b+c\":\n"},
        {OP_POWER, 2, "x^3", "Raising both sides of the equation to the power of \"1/(3)\":\n"},
        {OP_TIMES, 0, "2^x", "Subtracting \"2^x\" from both sides of the equation:\n"},
        {OP_FACTORIAL, 2, "x!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        for (int level : {0, 1}) {
            debug_level = level;
            test_expr from = side(c.from);
            // Putting "z!" on the other side lets the factorial case go through, since that step
            // needs a factorial on both sides; at level 1 it succeeds yet prints nothing.
            test_expr to = side("z!");
            const std::string out =
                capture_output([&] { g_of_f(c.op, c.operand, from.t, from.n, to.t, to.n); });
            EXPECT_EQ(out, level == 0 ? "" : c.line);
        }
    }
}

// Fills e with x+x+...+x of n tokens.
void fill_sum(test_expr& e, int n) {
    e.n = 0;
    for (int i = 0; i < n; i++) {
        e.t[e.n++] = i % 2 == 0 ? make_variable('x', 1) : make_operator(OP_PLUS, 1);
    }
}

TEST_F(IsolateTest, SizeCheckStopsBeforeAnyChange) {
    test_expr from;
    test_expr to = side("c");
    // from_len + cnt + 3 may reach 500 but not pass it.
    fill_sum(from, 495);
    // abort_code_of returns -1 when nothing aborted. Here 495 + 1 + 3 = 499 passes the check, and
    // "-x" is appended to make 497 tokens.
    EXPECT_EQ(abort_code_of([&] { g_of_f(OP_PLUS, 2, from.t, from.n, to.t, to.n); }), -1);
    EXPECT_EQ(from.n, 497);

    // With 499 tokens, 499 + 1 + 3 = 503 is over the limit, so the call aborts.
    fill_sum(from, 499);
    to = side("c");
    int code = -1;
    const std::string out = capture_output(
        [&] { code = abort_code_of([&] { g_of_f(OP_PLUS, 2, from.t, from.n, to.t, to.n); }); });
    EXPECT_EQ(code, ABORT_ERROR);
    EXPECT_EQ(out, "Expression too large.\n");
    EXPECT_EQ(from.n, 499);
    // Level 1 is unchanged, which shows the check runs before the step raises the side into a
    // group.
    EXPECT_EQ(from.t[0].level, 1);
    EXPECT_EQ(expr_to_string(to), "c");

    // The other side needs room for the operand, its operator and a sign factor.
    fill_sum(from, 3);
    fill_sum(to, 495);
    // A to side of 495 tokens is rejected even though from is small, and from keeps its 3 tokens.
    EXPECT_EQ(abort_code_of(
                  [&] { capture_output([&] { g_of_f(OP_PLUS, 2, from.t, from.n, to.t, to.n); }); }),
              ABORT_ERROR);
    EXPECT_EQ(from.n, 3);
}

TEST_F(IsolateTest, ReciprocalPutsEachSideUnderOne) {
    test_expr left = side("a+b");
    test_expr right = side("c");
    EXPECT_EQ(take_reciprocal(left.t, left.n, right.t, right.n), 1);
    EXPECT_EQ(expr_to_string(left), "1/(a+b)");
    EXPECT_EQ(expr_to_string(right), "1/(c)");
    // The old side now sits one level under the new "1/": the 1 stays at level 1, while a, at
    // index 2, is at level 2.
    EXPECT_EQ(left.t[0].level, 1);
    EXPECT_EQ(left.t[2].level, 2);

    // A side of 499 tokens has no room for the "1/" prefix, so the call aborts before either side
    // changes.
    fill_sum(left, 499);
    right = side("c");
    EXPECT_EQ(abort_code_of([&] {
                  capture_output([&] { take_reciprocal(left.t, left.n, right.t, right.n); });
              }),
              ABORT_ERROR);
    EXPECT_EQ(left.n, 499);
    EXPECT_EQ(right.n, 1);
}

TEST_F(IsolateTest, SignVariablesAreHandedOutFreshUntilTheyRunOut) {
    int32_t code = 0;
    EXPECT_EQ(next_sign_var(code), 1);
    // The subscript is stored one unit higher than it is displayed: plain sign has 0 units, sign0
    // has 1 and sign1 has 2. sign_used is indexed by the same count.
    EXPECT_EQ(code, VB_SIGN + 2 * VAR_SUBSCRIPT_UNIT);  // sign1
    EXPECT_EQ(next_sign_var(code), 1);
    EXPECT_EQ(code, VB_SIGN + 3 * VAR_SUBSCRIPT_UNIT);  // sign2

    // Plain sign and sign0 are the user's and never block sign1.
    reset_test_state();
    // Marking indices 0, 1 and 3 blocks plain sign, sign0 and sign2; sign1 is still handed out
    // first.
    sign_used[0] = sign_used[1] = true;
    sign_used[3] = true;
    EXPECT_EQ(next_sign_var(code), 1);
    EXPECT_EQ(code, VB_SIGN + 2 * VAR_SUBSCRIPT_UNIT);
    EXPECT_EQ(next_sign_var(code), 1);
    EXPECT_EQ(code, VB_SIGN + 4 * VAR_SUBSCRIPT_UNIT);  // sign3: sign2 is in use

    for (bool& used : sign_used) used = true;
    int result = -1;
    EXPECT_EQ(capture_output([&] { result = next_sign_var(code); }),
              "Out of unique sign variables.\n");
    EXPECT_EQ(result, 0);
    // When every sign variable is used, the call prints a message, returns 0 and leaves the code
    // at plain sign.
    EXPECT_EQ(code, VB_SIGN);
}

TEST_F(IsolateTest, EvenPowerGoesOnWithPlainSignWhenAllAreUsed) {
    for (bool& used : sign_used) used = true;
    test_expr from = side("x^2");
    test_expr to = side("c");
    int result = -1;
    EXPECT_EQ(capture_output([&] { result = g_of_f(OP_POWER, 2, from.t, from.n, to.t, to.n); }),
              "Out of unique sign variables.\n");
    // The even-power step still succeeds, falling back on plain sign after the message.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(organized(to), "(c^(1/2))*sign");
}

TEST_F(IsolateTest, SixtySecondSignVariableIsTheLast) {
    int32_t code = 0;
    // Indices 2 through 63 give 62 sign variables, sign1 to sign62; the 63rd call is refused.
    for (int i = 1; i <= 62; i++) ASSERT_EQ(next_sign_var(code), 1);
    EXPECT_EQ(code, VB_SIGN + 63 * VAR_SUBSCRIPT_UNIT);  // sign62
    EXPECT_EQ(capture_output([&] { next_sign_var(code); }), "Out of unique sign variables.\n");
}

}  // namespace

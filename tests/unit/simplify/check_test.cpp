// Integrity checks: the canonical reorderings of check_expression, the three
// corrupt-expression aborts, and the non-aborting validator.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using CheckTest = engine_test;

struct reorder_case {
    const char* before;
    const char* after;
    int changed;
};

// check_expression moves a leading negative constant or negative term behind a later term of the
// sum, as in -2+x to x+-2. It moves divisors behind the multiplications of their product, as in
// a/b*c to a*c/b. It also does this inside exponents and parenthesized groups. changed is 1 only
// when something moved; "-2-x" and "-2^a+b" come back as they were.
TEST_F(CheckTest, ReordersSumsAndProducts) {
    const reorder_case cases[] = {
        {"2+x", "2+x", 0},
        {"-2+x", "x+-2", 1},
        {"-2-x", "-2-x", 0},
        {"-2-x+y", "y-x+-2", 1},
        {"-2*a+b", "b+(-2*a)", 1},
        {"-2/a-b+c*d", "(c*d)-b+(-2/a)", 1},
        {"-2^a+b", "(-2^a)+b", 0},
        {"a*b/c", "a*b/c", 0},
        {"a/b*c", "a*c/b", 1},
        {"a/b*c/d*e", "a*c*e/b/d", 1},
        {"a/b*(c+d)*e", "a*(c+d)*e/b", 1},
        {"x^(a/b*c)", "x^(a*c/b)", 1},
        {"(-2+x)+(a/b*c)", "x+-2+(a*c/b)", 1},
    };
    for (const reorder_case& c : cases) {
        test_expr e = organized(c.before);
        EXPECT_EQ(check_expression(e.t, e.n), c.changed) << c.before;
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.before;
    }
}

TEST_F(CheckTest, SwapTermsKeepsTheMiddle) {
    test_expr e = organized("a*b-x+c*d+y");
    // Tokens 0 and 6 begin a*b and c*d. These two terms trade places, while "-x" between them and
    // "+y" after them keep their positions and signs.
    swap_terms(e.t, e.n, 1, 0, 6);
    EXPECT_EQ(expr_to_string(e), "(c*d)-x+(a*b)+y");
}

// Levels of every token overwritten, for arrays the parser would never make.
void set_levels(test_expr& e, std::initializer_list<int> levels) {
    // Levels are assigned in order from token 0, so each list is written to match the token count
    // of its text.
    int i = 0;
    for (int level : levels) e.t[i++].level = static_cast<int16_t>(level);
}

struct corrupt_case {
    const char* text;
    std::initializer_list<int> levels;
    const char* message;
};

// Each row gives the text levels no parser would produce. Flat levels put + and * (or two ^, or !
// and +) on one level. Uneven levels make an operator deeper than an operand. is_valid_expression
// only reports false, while check_expression prints the message and aborts with ABORT_ABRUPT.
TEST_F(CheckTest, CorruptArraysAbort) {
    const corrupt_case cases[] = {
        {"x+y*z",
         {1, 1, 1, 1, 1},
         "Expression is corrupt!  (Incompatible operators on same level)\n"},
        {"x^y^z",
         {1, 1, 1, 1, 1},
         "Expression is corrupt!  (Incompatible operators on same level)\n"},
        {"x!+y",
         {1, 1, 1, 1, 1},
         "Expression is corrupt!  (Incompatible operators on same level)\n"},
        {"x+y", {1, 2, 2}, "Expression is corrupt!  (Parenthesis incorrect)\n"},
        {"x+y", {2, 2, 1}, "Expression is corrupt!  (Parenthesis incorrect)\n"},
    };
    for (const corrupt_case& c : cases) {
        test_expr e = parse_text(c.text);
        set_levels(e, c.levels);
        EXPECT_FALSE(is_valid_expression(e.t, e.n)) << c.text;
        int code = 0;
        std::string out =
            capture_output([&] { code = abort_code_of([&] { check_expression(e.t, e.n); }); });
        EXPECT_EQ(code, ABORT_ABRUPT) << c.text;
        EXPECT_EQ(out, c.message) << c.text;
    }
}

// An operator at index 0 sits where an operand belongs, since operands take even indices and
// operators odd ones.
TEST_F(CheckTest, OperatorAtEvenIndexAborts) {
    test_expr e;
    e.t[0] = make_operator(OP_PLUS, 1);
    e.t[1] = make_variable('x', 1);
    e.t[2] = make_variable('y', 1);
    e.n = 3;
    EXPECT_FALSE(is_valid_expression(e.t, e.n));
    int code = 0;
    std::string out =
        capture_output([&] { code = abort_code_of([&] { check_expression(e.t, e.n); }); });
    EXPECT_EQ(code, ABORT_ABRUPT);
    EXPECT_EQ(out, "Expression is corrupt!  (operator in wrong place)\n");
}

TEST_F(CheckTest, ValidatorAcceptsParsedAndRejectsBrokenArrays) {
    for (const char* text : {"x", "((x))", "a+b*c", "(a+b)*c^2", "x!^2", "a-b+c", "-x^2"}) {
        test_expr e = parse_text(text);
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
    }
    test_expr e = parse_text("a+b*c");
    // A length of 0, an even length that ends on an operator, and a count above MAX_EXPR_TOKENS
    // are each rejected.
    EXPECT_FALSE(is_valid_expression(e.t, 0));
    EXPECT_FALSE(is_valid_expression(e.t, 4));
    EXPECT_FALSE(is_valid_expression(e.t, MAX_EXPR_TOKENS + 2));

    set_levels(e, {1, 1, 0, 2, 2});  // a level below 1
    EXPECT_FALSE(is_valid_expression(e.t, e.n));
    set_levels(e, {1, 2, 2, 2, 2});  // an operator deeper than its left operand
    EXPECT_FALSE(is_valid_expression(e.t, e.n));
    set_levels(e, {2, 2, 2, 1, 2});  // an operator above both neighbours is fine
    EXPECT_TRUE(is_valid_expression(e.t, e.n));

    test_expr bad_op = parse_text("a+b");
    // Only the operator code is changed, so every other check still passes on this array.
    bad_op.t[1].op_code = 9;
    EXPECT_FALSE(is_valid_expression(bad_op.t, bad_op.n));
}

}  // namespace

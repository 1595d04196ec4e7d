// The expression parser: token shapes and levels after assign_levels, the
// side end at "=", the error messages with their carets, and the token limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io.h"
#include "support/expr_text.h"

namespace {

using ParserTest = engine_test;

// Collects the stored level of each token in order, so the comparison covers every token.
std::vector<int> levels_of(const test_expr& e) {
    std::vector<int> v;
    for (int i = 0; i < e.n; i++) v.push_back(e.t[i].level);
    return v;
}

// Equal operators group from the left: in "a*b*c" the first product a*b sits one level deeper.
// "-x^2" becomes -1*x at level 4, two above the ^2 at level 2.
TEST_F(ParserTest, AssignLevelsGroupsByPrecedenceFromTheLeft) {
    struct {
        const char* text;
        std::vector<int> levels;
    } cases[] = {
        {"a+b*c", {1, 1, 2, 2, 2}}, {"a*b*c", {3, 3, 3, 2, 2}},
        {"x!^2", {3, 3, 3, 2, 2}},  {"a^b^c", {3, 3, 3, 2, 2}},
        {"a*b^c", {2, 2, 3, 3, 3}}, {"(a+b)*c^2", {3, 3, 3, 2, 3, 3, 3}},
        {"-x^2", {4, 4, 4, 2, 2}},  {"a*-x", {2, 2, 4, 4, 4}},
    };
    for (auto& c : cases) EXPECT_EQ(levels_of(parse_text(c.text)), c.levels) << c.text;
}

// Factorial is stored as a binary operator whose right operand is a zero constant, so "x!" takes
// three tokens.
TEST_F(ParserTest, FactorialStoresADummyOperand) {
    test_expr e = parse_text("x!");
    ASSERT_EQ(e.n, 3);
    EXPECT_EQ(e.t[0].kind, TOK_VARIABLE);
    EXPECT_EQ(e.t[1].kind, TOK_OPERATOR);
    EXPECT_EQ(e.t[1].op_code, OP_FACTORIAL);
    EXPECT_EQ(e.t[2].kind, TOK_CONSTANT);
    EXPECT_EQ(e.t[2].number, 0.0);
}

TEST_F(ParserTest, TextParsesToTheExpectedShape) {
    // Shown with every level step as a parenthesis, so the shape is exact.
    struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"2x", "2*x"},
        {"2 x", "2*x"},
        {"x y", "x*y"},
        {"(a+b)c", "(a+b)*c"},
        {"x!y", "(x!)*y"},
        {"a-x", "a-x"},
        {"a - x", "a-x"},
        {"-x", "-1*x"},
        {"-x^2", "((-1*x))^2"},
        {"a*-x", "a*((-1*x))"},
        {"-2^2", "-2^2"},
        {"2^-3", "2^-3"},
        {"+5", "5"},
        {"2e3", "2000"},
        {"2e-3", "0.002"},
        {"2e", "2*e"},
        {"2e+x", "(2*e)+x"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1.5e", "1.5*e"},
        {"3!!", "(3!)!"},
        {"a/b*c", "(a/b)*c"},
        {"a^b*c", "(a^b)*c"},
        {"signal", "(sign*a)*l"},
        {"pie", "p#*e"},
        {"((a))", "a"},
        {"(a+b)", "a+b"},
        {"", ""},
        {"  \t ", ""},
    };
    // Juxtaposition becomes "*" ("2x" gives 2*x), but "-2^2" keeps -2 as one constant while "-x"
    // becomes -1*x. "2e" without digits is 2 times e rather than an exponent. Redundant
    // parentheses leave no level step, and blank text parses to zero tokens.
    for (auto& c : cases) EXPECT_EQ(expr_to_string(parse_text(c.text)), c.shown) << c.text;
}

TEST_F(ParserTest, ASideEndsJustAfterItsEqualsSign) {
    token e[MAX_EXPR_TOKENS];
    int n = -1;
    const char* text = "a+b = c = d";
    const char* rest = parse_expr(e, n, text);
    ASSERT_NE(rest, nullptr);
    // In "a+b = c = d" the first "=" is at index 4, so the returned pointer is index 5, and the
    // side holds a, + and b.
    EXPECT_EQ(rest - text, 5);
    EXPECT_EQ(n, 3);
    const char* after = parse_expr(e, n, rest);
    ASSERT_NE(after, nullptr);
    // The second call starts at " c = d", meets the "=" at index 8 and returns index 9.
    EXPECT_EQ(after - text, 9);  // past the second "="; the rest is never read
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e[0].var_code, 'c');

    text = "x+1";
    rest = parse_expr(e, n, text);
    // With no "=", the returned pointer is the terminating null, at index 3 of "x+1".
    EXPECT_EQ(rest - text, 3);  // at the terminator
}

TEST_F(ParserTest, ErrorsPrintTheirCaretAndLeaveTheCountAtZero) {
    struct {
        const char* text;
        const char* output;
    } cases[] = {
        {"2(x)", " ^ Syntax error.\n"},
        {"x 2", "  ^ Syntax error.\n"},
        {"(a+b)(c+d)", "     ^ Syntax error.\n"},
        {"-(x)", "^ Syntax error.\n"},
        {"()", " ^ Syntax error.\n"},
        {"a+", "  ^ Syntax error.\n"},
        {"1.5.2", "   ^ Syntax error.\n"},
        {"x*.e2", "  ^ Syntax error.\n"},
        {"a,b", " ^ Syntax error.\n"},
        {"a\x01", " ^ Syntax error.\n"},
        {"(b", "  ^ Unmatched left parenthesis.\n"},
        {"(b=c", "  ^ Unmatched left parenthesis.\n"},
        {"a)", " ^ Too many right parentheses.\n"},
        {"a*x_1", "  ^ Invalid variable.\n"},
        {"2*1e999", "  ^ Constant out of range.\n"},
        {"2*1e-400", "  ^ Constant out of range.\n"},  // nonzero text that became 0
        {"infinity", "Infinity not supported.\n"},
        {"2infinity", "Infinity not supported.\n"},
    };
    // With carets on, each message is prefixed by spaces up to the error column: "2(x)" fails at
    // column 1, under "(", so one space comes first.
    caret_enabled = true;
    for (auto& c : cases) {
        token e[MAX_EXPR_TOKENS];
        // n starts at -1 and rest non-null, so the checks prove that parse_expr resets the count
        // to 0 and returns nullptr.
        int n = -1;
        const char* rest = &c.text[0];
        const std::string out = capture_output([&] { rest = parse_expr(e, n, c.text); });
        EXPECT_EQ(rest, nullptr) << c.text;
        EXPECT_EQ(n, 0) << c.text;
        EXPECT_EQ(out, c.output) << c.text;
    }
}

// The converter flags subnormal results as range errors; they are valid
// constants all the same (a saved file may hold them).
TEST_F(ParserTest, SubnormalAndExtremeConstantsAreKeptExactly) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"2.2250738585072009e-308", 2.2250738585072009e-308},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"0e-999", 0.0},
    };
    for (auto& c : cases) {
        const test_expr e = parse_text(c.text);
        ASSERT_EQ(e.n, 1) << c.text;
        // Each text becomes a single constant holding that exact double; "0e-999" gives 0 with no
        // range error because its text is zero, unlike "1e-400".
        EXPECT_EQ(e.t[0].number, c.value) << c.text;
    }
}

TEST_F(ParserTest, CaretIsShiftedByTheInputColumnAndCanBeDisabled) {
    token e[MAX_EXPR_TOKENS];
    int n = 0;
    caret_enabled = true;
    input_column = 6;
    // The error in "a)" is at column 1; input_column 6 shifts it to 7, giving seven spaces before
    // the caret.
    EXPECT_EQ(capture_output([&] { parse_expr(e, n, "a)"); }),
              "       ^ Too many right parentheses.\n");
    caret_enabled = false;
    EXPECT_EQ(capture_output([&] { parse_expr(e, n, "a)"); }), "Too many right parentheses.\n");
}

// Produces count ones joined by count - 1 plus signs, 2*count - 1 tokens in all; ones(249) has
// 497.
std::string ones(int count) {
    std::string s = "1";
    for (int i = 1; i < count; i++) s += "+1";
    return s;
}

TEST_F(ParserTest, TheLimitIsCheckedBeforeEachToken) {
    // 249 numbers and 248 plus signs: 497 tokens, the largest count that parses.
    test_expr e = parse_text(ones(249));
    EXPECT_EQ(e.n, 497);

    // One more operator would be token 498: too big, not a syntax error.
    for (const std::string& text :
         {ones(249) + "+", ones(249) + "+1", ones(249) + "x", ones(249) + "!"}) {
        token t[MAX_EXPR_TOKENS];
        int n = 0;
        int code = 0;
        const std::string out =
            capture_output([&] { code = abort_code_of([&] { parse_expr(t, n, text.c_str()); }); });
        // The too-large abort is code 2, with a message containing "too large", not a syntax
        // error.
        EXPECT_EQ(code, 2) << text.size();
        EXPECT_NE(out.find("too large"), std::string::npos) << out;
    }

    // Three tokens from one character still fit after the last check.
    e = parse_text(ones(248) + "*-x");
    EXPECT_EQ(e.n, 499);
}

TEST_F(ParserTest, SubstConstantsReplacesOnlyPlainEAndPi) {
    test_expr e = parse_text("e#+p#*x");
    // e# and p# become constants in place, each keeping its level (1 for e#, 2 inside the
    // product); x stays a variable and the call returns 1 because something changed.
    EXPECT_EQ(subst_constants(e.t, e.n), 1);
    EXPECT_EQ(e.t[0].kind, TOK_CONSTANT);
    EXPECT_EQ(e.t[0].number, 2.718281828459045);
    EXPECT_EQ(e.t[0].level, 1);
    EXPECT_EQ(e.t[2].number, 3.141592653589793);
    EXPECT_EQ(e.t[2].level, 2);
    EXPECT_EQ(e.t[4].kind, TOK_VARIABLE);

    // A code with any other bit set is not the constant.
    e = parse_text("i#+x");
    // A code is replaced only when it equals VB_E exactly; one extra bit, like i#, is left as a
    // variable, and the call returns 0.
    e.t[2] = make_variable(VB_E + 0x200000, 1);
    EXPECT_EQ(subst_constants(e.t, e.n), 0);
    EXPECT_EQ(e.t[0].kind, TOK_VARIABLE);
    EXPECT_EQ(e.t[2].kind, TOK_VARIABLE);

    double value = 0;
    // constant_value returns 1 for VB_PI and 0 for VB_I.
    EXPECT_EQ(constant_value(VB_I, value), 0);
    EXPECT_EQ(constant_value(VB_PI, value), 1);
}

}  // namespace

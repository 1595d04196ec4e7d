// Single-line display: a parenthesis for every level step, constants with 14
// or 20 digits, colour escapes only on the terminal, list_eq and the debug
// displays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "io/io.h"
#include "support/expr_text.h"

namespace {

using DisplayTest = engine_test;

// Parses text, then overrides its levels, so a case can state stored levels.
test_expr with_levels(const std::string& text, const std::vector<int>& levels) {
    // The count check fails the case loudly when the level list has a different length from the
    // parsed tokens, so no token keeps a level the case did not state.
    test_expr e = parse_text(text);
    EXPECT_EQ(e.n, static_cast<int>(levels.size())) << text;
    for (int i = 0; i < e.n; i++) e.t[i].level = static_cast<int16_t>(levels[i]);
    return e;
}

// Constants must come out exactly as printf's %.14g and %.20g print them:
// whole numbers, the switch to exponent form, rounding at the last digit,
// subnormals and the largest values.
TEST(FormatConstant, MatchesPrintfDigitForDigit) {
    // A fixed seed makes the random inputs the same on every run, so a failing value can be
    // reproduced.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int> whole(-2000000, 2000000);
    // Hand-picked edges: both signed zeros, 1e14 against 1e14-1 (at 14 digits %g gives 1e+14 for
    // the first but all fourteen digits of 99999999999999), the smallest subnormal, the largest
    // finite double and a value past 20 digits.
    std::vector<double> values = {0.0,     -0.0,    1.0,    -1.0,     0.1,          1e14,
                                  1e14 - 1, -1e14,  1e-5,   123456789012345.0, 0.3,
                                  2.0 / 3, 5e-324,  1.7976931348623157e308,      1e21};
    for (int i = 0; i < 100000; i++) {
        double x;
        // Random bit patterns reach every exponent, subnormals included; memcpy reinterprets the
        // bits, and isfinite drops the NaN and infinity patterns.
        const uint64_t b = bits(random);
        std::memcpy(&x, &b, sizeof x);
        if (std::isfinite(x)) values.push_back(x);
        // Multiples of 1/8 have short exact decimal forms, which tests whole numbers and the
        // trimming of trailing zeros.
        values.push_back(whole(random) / 8.0);
        // The exponent whole % 60 lies in -59..59 because whole can be negative, so integers up to
        // 2e6 are scaled from tiny fractions up to about 1e24.
        values.push_back(std::ldexp(static_cast<double>(whole(random)), whole(random) % 60));
    }
    for (double x : values) {
        for (int digits : {14, 20}) {
            char expected[64];
            // snprintf returns the length it wrote, and format_constant must return that same
            // count.
            const int expected_length = snprintf(expected, sizeof expected, "%.*g", digits, x);
            char text[CONSTANT_TEXT_SIZE];
            ASSERT_EQ(format_constant(text, x, digits), expected_length) << expected;
            ASSERT_STREQ(text, expected);
        }
    }
}

// Each rise in level between neighbouring tokens opens one parenthesis and each fall closes one,
// so the display depends only on the differences between levels, never on their absolute values.
TEST_F(DisplayTest, EveryLevelStepIsAParenthesis) {
    struct {
        const char* text;
        std::vector<int> levels;
        const char* shown;
    } cases[] = {
        {"a+b*c", {1, 1, 2, 2, 2}, "a+(b*c)"},
        {"a+b*c", {2, 2, 3, 3, 3}, "a+(b*c)"},  // only the steps count
        {"a*b*c", {3, 3, 3, 2, 2}, "(a*b)*c"},
        {"a*b*c", {1, 1, 1, 1, 1}, "a*b*c"},
        {"a+b*c", {1, 1, 3, 3, 3}, "a+((b*c))"},  // a rise by two: two parentheses
        {"(a+b)*c^2", {3, 3, 3, 2, 3, 3, 3}, "(a+b)*(c^2)"},
        {"a^b+c", {3, 3, 3, 1, 1}, "((a^b))+c"},
        {"x", {5}, "x"},
        {"x!", {1, 1, 1}, "x!"},
        {"x!^2", {3, 3, 3, 2, 2}, "(x!)^2"},
        {"a-b-c", {1, 1, 2, 1, 1}, "a-(b)-c"},  // a lone deeper operand still shows its step
    };
    for (auto& c : cases)
        EXPECT_EQ(expr_to_string(with_levels(c.text, c.levels)), c.shown) << c.text;
}

TEST_F(DisplayTest, ConstantsUseFourteenOrTwentyDigits) {
    // All three tokens are at level 1, so no parentheses appear, and 1/3 shows with the default 14
    // significant digits.
    token e[3] = {make_variable('x', 1), make_operator(OP_TIMES, 1), make_constant(1.0 / 3.0, 1)};
    EXPECT_EQ(expr_to_string(e, 3), "x*0.33333333333333");
    // high_precision is global and switches constants to 20 digits; it is cleared again below so
    // the later checks use 14.
    high_precision = true;
    char expected[64];
    snprintf(expected, sizeof expected, "x*%.20lg", 1.0 / 3.0);
    EXPECT_EQ(expr_to_string(e, 3), expected);
    // The expected text is "x*" (2 characters) plus "0." and 20 significant digits (22
    // characters).
    EXPECT_EQ(std::string(expected).size(), 2u + 22u);  // "0." and 20 significant digits
    high_precision = false;

    e[2] = make_constant(-1, 1);
    EXPECT_EQ(expr_to_string(e, 3), "x*-1");  // a negative constant gets no parentheses
    e[2] = make_constant(2e20, 1);
    // The exponent 20 is at least the 14-digit precision, so %.14g switches to exponent form.
    EXPECT_EQ(expr_to_string(e, 3), "x*2e+20");
}

TEST_F(DisplayTest, ColourEscapesFollowTheDepthOnTheTerminalOnly) {
    test_expr e = parse_text("(a+b*c)^2");
    ansi_color = true;
    const std::string shown = capture_output([&] {
        print_expr(e.t, e.n);
        fflush(stdout);
    });
    // An escape precedes each opening parenthesis, and after each closing one the escape for the
    // level returned to is emitted.
    EXPECT_EQ(shown, "\033[33m(a+\033[31m(b*c)\033[33m)\033[32m^2");

    // Output to a file gets no escapes even with colour on.
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    // print_expr writes to out_file; pointed at a file, it must write plain text there and nothing
    // to stdout.
    out_file = file;
    const std::string on_terminal = capture_output([&] {
        print_expr(e.t, e.n);
        fflush(stdout);
    });
    out_file = stdout;
    EXPECT_EQ(on_terminal, "");
    // The write left the file position at the end, so it is rewound before reading.
    rewind(file);
    // The zeroed buffer and a read of at most 127 bytes keep the text terminated for EXPECT_STREQ.
    char buf[128] = {};
    fread(buf, 1, sizeof buf - 1, file);
    fclose(file);
    EXPECT_STREQ(buf, "(a+(b*c))^2");
}

TEST_F(DisplayTest, ColoursWrapAfterSevenDepths) {
    test_expr e = parse_text("a+((((((((b))))))))*c");
    // b at 8 levels above the base: colour index 8 mod 7 = 1.
    for (int i = 0; i < e.n; i++) e.t[i].level = 1;
    // Tokens 2 to 4 are b, * and c; raising them to level 9 from a base of 1 wraps b*c in eight
    // parentheses.
    e.t[2].level = 9;
    e.t[3].level = 9;
    e.t[4].level = 9;
    ansi_color = true;
    const std::string shown = capture_output([&] {
        print_expr(e.t, e.n);
        fflush(stdout);
    });
    std::string expected = "a+";
    // Seven codes indexed by (depth - 1) % 7: depth 8 gives index 0, the same code as depth 1, and
    // depth 9 gives index 1.
    const int colours[] = {32, 33, 31, 35, 34, 36, 37};
    for (int depth = 2; depth <= 9; depth++)
        expected += "\033[" + std::to_string(colours[(depth - 1) % 7]) + "m(";
    expected += "b*c";
    // Closing goes back from depth 8 to 1, and each ")" is followed by the code of the depth it
    // returns to.
    for (int depth = 8; depth >= 1; depth--)
        expected += ")\033[" + std::to_string(colours[(depth - 1) % 7]) + "m";
    EXPECT_EQ(shown, expected);
}

TEST_F(DisplayTest, ListEqShowsOnlyStoredSpaces) {
    // Space 2 holds nothing yet: list_eq returns 0 and prints nothing.
    EXPECT_EQ(capture_output([] { EXPECT_EQ(list_eq(2), 0); }), "");
    test_expr left = parse_text("y");
    test_expr right = parse_text("m*x+b");
    // Space index 2 is shown with the one-based label "#3".
    block_move(eq_left[2], left.t, left.n);
    block_move(eq_right[2], right.t, right.n);
    eq_left_len[2] = left.n;
    eq_right_len[2] = right.n;
    EXPECT_EQ(capture_output([] {
                  EXPECT_EQ(list_eq(2), 1);
                  fflush(out_file);
              }),
              "#3: y = (m*x)+b\n");
}

TEST_F(DisplayTest, DebugDisplaysRespectTheLevel) {
    test_expr a = parse_text("x");
    test_expr b = parse_text("2*y");
    block_move(work_a, a.t, a.n);
    block_move(work_b, b.t, b.n);
    work_a_len = a.n;
    work_b_len = b.n;
    // Calls with a level above debug_level print nothing, so the two level-2 calls add nothing to
    // the expected text.
    debug_level = 1;
    const std::string out = capture_output([&] {
        debug_eq(2);
        debug_expr(2, b.t, b.n);
        debug_eq(1);
        debug_expr(1, b.t, b.n);
        // debug_sides prints its first expression on the left, which gives "2*y = x", while
        // debug_eq prints work_a on the left.
        debug_sides(0, b.t, b.n, a.t, a.n);
        fflush(stdout);
    });
    EXPECT_EQ(out, "debug 1: x = 2*y\ndebug 1: 2*y\ndebug 0: 2*y = x\n");
}

}  // namespace

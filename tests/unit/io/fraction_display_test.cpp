// Fraction format: bars as wide as the wider part with the narrower centred,
// nesting above and below the main line, the empty expression, colours only
// on the terminal, and the wording of the too-wide notice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/io.h"
#include "support/expr_text.h"

namespace {

using FractionDisplayTest = engine_test;

// Parses text, then overrides its levels, so a case can state stored levels.
test_expr with_levels(const std::string& text, const std::vector<int>& levels) {
    test_expr e = parse_text(text);
    EXPECT_EQ(e.n, static_cast<int>(levels.size())) << text;
    for (int i = 0; i < e.n; i++) e.t[i].level = static_cast<int16_t>(levels[i]);
    return e;
}

void store(int space, const test_expr& left, const test_expr& right) {
    block_move(eq_left[space], left.t, left.n);
    eq_left_len[space] = left.n;
    block_move(eq_right[space], right.t, right.n);
    eq_right_len[space] = right.n;
}

// What display_fraction_eq writes for space 0 (out_file is stdout).
std::string displayed() {
    return capture_output([] { display_fraction_eq(0); });
}

// What display_fraction_eq writes for space 0 when out_file is a file, as
// when printing; what it says on the screen meanwhile goes to notices.
std::string written_to_file(std::string& notices) {
    char* buf = nullptr;
    size_t size = 0;
    out_file = open_memstream(&buf, &size);
    notices = capture_output([] { display_fraction_eq(0); });
    fclose(out_file);
    out_file = stdout;
    std::string written(buf, size);
    free(buf);
    return written;
}

TEST_F(FractionDisplayTest, LayoutsOfTheBasicShapes) {
    struct {
        const char* right;
        std::vector<int> levels;
        const char* shown;
    } cases[] = {
        // The fraction starts at column 8: label, a and " = ".
        {"b/c", {1, 1, 1}, "\n        b\n#1: a = -\n        c\n"},
        // A denominator one level deeper than its bar keeps its parentheses;
        // the odd difference puts the extra blank on the right.
        {"x/(y+1)", {1, 1, 2, 2, 2}, "\n           x\n#1: a = -------\n        (y + 1)\n"},
        // a/b is the numerator of the fraction over c: five lines, one column.
        {"a/b/c", {3, 3, 3, 2, 2}, "\n        a\n        -\n        b\n#1: a = -\n        c\n"},
        // A fraction inside a denominator hangs below the outer bar.
        {"a/(b/c)", {1, 1, 2, 2, 2}, "\n        a\n#1: a = -\n        b\n        -\n        c\n"},
        // Text after a fraction continues on the main line.
        {"b/c+d^2", {2, 2, 2, 1, 2, 2, 2}, "\n        b\n#1: a = - + (d^2)\n        c\n"},
        {"x", {1}, "\n#1: a = x\n"},
    };
    for (auto& c : cases) {
        store(0, parse_text("a"), with_levels(c.right, c.levels));
        EXPECT_EQ(displayed(), c.shown) << c.right;
    }
}

TEST_F(FractionDisplayTest, WidthAndExtentOfAnExpression) {
    const test_expr e = with_levels("x/(y+1)", {1, 1, 2, 2, 2});
    int top = 0, bottom = 0;
    EXPECT_EQ(fraction_line(e.t, e.n, false, 0, 0, 1, top, bottom), 7);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, -1);
    EXPECT_EQ(fraction_line(e.t, 0, false, 5, 0, 1, top, bottom), 0);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 5);
}

TEST_F(FractionDisplayTest, AFlatChainOfDivisionsCannotBePlaced) {
    store(0, parse_text("a"), with_levels("a/b/c", {1, 1, 1, 1, 1}));
    int code = 0;
    const std::string out =
        capture_output([&] { code = abort_code_of([] { display_fraction_eq(0); }); });
    EXPECT_EQ(code, ABORT_ERROR);
    EXPECT_NE(out.find("Bug in fraction list routine!\n"), std::string::npos);
}

TEST_F(FractionDisplayTest, ColoursOnlyOnTheTerminal) {
    store(0, parse_text("a"), with_levels("b/(c+d)", {1, 1, 2, 2, 2}));
    ansi_color = true;
    const std::string screen = displayed();
    EXPECT_NE(screen.find("\033[32m"), std::string::npos);
    EXPECT_NE(screen.find("\033[33m(c + d)\033[32m"),
              std::string::npos);  // the next level's colour

    std::string notices;
    EXPECT_EQ(written_to_file(notices), "\n           b\n#1: a = -------\n        (c + d)\n");
    EXPECT_EQ(notices, "");
}

TEST_F(FractionDisplayTest, TooWideNoticeNamesTheDestination) {
    std::string product = "x1";
    for (int i = 2; i <= 40; i++) product += "*x" + std::to_string(i);
    // A power: its one level-1 operator leaves an empty first part and a
    // rest that is still too wide.
    store(0, parse_text("a"), organized("2*(" + product + ")^2"));
    const std::string single = "#1: a = " + expr_to_string(eq_right[0], eq_right_len[0]) + "\n";
    EXPECT_EQ(displayed(),
              "\nEquation number 1 is too wide to display properly.  Using single line format.\n" +
                  single);

    std::string notices;
    const std::string written = written_to_file(notices);
    EXPECT_EQ(notices, "Equation number 1 is too wide to print.  Using single line format.\n");
    EXPECT_EQ(written, "\n" + single);
}

}  // namespace

// Token primitives and equation spaces: overlap-safe moves, min_level,
// enclose_operator, the 500-token limit and the search for an empty space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io.h"
#include "support/expr_text.h"

namespace {

using TokensTest = engine_test;

// Operands 0, 1, 2, ... as constants; only the order matters here.
std::vector<double> values_of(const token* e, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; i++) v.push_back(e[i].number);
    return v;
}

std::vector<int> levels_of(const test_expr& e) {
    std::vector<int> v;
    for (int i = 0; i < e.n; i++) v.push_back(e.t[i].level);
    return v;
}

// Parses text, then overrides its levels, so a case can state any level shape.
test_expr with_levels(const std::string& text, const std::vector<int>& levels) {
    test_expr e = parse_text(text);
    EXPECT_EQ(e.n, static_cast<int>(levels.size())) << text;
    for (int i = 0; i < e.n; i++) e.t[i].level = static_cast<int16_t>(levels[i]);
    return e;
}

TEST_F(TokensTest, BlockMoveHandlesOverlapInBothDirections) {
    token e[8];
    for (int i = 0; i < 8; i++) e[i] = make_constant(i, 1);

    // Insertion: the run 0..5 shifted up by two onto itself.
    block_move(e + 2, e, 6);
    EXPECT_EQ(values_of(e, 8), (std::vector<double>{0, 1, 0, 1, 2, 3, 4, 5}));

    // Deletion: the run 2..7 shifted down by two onto itself.
    for (int i = 0; i < 8; i++) e[i] = make_constant(i, 1);
    block_move(e, e + 2, 6);
    EXPECT_EQ(values_of(e, 8), (std::vector<double>{2, 3, 4, 5, 6, 7, 6, 7}));

    block_move(e, e + 4, 0);  // nothing to move
    EXPECT_EQ(e[0].number, 2);
}

TEST_F(TokensTest, BlockMoveCopiesWholeTokens) {
    token src[3] = {make_variable('x', 4), make_operator(OP_POWER, 4), make_constant(2.5, 5)};
    token dest[3];
    block_move(dest, src, 3);
    EXPECT_EQ(dest[0].kind, TOK_VARIABLE);
    EXPECT_EQ(dest[0].var_code, 'x');
    EXPECT_EQ(dest[1].op_code, OP_POWER);
    EXPECT_EQ(dest[2].number, 2.5);
    EXPECT_EQ(dest[2].level, 5);
}

TEST_F(TokensTest, MinLevelLooksAtOperatorsOnly) {
    // Operands deeper or shallower than the operators do not count.
    EXPECT_EQ(min_level(with_levels("a+b", {1, 3, 1}).t, 3), 3);
    EXPECT_EQ(min_level(with_levels("a+b*c", {1, 1, 2, 2, 2}).t, 5), 1);
    EXPECT_EQ(min_level(with_levels("a*b+c", {3, 3, 3, 2, 2}).t, 5), 2);
    EXPECT_EQ(min_level(with_levels("a+b+c", {5, 5, 5, 4, 4}).t, 5), 4);
    // The last operator is scanned too.
    EXPECT_EQ(min_level(with_levels("a+b+c+d", {3, 3, 3, 3, 3, 2, 2}).t, 7), 2);
    // One token: its own level.
    EXPECT_EQ(min_level(with_levels("x", {7}).t, 1), 7);
}

TEST_F(TokensTest, MinLevelOfAnEmptyExpressionAborts) {
    token e[1];
    int code = 0;
    const std::string out = capture_output([&] { code = abort_code_of([&] { min_level(e, 0); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out, "Programming error in call to min_level()!\n");
}

TEST_F(TokensTest, EncloseOperatorRaisesTheOperatorAndItsWholeOperands) {
    struct {
        const char* text;
        std::vector<int> before;
        int op;
        std::vector<int> after;
    } cases[] = {
        // Bare operands at the operator's level are raised alone.
        {"a+b*c", {1, 1, 1, 1, 1}, 3, {1, 1, 2, 2, 2}},
        // A deeper left operand is raised as a whole, up to a token at L.
        {"a+b*c+d", {2, 2, 2, 1, 1, 1, 1}, 3, {3, 3, 3, 2, 2, 1, 1}},
        // A deeper right operand likewise, stopping at the next token at L.
        {"a*b+c-d", {1, 1, 2, 2, 2, 1, 1}, 1, {2, 2, 3, 3, 3, 1, 1}},
        // Tokens at the operator's level or below beyond the neighbours stay.
        {"a-b*c*d", {1, 1, 2, 2, 2, 2, 2}, 3, {1, 1, 3, 3, 3, 2, 2}},
        // Operands at the very ends of the array.
        {"a*b", {3, 3, 3}, 1, {4, 4, 4}},
    };
    for (auto& c : cases) {
        test_expr e = with_levels(c.text, c.before);
        enclose_operator(e.t, e.n, c.op);
        EXPECT_EQ(levels_of(e), c.after) << c.text;
    }
}

TEST_F(TokensTest, InsertGapChecksTheLimitBeforeWriting) {
    static token e[MAX_EXPR_TOKENS];
    int n = MAX_EXPR_TOKENS - 2;
    for (int i = 0; i < n; i++) e[i] = make_constant(i, 1);
    insert_gap(e, n, 1, 2);  // exactly at capacity
    EXPECT_EQ(n, MAX_EXPR_TOKENS);
    EXPECT_EQ(e[3].number, 1);
    EXPECT_EQ(e[MAX_EXPR_TOKENS - 1].number, MAX_EXPR_TOKENS - 3);

    n = MAX_EXPR_TOKENS - 1;
    int code = 0;
    const std::string out =
        capture_output([&] { code = abort_code_of([&] { insert_gap(e, n, 0, 2); }); });
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("too large"), std::string::npos) << out;
    EXPECT_EQ(n, MAX_EXPR_TOKENS - 1);

    remove_tokens(e, n, 0, 2);
    EXPECT_EQ(n, MAX_EXPR_TOKENS - 3);
    EXPECT_EQ(e[0].number, 2);
}

void store(int space) {
    eq_left[space][0] = make_variable('a', 1);
    eq_right[space][0] = make_variable('b', 1);
    eq_left_len[space] = 1;
    eq_right_len[space] = 1;
}

TEST_F(TokensTest, NextEmptySpacePrefersTheCurrentThenSearchesUpwardWithWrapAround) {
    EXPECT_EQ(next_empty_space(), 0);
    current_eq = 3;
    EXPECT_EQ(next_empty_space(), 3);
    store(3);
    store(4);
    EXPECT_EQ(next_empty_space(), 5);

    // Current 5 with 5 and 6 in use: the search wraps to space 0.
    current_eq = 5;
    store(5);
    store(6);
    EXPECT_EQ(next_empty_space(), 0);
    store(0);
    EXPECT_EQ(next_empty_space(), 1);
}

TEST_F(TokensTest, NextEmptySpaceWithEverySpaceInUseAbortsQuietly) {
    for (int i = 0; i < EQ_SPACE_MAX; i++) store(i);
    current_eq = 4;
    int code = 0;
    const std::string out =
        capture_output([&] { code = abort_code_of([] { next_empty_space(); }); });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(out,
              "Out of equation storage space.\n"
              "Use the 'clear' command on unnecessary equations and try again.\n");
    for (int i = 0; i < EQ_SPACE_MAX; i++) EXPECT_EQ(eq_left_len[i], 1);

    eq_left_len[2] = 0;  // clearing sets only the left count
    EXPECT_EQ(next_empty_space(), 2);
}

TEST_F(TokensTest, ErrorTooBigAbortsWithCodeTwo) {
    int code = 0;
    const std::string out = capture_output([&] { code = abort_code_of([] { error_too_big(); }); });
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("too large"), std::string::npos) << out;
}

TEST_F(TokensTest, RecoveryEmptiesOnlyHalfEnteredSpaces) {
    store(0);
    store(1);
    eq_right_len[1] = 0;  // a left side whose right side never came
    store(2);
    current_eq = 2;
    reset_after_abort();
    EXPECT_EQ(eq_left_len[0], 1);
    EXPECT_EQ(eq_left_len[1], 0);
    EXPECT_EQ(eq_left_len[2], 1);
}

}  // namespace

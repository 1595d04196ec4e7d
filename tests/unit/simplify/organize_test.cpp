// Level normalization: the rewrites of organize, its size checks, and the
// property that it keeps any parsed expression valid and equal in value.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "simplify/simplify.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

using OrganizeTest = engine_test;

std::string organized(const std::string& text) {
    test_expr e = parse_text(text);
    organize(e.t, e.n);
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
    return expr_to_string(e);
}

struct organize_case {
    const char* before;
    const char* after;
};

TEST_F(OrganizeTest, NormalizesLevelsAndMergesGroups) {
    const organize_case cases[] = {
        {"((x))", "x"},
        {"((((x))))", "x"},
        {"a+(b-c)", "a+b-c"},
        {"a-(b-c)", "a-b+c"},
        {"a-(b-(c-d))", "a-b+c-d"},
        {"(a-b)+c", "a-b+c"},
        {"a/(b*c)", "a/b/c"},
        {"a/(b/c)", "a/b*c"},
        {"(a*b)*c", "a*b*c"},
        {"a*b*c", "a*b*c"},
        {"a+b*c", "a+(b*c)"},
        {"((a+b))*c", "(a+b)*c"},
        {"c+(x*-1)", "c+(-1*x)"},
        {"c-(x/-1)", "c-(-1*x)"},
        {"c+(a+b)*-1", "c+(-1*a)-b"},
        {"c+(-1*(a+b-d))", "c+(-1*a)-b+d"},
        {"c+-1*(a+b)", "c+(-1*a)-b"},
        {"c-(-1*(a-b))", "c-(-1*a)-b"},
        {"-1*(a+b)", "-1*(a+b)"},
        {"(x*-1)", "x*-1"},
        {"a*(b+c)", "a*(b+c)"},
        {"(a+b)*(c+d)", "(a+b)*(c+d)"},
        {"a^(b^c)", "a^(b^c)"},
        {"(a^b)^c", "(a^b)^c"},
        {"c+2*x*-1", "c+(-1*2*x)"},
        {"x!*2", "(x!)*2"},
    };
    for (const organize_case& c : cases) EXPECT_EQ(organized(c.before), c.after) << c.before;
}

TEST_F(OrganizeTest, OneTokenGetsLevelOne) {
    test_expr e = parse_text("((((x))))");
    ASSERT_EQ(e.n, 1);
    EXPECT_EQ(organize(e.t, e.n), 0);
    EXPECT_EQ(e.t[0].level, 1);
}

TEST_F(OrganizeTest, ReturnsTopOperator) {
    test_expr sum = parse_text("(a*b)+c");
    EXPECT_EQ(organize(sum.t, sum.n), OP_PLUS);
    test_expr product = parse_text("(a+b)/c");
    EXPECT_EQ(organize(product.t, product.n), OP_DIVIDE);
}

TEST_F(OrganizeTest, NegatedSumGoesOneLevelDeeperForItsFirstTerm) {
    test_expr e = parse_text("c+-1*(a+b)");
    organize(e.t, e.n);
    // c + -1 * a - b: the product -1*a sits at level 2, the rest at level 1.
    const int levels[] = {1, 1, 2, 2, 2, 1, 1};
    ASSERT_EQ(e.n, 7);
    for (int i = 0; i < e.n; i++) EXPECT_EQ(e.t[i].level, levels[i]) << i;
}

TEST_F(OrganizeTest, BadSizesAbortAsCorrupt) {
    test_expr e = parse_text("a+b");
    for (int n : {0, -1, 2}) {
        int code = 0;
        std::string out = capture_output([&] { code = abort_code_of([&] { organize(e.t, n); }); });
        EXPECT_EQ(code, ABORT_ABRUPT);
        EXPECT_EQ(out,
                  "Organize called with bad expression size!  n = " + std::to_string(n) + "\n");
    }

    test_expr big;
    for (int i = 0; i < 501; i++) {
        big.t[i] = i % 2 ? make_operator(OP_PLUS, 1) : make_variable('x', 1);
    }
    int code = 0;
    std::string out = capture_output([&] { code = abort_code_of([&] { organize(big.t, 501); }); });
    EXPECT_EQ(code, ABORT_ABRUPT);
    EXPECT_EQ(out, "Memory leak detected!\nPlease report this equation to the author.\n");

    debug_level = 1;
    out = capture_output([&] { code = abort_code_of([&] { organize(big.t, 501); }); });
    EXPECT_EQ(code, ABORT_ABRUPT);
    EXPECT_NE(out.find("Please report this equation to the author.\ndebug 1: x+x+"),
              std::string::npos);
}

TEST_F(OrganizeTest, LowerGroupFlipsOnlyOperatorsLandingOnLevel) {
    test_expr e = parse_text("a-(b*c+d/e)");
    ASSERT_EQ(e.n, 9);
    // b*c+d/e sits at level 2 with its products at 3; lowering to level 1
    // flips the + but neither product.
    lower_group(e.t + 2, e.t + 8, 1, true);
    EXPECT_EQ(expr_to_string(e), "a-(b*c)-(d/e)");
}

// --- Property: organize keeps any parsed expression valid and equal ---------

bool same_tokens(const token* a, const token* b, int n) {
    for (int i = 0; i < n; i++) {
        if (a[i].kind != b[i].kind || a[i].level != b[i].level) return false;
        const bool same = a[i].kind == TOK_CONSTANT   ? a[i].number == b[i].number
                          : a[i].kind == TOK_VARIABLE ? a[i].var_code == b[i].var_code
                                                      : a[i].op_code == b[i].op_code;
        if (!same) return false;
    }
    return true;
}

int op_class_of(int op) {
    if (op == OP_PLUS || op == OP_MINUS) return 1;
    if (op == OP_TIMES || op == OP_DIVIDE) return 2;
    return op;  // power and factorial each stand alone
}

// The shape organize promises: every group's operators sit exactly one level
// below the operator that uses the group, a lone operand at that operator's
// level, and no sum directly in a sum nor product directly in a product.
bool is_organized(const token* e, int start, int end, int level, int parent_class) {
    if (end - start == 1) return e[start].level == level;
    int cls = 0;
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level < level) return false;
        if (e[op].level == level && cls == 0) cls = op_class_of(e[op].op_code);
    }
    if (cls == 0 || (cls <= 2 && cls == parent_class)) return false;
    int operand_start = start;
    for (int op = start + 1; op <= end; op += 2) {
        if (op < end && e[op].level != level) continue;
        const bool lone = op - operand_start == 1;
        if (!is_organized(e, operand_start, op, lone ? level : level + 1, cls)) return false;
        operand_start = op + 1;
    }
    return true;
}

// Random text rich in the shapes organize rewrites: -1*(...) inside sums,
// products ending in -1, negated variables and redundant parentheses.
class text_generator {
   public:
    explicit text_generator(unsigned seed) : rng_(seed) {}

    std::string expression(int depth) {
        std::string s = term(depth);
        const int terms = pick(3);
        for (int i = 0; i < terms; i++) s += std::string(1, "+-*/"[pick(4)]) + term(depth);
        return s;
    }

   private:
    std::string term(int depth) {
        std::string s = atom(depth);
        if (pick(6) == 0) s += "^" + std::to_string(1 + pick(3));
        return s;
    }

    std::string atom(int depth) {
        static const char* const leaves[] = {"a", "b",   "c",  "x",  "y", "2",
                                             "3", "0.5", "-1", "-2", "-x"};
        const int choice = pick(depth > 0 ? 16 : 11);
        if (choice < 11) return leaves[choice];
        if (choice < 13) return "-1*(" + expression(depth - 1) + ")";
        std::string s = "(" + expression(depth - 1) + ")";
        return pick(4) == 0 ? "(" + s + ")" : s;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::mt19937 rng_;
};

// Organizes the parsed text and checks the promises: a valid array in the
// normalized shape, the same value, and nothing left to do a second time.
void check_organize_keeps_value(const std::string& text, const eval_point& at) {
    test_expr e = parse_text(text);
    ASSERT_GT(e.n, 0) << text;
    ASSERT_TRUE(is_valid_expression(e.t, e.n)) << text;
    double largest = 0.0;
    const cvalue before = eval_tokens(e.t, e.n, at, &largest);

    organize(e.t, e.n);
    const std::string shown = text + " -> " + expr_to_string(e);
    ASSERT_TRUE(is_valid_expression(e.t, e.n)) << shown;
    EXPECT_TRUE(is_organized(e.t, 0, e.n, 1, 0)) << shown;
    if (is_finite_value(before)) {
        EXPECT_TRUE(values_agree(eval_tokens(e.t, e.n, at), before, largest)) << shown;
    }

    const std::vector<token> once(e.t, e.t + e.n);
    organize(e.t, e.n);
    EXPECT_TRUE(same_tokens(e.t, once.data(), e.n)) << shown;
}

TEST_F(OrganizeTest, KeepsRandomExpressionsValidAndEqual) {
    std::mt19937 rng(20240611);
    text_generator negations(20240611);
    for (int round = 0; round < 2000; round++) {
        const eval_point at{static_cast<uint64_t>(round)};
        check_organize_keeps_value(negations.expression(3), at);
        check_organize_keeps_value(random_expression(rng), at);
    }
}

}  // namespace

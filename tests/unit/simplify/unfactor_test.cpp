// Unfactoring: each expansion kind, the two modes of uf_times, numerator
// protection, the token limit, the debug lines, and the property that the
// full expansion keeps any expression's value and validity.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "simplify/simplify.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

using UnfactorTest = engine_test;

using pass_fn = int (*)(token*, int&);

// Each row's before text is parsed and organized before the pass runs, and after must match
// expr_to_string of the result exactly, parentheses included.
struct pass_case {
    const char* before;
    const char* after;
};

// Parses and organizes text as the line processor does, then runs pass.
std::string after_pass(pass_fn pass, const std::string& text, int* result = nullptr) {
    test_expr e = parse_text(text);
    organize(e.t, e.n);
    const int changed = pass(e.t, e.n);
    if (result) *result = changed;
    // EXPECT rather than ASSERT, so an invalid result still returns its display and the row's text
    // comparison also reports.
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
    return expr_to_string(e);
}

// Every row: the display after the pass, and a result of 1 exactly when the
// display differs from the organized input.
void expect_table(pass_fn pass, const std::vector<pass_case>& cases) {
    for (const pass_case& c : cases) {
        // The input is parsed and organized a second time so the expected result can be judged
        // against the organized display, not the raw row text.
        test_expr before = parse_text(c.before);
        organize(before.t, before.n);
        int changed = -1;
        EXPECT_EQ(after_pass(pass, c.before, &changed), c.after) << c.before;
        // For example, uf_repeat's row {"x^3","x^3"} must return 0, while {"x^1.5","(x^0.5)*x"}
        // must return 1.
        EXPECT_EQ(changed, expr_to_string(before) != c.after ? 1 : 0) << c.before;
    }
}

// Only a base that is a product or quotient splits; a sum base, a product exponent or a bare
// product stays, and that row expects result 0.
TEST_F(UnfactorTest, PowerOfProductBecomesProductOfPowers) {
    expect_table(uf_power, {
                               {"(2*x)^y", "(2^y)*(x^y)"},
                               {"(a*b/c)^e", "(a^e)*(b^e)/(c^e)"},
                               {"(a/b)^2", "(a^2)/(b^2)"},
                               {"(x*y)^(a+b)", "(x^(a+b))*(y^(a+b))"},
                               // The inner power's product goes first, then the outer.
                               {"((a*b)^c)^d", "((a^c)^d)*((b^c)^d)"},
                               {"((x+1)*y)^3", "((x+1)^3)*(y^3)"},
                               {"(2+x)^y", "(2+x)^y"},
                               {"x^(a*b)", "x^(a*b)"},
                               {"(x+1)^3", "(x+1)^3"},
                               {"a*b", "a*b"},
                           });
}

// Subtracted terms of the exponent become divisors, so x^(a-b) gives (x^a)/(x^b); an exponent that
// is not a sum is left alone.
TEST_F(UnfactorTest, SumExponentBecomesProductOfPowers) {
    expect_table(uf_pplus, {
                               {"2^(x+1)", "(2^x)*(2^1)"},
                               {"x^(a+b-c)", "(x^a)*(x^b)/(x^c)"},
                               {"x^(a-b)", "(x^a)/(x^b)"},
                               {"(x+1)^(a-b)", "((x+1)^a)/((x+1)^b)"},
                               {"y*x^(2*a+b)", "y*(x^(2*a))*(x^b)"},
                               {"x^(a*b)", "x^(a*b)"},
                               {"(a+b)^2", "(a+b)^2"},
                           });
}

// Only constant exponents above 1 expand: the fractional part stays as a power and the whole part
// becomes copies, so 2.5 gives ^0.5 and two copies. Exponents 1, 0.5, -2 and y stay, and so does
// x^3, though x^2.5 expands.
TEST_F(UnfactorTest, ConstantExponentBecomesRepeatedProduct) {
    expect_table(uf_repeat, {
                                {"(x+y)^2", "(x+y)*(x+y)"},
                                {"(x+1)^3", "(x+1)*(x+1)*(x+1)"},
                                {"(x+1)^2.5", "((x+1)^0.5)*(x+1)*(x+1)"},
                                {"x^2.5", "(x^0.5)*x*x"},
                                {"x^1.5", "(x^0.5)*x"},
                                // Without the product-base rule a product base is copied whole.
                                {"(2*x)^3", "2*x*2*x*2*x"},
                                {"a+(x-y)^2", "a+((x-y)*(x-y))"},
                                {"x^3", "x^3"},
                                {"(x+1)^0.5", "(x+1)^0.5"},
                                {"(x+1)^1", "(x+1)^1"},
                                {"(x+1)^y", "(x+1)^y"},
                                {"(x+1)^-2", "(x+1)^-2"},
                            });
}

// A product base is split first, so (2*x)^3 becomes (2^3)*(x^3). A sum base is repeated and then
// multiplied out in the same call, so (x+1)^2 yields four products.
TEST_F(UnfactorTest, FullKindPrefersProductBasesThenRepeats) {
    expect_table(ufactor, {
                              {"(2*x)^3", "(2^3)*(x^3)"},
                              {"(x+1)^2", "(x*x)+(x*1)+(1*x)+(1*1)"},
                              {"(2*x)^2.5", "(2^0.5)*2*2*(x^0.5)*x*x"},
                              {"x^3", "x^3"},
                          });
}

// Sums in the numerator distribute over the other factors and divisors. A sum in a divisor stays
// whole, although products inside that divisor are still multiplied out.
TEST_F(UnfactorTest, ProductsDistributeOverSumFactorsButNotOverDivisors) {
    expect_table(uf_times, {
                               {"a*(b+c-d)*e", "(a*b*e)+(a*c*e)-(a*d*e)"},
                               {"a*(b+c)/f", "(a*b/f)+(a*c/f)"},
                               {"(a+b)*(c+d)", "(a*c)+(a*d)+(b*c)+(b*d)"},
                               {"x+a*(b+c)", "x+(a*b)+(a*c)"},
                               {"(a+b)/x", "(a/x)+(b/x)"},
                               {"x/(a+b)", "x/(a+b)"},
                               {"(a+b)/(x+y)", "(a+b)/(x+y)"},
                               {"(a+b)*c/((d+e)*f)", "((a*c)+(b*c))/((d*f)+(e*f))"},
                               {"x/((a+b)*c+1)", "x/((a*c)+(b*c)+1)"},
                               // Gathered as (a+b)/(c*d); levels flatten the divisor again.
                               {"(a+b)/c/d", "(a/c/d)+(b/c/d)"},
                               {"a/b*(c+d)", "(a*c/b)+(a*d/b)"},
                               {"(a+b)^2", "(a+b)^2"},
                               {"x", "x"},
                           });
}

TEST_F(UnfactorTest, NumeratorsOnlyKeepsEveryDivisorOnEveryTerm) {
    // With numerators_only set, a sum divisor is copied onto each numerator term, and a/b*(c+d)
    // keeps the division ahead of the factor.
    numerators_only = true;
    expect_table(uf_times, {
                               {"(a+b)/(x+y)", "(a/(x+y))+(b/(x+y))"},
                               {"(a+b)/x", "(a/x)+(b/x)"},
                               {"x/(a+b)", "x/(a+b)"},
                               {"(a+b)/c/d", "(a/c/d)+(b/c/d)"},
                               {"a/b*(c+d)", "(a/b*c)+(a/b*d)"},
                               {"x/((a+b)*c+1)", "x/((a*c)+(b*c)+1)"},
                           });
}

TEST_F(UnfactorTest, WithoutKeepFractionsNumeratorsSpreadOverSumDivisors) {
    // With keep_fractions cleared, a numerator sum spreads even over a sum divisor, and that
    // divisor is expanded in each copy.
    keep_fractions = false;
    expect_table(uf_times, {
                               {"(a+b)/(x+y)", "(a/(x+y))+(b/(x+y))"},
                               {"(a+b)*c/((d+e)*f)", "(a*c/((d*f)+(e*f)))+(b*c/((d*f)+(e*f)))"},
                           });
}

TEST_F(UnfactorTest, ProtectNumeratorsRaisesWhatIsDividedBySum) {
    struct protect_case {
        const char* text;
        const char* after;
    };
    const protect_case cases[] = {
        {"(a+b)/(x+y)", "(((a+b)))/(x+y)"},
        {"c*(a+b)/(x+y)", "((c*(a+b)))/(x+y)"},
        {"x^a/(b+c)", "(((x^a)))/(b+c)"},
        {"z+a/(x+y)", "z+(((a))/(x+y))"},
        {"a/(x*y)", "a/x/y"},
        {"a/(x+y)^2", "a/((x+y)^2)"},
        {"x^(a/(b+c))", "x^(a/(b+c))"},
    };
    for (const protect_case& c : cases) {
        test_expr e = parse_text(c.text);
        organize(e.t, e.n);
        const std::string organized = expr_to_string(e);
        // As in expect_table, the result must be 1 exactly when the display changed from the
        // organized input.
        EXPECT_EQ(protect_numerators(e.t, e.n), organized != c.after ? 1 : 0) << c.text;
        EXPECT_EQ(expr_to_string(e), c.after) << c.text;
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.text;
    }
}

TEST_F(UnfactorTest, ProtectNumeratorsSeesSumInsideProductDivisor) {
    // a / ((x+y)*z) as group_divisors leaves it: the divisor is one product
    // one level down, its sum one level further.
    test_expr e = parse_text("a/((x+y)*z)");
    // Levels are set by hand for the seven tokens a / x + y * z: the sum sits at 3 and the product
    // with z at 2.
    const int levels[] = {1, 1, 3, 3, 3, 2, 2};
    ASSERT_EQ(e.n, 7);
    for (int i = 0; i < e.n; i++) e.t[i].level = static_cast<int16_t>(levels[i]);
    ASSERT_TRUE(is_valid_expression(e.t, e.n));
    EXPECT_EQ(protect_numerators(e.t, e.n), 1);
    // The numerator a is raised from level 1 to 3.
    EXPECT_EQ(e.t[0].level, 3);

    test_expr plain = parse_text("a/(x*z)");
    // Without a sum anywhere in the divisor, nothing is raised and the result is 0.
    const int plain_levels[] = {1, 1, 2, 2, 2};
    for (int i = 0; i < plain.n; i++) plain.t[i].level = static_cast<int16_t>(plain_levels[i]);
    EXPECT_EQ(protect_numerators(plain.t, plain.n), 0);
}

// Like terms are collected between rounds, so in (a+b)*(a-b) the cross terms cancel to
// (a^2)-(b^2).
TEST_F(UnfactorTest, TimesLoopCollectsBetweenRounds) {
    expect_table(uf_times_loop, {
                                    {"(a+b)*(a-b)", "(a^2)-(b^2)"},
                                    {"x*(x+1)", "(x^2)+x"},
                                });
}

TEST_F(UnfactorTest, FullExpansionMultipliesEverythingOut) {
    expect_table(unfactor_expr, {
                                    {"(x+1)^2", "(x^2)+(2*x)+1"},
                                    {"(2*x)^3", "8*(x^3)"},
                                    {"(a+b)*c/((d+e)*f)", "((a*c)+(b*c))/((d*f)+(e*f))"},
                                });
}

TEST_F(UnfactorTest, UnfactorSpaceExpandsBothSides) {
    // Space 0 holds nothing written by this test, and the call returns 0 for it.
    EXPECT_EQ(unfactor_space(0), 0);

    test_expr left = parse_text("a*(b+c)");
    test_expr right = parse_text("(x+1)*(x-1)");
    organize(left.t, left.n);
    organize(right.t, right.n);
    block_move(eq_left[2], left.t, left.n);
    block_move(eq_right[2], right.t, right.n);
    // The lengths are set apart from the token copies; unfactor_space reads both, and the 1
    // reports that at least one side changed.
    eq_left_len[2] = left.n;
    eq_right_len[2] = right.n;
    EXPECT_EQ(unfactor_space(2), 1);
    EXPECT_EQ(expr_to_string(eq_left[2], eq_left_len[2]), "(a*b)+(a*c)");
    EXPECT_EQ(expr_to_string(eq_right[2], eq_right_len[2]), "(x^2)-1");
}

// --- The token limit ---------------------------------------------------------

// A sum of count distinct variables, as text.
std::string sum_of(int count, char first) {
    // Letters run consecutively from first, so count 20 from 'a' uses a through t.
    std::string text;
    for (int k = 0; k < count; k++) {
        if (k) text += "+";
        text += static_cast<char>(first + k);
    }
    return text;
}

TEST_F(UnfactorTest, ExpansionPastTheLimitAbortsUnwritten) {
    // Three eight-term sums multiply out to 512 products of three factors, far past the limit that
    // x^249.5's 501 tokens already cross.
    const std::string sum8 = "(" + sum_of(8, 'a') + ")";
    // The twenty-term exponent is copied onto each of the twelve factors, which is far past the
    // limit for both uf_power and uf_pplus.
    const std::string long_exponent = "(" + sum_of(20, 'a') + ")";
    struct limit_case {
        pass_fn pass;
        std::string text;
    };
    const limit_case cases[] = {
        {uf_repeat, "(x+1)^200"},
        {uf_repeat, "x^249.5"},
        {uf_repeat, "(x+1)^1000000"},
        {uf_times, sum8 + "*" + sum8 + "*" + sum8},
        {uf_power, "(a*b*c*d*e*f*g*h*i*j*k*l)^" + long_exponent},
        {uf_pplus, "(a*b*c*d*e*f*g*h*i*j*k*l)^" + long_exponent},
        {ufactor, "(x+y)^300"},
    };
    for (const limit_case& c : cases) {
        test_expr e = parse_text(c.text);
        organize(e.t, e.n);
        int code = 0;
        const std::string out =
            capture_output([&] { code = abort_code_of([&] { c.pass(e.t, e.n); }); });
        EXPECT_EQ(code, ABORT_ERROR) << c.text;
        EXPECT_FALSE(out.empty()) << c.text;
        // Even after an abort, the stored expression must remain well formed.
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.text;
    }
}

TEST_F(UnfactorTest, SingleExpansionAtTheLimitFitsAndOnePastLeavesInputAlone) {
    // x^248.5 grows by two tokens per copy to 499; x^249.5 would reach 501.
    test_expr fits = parse_text("x^248.5");
    organize(fits.t, fits.n);
    // -1 means no abort happened.
    EXPECT_EQ(abort_code_of([&] { uf_repeat(fits.t, fits.n); }), -1);
    EXPECT_EQ(fits.n, 499);
    EXPECT_TRUE(is_valid_expression(fits.t, fits.n));

    for (const char* text : {"x^249.5", "(x+1)^200"}) {
        test_expr past = parse_text(text);
        organize(past.t, past.n);
        const std::string before = expr_to_string(past);
        int code = 0;
        capture_output([&] { code = abort_code_of([&] { uf_repeat(past.t, past.n); }); });
        EXPECT_EQ(code, ABORT_ERROR) << text;
        // The size check comes before any write, so an aborted expansion leaves the display
        // exactly as it was.
        EXPECT_EQ(expr_to_string(past), before) << text;
    }

    // A copy count far beyond any int must fail the check, not wrap.
    test_expr huge = parse_text("(x+1)^2");
    organize(huge.t, huge.n);
    // The last token is the exponent constant; setting it to 1e300 directly bypasses the parser
    // and gives a copy count beyond int range. The five-token length afterwards shows nothing was
    // written.
    huge.t[huge.n - 1].number = 1e300;
    int code = 0;
    capture_output([&] { code = abort_code_of([&] { uf_repeat(huge.t, huge.n); }); });
    EXPECT_EQ(code, ABORT_ERROR);
    EXPECT_EQ(huge.n, 5);
}

// --- Debug lines ---------------------------------------------------------------

TEST_F(UnfactorTest, PassesNameThemselvesOnceFromLevelFive) {
    struct debug_case {
        pass_fn pass;
        const char* line;
    };
    const debug_case cases[] = {
        {uf_power, "uf_power()\n"},           {uf_pplus, "uf_pplus()\n"},
        {uf_repeat, "uf_repeat()\n"},         {uf_times, "uf_times()\n"},
        {ufactor, "ufactor()\nuf_times()\n"},
    };
    for (const debug_case& c : cases) {
        // Levels 4, 5 and 6 test both sides of the threshold: nothing is printed at 4, and exactly
        // one line per pass at 5 and 6, although the loops run more than once.
        for (int level : {4, 5, 6}) {
            debug_level = level;
            // (a*b)^(c+d)*(e+f)^2 gives every pass something to do, so its
            // loop runs more than once.
            test_expr e = parse_text("(a*b)^(c+d)*(e+f)^2*(g+h)");
            organize(e.t, e.n);
            const std::string out = capture_output([&] { c.pass(e.t, e.n); });
            EXPECT_EQ(out, level >= 5 ? c.line : "") << c.line << " at " << level;
        }
    }
    // Restored by hand so later tests print no debug lines.
    debug_level = 0;
}

TEST_F(UnfactorTest, LoopsStopOnInterrupt) {
    for (pass_fn pass :
         {uf_power, uf_pplus, uf_repeat, uf_times, ufactor, uf_times_loop, unfactor_expr}) {
        test_expr e = parse_text("a*(b+c)");
        organize(e.t, e.n);
        // The flag is set before each pass, since the abort clears it; every pass and loop must
        // check it, end with ABORT_ABRUPT and reset it to 0.
        interrupt_requested = 1;
        int code = 0;
        capture_output([&] { code = abort_code_of([&] { pass(e.t, e.n); }); });
        EXPECT_EQ(code, ABORT_ABRUPT);
        EXPECT_EQ(interrupt_requested, 0);
    }
}

// --- Property: every pass keeps value and validity -----------------------------

// Runs pass on rounds random expressions under all four mode settings and
// checks validity and the value at three points; returns how many values
// were compared. Only the token limit or an arithmetic fault may abort.
int expect_pass_keeps_value(pass_fn pass, uint32_t seed, int rounds) {
    std::mt19937 rng(seed);
    expr_options options;
    options.depth = 4;
    int checked = 0;
    for (int round = 0; round < rounds; round++) {
        const std::string text = random_expression(rng, options);
        test_expr e = parse_text(text);
        organize(e.t, e.n);
        // Copied after organize but before the pass, so the original value is computed from the
        // same organized input the pass received.
        const test_expr original = e;
        // Rounds 0 to 3 give numerators_only/keep_fractions as on/on, off/on, on/off and off/off,
        // and the pattern repeats every four rounds.
        numerators_only = round % 2 == 0;
        keep_fractions = round % 4 < 2;
        int code = -1;
        capture_output([&] { code = abort_code_of([&] { pass(e.t, e.n); }); });
        if (code != -1) {
            // An aborted round is skipped and compares no values; any abort code other than
            // ABORT_ERROR fails the test.
            EXPECT_EQ(code, ABORT_ERROR) << text;
            continue;
        }
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text;
        for (uint64_t point : {1u, 2u, 3u}) {
            const eval_point p{point};
            const cvalue want = eval_tokens(original.t, original.n, p);
            // Points where the original is not finite are skipped and not counted, so checked
            // measures only real comparisons.
            if (!is_finite_value(want)) continue;
            const cvalue got = eval_tokens(e.t, e.n, p);
            EXPECT_TRUE(values_agree(want, got))
                << text << "\n  became " << expr_to_string(e) << "\n  " << want << " vs " << got;
            checked++;
        }
    }
    return checked;
}

TEST_F(UnfactorTest, EveryPassKeepsValueOfRandomExpressions) {
    struct property_case {
        pass_fn pass;
        const char* name;
    };
    const property_case cases[] = {
        {uf_power, "uf_power"}, {uf_pplus, "uf_pplus"}, {uf_repeat, "uf_repeat"},
        {uf_times, "uf_times"}, {ufactor, "ufactor"},
    };
    uint32_t seed = 71;
    for (const property_case& c : cases) {
        SCOPED_TRACE(c.name);
        // 200 rounds at three points allow at most 600 comparisons, so more than 300 means at
        // least half were neither aborted nor non-finite. Each pass gets its own seed, from 71 to
        // 75.
        EXPECT_GT(expect_pass_keeps_value(c.pass, seed++, 200), 300);
    }
}

TEST_F(UnfactorTest, FullExpansionKeepsValueOfRandomExpressions) {
    // 400 rounds allow up to 1200 comparisons; more than 600 again requires at least half of them
    // to have been made.
    EXPECT_GT(expect_pass_keeps_value(unfactor_expr, 20240607, 400), 600);
}

}  // namespace

// The elimination loops: their debug displays, which optional passes their
// arguments switch on, the collection by variables with its table limit, and
// that Ctrl-C ends every one of them.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using LoopsTest = engine_test;

// At debug level 6 simp_loop prints the organized input as "debug 6" and its result as "debug 5".
// At level 5 only the result is printed, and at level 4 nothing is.
TEST_F(LoopsTest, SimpLoopShowsTheExpressionBeforeAndAfter) {
    test_expr e = parse_text("a+b*c");
    debug_level = 6;
    EXPECT_EQ(capture_output([&] { simp_loop(e.t, e.n); }), "debug 6: a+(b*c)\ndebug 5: a+(b*c)\n");
    debug_level = 5;
    e = parse_text("x*1+0");
    // The identities x*1 and +0 vanish inside the loop, so the one level 5 line already shows the
    // finished x.
    EXPECT_EQ(capture_output([&] { simp_loop(e.t, e.n); }), "debug 5: x\n");
    debug_level = 4;
    // This reuses the x left by the previous call, so only the silence at level 4 is under test.
    EXPECT_EQ(capture_output([&] { simp_loop(e.t, e.n); }), "");
}

// A lone operand at level 1 comes back at once; one deeper is still lowered,
// and the debug displays still show it.
TEST_F(LoopsTest, LoneOperandsPassThroughTheLoops) {
    test_expr e;
    e.n = 1;
    // The lone variable starts two levels too deep, at 3, to show that the loops still lower it to
    // 1.
    e.t[0] = make_variable('x', 3);
    simp_terms_loop(e.t, e.n);
    EXPECT_EQ(e.t[0].level, 1);
    // A lone operand costs simp_terms_loop exactly one cycle, the one that finds nothing to do.
    EXPECT_EQ(simp_terms_loop(e.t, e.n), 1);
    EXPECT_EQ(ufactor(e.t, e.n), 0);
    EXPECT_EQ(expr_to_string(e), "x");
    debug_level = 6;
    EXPECT_EQ(capture_output([&] { simp_loop(e.t, e.n); }), "debug 6: x\ndebug 5: x\n");
    // ufactor announces itself and its uf_times step at debug level 6, even when it has nothing to
    // factor.
    EXPECT_EQ(capture_output([&] { ufactor(e.t, e.n); }), "ufactor()\nuf_times()\n");
}

// Each input goes through the whole simp_loop, so one expectation covers folding, identity
// removal, power merging and reordering together.
TEST_F(LoopsTest, SimpLoopFoldsNormalizesAndOrders) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"(-4)^0.5", "2*i#"},                   // the fold that makes i# runs the cycle again
        {"2+3*4", "14"},      {"-2+x", "x-2"},  // reordered by check_expression, then signs settled
        {"a/b*c", "a*c/b"},                     // multiplied factors before the divisor
        {"(x^2)^3", "x^6"},   {"x^1+0*y", "x"},
    };
    for (const auto& c : cases) {
        test_expr e = parse_text(c.before);
        simp_loop(e.t, e.n);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
    }
}

// The returned count includes the last cycle that changed nothing. x*x merges in one cycle and
// confirms in a second, giving 2. a+b settles at once, giving 1. x+x+y*y needs a third cycle.
TEST_F(LoopsTest, SimpTermsLoopCountsItsCycles) {
    test_expr e = parse_text("x*x");
    EXPECT_EQ(simp_terms_loop(e.t, e.n), 2);
    EXPECT_EQ(expr_to_string(e), "x^2");
    e = parse_text("a+b");
    EXPECT_EQ(simp_terms_loop(e.t, e.n), 1);
    e = parse_text("x+x+y*y");
    EXPECT_EQ(simp_terms_loop(e.t, e.n), 3);
    EXPECT_EQ(expr_to_string(e), "(2*x)+(y^2)");
}

// Pairs an input with the option set that elim_loop receives; unnamed members keep their defaults
// in the designated initializers below.
struct elim_case {
    const char* before;
    elim_options opts;
    const char* after;
};

// With merge_bases false, x*x stays a product, but x*y/x still cancels to y. Empty options leave
// a^x*b^x unjoined. Sums of fractions are combined only inside a power under nested_sums, and at
// the top level only under any_sum.
TEST_F(LoopsTest, ElimLoopArgumentsSwitchTheOptionalPasses) {
    constexpr fraction_mode nested = fraction_mode::nested_sums;
    const elim_case cases[] = {
        {"x*x", {.merge_exponents = true}, "x^2"},
        {"x*x", {.merge_exponents = true, .merge_bases = false}, "x*x"},  // div_itself instead
        {"x*y/x", {.merge_exponents = true, .merge_bases = false}, "y"},
        {"a^x*b^x", {.merge_exponents = true}, "(a*b)^x"},
        {"a^x*b^x", {}, "(a^x)*(b^x)"},
        // A top-level sum needs fraction_mode::any_sum.
        {"a/b+c/d", {.merge_exponents = true, .fractions = nested}, "(a/b)+(c/d)"},
        {"a/b+c/d",
         {.merge_exponents = true, .fractions = fraction_mode::any_sum},
         "((a*d)+(c*b))/b/d"},
        {"(a/b+c/d)^2", {.merge_exponents = true, .fractions = nested}, "(((a*d)+(c*b))/b/d)^2"},
        {"(a/b+c/d)^2", {.merge_exponents = true}, "((a/b)+(c/d))^2"},
        {"b*c+b*d", {.merge_exponents = true}, "b*(c+d)"},
        {"2*x+4*y", {.merge_exponents = true}, "2*(x+(2*y))"},
    };
    for (const elim_case& c : cases) {
        test_expr e = parse_text(c.before);
        // elim_loop returns 0 in every case here, whichever passes the options switch on.
        EXPECT_EQ(elim_loop(e.t, e.n, c.opts), 0);
        EXPECT_EQ(expr_to_string(e), c.after)
            << c.before << " " << c.opts.merge_exponents << static_cast<int>(c.opts.fractions)
            << c.opts.merge_bases;
    }
}

// A filter of 0 lets factor_expr pull out any common factor. A variable code makes it pull only
// factors that contain that variable, so a*x+a*y keeps its a under 'x'.
TEST_F(LoopsTest, VariableFilterLimitsWhatIsPulledOut) {
    const struct {
        const char* before;
        int32_t v;
        const char* after;
    } cases[] = {
        {"a*x+a*y", 0, "a*(x+y)"},   {"a*x+a*y", 'x', "(a*x)+(a*y)"},  // a holds no x
        {"a*x+b*x", 'x', "x*(a+b)"}, {"x^2+x", 0, "x*(x+1)"},
        {"x^2+x", 'x', "(x^2)+x"},  // no splitting of powers under a filter
    };
    for (const auto& c : cases) {
        test_expr e = parse_text(c.before);
        factor_expr(e.t, e.n, c.v);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before << " v=" << c.v;
    }
    test_expr e = parse_text("a/x+b/x+a*y+a*z");
    // The divisors are x, not y, so filtering by 'y' leaves the sum as it was.
    pull_divisors_loop(e.t, e.n, {.var = 'y'});
    EXPECT_EQ(expr_to_string(e), "(a/x)+(b/x)+(a*y)+(a*z)");
    pull_divisors_loop(e.t, e.n, {.var = 'x'});
    EXPECT_EQ(expr_to_string(e), "((a+b)/x)+(a*y)+(a*z)");
    // Neither a*y nor a*z contains x, so filtering by 'x' pulls nothing; filtering by 'a' then
    // gathers a*(y+z).
    pull_factors_loop(e.t, e.n, {.var = 'x'});
    EXPECT_EQ(expr_to_string(e), "((a+b)/x)+(a*y)+(a*z)");
    pull_factors_loop(e.t, e.n, {.var = 'a'});
    EXPECT_EQ(expr_to_string(e), "((a+b)/x)+(a*(y+z))");
    e = parse_text("x*y/x+a/y+b/y");
    // Under 'y' the x in x*y/x still cancels, and the two divisions by y join into (a+b)/y.
    divisors_elim_loop(e.t, e.n, {.var = 'y'});
    EXPECT_EQ(expr_to_string(e), "y+((a+b)/y)");
}

// collect_by_variables also folds constants (2+3*4 becomes 14) and pulls shared divisors, not only
// shared factors.
TEST_F(LoopsTest, CollectByVariablesGroupsByTheMostFrequentVariableFirst) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"2+3*4", "14"},
        {"a*x+b*x+c*y", "(x*(a+b))+(c*y)"},
        {"a*x+b*y+c*x+d*y", "(x*(a+c))+(y*(b+d))"},
        // x and y occur equally often; x has the smaller var_code
        {"x*y+x*z+y*z", "(x*(y+z))+(y*z)"},
        {"y*x+y*z+x*z", "(x*(y+z))+(y*z)"},
        {"a/x+b/x+c", "((a+b)/x)+c"},
    };
    for (const auto& c : cases) {
        test_expr e = parse_text(c.before);
        collect_by_variables(e.t, e.n);
        EXPECT_EQ(expr_to_string(e), c.after) << c.before;
    }
}

// count distinct two-letter variables in one sum.
std::string sum_of_distinct_variables(int count) {
    // Names run a_a through a_z, then b_a and on: k/26 picks the first letter and k%26 the second.
    // For example k = 27 gives "b_b".
    std::string text;
    for (int k = 0; k < count; k++) {
        if (k) text += "+";
        text += static_cast<char>('a' + k / 26);
        text += '_';
        text += static_cast<char>('a' + k % 26);
    }
    return text;
}

TEST_F(LoopsTest, CollectByVariablesWarnsOncePastTwoHundredVariables) {
    // Here 201 distinct names are used, plus a second a_a, so the table overflows by one. The
    // warning is printed once, yet the repeated a_a is still merged into 2*a_a.
    test_expr e = parse_text(sum_of_distinct_variables(201) + "+a_a");
    const std::string out = capture_output([&] { collect_by_variables(e.t, e.n); });
    EXPECT_EQ(out, "Warning: Too many variables!\n");
    EXPECT_TRUE(is_valid_expression(e.t, e.n));
    EXPECT_EQ(expr_to_string(e).substr(0, 12), "(2*a_a)+a_b+");

    // Exactly 200 distinct variables fit without a warning, so the limit lies between 200 and 201.
    e = parse_text(sum_of_distinct_variables(200));
    EXPECT_EQ(capture_output([&] { collect_by_variables(e.t, e.n); }), "");
}

// The internal-checks build stops at the pass that left a malformed array;
// every build hands the pass's result through unchanged.
TEST_F(LoopsTest, CheckedPassStopsAtAMalformedArrayInCheckBuilds) {
    const test_expr e = parse_text("a+b");
    // On a well-formed array the pass's return value comes back as given, whether 2 or 0.
    EXPECT_EQ(checked_pass(2, e.t, e.n, "fold_constants"), 2);
    EXPECT_EQ(checked_pass(0, e.t, e.n, "merge_like_terms"), 0);
#ifdef TARQUEL_INTERNAL_CHECKS
    const struct {
        int index;
        token bad;
        int n;
    } breakages[] = {
        {1, make_constant(1.0, 1), 3},  // an operand where the operator belongs
        {2, make_variable('b', 0), 3},  // a level below 1
        {0, make_variable('a', 1), 2},  // a length no expression has
    };
    for (const auto& b : breakages) {
        // Each breakage starts from a fresh copy of a+b, so only one fault is present at a time.
        test_expr broken = e;
        broken.t[b.index] = b.bad;
        broken.n = b.n;
        int code = -1;
        const std::string out = capture_output([&] {
            // In every case the abort code is 13 and the message names the pass passed in.
            code = abort_code_of([&] { checked_pass(1, broken.t, broken.n, "merge_like_terms"); });
        });
        EXPECT_EQ(code, 13) << b.index;
        EXPECT_EQ(out, "Internal error: merge_like_terms left an invalid expression.\n");
    }
#endif
}

TEST_F(LoopsTest, CtrlCEndsEveryLoopWithCode13) {
    using loop_fn = void (*)(token*, int&);
    // The lambdas capture nothing, so they convert to plain function pointers, and loops that take
    // options get a fixed set here.
    const loop_fn loops[] = {
        [](token* e, int& n) { simp_loop(e, n); },
        [](token* e, int& n) { simp_terms_loop(e, n); },
        [](token* e, int& n) {
            elim_loop(e, n, {.merge_exponents = true, .fractions = fraction_mode::any_sum});
        },
        [](token* e, int& n) { pull_factors_loop(e, n); },
        [](token* e, int& n) { pull_divisors_loop(e, n); },
        [](token* e, int& n) { divisors_elim_loop(e, n); },
        [](token* e, int& n) { collect_by_variables(e, n); },
        [](token* e, int& n) { simplify_basic(e, n); },
    };
    for (const loop_fn loop : loops) {
        // The sum a*b+a*c gives every loop, including the factoring ones, work to start on.
        test_expr e = parse_text("a*b+a*c");
        // The flag is raised before the call, so each loop must check it on its own path rather
        // than rely on the next test.
        interrupt_requested = 1;
        int code = -1;
        const std::string out =
            capture_output([&] { code = abort_code_of([&] { loop(e.t, e.n); }); });
        EXPECT_EQ(code, 13);
        EXPECT_EQ(out, "\n");
        // Each loop clears the flag as it aborts, so the next loop in the list starts without a
        // pending interrupt.
        EXPECT_EQ(interrupt_requested, 0);
    }
}

}  // namespace

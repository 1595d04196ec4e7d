// Memos of unchanged expressions and of the loops' outcomes: a memo holds
// only the very expression it remembered, under the modes (and options) it
// was remembered with, until it is forgotten; and a routine that skips by
// its memo answers as a full run would.
#include <gtest/gtest.h>

#include <functional>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using UnchangedMemoTest = engine_test;

TEST_F(UnchangedMemoTest, HoldsOnlyTheSameTokensUnderTheSameModes) {
    const test_expr remembered = organized("a+b*c");
    const struct {
        const char* what;
        std::function<void()> change;
        bool still_holds;
    } cases[] = {
        {"nothing", [] {}, true},
        {"epsilon", [] { epsilon = 1e-10; }, false},
        {"sign wildcard", [] { sign_wildcard = true; }, false},
        {"pending domain error tolerance", [] { domain_error_ok = true; }, false},
        {"every memo forgotten", [] { forget_unchanged_exprs(); }, false},
        {"work reset", [] { reset_state({.work = true}); }, false},
        {"a new line",
         [] {
             capture_output([] {
                 char line[] = "a=b";
                 process_line(line);
             });
         },
         false},
    };
    for (const auto& c : cases) {
        reset_test_state();
        unchanged_memo memo(true);
        memo.remember(remembered.t, remembered.n, unchanged_memo::current_modes());
        c.change();
        EXPECT_EQ(memo.holds(remembered.t, remembered.n), c.still_holds) << c.what;
    }

    unchanged_memo memo(true);
    memo.remember(remembered.t, remembered.n, unchanged_memo::current_modes());
    test_expr other = organized("a+b*d");
    EXPECT_FALSE(memo.holds(other.t, other.n));
    other = organized("a+b");
    EXPECT_FALSE(memo.holds(other.t, other.n));

    // A routine that reads no modes ignores them.
    unchanged_memo mode_free(false);
    mode_free.remember_output(remembered.t, remembered.n, 7);
    epsilon = 1e-3;
    sign_wildcard = true;
    EXPECT_TRUE(mode_free.holds(remembered.t, remembered.n));
    EXPECT_EQ(mode_free.value(), 7);
}

TEST_F(UnchangedMemoTest, AHitLeavesTheDomainFlagAsTheRunDid) {
    const test_expr e = organized("x+y");
    unchanged_memo memo(true);
    const memo_modes before = unchanged_memo::current_modes();
    domain_error_ok = true;  // what the remembered run left behind
    memo.remember(e.t, e.n, before);
    domain_error_ok = false;
    ASSERT_TRUE(memo.holds(e.t, e.n));
    memo.replay();
    EXPECT_TRUE(domain_error_ok);
}

// Sign variables are like terms only under the comparison's wildcard: a
// memo that ignored the mode would keep the first answer.
TEST_F(UnchangedMemoTest, AModeChangeBetweenRunsIsSeen) {
    test_expr e = organized("sign1*x+sign2*x");
    EXPECT_EQ(merge_like_terms(e.t, e.n), 0);
    EXPECT_EQ(merge_like_terms(e.t, e.n), 0);  // skipped by the memo
    sign_wildcard = true;
    EXPECT_EQ(merge_like_terms(e.t, e.n), 1);
}

// Repeated runs on an unchanged expression (the second and third answered
// by the memos) give what the first gave, in both directions of change.
TEST_F(UnchangedMemoTest, RepeatedRunsAnswerAlike) {
    const char* cases[] = {"x*x+2*x*x", "(a+b)+c", "-2+x", "a/b*c", "2^0.5*2^0.5"};
    for (const char* text : cases) {
        test_expr e = parse_text(text);
        simp_terms_loop(e.t, e.n);
        const std::string once = expr_to_string(e);
        for (int run = 0; run < 2; run++) {
            EXPECT_EQ(simp_terms_loop(e.t, e.n), 1) << text;
            EXPECT_EQ(expr_to_string(e), once) << text;
            EXPECT_EQ(check_expression(e.t, e.n), 0) << text;
            EXPECT_EQ(merge_common_bases(e.t, e.n), 0) << text;
            EXPECT_EQ(merge_like_terms(e.t, e.n), 0) << text;
        }
    }
}

// An outcome is found again only for the same input, options and modes, on
// the same line; a hit gives back the output, the value and the domain flag
// the run left.
TEST_F(UnchangedMemoTest, AnOutcomeIsFoundOnlyUnderWhatItWasRunWith) {
    const test_expr input = organized("a*x+a*y");
    const test_expr output = organized("a*(x+y)");
    const outcome_key key{.flags = 7};
    const struct {
        const char* what;
        std::function<void()> change;
        outcome_key key;
        bool found;
    } cases[] = {
        {"nothing", [] {}, key, true},
        {"other options", [] {}, {.flags = 8}, false},
        {"other option number", [] {}, {.flags = 7, .number_bits = 1}, false},
        {"epsilon", [] { epsilon = 1e-10; }, key, false},
        {"sign wildcard", [] { sign_wildcard = true; }, key, false},
        {"pending domain error tolerance", [] { domain_error_ok = true; }, key, false},
        {"numerators only", [] { numerators_only = !numerators_only; }, key, false},
        {"fractions kept", [] { keep_fractions = !keep_fractions; }, key, false},
        {"every memo forgotten", [] { forget_unchanged_exprs(); }, key, false},
    };
    for (const auto& c : cases) {
        reset_test_state();
        outcome_memo memo;
        const outcome_modes modes = outcome_memo::current_modes();
        domain_error_ok = true;  // what the remembered run left behind
        memo.store(input.t, input.n, key, modes, output.t, output.n, 3);
        domain_error_ok = false;
        c.change();
        const outcome_memo::outcome* hit = memo.find(input.t, input.n, c.key);
        ASSERT_EQ(hit != nullptr, c.found) << c.what;
        if (!hit) continue;
        test_expr e = input;
        EXPECT_EQ(outcome_memo::replay(*hit, e.t, e.n), 3);
        EXPECT_EQ(expr_to_string(e), expr_to_string(output));
        EXPECT_TRUE(domain_error_ok);
    }
    outcome_memo memo;
    memo.store(input.t, input.n, key, outcome_memo::current_modes(), output.t, output.n, 3);
    const test_expr other = organized("a*x+a*z");
    EXPECT_EQ(memo.find(other.t, other.n, key), nullptr);
}

// The loops answer a repeated input from their memos as a fresh run
// answers it, with each set of options its own outcome (each case below
// comes out differently under one of the options).
TEST_F(UnchangedMemoTest, RepeatedLoopsAnswerAsFreshRuns) {
    const char* cases[] = {"a^x*b^x", "x^2*x^a+x^3", "1/(x+1)/y+1/(x+1)/z", "(x+1)^2-(x-1)^2"};
    const elim_options options[] = {{}, {.merge_exponents = true},
                                    {.pull = {.var = VB_EXACT_MATCH}},
                                    {.fractions = fraction_mode::any_sum}};
    constexpr int OPTION_COUNT = sizeof(options) / sizeof(options[0]);
    for (const char* text : cases) {
        const test_expr input = parse_text(text);
        std::string fresh[OPTION_COUNT];
        for (int k = 0; k < OPTION_COUNT; k++) {
            forget_unchanged_exprs();
            test_expr e = input;
            elim_loop(e.t, e.n, options[k]);
            fresh[k] = expr_to_string(e);
        }
        // Every outcome is remembered now; the memos answer.
        for (int k = 0; k < OPTION_COUNT; k++) {
            test_expr e = input;
            elim_loop(e.t, e.n, options[k]);
            EXPECT_EQ(expr_to_string(e), fresh[k]) << text << ", options " << k;
        }
        forget_unchanged_exprs();
        test_expr first = input;
        const int expanded = unfactor_expr(first.t, first.n);
        test_expr again = input;
        EXPECT_EQ(unfactor_expr(again.t, again.n), expanded) << text;
        EXPECT_EQ(expr_to_string(again), expr_to_string(first)) << text;
    }
}

}  // namespace

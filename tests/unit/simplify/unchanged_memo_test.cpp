// Memos of unchanged expressions: a memo holds only the very expression it
// remembered, under the modes it was remembered with, until it is forgotten;
// and a routine that skips by its memo answers as a full run would.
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

}  // namespace

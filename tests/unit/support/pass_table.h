// Table tests of one rewrite pass on its raw output: each row is an input
// and the organized result of one run, or "" when the pass reports no change.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"

// The sum factoring passes with no factor filter, in the plain pass shape
// (a default argument does not come along through a function pointer).
inline int pull_any_divisors(token* e, int& n) {
    return pull_common_divisors(e, n);
}
inline int pull_any_factors(token* e, int& n) {
    return pull_common_factors(e, n);
}

struct pass_case {
    const char* input;
    const char* expected;  // after one run of the pass and organize; "" = unchanged
};

// Runs pass once on the organized input and returns its organized output,
// or "" when it reported no change (the input must then be untouched).
template <class Pass>
std::string run_pass(const char* text, Pass pass) {
    test_expr e = parse_text(text);
    organize(e.t, e.n);
    const std::string before = expr_to_string(e);
    const int changed = pass(e.t, e.n);
    EXPECT_TRUE(is_valid_expression(e.t, e.n)) << text << " -> " << expr_to_string(e);
    if (!changed) {
        EXPECT_EQ(expr_to_string(e), before) << text << ": changed without saying so";
        return "";
    }
    organize(e.t, e.n);
    return expr_to_string(e);
}

template <class Pass>
void expect_table(const pass_case* cases, size_t count, Pass pass) {
    for (size_t k = 0; k < count; k++) {
        EXPECT_EQ(run_pass(cases[k].input, pass), cases[k].expected) << cases[k].input;
    }
}

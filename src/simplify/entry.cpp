// Entry simplification and the fixed-argument wrappers of the elimination
// loop that the solver and several commands call.
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

// Simplifies both sides of the equation in slot i separately; an empty left side prints
// UNDEFINED_EQUATION and leaves both sides as they were.
void simplify_entry_space(int i) {
    if (eq_left_len[i] <= 0) {
        printf("%s", UNDEFINED_EQUATION);
        return;
    }
    simplify_basic(eq_left[i], eq_left_len[i]);
    simplify_basic(eq_right[i], eq_right_len[i]);
}

void simplify_basic(token* e, int& n) {
    elim_loop(e, n, {.merge_exponents = true});
}

// Alternates simplification and unfactoring twice; the last unfactor_expr runs after the last
// simplification, so the result is left unfactored.
void reduce_numeric(token* e, int& n) {
    simplify_basic(e, n);
    unfactor_expr(e, n);
    simplify_basic(e, n);
    unfactor_expr(e, n);
}

void simplify_div(token* e, int& n, const div_options& opts) {
    elim_loop(e, n,
              {.merge_exponents = opts.merge_exponents, .fractions = fraction_mode::nested_sums});
}

// A v of 0 names no variable to pull, so it falls back to simplify_basic; otherwise only the pull
// filter is set.
void factor_expr(token* e, int& n, int32_t v) {
    if (v == 0) {
        simplify_basic(e, n);
        return;
    }
    elim_loop(e, n, {.pull = {.var = v}});
}

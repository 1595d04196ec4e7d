// Entry simplification and the fixed-argument wrappers of the elimination
// loop that the solver and several commands call.
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

void simplify_entry_space(int i) {
    if (eq_left_len[i] <= 0) {
        printf("Undefined equation.\n");
        return;
    }
    simplify_basic(eq_left[i], eq_left_len[i]);
    simplify_basic(eq_right[i], eq_right_len[i]);
}

void simplify_basic(token* e, int& n) {
    elim_loop(e, n, 0, 0.0, 1, 0, 1);
}

void simplify_div(token* e, int& n, int flag) {
    elim_loop(e, n, 0, 0.0, flag == 0, 1, 1);
}

void factor_expr(token* e, int& n, int32_t v) {
    if (v == 0) {
        simplify_basic(e, n);
        return;
    }
    elim_loop(e, n, v, 0.0, 0, 0, 1);
}

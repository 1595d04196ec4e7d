// The unfactoring passes: each runs one kind of expansion to a fixed point,
// and the full expansion used by the unfactor command, the solver and the
// polynomial routines.
#include <cstdio>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

outcome_memo unfactor_outcomes;

// organize; uf_scan(kind) -- until a scan changes nothing.
int scan_to_fixed_point(token* e, int& n, int kind) {
    int any = 0;
    int changed;
    do {
        poll_interrupt();
        organize(e, n);
        changed = uf_scan(e, n, kind);
        any |= changed;
    } while (changed);
    return any;
}

}  // namespace

int uf_power(token* e, int& n) {
    if (debug_level >= 5) printf("uf_power()\n");
    return scan_to_fixed_point(e, n, UF_KIND_POWER);
}

int uf_pplus(token* e, int& n) {
    if (debug_level >= 5) printf("uf_pplus()\n");
    return scan_to_fixed_point(e, n, UF_KIND_PPLUS);
}

int uf_repeat(token* e, int& n) {
    if (debug_level >= 5) printf("uf_repeat()\n");
    return scan_to_fixed_point(e, n, UF_KIND_REPEAT);
}

// a*(b+c) -> a*b + a*c;  (a+b)*c/((d+e)*f) -> (a*c + b*c)/(d*f + e*f)
int uf_times(token* e, int& n) {
    if (is_settled_operand(e, n)) return 0;
    if (debug_level >= 5) printf("uf_times()\n");
    int any = 0;
    int changed;
    do {
        poll_interrupt();
        organize(e, n);
        if (!numerators_only) {
            // Factors before divisors: the dividend then stands whole left of
            // the one divide, where protect_numerators can wrap it.
            if (keep_fractions && check_expression(e, n)) organize(e, n);
            group_divisors(e, n);
            if (keep_fractions) protect_numerators(e, n);
        }
        changed = uf_scan(e, n, UF_KIND_TIMES);
        any |= changed;
    } while (changed);
    organize(e, n);
    return any;
}

int ufactor(token* e, int& n) {
    if (is_settled_operand(e, n)) return 0;
    if (debug_level >= 5) printf("ufactor()\n");
    const int powers = scan_to_fixed_point(e, n, UF_KIND_ALL);
    return uf_times(e, n) | powers;
}

// The terms loop runs at least once, so the expansion comes back collected.
int uf_times_loop(token* e, int& n) {
    if (is_settled_operand(e, n)) return 0;
    int any = uf_times(e, n);
    int changed;
    do {
        poll_interrupt();
        simp_terms_loop(e, n);
        changed = uf_times(e, n);
        any |= changed;
    } while (changed);
    return any;
}

int unfactor_expr(token* e, int& n) {
    if (is_settled_operand(e, n)) return 0;
    return remembered_outcome(unfactor_outcomes, e, n, {}, [](token* t, int& len) {
        const int powers = scan_to_fixed_point(t, len, UF_KIND_ALL);
        return uf_times_loop(t, len) | powers;
    });
}

int unfactor_space(int i) {
    if (eq_left_len[i] == 0) return 0;
    unfactor_expr(eq_left[i], eq_left_len[i]);
    unfactor_expr(eq_right[i], eq_right_len[i]);
    return 1;
}

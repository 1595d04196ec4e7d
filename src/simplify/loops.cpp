// The elimination loops: which passes run, in which order, and when to start
// again. Cheap normalizations always reach a fixed point before a factoring
// pass is tried, and every factoring success goes back to the top so that its
// raw output is normalized before the next pass looks at it.
#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// organize, then folding, identities and power-of-power until none of them
// asks for another round. A plain fold (result 1) does not ask for one.
void normalize_to_fixed_point(token* e, int& n) {
    for (;;) {
        poll_interrupt();
        organize(e, n);
        if (fold_constants(e, n, true) >= 2) continue;
        if (elim_identities(e, n)) continue;
        if (power_of_power(e, n)) continue;
        return;
    }
}

}  // namespace

void simp_loop(token* e, int& n) {
    debug_expr(6, e, n);
    normalize_to_fixed_point(e, n);
    if (check_expression(e, n)) normalize_to_fixed_point(e, n);
    debug_expr(5, e, n);
}

int simp_terms_loop(token* e, int& n) {
    int cycles = 0;
    do {
        cycles++;
        do {
            poll_interrupt();
            simp_loop(e, n);
        } while (simp_exponents(e, n));
    } while (merge_common_bases(e, n) || reduce_unit_powers(e, n) || merge_like_terms(e, n) ||
             complex_division(e, n));
    return cycles;
}

int elim_loop(token* e, int& n, int32_t v, double d, int merge_exponents, int div_mode,
              int merge_bases) {
    for (;;) {
        poll_interrupt();
        simp_loop(e, n);
        if (simp_exponents(e, n)) continue;
        if (merge_bases ? merge_common_bases(e, n) : div_itself(e, n)) continue;
        if (reduce_unit_powers(e, n)) continue;
        if (merge_like_terms(e, n)) continue;
        if (extract_constant_factor(e, n, div_mode == 2)) continue;
        if (pull_common_divisors(e, n, v, d)) continue;
        if (pull_common_factors(e, n, v, d)) continue;
        if (complex_division(e, n)) continue;
        if (div_mode != 0 && add_fractions_pass(e, n, div_mode == 2)) continue;
        if (merge_exponents && merge_common_exponents(e, n)) continue;
        return 0;
    }
}

void pull_factors_loop(token* e, int& n, int32_t v) {
    do {
        poll_interrupt();
        simp_terms_loop(e, n);
    } while (pull_common_factors(e, n, v, 0.0));
}

void pull_divisors_loop(token* e, int& n, int32_t v) {
    do {
        poll_interrupt();
        simp_terms_loop(e, n);
    } while (extract_constant_factor(e, n, false) || pull_common_divisors(e, n, v, 0.0));
}

void divisors_elim_loop(token* e, int& n, int32_t v) {
    do {
        poll_interrupt();
        simp_loop(e, n);
    } while (simp_exponents(e, n) || div_itself(e, n) || reduce_unit_powers(e, n) ||
             merge_like_terms(e, n) || extract_constant_factor(e, n, false) ||
             pull_common_divisors(e, n, v, 0.0));
}

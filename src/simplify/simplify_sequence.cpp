// The simplify command's fixed sequence: expansion and collection in turn, a
// pass through the complex normal form, fractions, collection by variables
// and the polynomial passes until none applies.
#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// Repeat the full loop with opts while uf_power still expands something.
void elim_while_uf_power(token* e, int& n, const elim_options& opts) {
    do {
        elim_loop(e, n, opts);
    } while (checked_pass(uf_power(e, n), e, n, "uf_power"));
}

void run_uf_times(token* e, int& n) {
    checked_pass(uf_times(e, n), e, n, "uf_times");
}

void run_uf_power(token* e, int& n) {
    checked_pass(uf_power(e, n), e, n, "uf_power");
}

void run_neg_exponent(token* e, int& n) {
    checked_pass(div_power_to_neg_exponent(e, n), e, n, "div_power_to_neg_exponent");
}

// Expand, then collect again with merged exponents and no fraction addition.
void expand_and_collect(token* e, int& n) {
    elim_loop(e, n, {});
    run_uf_power(e, n);
    elim_loop(e, n, {.merge_exponents = true});
    debug_expr(3, e, n);
    run_neg_exponent(e, n);
    run_uf_times(e, n);
    simp_terms_loop(e, n);
}

// Through the complex normal form: i# as (-1)^0.5 meets the other powers
// with the same exponent, and comes back as i# when the terms are folded.
void through_complex_form(token* e, int& n) {
    imaginary_to_power(e, n);
    simp_terms_loop(e, n);
    run_neg_exponent(e, n);
    run_uf_times(e, n);
    elim_loop(e, n, {.pull = {.power = 1.0}, .merge_exponents = true});
    debug_expr(3, e, n);
}

// Negative coefficients and divided powers become multiplications, then
// products, powers and sums in exponents are expanded and collected.
void expand_fully(token* e, int& n) {
    run_neg_exponent(e, n);
    neg_coefficient_to_divide(e, n);
    checked_pass(1, e, n, "neg_coefficient_to_divide");
    run_uf_times(e, n);
    run_uf_power(e, n);
    elim_while_uf_power(e, n, {.pull = {.power = 1.0}, .fractions = fraction_mode::nested_sums});
    debug_expr(3, e, n);
    run_neg_exponent(e, n);
    checked_pass(uf_repeat(e, n), e, n, "uf_repeat");
    run_uf_times(e, n);
    simp_terms_loop(e, n);
    checked_pass(uf_pplus(e, n), e, n, "uf_pplus");
    checked_pass(uf_repeat(e, n), e, n, "uf_repeat");
}

// Cancel whole factors (div_itself instead of merging bases) and merge
// common exponents, then collect with reciprocal powers.
void cancel_and_collect(token* e, int& n) {
    elim_loop(e, n,
              {.pull = {.var = VB_EXACT_MATCH}, .merge_exponents = true, .merge_bases = false});
    run_uf_times(e, n);
    do {
        simp_loop(e, n);
    } while (checked_pass(merge_common_exponents(e, n), e, n, "merge_common_exponents"));
    run_uf_times(e, n);
    elim_while_uf_power(e, n, {.pull = {.power = 1.0}});
    checked_pass(div_power_to_reciprocal(e, n), e, n, "div_power_to_reciprocal");
    elim_while_uf_power(e, n, {.pull = {.power = 1.0}, .fractions = fraction_mode::nested_sums});
}

// Constants as fractions, then the terms collected variable by variable.
void fractions_and_variables(token* e, int& n) {
    make_fractions(e, n);
    checked_pass(1, e, n, "make_fractions");
    run_uf_power(e, n);
    simp_terms_loop(e, n);
    run_neg_exponent(e, n);
    run_uf_times(e, n);
    collect_by_variables(e, n);
    debug_expr(3, e, n);
}

// uf_power, then collect_by_variables: the tidying after a polynomial pass.
void recollect(token* e, int& n) {
    run_uf_power(e, n);
    collect_by_variables(e, n);
}

// Cancels polynomial GCDs between sum factors and sum divisors while any
// remain.
void cancel_divisors(token* e, int& n) {
    while (checked_pass(cancel_common_divisors(e, n), e, n, "cancel_common_divisors")) {
        recollect(e, n);
    }
}

// Factors sums into polynomials while any factor; 1 when one did and a
// cancellation became possible (and was made).
int factor_then_cancel(token* e, int& n) {
    bool factored = false;
    while (checked_pass(factor_polynomials(e, n), e, n, "factor_polynomials")) {
        factored = true;
        collect_by_variables(e, n);
        recollect(e, n);
    }
    if (!factored) return 0;
    if (!checked_pass(cancel_common_divisors(e, n), e, n, "cancel_common_divisors")) return 0;
    recollect(e, n);
    return 1;
}

// Substitutes quotient + remainder / divisor while that shortens a fraction;
// 1 when any division was substituted.
int divide_polynomials(token* e, int& n, bool smart) {
    bool divided = false;
    while (checked_pass(poly_division_pass(e, n, {.smart_first = smart}), e, n,
                        "poly_division_pass")) {
        divided = true;
        recollect(e, n);
    }
    return divided;
}

// The polynomial passes, with fractions expanded, until none applies; every
// success goes back to cancelling common divisors.
void polynomial_passes(token* e, int& n, bool smart) {
    fractions_expanded scope;
    do {
        poll_interrupt();
        cancel_divisors(e, n);
    } while (factor_then_cancel(e, n) || divide_polynomials(e, n, smart));
}

}  // namespace

// i# -> (-1)^0.5, one level deeper than the i# was.
void imaginary_to_power(token* e, int& n) {
    for (int i = 0; i < n; i += 2) {
        if (!is_imaginary_unit(e[i])) continue;
        const int level = e[i].level + 1;
        insert_gap(e, n, i + 1, 2);
        e[i] = make_constant(-1.0, level);
        e[i + 1] = make_operator(OP_POWER, level);
        e[i + 2] = make_constant(0.5, level);
        i += 2;
    }
    normalize_to_fixed_point(e, n, {.make_imaginary = false, .merge_exponents = true});
}

void simplify_sequence(token* e, int& n, bool smart) {
    keep_fractions = true;
    expand_and_collect(e, n);
    through_complex_form(e, n);
    expand_fully(e, n);
    cancel_and_collect(e, n);
    fractions_and_variables(e, n);
    polynomial_passes(e, n, smart);
}

int simplify_space(int i, bool smart) {
    if (eq_left_len[i] <= 0) return 0;
    simplify_sequence(eq_left[i], eq_left_len[i], smart);
    simplify_sequence(eq_right[i], eq_right_len[i], smart);
    return 1;
}

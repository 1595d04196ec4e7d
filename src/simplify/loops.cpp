// The elimination loops: which passes run, in which order, and when to start
// again. Cheap normalizations always reach a fixed point before a factoring
// pass is tried, and every factoring success goes back to the top so that its
// raw output is normalized before the next pass looks at it.
#include <bit>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

#ifdef TARQUEL_INTERNAL_CHECKS
// Passes a pass's result through after checking the expression it left; an invalid expression
// prints the pass name and aborts to the prompt.
int checked_pass(int changed, const token* e, const int& n, const char* pass) {
    if (is_valid_expression(e, n)) return changed;
    printf("Internal error: %s left an invalid expression.\n", pass);
    abort_to_prompt(ABORT_ABRUPT);
}
#endif

// Every successful pass restarts from organize, whose own result is ignored. fold_constants
// restarts the loop only when it reports 2 or more, that is when it wrote i# into the expression;
// plain folds count as no change here.
void normalize_to_fixed_point(token* e, int& n, const normalize_options& opts) {
    for (;;) {
        poll_interrupt();
        checked_pass(organize(e, n), e, n, "organize");
        if (checked_pass(fold_constants(e, n, {.make_imaginary = opts.make_imaginary}), e, n,
                         "fold_constants") >= 2)
            continue;
        if (checked_pass(elim_identities(e, n), e, n, "elim_identities")) continue;
        if (checked_pass(power_of_power(e, n), e, n, "power_of_power")) continue;
        if (opts.merge_exponents &&
            checked_pass(merge_common_exponents(e, n), e, n, "merge_common_exponents")) {
            continue;
        }
        return;
    }
}

// An expression the static memo knows to be stable is replayed instead of being run again.
// Otherwise the input is copied, normalized, checked, and normalized again if check_expression
// changed it. The input is remembered only when the result equals it in length and in every byte.
void simp_loop(token* e, int& n) {
    if (is_settled_operand(e, n)) return;
    // Its passes do not all report their changes, so the input is kept to
    // see whether it came back unchanged.
    static unchanged_memo stable(true);
    debug_expr(6, e, n);
    if (stable.holds(e, n)) {
        stable.replay();
    } else {
        // The modes stored with the memo are those read before any pass runs.
        const memo_modes modes = unchanged_memo::current_modes();
        const int before_n = n;
        token before[MAX_EXPR_TOKENS];
        block_move(before, e, n);
        normalize_to_fixed_point(e, n);
        if (checked_pass(check_expression(e, n), e, n, "check_expression")) {
            normalize_to_fixed_point(e, n);
        }
        if (n == before_n && std::memcmp(before, e, sizeof(token) * static_cast<size_t>(n)) == 0) {
            stable.remember(e, n, modes);
        }
    }
    debug_expr(5, e, n);
}

namespace {

outcome_memo simp_terms_outcomes;
outcome_memo elim_outcomes;

// The inner loop runs simp_loop and simp_exponents to a fixed point. The outer loop repeats it
// while any of the four later passes changes something; || stops at the first one that does. It
// returns how many outer rounds ran.
int run_simp_terms_loop(token* e, int& n) {
    int cycles = 0;
    do {
        cycles++;
        do {
            poll_interrupt();
            simp_loop(e, n);
        } while (checked_pass(simp_exponents(e, n), e, n, "simp_exponents"));
    } while (checked_pass(merge_common_bases(e, n), e, n, "merge_common_bases") ||
             checked_pass(reduce_unit_powers(e, n), e, n, "reduce_unit_powers") ||
             checked_pass(merge_like_terms(e, n), e, n, "merge_like_terms") ||
             checked_pass(complex_division(e, n), e, n, "complex_division"));
    return cycles;
}

}  // namespace

// A settled operand returns 1 without running; otherwise the outcome is memoized under an empty
// key.
int simp_terms_loop(token* e, int& n) {
    if (is_settled_operand(e, n)) return 1;
    return remembered_outcome(simp_terms_outcomes, e, n, {}, run_simp_terms_loop);
}

namespace {

// The first pass to succeed sends control back to simp_loop, so later, costlier passes see only
// normalized input. merge_bases chooses merge_common_bases over div_itself. Fraction adding runs
// unless the mode is none, and any_sum is passed only in any_sum mode. The loop always ends by
// returning 0.
int run_elim_loop(token* e, int& n, const elim_options& opts) {
    const bool any_sum = opts.fractions == fraction_mode::any_sum;
    for (;;) {
        poll_interrupt();
        simp_loop(e, n);
        if (checked_pass(simp_exponents(e, n), e, n, "simp_exponents")) continue;
        if (opts.merge_bases) {
            if (checked_pass(merge_common_bases(e, n), e, n, "merge_common_bases")) continue;
        } else {
            if (checked_pass(div_itself(e, n), e, n, "div_itself")) continue;
        }
        if (checked_pass(reduce_unit_powers(e, n), e, n, "reduce_unit_powers")) continue;
        if (checked_pass(merge_like_terms(e, n), e, n, "merge_like_terms")) continue;
        if (checked_pass(extract_constant_factor(e, n, {.any_sum = any_sum}), e, n,
                         "extract_constant_factor")) {
            continue;
        }
        if (checked_pass(pull_common_divisors(e, n, opts.pull), e, n, "pull_common_divisors"))
            continue;
        if (checked_pass(pull_common_factors(e, n, opts.pull), e, n, "pull_common_factors"))
            continue;
        if (checked_pass(complex_division(e, n), e, n, "complex_division")) continue;
        if (opts.fractions != fraction_mode::none &&
            checked_pass(add_fractions_pass(e, n, {.any_sum = any_sum}), e, n,
                         "add_fractions_pass")) {
            continue;
        }
        if (opts.merge_exponents &&
            checked_pass(merge_common_exponents(e, n), e, n, "merge_common_exponents")) {
            continue;
        }
        return 0;
    }
}

// Packs every option into the memo key so that different options never share an outcome: the pull
// variable sits in the low 32 bits, merge_exponents at bit 32, merge_bases at bit 33 and fractions
// from bit 34, with pull.power's bits stored separately.
outcome_key key_of(const elim_options& opts) {
    const uint64_t flags = static_cast<uint32_t>(opts.pull.var) |
                           static_cast<uint64_t>(opts.merge_exponents) << 32 |
                           static_cast<uint64_t>(opts.merge_bases) << 33 |
                           static_cast<uint64_t>(opts.fractions) << 34;
    return {.flags = flags, .number_bits = std::bit_cast<uint64_t>(opts.pull.power)};
}

}  // namespace

int elim_loop(token* e, int& n, const elim_options& opts) {
    if (is_settled_operand(e, n)) return 0;
    return remembered_outcome(elim_outcomes, e, n, key_of(opts),
                              [&opts](token* t, int& len) { return run_elim_loop(t, len, opts); });
}

// Alternates the term loop with factor pulling until pull_common_factors changes nothing.
void pull_factors_loop(token* e, int& n, const factor_filter& pull) {
    if (is_settled_operand(e, n)) return;
    do {
        poll_interrupt();
        simp_terms_loop(e, n);
    } while (checked_pass(pull_common_factors(e, n, pull), e, n, "pull_common_factors"));
}

void pull_divisors_loop(token* e, int& n, const factor_filter& pull) {
    if (is_settled_operand(e, n)) return;
    do {
        poll_interrupt();
        simp_terms_loop(e, n);
    } while (checked_pass(extract_constant_factor(e, n), e, n, "extract_constant_factor") ||
             checked_pass(pull_common_divisors(e, n, pull), e, n, "pull_common_divisors"));
}

// A narrower elim loop: simp_loop and then the listed passes, stopping at the first one that
// changes something, until none does.
void divisors_elim_loop(token* e, int& n, const factor_filter& pull) {
    if (is_settled_operand(e, n)) return;
    do {
        poll_interrupt();
        simp_loop(e, n);
    } while (checked_pass(simp_exponents(e, n), e, n, "simp_exponents") ||
             checked_pass(div_itself(e, n), e, n, "div_itself") ||
             checked_pass(reduce_unit_powers(e, n), e, n, "reduce_unit_powers") ||
             checked_pass(merge_like_terms(e, n), e, n, "merge_like_terms") ||
             checked_pass(extract_constant_factor(e, n), e, n, "extract_constant_factor") ||
             checked_pass(pull_common_divisors(e, n, pull), e, n, "pull_common_divisors"));
}

// Factoring sums into products of polynomials: repeated factors through the
// GCD of a polynomial and its derivative, and trial factors taken from the
// coefficient of a highest power.
#include <cstdio>

#include "calculus/calculus.h"
#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// A range of tokens of the expression being factored.
struct part {
    int start;
    int len;
};

// Where the steps of one factoring go next.
enum class next_step { trial_factors, finish };

struct factoring {
    token* e;
    int& n;
    int loc;
    int len;
    int level;
    part current;
    int32_t v = 0;  // the variable of the repeated-factor method
    int32_t u = 0;  // the eligible variable occurring least often
    int splits = 0;
    bool found = false;
    int first_len = 0;    // the first cofactor, at loc
    int after_first = 0;  // where the part after the first split starts
    int second_len = 0;   // the second cofactor, at after_first
};

bool is_changed(const factoring& f) {
    return f.splits > 0 || f.found;
}

void load_work_b(const token* src, int len) {
    block_move(work_b, src, len);
    work_b_len = len;
    unfactor_expr(work_b, work_b_len);
}

// The eligible variable of work_b with the fewest occurrences (the smallest
// var_code among equal counts) and that count; 0 and 0 when there is none.
int32_t rarest_variable(int& count) {
    var_count table[MAX_VAR_TABLE];
    const int size = build_var_table(work_b, work_b_len, table, {.warn = false});
    int32_t rarest = 0;
    count = 0;
    for (int k = 0; k < size; k++) {
        if (var_base(table[k].code) <= VB_SIGN) continue;
        if (rarest != 0 && table[k].count >= count) continue;
        rarest = table[k].code;
        count = table[k].count;
    }
    return rarest;
}

// v times the derivative of work_b by v, expanded, in work_a; false when
// there is none or it does not fit.
bool derivative_times_v(const factoring& f) {
    if (debug_level >= 3) {
        debug_expr(3, f.e + f.current.start, f.current.len);
        printf("Taking derivative with respect to (");
        print_var(f.v, true);
        printf(").\n");
    }
    return differentiate(work_b, work_b_len, work_a, work_a_len, f.v, {.polynomial_mode = true}) !=
           0;
}

void multiply_work_a_by(int32_t v) {
    shift_levels(work_a, work_a_len, 1);
    work_a[work_a_len++] = make_operator(OP_TIMES, 1);
    work_a[work_a_len++] = make_variable(v, 1);
    ufactor(work_a, work_a_len);
}

// The current part becomes cofactor * GCD; the part moves to the GCD.
void split_current(factoring& f) {
    const int cofactor_len = work_a_len;
    const int gcd_len = work_b_len;
    put_factored(f.e, f.n, f.current.start, f.current.len, f.level);
    f.current = {f.current.start + cofactor_len + 1, gcd_len};
}

// What one try of the repeated-factor method with the current v gave.
enum class derivative_outcome { split, no_derivative, no_split };

// One split by the GCD of the part and v * d(part)/dv.
derivative_outcome split_by_derivative(factoring& f) {
    if (!derivative_times_v(f)) return derivative_outcome::no_derivative;
    simp_terms_loop(work_a, work_a_len);
    if (work_a_len + 2 > MAX_EXPR_TOKENS) return derivative_outcome::no_split;
    multiply_work_a_by(f.v);
    // A derivative this much longer than the part is not worth a GCD.
    if (work_a_len / 10 > f.current.len) return derivative_outcome::no_split;
    const int d = euclid_gcd(f.e + f.current.start, f.current.len, work_a, work_a_len, f.v,
                             {.strip = true, .preloaded = true});
    if (d == 0 || top_sign_count(work_a, work_a_len) == 0) return derivative_outcome::no_split;
    const int cofactor_len = work_a_len;
    split_current(f);
    if (f.splits == 0) {
        printf("Polynomial factored.  Difficulty = %d....\n", d);
        f.first_len = cofactor_len;
        f.after_first = f.current.start;
    } else if (f.splits == 1) {
        f.second_len = cofactor_len;
    }
    f.splits++;
    return derivative_outcome::split;
}

// Splits off repeated factors for as long as the GCD part has any. A part
// of fewer than three terms, or with an eligible variable that occurs only
// once, has nothing for either method.
next_step split_repeated_factors(factoring& f) {
    for (;;) {
        poll_interrupt();
        load_work_b(f.e + f.current.start, f.current.len);
        if (top_sign_count(work_b, work_b_len) < 2) return next_step::finish;
        int count = 0;
        f.u = rarest_variable(count);
        if (count == 1) return next_step::finish;
        derivative_outcome outcome = derivative_outcome::no_derivative;
        while (f.v > 0) {
            outcome = split_by_derivative(f);
            if (outcome != derivative_outcome::no_derivative || f.v == f.u) break;
            f.v = f.u;
        }
        if (outcome != derivative_outcome::split) return next_step::trial_factors;
    }
}

// Whether some top-level term of work_b holds u together with w, where w
// counts outside a divisor, or as the first variable of a divisor (for
// good); a w further into a divisor takes a plain mark back.
bool has_term_with(int32_t u, int32_t w) {
    for (int term = 0; term < work_b_len;) {
        const int end = top_term_end(work_b, work_b_len, term);
        bool has_u = false;
        bool marked = false;
        bool for_good = false;
        bool in_divisor = false;
        int seen = 0;
        for (int i = term; i < end; i++) {
            const token& t = work_b[i];
            if (is_operator(t)) {
                if (t.level == 2) {
                    seen = 0;
                    in_divisor = t.op_code == OP_DIVIDE;
                }
                continue;
            }
            if (!is_variable(t)) continue;
            has_u = has_u || t.var_code == u;
            if (t.var_code == w) {
                if (!in_divisor) {
                    marked = true;
                } else if (seen == 0) {
                    for_good = true;
                } else {
                    marked = false;
                }
            }
            seen++;
        }
        if (has_u && (marked || for_good)) return true;
        term = end + 1;
    }
    return false;
}

int tied_terms(const token* e, int n, int32_t w, int& start, int& length) {
    double power = 0.0;
    return highest_power_term(e, n, w, power, start, length, POWER_TIES);
}

// The trial-factor walk over the variables of the sum.
struct trial_walk {
    bool has_prev = false;
    int32_t prev = 0;
    bool has_saved = false;
    int32_t saved = 0;
    bool last = false;
};

// Next variable to try; false when the walk is over.
bool next_trial_variable(const factoring& f, trial_walk& walk, int32_t& w) {
    var_count next{};
    if (next_variable(f.e + f.loc, f.len, walk.has_prev, walk.prev, next)) {
        w = next.code;
    } else {
        if (!walk.has_saved) return false;
        w = walk.saved;
        walk.last = true;
    }
    walk.prev = w;
    walk.has_prev = true;
    return true;
}

// What one trial variable led to.
enum class trial_outcome { next_variable, reload, found, stop };

// Tries the coefficient of the highest power of w (a sum once the terms in
// w are collected) as a factor of the sum; work_b holds the expanded sum.
trial_outcome try_variable(factoring& f, trial_walk& walk, int32_t w) {
    const trial_outcome give_up = walk.last ? trial_outcome::stop : trial_outcome::next_variable;
    if (!walk.last && w != f.u && f.u > 0 && !has_term_with(f.u, w)) {
        return trial_outcome::next_variable;
    }
    int start = 0;
    int length = 0;
    const int tied = tied_terms(work_b, work_b_len, w, start, length);
    if (tied <= 1) return give_up;
    block_move(work_a, work_b, work_b_len);
    work_a_len = work_b_len;
    pull_factors_loop(work_a, work_a_len, {.var = w});
    const int collected = tied_terms(work_a, work_a_len, w, start, length);
    if (collected != 1 && !walk.last) {
        if (collected < tied) {
            walk.saved = w;
            walk.has_saved = true;
        }
        return trial_outcome::next_variable;
    }
    block_move(work_a, work_a + start, length);
    work_a_len = length;
    if (debug_level >= 3) {
        printf("Trying factor: ");
        print_expr(work_a, work_a_len);
        printf("\n");
    }
    if (!keep_sum_factors(0)) return give_up;
    int32_t v = 0;
    const int d =
        euclid_gcd(f.e + f.loc, f.len, work_a, work_a_len, v, {.strip = true, .preloaded = true});
    if (d == 0 || top_sign_count(work_a, work_a_len) == 0) {
        return walk.last ? trial_outcome::stop : trial_outcome::reload;
    }
    put_factored(f.e, f.n, f.current.start, f.current.len, f.level);
    printf("Found polynomial factor.  Difficulty = %d....\n", d);
    f.found = true;
    return trial_outcome::found;
}

void try_trial_factors(factoring& f) {
    trial_walk walk;
    bool reload = true;
    for (;;) {
        poll_interrupt();
        if (reload && !walk.last) load_work_b(f.e + f.loc, f.len);
        int32_t w = 0;
        if (!next_trial_variable(f, walk, w)) return;
        const trial_outcome outcome = try_variable(f, walk, w);
        if (outcome == trial_outcome::found || outcome == trial_outcome::stop) return;
        reload = outcome == trial_outcome::reload;
    }
}

// The splits found so far, refined by the common factors of the last GCD
// part with an earlier cofactor, and of the first cofactor with the rest.
void refine_splits(factoring& f) {
    const bool two_splits = f.splits >= 2;
    const part x = two_splits ? part{f.after_first, f.second_len} : part{f.loc, f.first_len};
    int d = euclid_gcd(f.e + f.current.start, f.current.len, f.e + x.start, x.len, f.v,
                       {.strip = !two_splits});
    if (d != 0 && top_sign_count(work_a, work_a_len) >= 1) split_current(f);
    if (two_splits) f.current = x;
    int32_t v = 0;
    d = euclid_gcd(f.e + f.loc, f.first_len, f.e + f.current.start, f.current.len, v);
    if (d != 0) put_factored(f.e, f.n, f.loc, f.first_len, f.level);
}

int factor_in_group(token* e, int& n, int loc, int level, const void* ctx) {
    const int end = group_end(e, n, loc, level);
    int last = 0;
    for (int op = loc + 1; op < end; op += 2) {
        if (e[op].level == level) last = e[op].op_code;
    }
    if (is_additive(last) && factor_polynomial_sum(e, n, loc, end - loc, level)) return 1;
    return visit_subgroups(e, n, loc, level, factor_in_group, ctx);
}

}  // namespace

void put_factored(token* e, int& n, int start, int len, int L) {
    if (n + work_a_len + work_b_len + 1 - len > MAX_EXPR_TOKENS) error_too_big();
    term_builder b{scratch_expr, 0};
    put_copy(b, work_a, work_a_len, L);
    put_operator(b, OP_TIMES, L);
    put_copy(b, work_b, work_b_len, L);
    replace_tokens(e, n, start, len, scratch_expr, b.len);
}

int factor_polynomial_sum(token* e, int& n, int loc, int len, int L) {
    factoring f{.e = e, .n = n, .loc = loc, .len = len, .level = L, .current = {loc, len}};
    try {
        double power = 0.0;
        int start = 0;
        int length = 0;
        highest_power_term(e + loc, len, f.v, power, start, length, POWER_ANYWHERE, L);
        if (split_repeated_factors(f) == next_step::trial_factors && f.splits == 0) {
            try_trial_factors(f);
        }
    } catch (const abort_signal& a) {
        domain_error_ok = false;
        if (a.code == ABORT_ABRUPT) throw;
        printf("Processing continuing without error....\n");
        return is_changed(f) ? 1 : 0;
    }
    if (is_changed(f) && debug_level >= 3) {
        printf("Derived factors are:\n");
        debug_expr(3, e, n);
    }
    if (f.splits > 0) refine_splits(f);
    return is_changed(f) ? 1 : 0;
}

int factor_polynomials(token* e, int& n) {
    return factor_in_group(e, n, 0, 1, nullptr);
}

// Fraction grouping and addition: the divisors of a product gathered into one
// divisor, and the terms of a sum added as fractions over one denominator.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

bool has_divide_at(const token* e, int n, int loc, int level) {
    for (int r = loc + 1; r < n && e[r].level >= level; r += 2) {
        if (e[r].level == level && e[r].op_code == OP_DIVIDE) return true;
    }
    return false;
}

void raise_range(token* e, int first, int end) {
    for (int i = first; i < end; i++) e[i].level++;
}

// End of a divide and the divisors directly after it: up to the next
// operator at level that is not a divide.
int divide_chunk_end(const token* e, int n, int r, int level) {
    int end = operand_end(e, n, r + 1, level);
    while (end < n && e[end].level == level && e[end].op_code == OP_DIVIDE) {
        end = operand_end(e, n, end + 1, level);
    }
    return end;
}

// a/b/c -> a/(b*c);  a/b*c/d -> a/(b*d)*c
// A later divide that follows a factor is moved to just after the first
// divisor; a divide that directly continues the first run stays in place.
void gather_divisors(token* e, int n, int loc, int level) {
    int first_div = -1;
    int after_first = -1;  // just past the first divisor
    int run_end = -1;      // set by the first multiplication after the first divide
    bool later_divide = false;
    int r = loc + 1;
    while (r < n && e[r].level >= level) {
        if (e[r].level > level) {
            r += 2;
            continue;
        }
        const int op = e[r].op_code;
        if (op == OP_TIMES) {
            if (first_div >= 0 && run_end < 0) run_end = r;
            r += 2;
        } else if (op != OP_DIVIDE) {
            break;
        } else if (first_div < 0) {
            first_div = r;
            after_first = operand_end(e, n, r + 1, level);
            r = after_first;
        } else if (run_end < 0) {
            later_divide = true;
            r += 2;
        } else {
            later_divide = true;
            const int chunk_end = divide_chunk_end(e, n, r, level);
            std::rotate(e + after_first, e + r, e + chunk_end);
            run_end += chunk_end - r;
            r = chunk_end;
        }
    }
    if (!later_divide) return;
    if (run_end < 0) run_end = std::min(r, n);
    for (int i = first_div + 1; i < run_end; i++) {
        if (is_operator(e[i]) && e[i].level == level) e[i].op_code = OP_TIMES;
        e[i].level++;
    }
}

// x -> x/1;  a+b -> (a+b)/1, for a term of a sum.
void add_unit_divisor(token* e, int& n, int loc, int level, int op) {
    const int end = group_end(e, n, loc, level);
    insert_gap(e, n, end, 2);
    if (is_additive(op) || op == OP_POWER || op == OP_FACTORIAL) raise_range(e, loc, end);
    e[end] = make_operator(OP_DIVIDE, level);
    e[end + 1] = make_constant(1.0, level);
}

void group_divisors_at(token* e, int& n, int loc, int level, int parent, bool unit_divisors) {
    const int op = group_operator(e, n, loc, level);
    for (int i = loc; i < n && e[i].level >= level;) {
        if (e[i].level == level) {
            if (!unit_divisors || !is_additive(op) || is_operator(e[i])) {
                i++;
                continue;
            }
            e[i].level++;
        }
        group_divisors_at(e, n, i, level + 1, op, unit_divisors);
        i = operand_end(e, n, i, level);
    }
    gather_divisors(e, n, loc, level);
    if (unit_divisors && is_additive(parent) && !has_divide_at(e, n, loc, level)) {
        add_unit_divisor(e, n, loc, level, op);
    }
}

// Start and end (exclusive) of the divisor after the first divide at level
// in the term first..end-1; false when the term has no such divide.
bool find_divisor(const token* e, int first, int end, int level, int& d_start, int& d_end) {
    for (int r = first + 1; r < end; r += 2) {
        if (e[r].level == level && e[r].op_code == OP_DIVIDE) {
            d_start = r + 1;
            d_end = operand_end(e, end, d_start, level);
            return true;
        }
    }
    return false;
}

bool is_unit_constant(const token* e, int start, int end) {
    return end - start == 1 && is_constant(e[start]) && e[start].number == 1.0;
}

// Adds the first term of the sum at loc to each later term in turn, starting
// over after every success. Returns 1 when a pair was added.
int add_sum_fractions(token* e, int& n, int loc, int level) {
    int added = 0;
    for (;;) {
        poll_interrupt();
        const int len1 = operand_end(e, n, loc, level) - loc;
        bool combined = false;
        for (int p = loc + len1; p < n && e[p].level == level;) {
            const int i2 = p + 1;
            const int len2 = operand_end(e, n, i2, level) - i2;
            if (add_two_fractions(e, n, loc, len1, i2, len2, level + 1)) {
                combined = true;
                break;
            }
            p = i2 + len2;
        }
        if (!combined) return added;
        added = 1;
    }
}

// Whether the group at loc has a divide or power at its level whose right
// operand is not the constant 1 there.
bool has_real_divisor_or_power(const token* e, int n, int loc, int level) {
    for (int r = loc + 1; r < n && e[r].level >= level; r += 2) {
        if (e[r].level != level) continue;
        if (e[r].op_code != OP_DIVIDE && e[r].op_code != OP_POWER) continue;
        const token& right = e[r + 1];
        if (!(is_constant(right) && right.level == level && right.number == 1.0)) return true;
    }
    return false;
}

bool is_sum_at(const token* e, int n, int loc, int level) {
    int last = 0;
    for (int r = loc + 1; r < n && e[r].level >= level; r += 2) {
        if (e[r].level == level) last = e[r].op_code;
    }
    return is_additive(last);
}

int add_fractions_at(token* e, int& n, int loc, int level, bool any);

int add_fractions_in_group(token* e, int& n, int loc, int level, const void* any) {
    return add_fractions_at(e, n, loc, level, *static_cast<const bool*>(any));
}

// Inner groups first; a sum is added up only inside a quotient or power, or
// anywhere when any is set.
int add_fractions_at(token* e, int& n, int loc, int level, bool any) {
    if (!any) any = has_real_divisor_or_power(e, n, loc, level);
    if (visit_subgroups(e, n, loc, level, add_fractions_in_group, &any,
                        {.first_change_only = true}))
        return 1;
    if (!any || !is_sum_at(e, n, loc, level)) return 0;
    return add_sum_fractions(e, n, loc, level);
}

void prepare_side(token* e, int& n) {
    simp_loop(e, n);
    make_fractions(e, n);
    group_divisors(e, n);
}

}  // namespace

void group_divisors(token* e, int& n, const group_divisors_options& opts) {
    // Gathering moves a second divide of a group; without unit divisors to
    // add, fewer than two divides leave nothing to do.
    if (!opts.unit_divisors && count_operators(e, n, OP_DIVIDE, OP_DIVIDE, 2) < 2) return;
    group_divisors_at(e, n, 0, 1, 0, opts.unit_divisors);
}

// a/d1 + b/d2 -> (a/1*d2 + b*d1)/(d1*d2)
int add_two_fractions(token* e, int& n, int loc, int len1, int i2, int len2, int level) {
    int d1_start = 0, d1_end = 0, d2_start = 0, d2_end = 0;
    if (!find_divisor(e, loc, loc + len1, level, d1_start, d1_end)) return 0;
    if (!find_divisor(e, i2, i2 + len2, level, d2_start, d2_end)) return 0;
    if (is_unit_constant(e, d1_start, d1_end) && is_unit_constant(e, d2_start, d2_end)) return 0;
    if (len1 + len2 + (d1_end - d1_start) + (d2_end - d2_start) + 8 > MAX_EXPR_TOKENS) {
        error_too_big();
    }
    const int d1_len = d1_end - d1_start;
    const int d2_len = d2_end - d2_start;
    term_builder b{scratch_expr, 0};
    put_copy(b, e + loc, d1_start - loc, 2);
    put_constant(b, 1.0, level + 2);
    put_copy(b, e + d1_end, loc + len1 - d1_end, 2);
    put_operator(b, OP_TIMES, level + 2);
    put_copy(b, e + d2_start, d2_len, 2);
    put_operator(b, e[i2 - 1].op_code, level + 1);
    put_copy(b, e + i2, d2_start - 1 - i2, 2);
    put_copy(b, e + d2_end, i2 + len2 - d2_end, 2);
    put_operator(b, OP_TIMES, level + 2);
    put_copy(b, e + d1_start, d1_len, 2);
    put_operator(b, OP_DIVIDE, level);
    put_copy(b, e + d1_start, d1_len, 1);
    put_operator(b, OP_TIMES, level + 1);
    put_copy(b, e + d2_start, d2_len, 1);
    splice_pair(e, n, loc, len1, i2, len2, b.out, b.len);
    return 1;
}

namespace {

// A constant within epsilon of 1 but not 1: taking a unit divisor away
// after it, as in x*0.99999999999999989/1, leaves the divisor's exact 1.
bool has_near_unit_constant(const token* e, int n) {
    for (int k = 0; k < n; k += 2) {
        if (is_constant(e[k]) && e[k].number != 1.0 && std::fabs(e[k].number - 1.0) <= epsilon) {
            return true;
        }
    }
    return false;
}

// Normalizes e and takes the unit divisors away again.
void settle_unit_divisors(token* e, int& n) {
    do {
        poll_interrupt();
        checked_pass(organize(e, n), e, n, "organize");
    } while (checked_pass(elim_identities(e, n), e, n, "elim_identities"));
}

// Gives every term of a sum a divisor, adds up fractions, and returns 1 when
// any added up; otherwise takes the unit divisors away again.
int add_fractions_fully(token* e, int& n, bool any_sum) {
    group_divisors(e, n, {.unit_divisors = true});
    if (add_fractions_at(e, n, 0, 1, any_sum)) return 1;
    settle_unit_divisors(e, n);
    return 0;
}

}  // namespace

int add_fractions_pass(token* e, int& n, const add_fractions_options& opts) {
    // Two fractions add up only when one of them has a divisor other than
    // the unit ones this pass gives every term; without a divide nothing
    // adds up, and only the normalization at the end is left to do.
    if (count_operators(e, n, OP_DIVIDE, OP_DIVIDE, 1) == 0 && !has_near_unit_constant(e, n)) {
#ifdef TARQUEL_INTERNAL_CHECKS
        token full[MAX_EXPR_TOKENS];
        int full_n = n;
        block_move(full, e, n);
        if (add_fractions_fully(full, full_n, opts.any_sum)) {
            printf("Internal error: fractions added up without a divide.\n");
            abort_to_prompt(ABORT_ABRUPT);
        }
        settle_unit_divisors(e, n);
        const unchanged_witness witness(full, full_n);
        witness.confirm(e, n, "a sum without divides came out unlike the full pass");
#else
        settle_unit_divisors(e, n);
#endif
        return 0;
    }
    return add_fractions_fully(e, n, opts.any_sum);
}

int prepare_fractions_eq(int k) {
    if (eq_left_len[k] < 1) return 0;
    prepare_side(eq_left[k], eq_left_len[k]);
    prepare_side(eq_right[k], eq_right_len[k]);
    return 1;
}

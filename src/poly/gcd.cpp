// Polynomial greatest common divisor by the Euclidean algorithm, and the
// reduction of a GCD candidate to the sums it is a product of.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

constexpr int MAX_GCD_DIVISIONS = 10;

// The previous divisor becomes the dividend and the remainder the divisor.
void exchange_with_remainder(poly_operand& r) {
    block_move(scratch_expr, work_b, work_b_len);
    const int remainder_len = work_b_len;
    copy_expr(work_b, work_b_len, r.t, r.len);
    load_operand(r, scratch_expr, remainder_len);
}

// Divides work_b by r, then each divisor by the last remainder, until a
// remainder is exactly 0. Returns the number of divisions (r then holds the
// GCD) or 0.
int euclid_divisions(poly_operand& r, int32_t& v) {
    for (int i = 1; i <= MAX_GCD_DIVISIONS; i++) {
        poll_interrupt();
        if (i > 1) {
            if (work_b_len > MAX_POLY_OPERAND) return 0;
            exchange_with_remainder(r);
        }
        const int result = poly_div(work_b, work_b_len, r.t, r.len, v);
        if (result == 0 || (result == -2 && i == 1)) return 0;
        if (is_zero_remainder()) return i;
    }
    printf("Maximum number of iterations exceeded in polynomial GCD routine.\n");
    return 0;
}

// p divided by g exactly (remainder 0), the quotient in work_a.
bool divides_exactly(const token* p, int len_p, const poly_operand& g, int32_t& v) {
    return poly_div(p, len_p, g.t, g.len, v) != 0 && is_zero_remainder();
}

// r reduced to its sum factors (with strip) through work_a, back into r.
bool reduce_candidate(poly_operand& r, bool strip) {
    copy_expr(work_a, work_a_len, r.t, r.len);
    if (strip && !keep_sum_factors(0)) return false;
    return load_operand(r, work_a, work_a_len);
}

void expand_results(const poly_operand& b_result) {
    unfactor_expr(work_a, work_a_len);
    copy_expr(work_b, work_b_len, b_result.t, b_result.len);
    unfactor_expr(work_b, work_b_len);
}

// A factor of the level-1 product scanned by keep_sum_factors.
struct sum_factor {
    int start;
    int end;
    bool after_divide;
};

bool holds_level2_sum(const sum_factor& f) {
    for (int op = f.start + 1; op < f.end; op += 2) {
        if (work_a[op].level == 2 && is_additive(work_a[op].op_code)) return true;
    }
    return false;
}

bool is_kept(const sum_factor& f, bool top_sum, int32_t key) {
    if (f.after_divide || !(top_sum || holds_level2_sum(f))) return false;
    return key == 0 || has_var(work_a + f.start, f.end - f.start, key);
}

// The top of work_a as one product; false for a power or factorial.
bool top_is_product_or_sum(bool& top_sum) {
    top_sum = false;
    for (int op = 1; op < work_a_len; op += 2) {
        if (work_a[op].level != 1) continue;
        const int code = work_a[op].op_code;
        if (code == OP_POWER || code == OP_FACTORIAL) return false;
        if (is_additive(code)) top_sum = true;
    }
    return true;
}

// Copies the kept factors into scratch_expr; returns their length.
int collect_kept_factors(bool top_sum, int32_t key) {
    int len = 0;
    for (int start = 0; start < work_a_len;) {
        const int end = top_sum ? work_a_len : factor_end(work_a, work_a_len, start, 1);
        const sum_factor f{start, end, factor_operator(work_a, 0, start) == OP_DIVIDE};
        if (is_kept(f, top_sum, key)) {
            if (len > 0) scratch_expr[len++] = work_a[start - 1];
            block_move(scratch_expr + len, work_a + start, end - start);
            len += end - start;
        }
        start = end + 1;
    }
    return len;
}

}  // namespace

int keep_sum_factors(int32_t key) {
    do {
        elim_loop(work_a, work_a_len, {});
    } while (uf_power(work_a, work_a_len));
    debug_expr(3, work_a, work_a_len);
    bool top_sum = false;
    if (!top_is_product_or_sum(top_sum)) return 0;
    const int len = collect_kept_factors(top_sum, key);
    if (len == 0) return 0;
    copy_expr(work_a, work_a_len, scratch_expr, len);
    // A single kept factor still sits one level deep.
    organize(work_a, work_a_len);
    debug_expr(4, work_a, work_a_len);
    return 1;
}

int euclid_gcd(const token* p, int len_p, const token* q, int len_q, int32_t& v,
               const gcd_options& opts) {
    if (len_p < 1 || len_p > MAX_EXPR_TOKENS || len_q < 1 || len_q > MAX_EXPR_TOKENS) return 0;
    if (!opts.preloaded) copy_expr(work_b, work_b_len, p, len_p);
    poly_operand r;
    if (opts.strip) {
        copy_expr(work_a, work_a_len, q, len_q);
        if (!keep_sum_factors(0) || !load_operand(r, work_a, work_a_len)) return 0;
    } else if (!load_operand(r, q, len_q)) {
        return 0;
    }
    const int count = euclid_divisions(r, v);
    if (count == 0) return 0;
    // A GCD found after several divisions must divide the first operand.
    if (count > 1 && (!reduce_candidate(r, opts.strip) || !divides_exactly(p, len_p, r, v))) {
        return 0;
    }
    expand_results(r);
    return count;
}

int euclid_gcd_cofactors(const token* p, int len_p, const token* q, int len_q, int32_t& v) {
    if (len_p < 1 || len_p > MAX_EXPR_TOKENS || len_q < 1) return 0;
    copy_expr(work_b, work_b_len, p, len_p);
    poly_operand r;
    if (!load_operand(r, q, len_q)) return 0;
    const int count = euclid_divisions(r, v);
    if (count == 0) return 0;
    if (count == 1) {
        // q divides p: q / q is 1.
        r.t[0] = make_constant(1.0, 1);
        r.len = 1;
    } else {
        poly_operand g = r;
        if (!reduce_candidate(g, true) || !divides_exactly(q, len_q, g, v)) return 0;
        if (!load_operand(r, work_a, work_a_len) || !divides_exactly(p, len_p, g, v)) return 0;
    }
    expand_results(r);
    return count;
}

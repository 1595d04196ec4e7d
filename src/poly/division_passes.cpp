// The division passes of the simplify sequence: cancelling a polynomial GCD
// out of a quotient, and replacing a quotient of polynomials by quotient plus
// remainder over divisor when that is shorter.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// One factor of a product at some level.
struct product_factor {
    int start;
    int len;
    bool divisor;  // follows an OP_DIVIDE
};

// A product has at most one factor per two tokens.
constexpr int MAX_FACTORS = MAX_EXPR_TOKENS / 2 + 1;

struct factor_list {
    product_factor f[MAX_FACTORS];
    int count = 0;
};

// The factors of the group at level that starts at loc; none unless its
// operators at that level are all OP_TIMES and OP_DIVIDE.
void list_product_factors(const token* e, int n, int loc, int level, factor_list& list) {
    list.count = 0;
    const int end = group_end(e, n, loc, level);
    for (int op = loc + 1; op < end; op += 2) {
        if (e[op].level == level && !is_multiplicative(e[op].op_code)) return;
    }
    for (int start = loc; start < end;) {
        const int stop = factor_end(e, end, start, level);
        list.f[list.count++] = {start, stop - start, factor_operator(e, loc, start) == OP_DIVIDE};
        start = stop + 1;
    }
    if (list.count == 1) list.count = 0;
}

// A factor is a sum when the last operator one level deeper inside it is
// OP_PLUS or OP_MINUS.
bool is_sum_factor(const token* e, const product_factor& f, int level) {
    int last = 0;
    for (int op = f.start + 1; op < f.start + f.len; op += 2) {
        if (e[op].level == level + 1) last = e[op].op_code;
    }
    return is_additive(last);
}

bool holds_imaginary_unit(const token* e, const product_factor& f) {
    for (int i = f.start; i < f.start + f.len; i += 2) {
        if (is_imaginary_unit(e[i])) return true;
    }
    return false;
}

// Replaces two factors of e by new token runs, the later one first so
// that the earlier position stays valid.
void replace_two(token* e, int& n, const product_factor& a, const token* a_new, int a_len,
                 const product_factor& b, const token* b_new, int b_len) {
    if (a.start > b.start) {
        replace_tokens(e, n, a.start, a.len, a_new, a_len);
        replace_tokens(e, n, b.start, b.len, b_new, b_len);
    } else {
        replace_tokens(e, n, b.start, b.len, b_new, b_len);
        replace_tokens(e, n, a.start, a.len, a_new, a_len);
    }
}

// --- cancel_common_divisors ---------------------------------------------------

// Cofactors over the GCD of divisor d and factor c, in either order; false
// when neither order finds one. On success d_cof and c_cof name the work
// areas holding each one's cofactor.
bool find_cofactors(const token* e, const product_factor& d, const product_factor& c,
                    bool& swapped) {
    int32_t v = 0;
    swapped = false;
    if (euclid_gcd_cofactors(e + d.start, d.len, e + c.start, c.len, v)) return true;
    v = 0;
    swapped = true;
    return euclid_gcd_cofactors(e + c.start, c.len, e + d.start, d.len, v) != 0;
}

bool cancel_pair(token* e, int& n, const product_factor& d, const product_factor& c, int level) {
    bool swapped = false;
    if (!find_cofactors(e, d, c, swapped)) return false;
    shift_levels(work_a, work_a_len, level);
    shift_levels(work_b, work_b_len, level);
    const token* d_new = swapped ? work_b : work_a;
    const int d_len = swapped ? work_b_len : work_a_len;
    const token* c_new = swapped ? work_a : work_b;
    const int c_len = swapped ? work_a_len : work_b_len;
    if (n - c.len + c_len > MAX_EXPR_TOKENS ||
        n - c.len - d.len + c_len + d_len > MAX_EXPR_TOKENS) {
        error_too_big();
    }
    replace_two(e, n, c, c_new, c_len, d, d_new, d_len);
    printf("Found polynomial Greatest Common Divisor.  Division simplified.\n");
    return true;
}

// Cancels one sum divisor of the product at loc against one sum factor.
bool cancel_once(token* e, int& n, int loc, int level) {
    factor_list list;
    list_product_factors(e, n, loc, level, list);
    for (int i = 0; i < list.count; i++) {
        const product_factor& d = list.f[i];
        if (!d.divisor || !is_sum_factor(e, d, level)) continue;
        for (int j = 0; j < list.count; j++) {
            const product_factor& c = list.f[j];
            if (c.divisor || !is_sum_factor(e, c, level) || holds_imaginary_unit(e, c)) continue;
            if (cancel_pair(e, n, d, c, level)) return true;
        }
    }
    return false;
}

int cancel_in_group(token* e, int& n, int loc, int level, const void* ctx) {
    if (visit_subgroups(e, n, loc, level, cancel_in_group, ctx)) return 1;
    int changed = 0;
    while (cancel_once(e, n, loc, level)) {
        poll_interrupt();
        changed = 1;
    }
    return changed;
}

// --- poly_division_pass -------------------------------------------------------

// One way of dividing a numerator N by a divisor D of the same product.
struct division_attempt {
    int method;      // 1: smart_div, 0: poly_div
    bool base_only;  // D is base^k and only the base is divided by
    int len;         // divisor tokens used
};

bool is_power_divisor(const token* e, const product_factor& d, int level) {
    if (d.len <= 2) return false;
    const token& op = e[d.start + d.len - 2];
    const token& k = e[d.start + d.len - 1];
    return op.op_code == OP_POWER && op.level == level + 1 && is_constant(k) && k.number > 1.0;
}

// Copies src raised so that its shallowest level becomes depth.
void put_at_depth(term_builder& b, const token* src, int len, int depth) {
    put_copy(b, src, len, depth - min_level(src, len));
}

// quotient + remainder / divisor in work_a, simplified. Uses scratch_expr.
void build_replacement(const token* divisor, int len) {
    term_builder b{scratch_expr, 0};
    put_at_depth(b, work_a, work_a_len, 2);
    put_operator(b, OP_PLUS, 1);
    put_at_depth(b, work_b, work_b_len, 3);
    put_operator(b, OP_DIVIDE, 2);
    put_at_depth(b, divisor, len, 3);
    block_move(work_a, scratch_expr, b.len);
    work_a_len = b.len;
    uf_power(work_a, work_a_len);
    collect_by_variables(work_a, work_a_len);
    debug_expr(3, work_a, work_a_len);
}

// Divides and, when the result is short enough, substitutes it.
bool try_attempt(token* e, int& n, const product_factor& num, const product_factor& d,
                 const division_attempt& a, int level) {
    const token* divisor = e + d.start;
    int32_t v = 0;
    const int result = a.method == 1 ? smart_div(e + num.start, num.len, divisor, a.len)
                                     : poly_div(e + num.start, num.len, divisor, a.len, v);
    if (result != 1 || work_a_len + work_b_len + a.len + 2 > MAX_EXPR_TOKENS) return false;
    debug_expr(3, e + num.start, num.len);
    debug_expr(3, divisor, a.len);
    build_replacement(divisor, a.len);
    const double k = e[d.start + d.len - 1].number;
    int bound = a.len + num.len + 1;
    if (a.base_only) bound = k == 2.0 ? num.len + 2 : num.len;
    if (work_a_len >= bound) return false;
    const int removed = a.base_only ? num.len : num.len + d.len + 1;
    if (n - removed + work_a_len > MAX_EXPR_TOKENS) error_too_big();
    shift_levels(work_a, work_a_len, level);
    if (a.base_only) {
        e[d.start + d.len - 1].number = k - 1.0;
        replace_tokens(e, n, num.start, num.len, work_a, work_a_len);
    } else {
        // The divide operator goes with its divisor.
        const product_factor divide_and_divisor{d.start - 1, d.len + 1, true};
        replace_two(e, n, num, work_a, work_a_len, divide_and_divisor, nullptr, 0);
    }
    if (a.method == 1) {
        printf("Smart division successful (quotient and remainder substituted).\n");
    } else {
        printf("Polynomial division successful (quotient and remainder substituted).\n");
    }
    return true;
}

// The attempts in order: the first method then the other; a power divisor
// is divided by its base, except that smart_div first tries it whole.
bool divide_pair(token* e, int& n, const product_factor& num, const product_factor& d, int level,
                 bool smart_first) {
    const bool power = is_power_divisor(e, d, level);
    int method = smart_first ? 1 : 0;
    bool whole = false;
    for (;;) {
        division_attempt a{.method = method, .base_only = false, .len = d.len};
        if (power && (method == 0 || whole)) {
            a = {.method = method, .base_only = true, .len = d.len - 2};
            whole = false;
        } else if (power) {
            whole = true;
        }
        if (try_attempt(e, n, num, d, a, level)) return true;
        if (whole) continue;
        if (method != (smart_first ? 1 : 0)) return false;
        method = 1 - method;
    }
}

bool divide_in_product(token* e, int& n, int loc, int level, bool smart_first) {
    factor_list list;
    list_product_factors(e, n, loc, level, list);
    for (int i = 0; i < list.count; i++) {
        const product_factor& d = list.f[i];
        if (!d.divisor) continue;
        for (int j = 0; j < list.count; j++) {
            const product_factor& num = list.f[j];
            if (num.divisor || !is_sum_factor(e, num, level)) continue;
            if (divide_pair(e, n, num, d, level, smart_first)) return true;
        }
    }
    return false;
}

int divide_in_group(token* e, int& n, int loc, int level, const void* ctx) {
    const auto* opts = static_cast<const division_pass_options*>(ctx);
    if (divide_in_product(e, n, loc, level, opts->smart_first)) return 1;
    return visit_subgroups(e, n, loc, level, divide_in_group, ctx);
}

}  // namespace

int cancel_common_divisors(token* e, int& n) {
    return cancel_in_group(e, n, 0, 1, nullptr);
}

int poly_division_pass(token* e, int& n, const division_pass_options& opts) {
    return divide_in_group(e, n, 0, 1, &opts);
}

// Multiplying out one group at a time: distributing a product over a sum
// factor, powers of products and of sum exponents, repeated products, and
// the numerator protection that keeps a fraction over a sum in one piece.
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

bool takes_operator(int op, int kind) {
    if (kind == UF_KIND_TIMES) return is_multiplicative(op);
    return op == OP_POWER;
}

// Start of the group at level b around the operator at op: the token after
// the nearest operator to the left below b, or 0.
int group_first(const token* e, int op, int b) {
    int left = op - 2;
    while (left > 0 && e[left].level >= b) left -= 2;
    return left > 0 ? left + 1 : 0;
}

// Index of the first operator from op_from (odd) up to end that sits at
// level, or end when there is none.
int next_op_at(const token* e, int op_from, int end, int level) {
    int op = op_from;
    while (op < end && e[op].level != level) op += 2;
    return op < end ? op : end;
}

// Whether the run starting at operand index start (up to end) has an
// operator at level that want accepts.
bool has_op_at(const token* e, int start, int end, int level, bool (*want)(int)) {
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && want(e[op].op_code)) return true;
    }
    return false;
}

// Appends count tokens from src to the scratch run, each raised by raise.
void append_raised(int& len, const token* src, int count, int raise) {
    for (int k = 0; k < count; k++) {
        token t = src[k];
        t.level = static_cast<int16_t>(t.level + raise);
        scratch_expr[len++] = t;
    }
}

void append_operator(int& len, int op, int level) {
    scratch_expr[len++] = make_operator(op, level);
}

// The scratch run must leave room for pieces more tokens and one operator.
void check_scratch_room(int len, int pieces) {
    if (len + pieces + 1 > MAX_EXPR_TOKENS) error_too_big();
}

// Replaces first..end-1 of e by the len tokens assembled in scratch_expr.
void replace_group(token* e, int& n, int first, int end, int len) {
    const int grown = n - (end - first) + len;
    if (grown > MAX_EXPR_TOKENS) error_too_big();
    block_move(e + first + len, e + end, n - end);
    block_move(e + first, scratch_expr, len);
    n = grown;
}

// The first factor of the product first..end-1 at level b that is a sum and
// not a divisor; h and k bound it (k exclusive). False when there is none.
bool find_sum_factor(const token* e, int first, int end, int b, int& h, int& k) {
    for (int op = first + 1; op < end; op += 2) {
        if (e[op].level != b + 1 || !is_additive(e[op].op_code)) continue;
        int left = op - 2;
        while (left > first && e[left].level != b) left -= 2;
        h = left > first ? left + 1 : first;
        k = next_op_at(e, op, end, b);
        const bool divisor = h > first && e[h - 1].op_code == OP_DIVIDE;
        if (!divisor) return true;
        op = k;
    }
    return false;
}

// a*(b+c-d)*e -> a*b*e + a*c*e - a*d*e;  a*(b+c)/f -> a*b/f + a*c/f;
// x/(b+c) stays
int expand_product(token* e, int& n, int first, int end, int b) {
    int h;
    int k;
    if (!find_sum_factor(e, first, end, b, h, k)) return 0;
    const int before_len = h - first;
    const int after_len = end - k;
    int len = 0;
    for (int term = h; term < k;) {
        const int term_end = next_op_at(e, term + 1, k, b + 1);
        check_scratch_room(len, before_len + (term_end - term) + after_len);
        if (term > h) append_operator(len, e[term - 1].op_code, b);
        append_raised(len, e + first, before_len, 1);
        append_raised(len, e + term, term_end - term, 0);
        append_raised(len, e + k, after_len, 1);
        term = term_end + 1;
    }
    replace_group(e, n, first, end, len);
    return 1;
}

// (a*b/c)^e -> a^e*b^e/c^e
int expand_product_base(token* e, int& n, int first, int op, int end, int b) {
    const int exponent_len = end - op - 1;
    int len = 0;
    for (int factor = first; factor < op;) {
        const int factor_end = next_op_at(e, factor + 1, op, b + 1);
        check_scratch_room(len, (factor_end - factor) + exponent_len);
        if (factor > first) append_operator(len, e[factor - 1].op_code, b);
        append_raised(len, e + factor, factor_end - factor, 0);
        append_raised(len, e + op, exponent_len + 1, 1);
        factor = factor_end + 1;
    }
    replace_group(e, n, first, end, len);
    return 1;
}

// x^(a+b-c) -> x^a*x^b/x^c
int expand_sum_exponent(token* e, int& n, int first, int op, int end, int b) {
    const int base_len = op - first;
    int len = 0;
    for (int term = op + 1; term < end;) {
        const int term_end = next_op_at(e, term + 1, end, b + 1);
        check_scratch_room(len, base_len + (term_end - term) + 1);
        if (term > op + 1)
            append_operator(len, e[term - 1].op_code == OP_PLUS ? OP_TIMES : OP_DIVIDE, b);
        append_raised(len, e + first, base_len + 1, 1);
        append_raised(len, e + term, term_end - term, 0);
        term = term_end + 1;
    }
    replace_group(e, n, first, end, len);
    return 1;
}

// (x+1)^3 -> (x+1)*(x+1)*(x+1);  (x+1)^2.5 -> (x+1)^0.5*(x+1)*(x+1);
// x^2.5 -> x^0.5*x*x;  x^3 and (x+1)^0.5 stay
int expand_repeated(token* e, int& n, int first, int op, int end, int b) {
    const token& exponent = e[op + 1];
    if (end != op + 2 || exponent.kind != TOK_CONSTANT || exponent.level != b) return 0;
    const double power = exponent.number;
    if (!(power > 1.0)) return 0;
    const int base_len = op - first;
    if (base_len == 1 && std::fmod(power, 1.0) == 0.0) return 0;
    const double copies = std::ceil(power) - 1.0;
    if (copies < 1.0) {
        printf("Error in ceil() function!\n");
        abort_to_prompt(ABORT_ABRUPT);
    }
    // Measured in doubles: a huge exponent must fail the check, not wrap.
    if (n + (base_len + 1) * copies > MAX_EXPR_TOKENS) error_too_big();
    const int count = static_cast<int>(copies);
    const int growth = (base_len + 1) * count;
    insert_gap(e, n, end, growth);
    for (int at = end; at < end + growth; at += base_len + 1) {
        e[at] = make_operator(OP_TIMES, b);
        block_move(e + at + 1, e + first, base_len);
    }
    e[op + 1].number = power - copies;
    if (e[op + 1].number == 1.0) {
        remove_tokens(e, n, op, 2);
    } else {
        for (int k = first; k < end; k++) e[k].level++;
    }
    return 1;
}

int expand_power(token* e, int& n, int first, int op, int end, int b, int kind) {
    if (kind == UF_KIND_PPLUS) {
        if (!has_op_at(e, op + 1, end, b + 1, is_additive)) return 0;
        return expand_sum_exponent(e, n, first, op, end, b);
    }
    if ((kind == UF_KIND_ALL || kind == UF_KIND_POWER) &&
        has_op_at(e, first, op, b + 1, is_multiplicative)) {
        return expand_product_base(e, n, first, op, end, b);
    }
    if (kind == UF_KIND_ALL || kind == UF_KIND_REPEAT) {
        return expand_repeated(e, n, first, op, end, b);
    }
    return 0;
}

// Whether the divisor after the divide at op (level) is a sum or a product
// holding a sum.
bool divisor_holds_sum(const token* e, int n, int op, int level) {
    int divisor_end = op + 2;
    while (divisor_end < n && e[divisor_end].level > level) divisor_end += 2;
    const int first_op = next_op_at(e, op + 2, divisor_end, level + 1);
    if (first_op == divisor_end) return false;
    if (is_additive(e[first_op].op_code)) return true;
    return e[first_op].op_code == OP_TIMES &&
           has_op_at(e, op + 1, divisor_end, level + 2, is_additive);
}

// Expands the group first..end-1 (exclusive end) at level b around the
// operator at index op, as kind asks. Uses scratch_expr.
int uf_expand(token* e, int& n, int first, int op, int end, int b, int kind) {
    if (is_multiplicative(e[op].op_code)) return expand_product(e, n, first, end, b);
    return expand_power(e, n, first, op, end, b, kind);
}

}  // namespace

int uf_scan(token* e, int& n, int kind) {
    int changed = 0;
    for (int op = 1; op < n; op += 2) {
        if (!takes_operator(e[op].op_code, kind)) continue;
        const int b = e[op].level;
        const int first = group_first(e, op, b);
        if (uf_expand(e, n, first, op, group_end(e, n, op, b), b, kind)) {
            changed = 1;
            op = first - 1;  // resume at the first operator of the rewritten group
        }
    }
    return changed;
}

// (a+b)/(x+y) -> ((a+b))/(x+y): the extra depth hides the dividend's sum from
// the divisor's product, so uf_times multiplies each side out on its own.
int protect_numerators(token* e, int n) {
    int changed = 0;
    for (int op = 1; op < n; op += 2) {
        const int level = e[op].level;
        if (e[op].op_code == OP_POWER) {
            while (op + 2 < n && e[op + 2].level > level) op += 2;
            continue;
        }
        if (e[op].op_code != OP_DIVIDE || !divisor_holds_sum(e, n, op, level)) continue;
        for (int k = op - 1; k >= 0 && e[k].level >= level; k--) e[k].level += 2;
        changed = 1;
    }
    return changed;
}

// Symbolic differentiation on the flat token array: the sum, product,
// quotient, power and exponential rules, applied level by level in place.
#include <cmath>
#include <cstdio>

#include "calculus/calculus.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"

namespace {

// Where one group sits: tokens [loc, end) at level, with its (last) top
// operator op at oploc.
struct group_span {
    int loc;
    int oploc;
    int end;
    int level;
};

// v counts t as the variable.
bool matches(const token& t, int32_t v) {
    return is_variable(t) && (v == VB_EXACT_MATCH || t.var_code == v);
}

// t's derivative may be nonzero. With every variable counting, e#, p#, i#
// and the sign variables are still constants: an exponent or factorial that
// holds only those needs no special rule.
bool varies_with(const token& t, int32_t v) {
    return matches(t, v) && (v != VB_EXACT_MATCH || is_normal_variable(t));
}

bool range_varies(const token* e, int start, int end, int32_t v) {
    for (int i = start; i < end; i += 2) {
        if (varies_with(e[i], v)) return true;
    }
    return false;
}

// x -> 1;  y -> 0;  3 -> 0. A variable that is not normal (e#, p#, i#,
// sign) has no derivative by itself, and counts as a constant only when
// every variable is meant.
int d_single(token& t, int32_t v) {
    double value = 0.0;
    if (matches(t, v)) {
        if (is_normal_variable(t)) {
            value = 1.0;
        } else if (v != VB_EXACT_MATCH) {
            return 0;
        }
    }
    t = make_constant(value, t.level);
    return 1;
}

// The top operator of the group, with oploc at the last one; 0 for none.
// Additive operators may repeat; any other must stand alone: -1 when not.
int find_group_operator(const token* e, group_span& g) {
    int op = 0;
    for (int i = g.loc + 1; i < g.end; i += 2) {
        if (e[i].level != g.level) continue;
        if (op != 0 && !(is_additive(op) && is_additive(e[i].op_code))) return -1;
        op = e[i].op_code;
        g.oploc = i;
    }
    return op;
}

// (A + B - C)' -> A' + B' - C'
int d_sum(token* e, int& n, const group_span& g, int32_t v) {
    for (int start = g.loc;;) {
        if (!d_recurse(e, n, start, g.level + 1, v)) return 0;
        const int op = operand_end(e, n, start, g.level);
        if (!has_next_operand(e, n, op, g.level)) return 1;
        start = op + 1;
    }
}

// (A*B)' -> (A'*B) + (A*B')
int d_product(token* e, int& n, const group_span& g, int32_t v) {
    const int len = g.end - g.loc;
    insert_gap(e, n, g.end, len + 1);
    shift_levels(e + g.loc, g.end - g.loc, 1);
    e[g.end] = make_operator(OP_PLUS, g.level);
    block_move(e + g.end + 1, e + g.loc, len);
    // The copy first, so the first group's positions stay put.
    const int copy_b = g.end + 1 + (g.oploc - g.loc) + 1;
    if (!d_recurse(e, n, copy_b, g.level + 2, v)) return 0;
    return d_recurse(e, n, g.loc, g.level + 2, v);
}

// (A/B)' -> ((A'*B) - (A*B'))/B^2
int d_quotient(token* e, int& n, const group_span& g, int32_t v) {
    const int len = g.end - g.loc;
    const int b_len = g.end - g.oploc - 1;
    const int L = g.level;
    insert_gap(e, n, g.end, len + b_len + 4);
    shift_levels(e + g.loc, g.end - g.loc, 2);
    e[g.oploc].op_code = OP_TIMES;
    int at = g.end;
    e[at++] = make_operator(OP_MINUS, L + 1);
    const int copy = at;
    block_move(e + at, e + g.loc, len);
    at += len;
    e[at++] = make_operator(OP_DIVIDE, L);
    block_move(e + at, e + g.oploc + 1, b_len);
    at += b_len;
    e[at++] = make_operator(OP_POWER, L + 1);
    e[at] = make_constant(2.0, L + 1);
    const int copy_b = copy + (g.oploc - g.loc) + 1;
    if (!d_recurse(e, n, copy_b, L + 3, v)) return 0;
    return d_recurse(e, n, g.loc, L + 3, v);
}

// (A^B)' -> B*(A^(B-1))*A'
// Uses scratch_expr.
int d_power_rule(token* e, int& n, const group_span& g, int32_t v) {
    const int a_len = g.oploc - g.loc;
    const int b_len = g.end - g.oploc - 1;
    const token* a = e + g.loc;
    const token* b = e + g.oploc + 1;
    const int L = g.level;
    term_builder out{scratch_expr, 0};
    put_copy(out, b, b_len, 0);
    put_operator(out, OP_TIMES, L);
    put_copy(out, a, a_len, 1);
    put_operator(out, OP_POWER, L + 1);
    put_copy(out, b, b_len, 2);
    put_operator(out, OP_MINUS, L + 2);
    put_constant(out, 1.0, L + 2);
    put_operator(out, OP_TIMES, L);
    put_copy(out, a, a_len, 0);
    replace_tokens(e, n, g.loc, g.end - g.loc, out.out, out.len);
    return d_recurse(e, n, g.loc + out.len - a_len, L + 1, v);
}

// ln of the base of a^B, which must be a constant, e# or p#. 0 when the
// base is anything else; ln of a base that is not positive is a math error.
int base_log(const token* e, const group_span& g, double& log_a) {
    if (g.oploc - g.loc != 1) return 0;
    const token& base = e[g.loc];
    double a = 0.0;
    if (is_constant(base)) {
        a = base.number;
    } else if (!is_variable(base) || !constant_value(base.var_code, a)) {
        return 0;
    }
    if (a < 0.0) {
        math_error(math_fault::domain);
        return 0;  // a tolerated domain error still leaves no real logarithm
    }
    if (a == 0.0) math_error(math_fault::singularity);
    log_a = std::log(a);
    return 1;
}

// (a^B)' -> (a^B)*ln(a)*B'
int d_exponential(token* e, int& n, const group_span& g, int32_t v) {
    double log_a = 0.0;
    if (!base_log(e, g, log_a)) return 0;
    const int b_len = g.end - g.oploc - 1;
    insert_gap(e, n, g.end, b_len + 3);
    e[g.end] = make_operator(OP_TIMES, g.level);
    e[g.end + 1] = make_constant(log_a, g.level);
    e[g.end + 2] = make_operator(OP_TIMES, g.level);
    block_move(e + g.end + 3, e + g.oploc + 1, b_len);
    shift_levels(e + g.loc, g.end - g.loc, 1);
    return d_recurse(e, n, g.end + 3, g.level + 1, v);
}

// f(x)! has no rule: it fails (or stays as it is for polynomial factoring);
// a group free of the variable becomes 0.
int d_constant_group(token* e, int& n, const group_span& g, int32_t v) {
    if (range_varies(e, g.loc, g.end, v)) return polynomial_mode ? 1 : 0;
    remove_tokens(e, n, g.loc + 1, g.end - g.loc - 1);
    e[g.loc] = make_constant(0.0, g.level);
    return 1;
}

// Keeps polynomial_mode for one differentiate call, whatever way it ends.
class polynomial_mode_scope {
   public:
    explicit polynomial_mode_scope(bool on) : saved_(polynomial_mode) { polynomial_mode = on; }
    ~polynomial_mode_scope() { polynomial_mode = saved_; }
    polynomial_mode_scope(const polynomial_mode_scope&) = delete;
    polynomial_mode_scope& operator=(const polynomial_mode_scope&) = delete;

   private:
    bool saved_;
};

}  // namespace

int d_recurse(token* e, int& n, int loc, int level, int32_t v) {
    if (e[loc].level < level) return d_single(e[loc], v);
    group_span g{.loc = loc, .oploc = loc, .end = group_end(e, n, loc, level), .level = level};
    const int op = find_group_operator(e, g);
    switch (op) {
        case 0:
        case OP_PLUS:
        case OP_MINUS:
            return d_sum(e, n, g, v);
        case OP_TIMES:
            return d_product(e, n, g, v);
        case OP_DIVIDE:
            return d_quotient(e, n, g, v);
        case OP_POWER:
            if (polynomial_mode || !range_varies(e, g.oploc + 1, g.end, v)) {
                return d_power_rule(e, n, g, v);
            }
            return d_exponential(e, n, g, v);
        case -1:
            printf("Error in d_recurse().\n");
            return 0;
        default:
            return d_constant_group(e, n, g, v);
    }
}

int differentiate(const token* src, int src_len, token* dst, int& dst_len, int32_t v,
                  const differentiate_options& opts) {
    const polynomial_mode_scope mode(opts.polynomial_mode);
    block_move(dst, src, src_len);
    dst_len = src_len;
    organize(dst, dst_len);
    // One product or quotient per group: a*b*c -> (a*b)*c.
    for (int op = 1; op < dst_len; op += 2) {
        if (is_multiplicative(dst[op].op_code)) enclose_operator(dst, dst_len, op);
    }
    return d_recurse(dst, dst_len, 0, min_level(dst, dst_len), v);
}

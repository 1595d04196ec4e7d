// Merging pairs of factors of a product: powers of one base, and powers
// sharing a factor of their exponents.
#include <cmath>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// One factor of the product seen as base^exponent: [start, base_end) is the
// base, power the index of the power operator (-1 when there is none, the
// exponent then being an implicit 1).
struct power_factor {
    int start;
    int end;
    int power;
    int base_end;
    int expo_len;
};

power_factor power_factor_at(const token* e, int start, int len, int L) {
    const int end = start + len;
    const int power = find_power(e, start, end, L);
    if (power < 0)
        return {.start = start, .end = end, .power = power, .base_end = end, .expo_len = 1};
    return {
        .start = start, .end = end, .power = power, .base_end = power, .expo_len = end - power - 1};
}

// Writes the factor's exponent, or the implicit 1.
void put_exponent(term_builder& b, const token* e, const power_factor& f, int L) {
    if (f.power < 0) {
        put_constant(b, 1.0, L);
    } else {
        put_copy(b, e + f.power + 1, f.expo_len, 0);
    }
}

// Whether the factor's exponent is an integer constant (or the implicit 1).
// Only then is (-b)^k the same as (-1)^k * b^k: for any other exponent the
// two differ on half the plane ((x-y)*(y-x)^0.5 is real where x < y, while
// (x-y)^1.5 * i# has the opposite sign there).
bool has_integer_exponent(const token* e, const power_factor& f) {
    if (f.power < 0) return true;
    const token& k = e[f.power + 1];
    return f.expo_len == 1 && is_constant(k) && std::fmod(k.number, 1.0) == 0.0;
}

// x op -x: the second base becomes the first one times a new factor -1
// (no power) or (-1)^x2 (with power), inserted after it with its operator.
void insert_sign_factor(token* e, int& n, const power_factor& f2, int op2, int growth, int L) {
    const int P = L - 1;
    const int at = f2.end;
    if (f2.power < 0) {
        if (n + growth + 2 > MAX_EXPR_TOKENS) error_too_big();
        insert_gap(e, n, at, 2);
        e[at] = make_operator(OP_TIMES, P);
        e[at + 1] = make_constant(-1.0, P);
        return;
    }
    const int power_part = f2.expo_len + 1;
    if (n + growth + power_part + 2 > MAX_EXPR_TOKENS) error_too_big();
    insert_gap(e, n, at, power_part + 2);
    e[at] = make_operator(op2, P);
    e[at + 1] = make_constant(-1.0, L);
    block_move(e + at + 2, e + f2.power, power_part);
}

// The constant a merged power keeps in place of the common exponent factor.
double unit(bool negative) {
    return negative ? -1.0 : 1.0;
}

// Where the two exponents share a factor: X in the first, Y in the second.
struct common_exponent {
    int x;
    int x_end;
    int op_x;
    int y;
    int y_end;
};

// The first exponent factor X of the first power (other than 1) that has an
// equal factor Y, under the same operator, in the second; sets sign_differs.
bool find_common_exponent(const token* e, int p1, int e1, int p2, int e2, int inner,
                          common_exponent& match) {
    const token one = make_constant(1.0, 1);
    for (int x = p1 + 1;; x = match.x_end + 1) {
        match.x = x;
        match.x_end = factor_end(e, e1, x, inner);
        match.op_x = factor_operator(e, p1 + 1, x);
        bool unit_differs = false;
        const bool is_unit = compare_exprs(e + x, match.x_end - x, &one, 1, unit_differs);
        for (int y = p2 + 1; !is_unit; y = match.y_end + 1) {
            match.y = y;
            match.y_end = factor_end(e, e2, y, inner);
            if (factor_operator(e, p2 + 1, y) == match.op_x &&
                compare_exprs(e + x, match.x_end - x, e + y, match.y_end - y, sign_differs)) {
                return true;
            }
            if (match.y_end >= e2) break;
        }
        if (match.x_end >= e1) return false;
    }
}

// (a^(r1) * b^(r2))^X in scratch_expr, X and Y each replaced by 1 or (when
// negative) -1; returns its length.
int assemble_common_exponent(const token* e, int i1, int len1, int i2, int len2,
                             const common_exponent& m, int L, bool negative1, bool negative2) {
    const int inner = L + 1;
    term_builder b{scratch_expr, 0};
    put_copy(b, e + i1, m.x - i1, 2);
    put_constant(b, unit(negative1), inner + 2);
    put_copy(b, e + m.x_end, i1 + len1 - m.x_end, 2);
    put_operator(b, OP_TIMES, inner);
    put_copy(b, e + i2, m.y - i2, 2);
    put_constant(b, unit(negative2), inner + 2);
    put_copy(b, e + m.y_end, i2 + len2 - m.y_end, 2);
    put_operator(b, OP_POWER, L);
    if (m.op_x == OP_DIVIDE) {
        put_constant(b, 1.0, inner);
        put_operator(b, OP_DIVIDE, inner);
    }
    put_copy(b, e + m.x, m.x_end - m.x, 1);
    return b.len;
}

// x^x1 * x^x2 -> x^(x1+x2);  x^x1 / x^x2 -> x^(x1-x2);  / x^x1 * x^x2 -> * x^(-1*x1+x2).
// A pair routine for group_pairs_walk over products; it needs no context.
int merge_base_pair(token* e, int& n, int loc, int i1, int len1, int i2, int len2, int L,
                    const void*) {
    if (is_lone_constant(e, i1, i1 + len1) || is_lone_constant(e, i2, i2 + len2)) return 0;
    const power_factor f1 = power_factor_at(e, i1, len1, L);
    const power_factor f2 = power_factor_at(e, i2, len2, L);
    if (!compare_exprs(e + f1.start, f1.base_end - f1.start, e + f2.start, f2.base_end - f2.start,
                       sign_differs)) {
        return 0;
    }
    const int op1 = factor_operator(e, loc, i1);
    const int op2 = e[i2 - 1].op_code;
    const int base_len = f1.base_end - f1.start;
    const int growth = (op1 == OP_DIVIDE ? 2 : 0) + f2.expo_len + base_len + f1.expo_len + 2 - len1;
    if (sign_differs) {
        if (is_lone_constant(e, f2.start, f2.base_end) || !has_integer_exponent(e, f2)) return 0;
        insert_sign_factor(e, n, f2, op2, growth, L);
    }
    if (n + growth > MAX_EXPR_TOKENS) error_too_big();

    term_builder b{scratch_expr, 0};
    put_copy(b, e + f1.start, base_len, f1.power < 0 ? 1 : 0);
    put_operator(b, OP_POWER, L);
    const int expo1 = b.len;
    if (op1 == OP_DIVIDE) {
        put_constant(b, -1.0, L);
        put_operator(b, OP_TIMES, L);
    }
    put_exponent(b, e, f1, L);
    if (op1 == OP_DIVIDE) enclose_operator(b.out, b.len, expo1 + 1);
    const int sum_op = b.len;
    put_operator(b, op2 == OP_DIVIDE ? OP_MINUS : OP_PLUS, L);
    put_exponent(b, e, f2, L);
    enclose_operator(b.out, b.len, sum_op);

    splice_pair(e, n, i1, len1, i2, len2, scratch_expr, b.len);
    if (op1 == OP_DIVIDE) e[i1 - 1].op_code = OP_TIMES;
    return 1;
}

// a^(X*r1) * b^(X*r2) -> (a^(1*r1) * b^(1*r2))^X, with the signs that the
// operators of both factors, and a sign difference between the two X, ask for.
// A pair routine for group_pairs_walk over products; it needs no context.
int merge_exponent_pair(token* e, int& n, int loc, int i1, int len1, int i2, int len2, int L,
                        const void*) {
    const int p1 = find_power(e, i1, i1 + len1, L);
    const int p2 = find_power(e, i2, i2 + len2, L);
    if (p1 < 0 || p2 < 0) return 0;
    common_exponent match{};
    if (!find_common_exponent(e, p1, i1 + len1, p2, i2 + len2, L + 1, match)) return 0;
    const int op1 = factor_operator(e, loc, i1);
    if (e[i2 - 1].op_code == OP_DIVIDE) sign_differs = !sign_differs;
    const bool keep = op1 == OP_DIVIDE && sign_differs;
    const int len = assemble_common_exponent(e, i1, len1, i2, len2, match, L,
                                             !keep && op1 == OP_DIVIDE, !keep && sign_differs);
    splice_pair(e, n, i1, len1, i2, len2, scratch_expr, len);
    if (!keep && op1 == OP_DIVIDE) e[i1 - 1].op_code = OP_TIMES;
    return 1;
}

}  // namespace

// x^2*x^3 -> x^(2+3);  x*x -> x^(1+1)
int merge_common_bases(token* e, int& n) {
    static unchanged_memo no_common_bases(true);
    return unless_unchanged(no_common_bases, e, n, [&] {
        return group_pairs_walk(e, n, 0, 1, group_class::product, merge_base_pair, nullptr);
    });
}

// a^x*b^x -> (a^1*b^1)^x
int merge_common_exponents(token* e, int& n) {
    return group_pairs_walk(e, n, 0, 1, group_class::product, merge_exponent_pair, nullptr);
}

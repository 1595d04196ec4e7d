// Power rewrites that leave constant folding something to finish: powers of
// powers, negative and constant-led exponents, and powers of i# and of sign
// variables reduced by the parity of the exponent.
#include <cmath>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

bool is_power(const token& t) {
    return is_operator(t) && t.op_code == OP_POWER;
}

bool is_sign_variable(const token& t) {
    return is_variable(t) && var_base(t.var_code) == VB_SIGN;
}

// Level of the nearest operator left of the power at i that binds looser
// than it, or 1 when there is none.
int enclosing_level(const token* e, int i) {
    for (int op = i - 2; op > 0; op -= 2) {
        if (e[op].level < e[i].level) return e[op].level;
    }
    return 1;
}

// (-x)^2 written (-1*x)^2 -> (1*x)^2;  sign^4 -> 1^4;  (x + -1)^2 unchanged.
// For the power at k whose exponent has an even numerator: the leftmost
// factor of the base that is -1 or a sign variable becomes 1.
int clear_even_base_sign(token* e, int k) {
    const int level = e[k].level;
    int op = 0;
    int factor = -1;
    for (int j = k - 1; j >= 0 && e[j].level >= level; j--) {
        if (e[j].level > level + 1) continue;
        if (is_operator(e[j])) {
            op = e[j].op_code;
        } else if (is_sign_variable(e[j]) || (is_constant(e[j]) && e[j].number == -1.0)) {
            factor = j;
        }
    }
    if (factor < 0 || (op != 0 && op != OP_TIMES && op != OP_DIVIDE)) return 0;
    e[factor] = make_constant(1.0, e[factor].level);
    return 1;
}

// i#^5 -> i#*1;  i#^3 -> i#*-1;  sign^3 -> sign^1. Odd or fractional
// exponents of a lone i# or sign variable at k-1.
int reduce_odd_unit_power(token* e, int k) {
    token& base = e[k - 1];
    token& exponent = e[k + 1];
    if (!is_variable(base) || base.level != e[k].level) return 0;
    if (is_imaginary_unit(base)) {
        const double r = fmod(exponent.number, 4.0);
        if (r != 1.0 && r != 3.0) return 0;
        e[k].op_code = OP_TIMES;
        exponent.number = r == 1.0 ? 1.0 : -1.0;
        return 1;
    }
    // sign^1 is already reduced; reporting it would only restart the loop.
    if (is_sign_variable(base) && fmod(exponent.number, 2.0) == 1.0 && exponent.number != 1.0) {
        exponent.number = 1.0;
        return 1;
    }
    return 0;
}

// x^-2 -> 1/x^2;  x^(-2*y) -> 1/x^(2*y);  x^(y/-3) -> 1/x^(y/3);
// x^(1-y) unchanged. For the power at index k.
int neg_exponent(token* e, int& n, int k) {
    const int level = e[k].level;
    int last_op = 0;
    int negative = -1;
    int end = k + 1;
    for (; end < n && e[end].level >= level; end++) {
        if (e[end].level != level + 1) continue;
        if (is_operator(e[end])) {
            last_op = e[end].op_code;
        } else if (is_constant(e[end]) && e[end].number < 0.0) {
            negative = end;
        }
    }
    if (end == k + 2 && is_constant(e[k + 1]) && e[k + 1].number < 0.0) negative = k + 1;
    if (negative < 0) return 0;
    if (last_op != 0 && last_op != OP_TIMES && last_op != OP_DIVIDE) return 0;
    if (n + 2 > MAX_EXPR_TOKENS) error_too_big();
    e[negative].number = -e[negative].number;
    int base_start = k - 1;
    while (base_start > 0 && e[base_start - 1].level >= level) base_start--;
    for (int j = base_start; j < end; j++) e[j].level++;
    insert_gap(e, n, base_start, 2);
    e[base_start] = make_constant(1.0, level);
    e[base_start + 1] = make_operator(OP_DIVIDE, level);
    return 1;
}

// c^(k*y) -> (c^k)^y;  c^(k/y) -> (c^k)^(1/y), so that c^k folds. For the
// power at index k.
int split_const_exponent(token* e, int& n, int k) {
    const int level = e[k].level;
    if (!is_constant(e[k - 1]) || e[k - 1].level != level) return 0;
    if (k + 2 >= n || !is_constant(e[k + 1]) || e[k + 1].level != level + 1) return 0;
    if (e[k + 1].number == 1.0) return 0;
    const token& op = e[k + 2];
    if (!is_operator(op) || op.level != level + 1) return 0;
    if (op.op_code != OP_TIMES && op.op_code != OP_DIVIDE) return 0;
    if (op.op_code == OP_DIVIDE) {
        insert_gap(e, n, k + 2, 2);
        e[k + 3] = make_constant(1.0, level + 1);
    }
    e[k + 2] = make_operator(OP_POWER, level);
    e[k - 1].level = static_cast<int16_t>(level + 1);
    e[k].level = static_cast<int16_t>(level + 1);
    return 1;
}

}  // namespace

// (x^y)^z -> x^(y*z).
int power_of_power(token* e, int& n) {
    int changed = 0;
    for (int i = 1; i < n; i += 2) {
        if (!is_power(e[i])) continue;
        const int inner_level = e[i].level;
        int outer = -1;
        for (int op = i + 2; op < n; op += 2) {
            if (e[op].level <= inner_level) {
                outer = op;
                break;
            }
        }
        if (outer < 0 || !is_power(e[outer])) continue;
        const int outer_level = e[outer].level;
        // The inner power must be the whole base, not a factor of it.
        if (outer_level < enclosing_level(e, i)) continue;
        e[outer].op_code = OP_TIMES;
        for (int j = i + 1; j < outer; j++) e[j].level++;
        const int raise = inner_level - outer_level + 1;
        for (int j = outer; j < n && e[j].level >= outer_level; j++) e[j].level += raise;
        changed = 1;
    }
    return changed;
}

int simp_exponents(token* e, int& n) {
    int changed = 0;
    for (int k = 1; k < n; k += 2) {
        if (is_power(e[k]) && neg_exponent(e, n, k)) {
            changed = 1;
            k += 2;  // the power moved right past the inserted 1 /
        }
    }
    if (changed) return 1;
    for (int k = 1; k < n; k += 2) {
        if (is_power(e[k])) changed |= split_const_exponent(e, n, k);
    }
    return changed;
}

// i#^(2m) -> (-1)^m;  i#^3 -> i#*-1;  sign^3 -> sign^1;  (-1*x)^2 -> (1*x)^2.
int reduce_unit_powers(token* e, int& n) {
    int changed = 0;
    for (int k = 1; k + 1 < n; k += 2) {
        if (!is_power(e[k])) continue;
        const int level = e[k].level;
        token& exponent = e[k + 1];
        if (!is_constant(exponent) || exponent.level != level) continue;
        if (is_even(exponent.number)) {
            if (is_imaginary_unit(e[k - 1]) && e[k - 1].level == level) {
                e[k - 1] = make_constant(-1.0, level);
                exponent.number /= 2.0;
                changed = 1;
            } else {
                changed |= clear_even_base_sign(e, k);
            }
            continue;
        }
        double num = 0.0;
        double den = 0.0;
        if (double_to_fraction(exponent.number, num, den) && is_even(num)) {
            changed |= clear_even_base_sign(e, k);
        } else {
            changed |= reduce_odd_unit_power(e, k);
        }
    }
    return changed;
}

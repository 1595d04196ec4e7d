// Arithmetic identities: adding 0, multiplying or dividing by 1 or 0, raising
// to 1 or 0, raising 1; plus the sign and constant placement they rely on.
#include <cmath>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

bool is_constant_at(const token* e, int n, int i, int level) {
    return i >= 0 && i < n && is_constant(e[i]) && e[i].level == level;
}

bool is_unit(double value) {
    return fabs(value - 1.0) <= epsilon;
}

bool is_multiplicative(const token& t) {
    return is_operator(t) && (t.op_code == OP_TIMES || t.op_code == OP_DIVIDE);
}

void invert_sign(token& op) {
    op.op_code = op.op_code == OP_PLUS ? OP_MINUS : OP_PLUS;
}

// First token of the group holding the operator at k.
int group_start(const token* e, int k) {
    const int level = e[k].level;
    int start = k - 1;
    while (start > 0 && e[start - 1].level >= level) start--;
    return start;
}

// 0*y*z -> 0;  1^y -> 1: the operand left of the operator at k stands for
// its whole group. Returns where the scan goes on.
int keep_left_operand(token* e, int& n, int k, int& changed) {
    remove_tokens(e, n, k, group_end(e, n, k + 1, e[k].level) - k);
    changed = 1;
    return k;
}

// x - 0 -> x;  x*1 -> x;  x^1 -> x: the operator at k goes with its right
// operand. Returns where the scan goes on.
int drop_right_operand(token* e, int& n, int k, int& changed) {
    remove_tokens(e, n, k, 2);
    changed = 1;
    return k;
}

// Each rule below returns the index of the next operator to examine; after a
// removal that is usually k itself, which now holds the following operator.

// a + -3 -> a - 3;  a + -2*x -> a - 2*x;  a - 0 -> a;  0 + a -> a;
// 0 - y -> (-1*y) at the start of a group.
int sum_identity(token* e, int& n, int k, int& changed) {
    const int level = e[k].level;
    token& right = e[k + 1];
    if (k + 2 < n && e[k + 2].level == level + 1 && is_multiplicative(e[k + 2]) &&
        is_constant(right) && right.number < 0.0) {
        invert_sign(e[k]);
        right.number = -right.number;
    }
    if (is_constant_at(e, n, k + 1, level)) {
        if (right.number < 0.0) {
            invert_sign(e[k]);
            right.number = -right.number;
        }
        if (right.number == 0.0) {
            return drop_right_operand(e, n, k, changed);
        }
    }
    if (!is_constant_at(e, n, k - 1, level) || e[k - 1].number != 0.0) return k + 2;
    if (e[k].op_code == OP_PLUS) {
        remove_tokens(e, n, k - 1, 2);
        changed = 1;
        return k;
    }
    if (k - 1 == 0 || e[k - 2].level < level) {
        e[k - 1].number = -1.0;
        e[k].op_code = OP_TIMES;
        enclose_operator(e, n, k);
        changed = 1;
    }
    return k + 2;
}

// x*y*3 -> 3*x*y, not counted as a change: a constant factor leads its group
// so that the factoring and comparison passes find it in one place.
int move_constant_to_front(token* e, int k) {
    const int start = group_start(e, k);
    if (is_constant(e[start]) && e[start].level == e[k].level) return k + 2;
    const token constant = e[k + 1];
    const int level = e[k].level;
    block_move(e + start + 2, e + start, k - start);
    e[start] = constant;
    e[start + 1] = make_operator(OP_TIMES, level);
    return start > 0 ? start - 1 : k + 2;
}

// 0*y*z -> 0;  1*x -> x;  x*y*0 -> 0;  x*1 -> x;  x*y*3 -> 3*x*y.
int product_identity(token* e, int& n, int k, int& changed) {
    const int level = e[k].level;
    if (is_constant_at(e, n, k - 1, level)) {
        if (e[k - 1].number == 0.0) {
            return keep_left_operand(e, n, k, changed);
        }
        if (is_unit(e[k - 1].number)) {
            remove_tokens(e, n, k - 1, 2);
            changed = 1;
            return k;
        }
    }
    if (!is_constant_at(e, n, k + 1, level)) return k + 2;
    if (e[k + 1].number == 0.0) {
        const int start = group_start(e, k);
        remove_tokens(e, n, start, k - start + 1);
        changed = 1;
        return start + 1;
    }
    if (is_unit(e[k + 1].number)) {
        return drop_right_operand(e, n, k, changed);
    }
    return move_constant_to_front(e, k);
}

// 0/y -> 0;  x/4 -> x*0.25;  x/sign -> x*sign. The conversions are not
// counted: the operator is looked at again as a product, which counts.
int quotient_identity(token* e, int& n, int k, int& changed) {
    const int level = e[k].level;
    if (is_constant_at(e, n, k - 1, level) && e[k - 1].number == 0.0) {
        return keep_left_operand(e, n, k, changed);
    }
    token& right = e[k + 1];
    if (is_constant_at(e, n, k + 1, level)) {
        double num = 0.0;
        double den = 0.0;
        if (double_to_fraction(right.number, num, den)) {
            right.number = den / num;  // exact where 1.0 / 0.3 is not
        } else {
            if (right.number == 0.0) fp_divide_by_zero();
            right.number = check_fp_result(1.0 / right.number);
        }
        e[k].op_code = OP_TIMES;
        return k;
    }
    if (is_variable(right) && right.level == level && var_base(right.var_code) == VB_SIGN) {
        e[k].op_code = OP_TIMES;  // sign is +1 or -1, its own reciprocal
        return k;
    }
    return k + 2;
}

// 1^y -> 1;  x^0 -> 1;  x^1 -> x.
int power_identity(token* e, int& n, int k, int& changed) {
    const int level = e[k].level;
    if (is_constant_at(e, n, k - 1, level) && e[k - 1].number == 1.0) {
        return keep_left_operand(e, n, k, changed);
    }
    if (!is_constant_at(e, n, k + 1, level)) return k + 2;
    if (e[k + 1].number == 0.0) {
        const int start = group_start(e, k);
        remove_tokens(e, n, start, k - start + 1);
        e[start].number = 1.0;
        changed = 1;
        // The operator after the 1. For a base of one token that is index k
        // again, as after the other removals; a longer base moved it further
        // left, and resuming at k would skip the operators in between and
        // let the next rule take a constant of theirs for its own:
        // (a+b)^0-0+x would lose the 0 with the + and become 1-x.
        return start + 1;
    }
    if (is_unit(e[k + 1].number)) {
        return drop_right_operand(e, n, k, changed);
    }
    return k + 2;
}

}  // namespace

int is_even(double x) {
    // fmod(x, 2.0) == 0.0 without the library's long division: halving and
    // doubling are exact, and every double from 2^53 on is even.
    return std::isfinite(x) && 2.0 * std::floor(0.5 * x) == x ? 1 : 0;
}

int elim_identities(token* e, int& n) {
    int changed = 0;
    int k = 1;
    while (k < n) {
        if (!is_operator(e[k])) {
            k++;
            continue;
        }
        switch (e[k].op_code) {
            case OP_PLUS:
            case OP_MINUS:
                k = sum_identity(e, n, k, changed);
                break;
            case OP_TIMES:
                k = product_identity(e, n, k, changed);
                break;
            case OP_DIVIDE:
                k = quotient_identity(e, n, k, changed);
                break;
            case OP_POWER:
                k = power_identity(e, n, k, changed);
                break;
            default:
                k += 2;
                break;
        }
    }
    return changed;
}

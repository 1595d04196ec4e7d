// One-shot rewrites that turn divisions into multiplications, so that the
// expansion and power-merging passes of the simplify command can work on them.
// They leave their output raw; the loops around them tidy it.
#include <cmath>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

bool is_power(const token& t) {
    return is_operator(t) && t.op_code == OP_POWER;
}

// Index of the OP_DIVIDE that divides by the power at a alone (the nearest
// operator to its left that binds looser sits exactly one level below it and
// is a divide), or -1.
int dividing_operator(const token* e, int a) {
    const int level = e[a].level;
    for (int op = a - 2; op > 0; op -= 2) {
        if (e[op].level >= level) continue;
        return e[op].level == level - 1 && e[op].op_code == OP_DIVIDE ? op : -1;
    }
    return -1;
}

// The exponent of the power at a is one constant token.
bool has_constant_exponent(const token* e, int n, int a) {
    return is_constant(e[a + 1]) && (a + 2 >= n || e[a + 2].level <= e[a].level);
}

// The constant at i lies in the base of a power whose exponent is not a
// whole constant. Such a power must not get a divisor -1 in its base: the
// unfactoring would give it its own root, and (-1)^0.5 as a divisor turns
// i# into -i#.
bool is_under_root(const token* e, int n, int i) {
    int level = e[i].level;
    for (int op = i + 1; op < n; op += 2) {
        if (e[op].level >= level) continue;
        level = e[op].level;
        if (!is_power(e[op])) continue;
        if (!has_constant_exponent(e, n, op) || std::fmod(e[op + 1].number, 1.0) != 0.0) {
            return true;
        }
    }
    return false;
}

void raise_levels(token* e, int first, int last) {
    for (int j = first; j < last; j++) e[j].level++;
}

// X / y^z -> X * y^(-1*z) for the power at a divided by the operator at op.
void negate_exponent(token* e, int& n, int op, int a) {
    const int level = e[a].level;
    if (n + 2 > MAX_EXPR_TOKENS) error_too_big();
    e[op].op_code = OP_TIMES;
    raise_levels(e, a + 1, group_end(e, n, a + 1, level));
    insert_gap(e, n, a + 1, 2);
    e[a + 1] = make_constant(-1.0, level + 1);
    e[a + 2] = make_operator(OP_TIMES, level + 1);
}

// X / y^z -> X * (1/y)^z for the power at a divided by the operator at op.
void invert_base(token* e, int& n, int op, int a) {
    const int level = e[a].level;
    if (n + 2 > MAX_EXPR_TOKENS) error_too_big();
    e[op].op_code = OP_TIMES;
    raise_levels(e, op + 1, a);
    insert_gap(e, n, op + 1, 2);
    e[op + 1] = make_constant(1.0, level + 1);
    e[op + 2] = make_operator(OP_DIVIDE, level + 1);
}

}  // namespace

// X / y^z -> X * y^(-1*z);  X / y^2 unchanged (constant exponent).
int div_power_to_neg_exponent(token* e, int& n) {
    int changed = 0;
    for (int a = 1; a < n; a += 2) {
        if (!is_power(e[a]) || has_constant_exponent(e, n, a)) continue;
        const int op = dividing_operator(e, a);
        if (op < 0) continue;
        negate_exponent(e, n, op, a);
        changed = 1;
    }
    return changed;
}

// X / y^z -> X * (1/y)^z, whatever the exponent.
int div_power_to_reciprocal(token* e, int& n) {
    int changed = 0;
    for (int a = 1; a < n; a += 2) {
        if (!is_power(e[a])) continue;
        const int op = dividing_operator(e, a);
        if (op < 0) continue;
        invert_base(e, n, op, a);
        a += 2;  // the power moved right by the two inserted tokens
        changed = 1;
    }
    return changed;
}

// -3*x -> 3/-1*x;  -0.5/y -> 0.5/-1/y;  -3, -3+x and (-3*x)^0.5 unchanged.
void neg_coefficient_to_divide(token* e, int& n) {
    for (int i = 0; i < n - 1; i += 2) {
        if (!is_constant(e[i]) || !(e[i].number < 0.0)) continue;
        const token& next = e[i + 1];
        if (next.level != e[i].level || !is_multiplicative(next.op_code)) continue;
        if (is_under_root(e, n, i)) continue;
        if (n + 2 > MAX_EXPR_TOKENS) error_too_big();
        const int level = e[i].level;
        e[i].number = -e[i].number;
        insert_gap(e, n, i + 1, 2);
        e[i + 1] = make_operator(OP_DIVIDE, level);
        e[i + 2] = make_constant(-1.0, level);
        i += 2;  // the inserted -1 is not a coefficient to rewrite again
    }
}

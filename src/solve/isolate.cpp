// Isolation steps: moving one top-level operand across the equals sign by
// applying its inverse to both sides, and taking the reciprocal of both sides.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// The inverse of op that g_of_f appends to both sides.
int inverse_of(int op) {
    switch (op) {
        case OP_PLUS:
            return OP_MINUS;
        case OP_MINUS:
            return OP_PLUS;
        case OP_TIMES:
            return OP_DIVIDE;
        case OP_DIVIDE:
            return OP_TIMES;
        default:
            return OP_POWER;
    }
}

// 1 when e ends in a level-1 factorial (operator and dummy operand).
bool ends_in_factorial(const token* e, int n) {
    return n >= 3 && e[n - 2].level == 1 && e[n - 2].op_code == OP_FACTORIAL;
}

// Token count of the operand at start. A level-1 power or factorial after it
// takes it along as its base, and then the whole power is what moves: op
// becomes a subtraction.
int operand_extent(const token* from, int from_len, int start, int& op) {
    int end = start + 1;
    for (; end < from_len; end += 2) {
        if (from[end].level != 1) continue;
        if (from[end].op_code != OP_POWER && from[end].op_code != OP_FACTORIAL) break;
        op = OP_PLUS;
    }
    return end - start;
}

void narrate(int op, const token* operand, int cnt) {
    switch (op) {
        case OP_PLUS:
            printf("Subtracting \"");
            break;
        case OP_MINUS:
            printf("Adding \"");
            break;
        case OP_TIMES:
            printf("Dividing both sides of the equation by \"");
            break;
        case OP_DIVIDE:
            printf("Multiplying both sides of the equation by \"");
            break;
        default:
            printf("Raising both sides of the equation to the power of \"1/(");
            break;
    }
    print_expr(operand, cnt);
    switch (op) {
        case OP_PLUS:
            printf("\" from both sides of the equation:\n");
            break;
        case OP_MINUS:
            printf("\" to both sides of the equation:\n");
            break;
        case OP_POWER:
            printf(")\":\n");
            break;
        default:
            printf("\":\n");
            break;
    }
}

// Appends the inverse step to from; returns how many tokens it appended.
int append_inverse(int op, int operand, int cnt, token* from, int& from_len) {
    const int start = from_len;
    if (op == OP_POWER) {
        from[from_len++] = make_operator(OP_POWER, 1);
        from[from_len++] = make_constant(1.0, 2);
        from[from_len++] = make_operator(OP_DIVIDE, 2);
        block_move(from + from_len, from + operand, cnt);
        raise_levels(from + from_len, cnt, 1);
    } else {
        from[from_len++] = make_operator(inverse_of(op), 1);
        block_move(from + from_len, from + operand, cnt);
    }
    from_len += cnt;
    return from_len - start;
}

// Undoing an even power (2, 4, 2/3 ...) loses a root: to -> (to)*sign.
void add_sign_factor(const token& exponent, token* to, int& to_len) {
    if (exponent.kind != TOK_CONSTANT) return;
    double num, den;
    double_to_fraction(exponent.number, num, den);
    if (!is_even(num)) return;
    raise_levels(to, to_len, 1);
    int32_t code;
    next_sign_var(code);
    to[to_len++] = make_operator(OP_TIMES, 1);
    to[to_len++] = make_variable(code, 1);
}

// side -> 1/(side)
void put_under_one(token* side, int& len) {
    raise_levels(side, len, 1);
    block_move(side + 2, side, len);
    side[0] = make_constant(1.0, 1);
    side[1] = make_operator(OP_DIVIDE, 1);
    len += 2;
}

}  // namespace

void raise_levels(token* e, int n, int by) {
    for (int i = 0; i < n; i++) e[i].level = static_cast<int16_t>(e[i].level + by);
}

int g_of_f(int op, int operand, token* from, int& from_len, token* to, int& to_len) {
    if (op < OP_PLUS || op > OP_FACTORIAL) return 0;
    if (op == OP_FACTORIAL) {
        if (!ends_in_factorial(from, from_len) || !ends_in_factorial(to, to_len)) return 0;
        from_len -= 2;
        to_len -= 2;
        return 1;
    }
    if (operand != 0 && from[operand - 1].level != 1) {
        printf("Bug in call to g_of_f()!\n");
        return 0;
    }
    const int cnt = operand_extent(from, from_len, operand, op);
    if (debug_level >= 1) narrate(op, from + operand, cnt);
    if (from_len + cnt + 3 > MAX_EXPR_TOKENS || to_len + cnt + 5 > MAX_EXPR_TOKENS) error_too_big();

    raise_levels(from, from_len, 1);
    raise_levels(to, to_len, 1);
    const int appended_at = from_len;
    const int appended = append_inverse(op, operand, cnt, from, from_len);
    block_move(to + to_len, from + appended_at, appended);
    to_len += appended;
    if (op != OP_POWER) return 1;

    if (cnt == 1) add_sign_factor(from[operand], to, to_len);
    if (operand <= 1) {
        printf("Bug in g_of_f()!\n");
        return 0;
    }
    from_len = operand - 1;
    return 1;
}

int take_reciprocal(token* left, int& left_len, token* right, int& right_len) {
    if (left_len + 2 > MAX_EXPR_TOKENS || right_len + 2 > MAX_EXPR_TOKENS) error_too_big();
    put_under_one(left, left_len);
    put_under_one(right, right_len);
    return 1;
}

// Raising both sides to a power: the left side is reduced, one top-level
// operand at a time, to the power base^c that holds the variable, and then
// both sides are raised to 1/c.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// 1 when the operator at op is a power whose exponent is the constant c at
// the operator's own level.
bool is_power_to(const token* e, int n, int op, double c) {
    return e[op].op_code == OP_POWER && op + 1 < n && e[op + 1].kind == TOK_CONSTANT &&
           e[op + 1].level == e[op].level && e[op + 1].number == c;
}

bool right_is_zero() {
    return work_b_len == 1 && work_b[0].kind == TOK_CONSTANT && work_b[0].number == 0.0;
}

void simplify_both_lightly() {
    debug_eq(2);
    simp_terms_loop(work_a, work_a_len);
    simp_terms_loop(work_b, work_b_len);
    debug_eq(1);
}

// Multiplies out the left side, then gathers the occurrences of v^c into one
// power where it can: the factoring passes are aimed at v and c, and
// div_itself runs in place of merging bases.
void prepare_left_side(double c, int32_t v) {
    {
        fractions_expanded scope;
        ufactor(work_a, work_a_len);
    }
    elim_loop(work_a, work_a_len,
              {.pull = {.var = v, .power = c}, .merge_exponents = true, .merge_bases = false});
    elim_loop(work_a, work_a_len, {.merge_exponents = true});
}

}  // namespace

int operand_before(const token* e, int op) {
    int start = op;
    while (start > 0 && e[start - 1].level >= e[op].level) start--;
    return start;
}

bool base_has_var(const token* e, int op, int32_t v) {
    const int base = operand_before(e, op);
    return has_var(e + base, op - base, v);
}

void report_removed_solution(const token* e, int n) {
    printf("Removing possible solution: \"");
    print_expr(e, n);
    printf(" = 0\".\n");
}

int raise_both_sides(double c, int32_t v) {
    prepare_left_side(c, v);
    for (;;) {
        poll_interrupt();
        // The first level-1 operator; found when a power to c of v stands
        // before it, in the first top-level operand.
        bool found = false;
        int p = 1;
        for (; p < work_a_len && work_a[p].level != 1; p += 2) {
            if (is_power_to(work_a, work_a_len, p, c) && base_has_var(work_a, p, v)) found = true;
        }
        if (p >= work_a_len) return 0;
        const bool right_zero = right_is_zero();
        const int p_op = work_a[p].op_code;
        if (is_power_to(work_a, work_a_len, p, c)) {
            return g_of_f(OP_POWER, p + 1, work_a, work_a_len, work_b, work_b_len);
        }
        int op = p_op;
        int operand = p + 1;
        if (!found) {
            operand = 0;
            if (p == 1 && work_a[0].kind == TOK_CONSTANT && work_a[0].number == 1.0 &&
                p_op == OP_DIVIDE) {
                take_reciprocal(work_a, work_a_len, work_b, work_b_len);
                simplify_both_lightly();
                continue;
            }
            if (p_op == OP_PLUS || p_op == OP_MINUS) {
                op = OP_PLUS;
            } else if (p_op == OP_TIMES || p_op == OP_DIVIDE) {
                op = OP_TIMES;
            } else {
                return 0;
            }
        }
        if (op == OP_TIMES && right_zero) {
            const int end = operand_end(work_a, work_a_len, operand, 1);
            if (has_var(work_a + operand, end - operand, v)) {
                report_removed_solution(work_a + operand, end - operand);
            }
        }
        if (!g_of_f(op, operand, work_a, work_a_len, work_b, work_b_len)) return 0;
        simplify_both_lightly();
    }
}

// The solve driver: moves one top-level operand at a time across the equals
// sign, re-simplifying after every move, and falls back on a fixed sequence
// of stronger strategies (reciprocal, unfactoring, dividing out factors,
// raising to a power, solving for zero with the quadratic formula) when plain
// moves no longer help.
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// Raising both sides can bring an equation back to a form it had two raises
// earlier (with fresh sign variables), and nothing else in the cycle would
// then end the solve. Real equations need a raise per root of the variable;
// a run that raises more often than this is going round in circles.
constexpr int MAX_RAISES = 10;

// Places in the cycle the algorithm returns to.
enum class step {
    simplify_sides,
    clear_right,
    moved_off_right,
    unexpanded,
    success_test,
    scan_left,
    factor_scan,
    power_scan,
    finish_zero,
    succeeded,
    failed
};

bool is_zero_constant(const token* e, int n) {
    return n == 1 && e[0].kind == TOK_CONSTANT && e[0].number == 0.0;
}

bool identical(const token* e1, int n1, const token* e2, int n2) {
    bool differs = false;
    return compare_exprs(e1, n1, e2, n2, differs) && !differs;
}

// A variable other than the null code, e#, p# and i#.
bool has_real_variable(const token* e, int n) {
    for (int i = 0; i < n; i += 2) {
        if (e[i].kind == TOK_VARIABLE && e[i].var_code > VB_I) return true;
    }
    return false;
}

// The operator that applies to a first operand, read from the level-1
// operator after it: a term is subtracted, a factor divided out.
int first_operand_op(int next_op) {
    switch (next_op) {
        case 0:
        case OP_PLUS:
        case OP_MINUS:
            return OP_PLUS;
        case OP_TIMES:
        case OP_DIVIDE:
        case OP_POWER:
            return OP_TIMES;
        default:
            return 0;
    }
}

int level1_op_at(const token* e, int n, int end) {
    return end < n ? e[end].op_code : 0;
}

void print_want(const token& want) {
    print_expr(&want, 1);
}

// Reached both from a reciprocal that would leave 0 on the right and from an
// equation that has lost its variable.
void report_no_values(const token& want) {
    printf("There are no possible values for (");
    print_want(want);
    printf(").\n");
}

constexpr char ONLY_SINGLE_VARIABLE[] =
    "This program will only solve for a single variable or for zero.\n";

// One run of solve_for with its own state; the nested solve for zero is a
// run of its own on the same work areas.
struct solve_run {
    token want;
    int32_t v = 0;
    bool zero_mode = false;
    token* side1;
    int& side1_len;
    token* side2;
    int& side2_len;

    bool zero_solved = false;
    int zero_retries = 0;
    bool expanded = false;
    int removal_mode = 0;
    int unfactor_allowed = 0;
    int raises = 0;

    // Occurrences of v on the left found by the last left-side scan, and
    // how many of them lie in top-level divisors.
    int k = 0;
    int in_divisors = 0;

    bool is_v(const token& t) const {
        return !zero_mode && t.kind == TOK_VARIABLE && t.var_code == v;
    }
    int count_v(const token* e, int n) const {
        int count = 0;
        for (int i = 0; i < n; i += 2) count += is_v(e[i]);
        return count;
    }
    bool right_is_zero() const { return is_zero_constant(work_b, work_b_len); }

    void simplify(token* e, int& n) const { simplify_div(e, n, {.merge_exponents = !zero_mode}); }
    static void zero_simplify(token* e, int& n) {
        elim_loop(e, n, {.fractions = fraction_mode::any_sum});
    }

    step run();
    step simplify_sides();
    step clear_right();
    step success_test();
    step scan_left();
    step move_left(int op, int operand);
    step dead_end();
    step no_variable_left();
    step factor_scan();
    step power_scan();
    step solve_for_zero();
    step finish_zero();
};

step solve_run::run() {
    step at = step::simplify_sides;
    for (;;) {
        poll_interrupt();
        switch (at) {
            case step::simplify_sides:
                at = simplify_sides();
                break;
            case step::clear_right:
                at = clear_right();
                break;
            case step::moved_off_right:
                unfactor_allowed = 1;
                [[fallthrough]];
            case step::unexpanded:
                expanded = false;
                [[fallthrough]];
            case step::success_test:
                at = success_test();
                break;
            case step::scan_left:
                at = scan_left();
                break;
            case step::factor_scan:
                at = factor_scan();
                break;
            case step::power_scan:
                at = power_scan();
                break;
            case step::finish_zero:
                at = finish_zero();
                break;
            case step::succeeded:
                block_move(side1, work_a, work_a_len);
                side1_len = work_a_len;
                block_move(side2, work_b, work_b_len);
                side2_len = work_b_len;
                return step::succeeded;
            case step::failed:
                return step::failed;
        }
    }
}

step solve_run::simplify_sides() {
    debug_eq(2);
    simplify(work_a, work_a_len);
    if (expanded) {
        simp_terms_loop(work_b, work_b_len);
        unfactor_expr(work_b, work_b_len);
        pull_factors_loop(work_b, work_b_len, {.var = v});
    } else {
        simplify(work_b, work_b_len);
    }
    debug_eq(1);
    return step::clear_right;
}

// Moves the first operand of the right side that holds v (in zero mode, the
// first divisor holding a variable) to the left.
step solve_run::clear_right() {
    int op = 0;
    int operand = 0;
    int hit = -1;
    for (int i = 0; i < work_b_len && hit < 0; i++) {
        const token& t = work_b[i];
        if (t.kind == TOK_OPERATOR) {
            if (t.level == 1) {
                op = t.op_code;
                operand = i + 1;
            }
        } else if (is_v(t) || (zero_mode && t.kind == TOK_VARIABLE && op == OP_DIVIDE)) {
            hit = i;
        }
    }
    if (hit < 0) {
        if (expanded) simplify(work_b, work_b_len);
        return step::moved_off_right;
    }
    if (op == 0) {
        const int next = level1_op_at(work_b, work_b_len, operand_end(work_b, work_b_len, hit, 1));
        op = next == OP_TIMES || next == OP_DIVIDE ? OP_TIMES : OP_PLUS;
    }
    if (!zero_mode && (op == OP_TIMES || op == OP_DIVIDE)) {
        // A factor of a product cannot move alone: the whole side is subtracted.
        raise_levels(work_b, work_b_len, 1);
        operand = 0;
        op = OP_PLUS;
    }
    if (!g_of_f(op, operand, work_b, work_b_len, work_a, work_a_len)) return step::failed;
    return step::simplify_sides;
}

step solve_run::success_test() {
    if (identical(work_a, work_a_len, &want, 1)) {
        if (zero_mode) return step::finish_zero;
        if (count_v(work_b, work_b_len) == 0) return step::succeeded;
    }
    return step::scan_left;
}

// Moves the first top-level operand of the left side that does not hold v.
step solve_run::scan_left() {
    k = 0;
    in_divisors = 0;
    for (int start = 0; start < work_a_len;) {
        const int end = operand_end(work_a, work_a_len, start, 1);
        const int op_before = start > 0 ? work_a[start - 1].op_code : 0;
        const int next_op = level1_op_at(work_a, work_a_len, end);
        const int count = count_v(work_a + start, end - start);
        const bool last = end >= work_a_len;
        const int next_start = end + 1;
        k += count;
        if (op_before == OP_DIVIDE) in_divisors += count;
        if (count > 0) {
            start = next_start;
            continue;
        }
        const bool lone_constant =
            last && k == 0 && !zero_mode && work_a_len == 1 && work_a[0].kind == TOK_CONSTANT;
        const bool one_over = end - start == 1 && work_a[start].kind == TOK_CONSTANT &&
                              work_a[start].number == 1.0 && next_op == OP_DIVIDE;
        if (lone_constant || one_over) {
            start = next_start;
            continue;
        }
        const int op = start == 0 ? first_operand_op(next_op) : op_before;
        if (!zero_mode) return move_left(op, start);
        if (last) {
            if (op == OP_DIVIDE) return move_left(op, start);
            // Solving for zero: the whole left side goes across.
            raise_levels(work_a, work_a_len, 1);
            return move_left(OP_PLUS, 0);
        }
        if (op == OP_PLUS || op == OP_MINUS || op == OP_DIVIDE) return move_left(op, start);
        start = next_start;
    }
    return dead_end();
}

step solve_run::move_left(int op, int operand) {
    if (!g_of_f(op, operand, work_a, work_a_len, work_b, work_b_len)) return step::failed;
    debug_eq(2);
    if (expanded) {
        simp_terms_loop(work_a, work_a_len);
    } else {
        simplify(work_a, work_a_len);
    }
    simplify(work_b, work_b_len);
    debug_eq(1);
    unfactor_allowed = 1;
    return step::success_test;
}

step solve_run::dead_end() {
    if (k == 0) return no_variable_left();
    if (in_divisors >= k) {
        if (right_is_zero()) {
            report_no_values(want);
            return step::failed;
        }
        printf("Taking the reciprocal of both sides of the equation....\n");
        take_reciprocal(work_a, work_a_len, work_b, work_b_len);
        debug_eq(2);
        simplify(work_a, work_a_len);
        simplify(work_b, work_b_len);
        debug_eq(1);
        return step::moved_off_right;
    }
    if (unfactor_allowed > 0 && !expanded) {
        unfactor_allowed--;
        printf("Unfactoring....\n");
        {
            fractions_expanded scope;
            unfactor_expr(work_a, work_a_len);
        }
        pull_factors_loop(work_a, work_a_len, {.var = v});
        debug_eq(1);
        expanded = true;
        return step::success_test;
    }
    if (expanded) {
        simplify(work_a, work_a_len);
        return step::unexpanded;
    }
    return step::factor_scan;
}

// v has gone from the left side: say why the equation cannot be solved.
step solve_run::no_variable_left() {
    if (count_v(work_b, work_b_len) > 0) return step::failed;
    subst_constants(work_a, work_a_len);
    subst_constants(work_b, work_b_len);
    simplify(work_a, work_a_len);
    simplify(work_b, work_b_len);
    unfactor_expr(work_a, work_a_len);
    unfactor_expr(work_b, work_b_len);
    if (identical(work_a, work_a_len, work_b, work_b_len)) {
        printf("This equation is an identity; that is,\n");
        printf("the left equation side is identical to the right equation side.\n");
    } else if (has_real_variable(work_a, work_a_len) || has_real_variable(work_b, work_b_len)) {
        printf("This equation is independent of (");
        print_want(want);
        printf(").\n");
    } else {
        report_no_values(want);
    }
    return step::failed;
}

// A variable at level 1 is a whole top-level operand by itself.
bool is_single_variable_at(const token* e, int n, int at) {
    return at < n && e[at].kind == TOK_VARIABLE && e[at].level == 1;
}

// 1 when the divisor after the operator at op is a parenthesized sum.
bool divisor_is_sum(const token* e, int n, int op) {
    for (int i = op + 2; i < n && e[i].level != 1; i += 2) {
        if (e[i].level == 2) return e[i].op_code == OP_PLUS || e[i].op_code == OP_MINUS;
    }
    return false;
}

// Divides out a lone factor of a product equal to zero, or multiplies out a
// divisor that is a sum.
step solve_run::factor_scan() {
    int op = 0;
    int operand = 0;
    const bool removing = right_is_zero() && removal_mode > 0;
    for (int p = 1; p < work_a_len; p += 2) {
        if (work_a[p].level != 1) continue;
        const int o = work_a[p].op_code;
        if (o != OP_TIMES && o != OP_DIVIDE) {
            op = o;
            break;
        }
        if (op == 0) op = OP_TIMES;
        if (removing) {
            if (o == OP_DIVIDE) {
                op = OP_DIVIDE;
                operand = p + 1;
                break;
            }
            if (is_single_variable_at(work_a, work_a_len, p + 1)) {
                op = OP_TIMES;
                operand = p + 1;
            }
        } else if (o == OP_DIVIDE && divisor_is_sum(work_a, work_a_len, p)) {
            op = OP_DIVIDE;
            operand = p + 1;
        }
    }
    if (op == OP_TIMES && removing && is_single_variable_at(work_a, work_a_len, operand)) {
        removal_mode--;
        report_removed_solution(work_a + operand, 1);
        zero_retries = 0;
    } else if (op == OP_DIVIDE) {
        printf("Juggling....\n");
    } else {
        return step::power_scan;
    }
    if (!g_of_f(op, operand, work_a, work_a_len, work_b, work_b_len)) return step::failed;
    expanded = true;
    return step::simplify_sides;
}

// The exponent of the power at op when it is a constant 1/n (n whole, |n| > 1)
// at the operator's level and the base holds v; 0.0 otherwise.
double root_exponent(const solve_run& r, int op) {
    const token& exponent = work_a[op + 1];
    if (exponent.kind != TOK_CONSTANT || exponent.level != work_a[op].level) return 0.0;
    const double c = exponent.number;
    double whole;
    if (c <= -1.0 || c >= 1.0 || c == 0.0 || std::modf(1.0 / c, &whole) != 0.0) return 0.0;
    return !r.zero_mode && base_has_var(work_a, op, r.v) ? c : 0.0;
}

// Raises both sides to undo a root of v, or solves for zero.
step solve_run::power_scan() {
    double c = 0.0;
    for (int p = 1; p < work_a_len; p += 2) {
        if (work_a[p].op_code != OP_POWER) continue;
        const double found = root_exponent(*this, p);
        if (found != 0.0 && (c == 0.0 || std::fabs(found) < std::fabs(c))) c = found;
    }
    if (c != 0.0 && zero_solved) {
        if (++raises > MAX_RAISES) return step::failed;
        printf("Raising both sides to the power of %g and unfactoring....\n", 1.0 / c);
        removal_mode++;
        zero_solved = false;
        zero_retries = 0;
        if (!raise_both_sides(c, v)) return step::failed;
        expanded = true;
        return step::simplify_sides;
    }
    if (zero_retries != 0) {
        if (removal_mode > 0 || !right_is_zero()) return step::failed;
        removal_mode++;
        return step::factor_scan;
    }
    return solve_for_zero();
}

step solve_run::solve_for_zero() {
    printf("Solving for zero....\n");
    block_move(side1, work_a, work_a_len);
    side1_len = work_a_len;
    block_move(side2, work_b, work_b_len);
    side2_len = work_b_len;
    const token zero = make_constant(0.0, 1);
    if (!solve_for(&zero, 1, side1, side1_len, side2, side2_len)) return step::failed;
    if (zero_solved) {
        zero_retries++;
    } else {
        zero_solved = true;
    }
    return quadratic_formula(v) ? step::moved_off_right : step::simplify_sides;
}

// The first top-level operand that is a constant other than 1, or -1.
int constant_factor(const token* e, int n) {
    for (int start = 0; start < n;) {
        const int end = operand_end(e, n, start, 1);
        if (end - start == 1 && e[start].kind == TOK_CONSTANT && e[start].number != 1.0)
            return start;
        start = end + 1;
    }
    return -1;
}

// The first level-2 power with a positive constant exponent at level 2, or -1.
int positive_power(const token* e, int n) {
    for (int p = 1; p + 1 < n; p += 2) {
        if (e[p].level == 2 && e[p].op_code == OP_POWER && e[p + 1].kind == TOK_CONSTANT &&
            e[p + 1].level == 2 && e[p + 1].number > 0.0) {
            return p;
        }
    }
    return -1;
}

// 0 = P: P*k -> P;  P^c -> P (c > 0), so the zeros of P are easy to read.
step solve_run::finish_zero() {
    for (;;) {
        poll_interrupt();
        debug_eq(2);
        uf_power(work_b, work_b_len);
        do {
            zero_simplify(work_b, work_b_len);
        } while (uf_power(work_b, work_b_len));
        debug_eq(1);

        int decider = 0;
        bool any = false;
        for (int p = 1; p < work_b_len && decider == 0; p += 2) {
            if (work_b[p].level != 1) continue;
            any = true;
            if (work_b[p].op_code != OP_TIMES) decider = work_b[p].op_code;
        }
        if (decider == OP_DIVIDE) return step::clear_right;
        if (decider == 0 && any) {
            const int constant = constant_factor(work_b, work_b_len);
            if (constant >= 0) {
                work_b[constant].number = 1.0;
                continue;
            }
            const int power = positive_power(work_b, work_b_len);
            if (power < 0) return step::succeeded;
            remove_tokens(work_b, work_b_len, power, 2);
            continue;
        }
        const token& last = work_b[work_b_len - 1];
        if (decider == OP_POWER && last.kind == TOK_CONSTANT && last.level == 1 &&
            last.number > 0.0) {
            work_b_len -= 2;
            continue;
        }
        return step::succeeded;
    }
}

}  // namespace

int solve_for(const token* want, int want_len, token* side1, int& side1_len, token* side2,
              int& side2_len) {
    solve_run r{.want = want_len == 1 ? want[0] : token{},
                .side1 = side1,
                .side1_len = side1_len,
                .side2 = side2,
                .side2_len = side2_len};
    block_move(work_a, side1, side1_len > 0 ? side1_len : 0);
    work_a_len = side1_len;
    block_move(work_b, side2, side2_len > 0 ? side2_len : 0);
    work_b_len = side2_len;
    if (want_len != 1) {
        printf("%s", ONLY_SINGLE_VARIABLE);
        return 0;
    }
    if (work_a_len <= 0 || work_b_len <= 0) {
        printf("%s", UNDEFINED_EQUATION);
        return 0;
    }
    if (r.want.kind == TOK_VARIABLE) {
        r.v = r.want.var_code;
        if (!has_var(work_a, work_a_len, r.v) && !has_var(work_b, work_b_len, r.v)) {
            printf("%s", VARIABLE_NOT_FOUND);
            return 0;
        }
    } else {
        if (r.want.kind != TOK_CONSTANT || r.want.number != 0.0) {
            printf("%s", ONLY_SINGLE_VARIABLE);
            return 0;
        }
        r.zero_mode = true;
        uf_power(work_a, work_a_len);
        uf_power(work_b, work_b_len);
    }
    return r.run() == step::succeeded;
}

namespace {

// The equation as it stood before a solve, for the root check.
struct equation_copy {
    token left[MAX_EXPR_TOKENS];
    int left_len;
    token right[MAX_EXPR_TOKENS];
    int right_len;

    explicit equation_copy(int eq) : left_len(eq_left_len[eq]), right_len(eq_right_len[eq]) {
        block_move(left, eq_left[eq], left_len);
        block_move(right, eq_right[eq], right_len);
    }
};

}  // namespace

int solve_space(int want_space, int eq) {
    const bool on_left = eq_left_len[want_space] > 0;
    const token* want = on_left ? eq_left[want_space] : eq_right[want_space];
    const int want_len = on_left ? eq_left_len[want_space] : eq_right_len[want_space];
    const bool checked = want_len == 1 && is_variable(want[0]);
    const int32_t v = checked ? want[0].var_code : 0;
    const equation_copy before(eq);
    int result;
    if (on_left) {
        result =
            solve_for(want, want_len, eq_left[eq], eq_left_len[eq], eq_right[eq], eq_right_len[eq]);
    } else {
        result =
            solve_for(want, want_len, eq_right[eq], eq_right_len[eq], eq_left[eq], eq_left_len[eq]);
    }
    eq_left_len[want_space] = 0;
    if (!result) {
        printf("%s", SOLVE_FAILED);
        return 0;
    }
    list_eq(eq);
    if (checked) {
        const token* solution = on_left ? eq_right[eq] : eq_left[eq];
        const int solution_len = on_left ? eq_right_len[eq] : eq_left_len[eq];
        check_roots(v, solution, solution_len, before.left, before.left_len, before.right,
                    before.right_len);
    }
    return 1;
}

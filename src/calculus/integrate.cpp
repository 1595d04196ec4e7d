// The integrate command: a definite integral approximated by a composite
// quadrature sum that is built as an expression and left to the simplifier.
#include <cstdio>
#include <cstring>

#include "calculus/calculus.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// Fixed, so that the same integrand always gets the same sum.
constexpr int PARTITIONS = 100;

struct integrate_args {
    int32_t var = 0;
    bool trapezoid = false;
};

// Reads "<variable> [trap...]"; 0 after a message (input_fault set).
int parse_integrate_args(char* args, integrate_args& parsed) {
    input_fault = true;
    if (*args == '\0') {
        printf("Integrate with respect to which variable?\n");
        return 0;
    }
    const char* name_end = parse_var_name(parsed.var, args);
    if (name_end == nullptr) return 0;
    const char* p = skip_space(args + (name_end - args));
    if (strncmp(p, "trap", 4) == 0) {
        parsed.trapezoid = true;
    } else if (*p != '\0') {
        printf("This program will only integrate with respect to one variable.\n");
        return 0;
    }
    input_fault = false;
    return 1;
}

// Prompts for one limit into e with e# and p# replaced by their values.
// 0 at end of input or, after "Command aborted.", for an empty answer.
int read_limit(const char* prompt, token* e, int& n) {
    if (!prompt_expression({.text = prompt}, e, n)) return 0;
    if (n == 0) {
        printf("%s", COMMAND_ABORTED);
        return 0;
    }
    subst_constants(e, n);
    return 1;
}

// (upper - lower)/N into work_b, which holds the upper limit; work_a holds
// the lower one.
void build_step() {
    raise_levels(work_b, work_b_len, 2);
    term_builder b{work_b, work_b_len};
    put_operator(b, OP_MINUS, 2);
    put_copy(b, work_a, work_a_len, 2);
    put_operator(b, OP_DIVIDE, 1);
    put_constant(b, PARTITIONS, 1);
    work_b_len = b.len;
    simp_terms_loop(work_b, work_b_len);
}

// The weight of sample point i inside the interval (the ends weigh 1).
double inner_weight(int i, bool trapezoid) {
    if (trapezoid) return 2.0;
    return i % 2 == 1 ? 4.0 : 2.0;
}

void show_progress(int i) {
    if (i == 0 || !ansi_color) return;
    if (i % (PARTITIONS / 10) != 0 && i != PARTITIONS) return;
    printf("%ld%s", static_cast<long>(i * 100 / PARTITIONS), "% complete.");
    printf(i == PARTITIONS ? "\n" : "\r");
}

void simplify_sum(token* sum, int& len) {
    simp_loop(sum, len);
    ufactor(sum, len);
    pull_divisors_loop(sum, len);
}

// The sample point lower + i*step, the expression that replaces the variable.
int build_sample_point(int i, token* out) {
    term_builder b{out, 0};
    put_copy(b, work_a, work_a_len, 1);
    put_operator(b, OP_PLUS, 1);
    put_constant(b, i, 2);
    put_operator(b, OP_TIMES, 2);
    put_copy(b, work_b, work_b_len, 2);
    return b.len;
}

// sum -> (sum) + (f(lower + i*step))*weight, then simplified.
void add_sample(token* sum, int& len, int i, int32_t var, bool trapezoid) {
    const token* integrand = eq_right[current_eq];
    const int integrand_len = eq_right_len[current_eq];
    if (len + integrand_len + 1 > MAX_EXPR_TOKENS) error_too_big();
    raise_levels(sum, len, 1);
    sum[len++] = make_operator(OP_PLUS, 1);
    const int copy_start = len;
    block_move(sum + len, integrand, integrand_len);
    subst_constants(sum + len, integrand_len);
    raise_levels(sum + len, integrand_len, 2);
    len += integrand_len;
    const int point_len = build_sample_point(i, scratch_expr);
    substitute_var(sum, len, var, scratch_expr, point_len, copy_start);
    if (i > 0 && i < PARTITIONS) {
        term_builder b{sum, len};
        put_operator(b, OP_TIMES, 2);
        put_constant(b, inner_weight(i, trapezoid), 2);
        len = b.len;
    }
    simplify_sum(sum, len);
}

// sum -> (sum)/3*step (/2 for the trapezoidal method), simplified.
void apply_step_factor(token* sum, int& len, bool trapezoid) {
    if (len + work_b_len + 3 > MAX_EXPR_TOKENS) error_too_big();
    raise_levels(sum, len, 1);
    term_builder b{sum, len};
    put_operator(b, OP_DIVIDE, 1);
    put_constant(b, trapezoid ? 2.0 : 3.0, 1);
    put_operator(b, OP_TIMES, 1);
    put_copy(b, work_b, work_b_len, 1);
    len = b.len;
    simplify_sum(sum, len);
}

// Builds the whole sum in the right side of d. 0 when it grows too complicated
// to be worth finishing (message printed).
int build_sum(int d, const integrate_args& args) {
    token* sum = eq_right[d];
    int& len = eq_right_len[d];
    sum[0] = make_constant(0.0, 1);
    len = 1;
    int base = 0;
    for (int i = 0; i <= PARTITIONS; i++) {
        show_progress(i);
        add_sample(sum, len, i, args.var, args.trapezoid);
        // A sum that keeps growing means the integrand does not collapse:
        // stop before it fills the space.
        if (i == 1) {
            base = len < 4 ? 4 : len;
        } else if (i > 1 && len / 8 >= base) {
            printf("Integration failed.  Result is over complicated.\n");
            return 0;
        }
    }
    apply_step_factor(sum, len, args.trapezoid);
    return 1;
}

// The symbolic outcome: the sum becomes equation d, its left side the
// integrated variable with one prime fewer.
void store_symbolic_result(int d, int32_t var) {
    token left = eq_left[current_eq][0];
    if (left.var_code - VAR_PRIME_UNIT > 0) left.var_code -= VAR_PRIME_UNIT;
    eq_left[d][0] = left;
    eq_left_len[d] = 1;
    current_eq = d;
    printf("Integration successful.  (");
    print_var(left.var_code, true);
    printf(") is now the integral with respect to (");
    print_var(var, true);
    printf(").\n");
    list_eq(d);
}

}  // namespace

int integrate(char* args) {
    if (!has_current_eq()) return 0;
    integrate_args parsed;
    if (!parse_integrate_args(args, parsed)) return 0;
    if (var_base(parsed.var) <= VB_SIGN) {
        printf("This program will only integrate with respect to a normal variable.\n");
        return 0;
    }
    const int d = next_empty_space();
    if (!is_solved_for_normal_var(current_eq)) {
        printf("%s", SOLVE_FOR_NORMAL_VAR);
        return 0;
    }
    if (!read_limit("Enter lower limit: ", work_a, work_a_len)) return 0;
    if (!read_limit("Enter upper limit: ", work_b, work_b_len)) return 0;
    if (work_a_len + work_b_len + 3 > MAX_EXPR_TOKENS) error_too_big();
    if (parsed.trapezoid) {
        printf("Approximating the definite integral using the trapezoidal method....\n");
    } else {
        printf("Approximating the definite integral using Simpson's rule....\n");
    }
    build_step();
    if (!build_sum(d, parsed)) return 0;
    if (eq_right_len[d] == 1) {
        printf("Integration successful.  Result = ");
        print_expr(eq_right[d], 1);
        printf("\n");
        return 1;
    }
    store_symbolic_result(d, parsed.var);
    return 1;
}

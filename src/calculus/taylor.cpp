// The taylor command: the Taylor polynomial of the current equation's right
// side about a typed point, one derivative per term.
#include <cstdio>
#include <cstdlib>

#include "calculus/calculus.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// Reads "<variable>" alone; 0 after a message.
int parse_taylor_args(char* args, int32_t& v) {
    if (*args == '\0') {
        printf("Compute the Taylor approximation with respect to which variable?\n");
        input_fault = true;
        return 0;
    }
    return read_lone_var(args, v);
}

// The point a, into work_a. 0 at end of input or after "Command aborted.".
int read_point() {
    if (!prompt_expression({.text = "Enter point: "}, work_a, work_a_len)) return 0;
    if (work_a_len > 0) return 1;
    printf("%s", COMMAND_ABORTED);
    return 0;
}

// The number of derivatives to take; asks again until the answer starts with
// a digit and converts to a positive 16-bit number. 0 at end of input or
// after "Command aborted.".
int read_order(int& order) {
    char line[LINE_BUFFER_SIZE];
    for (;;) {
        if (!prompt_line("Enter order (number of derivatives to take): ", line)) return 0;
        if (line[0] == '\0') {
            printf("%s", COMMAND_ABORTED);
            return 0;
        }
        if (!is_ascii_digit(line[0])) continue;
        order = static_cast<int16_t>(strtol(line, nullptr, 10));
        if (order >= 0) return 1;
        printf("Number must be positive.\n");
    }
}

// The term from start on holds f^(n)(a); it becomes
// ((f^(n)(a))*((v-a)^n)/n!) at level 2.
void finish_term(token* sum, int& len, int start, int32_t v, int n, double factorial) {
    if (len + work_a_len + 9 > MAX_EXPR_TOKENS) error_too_big();
    raise_levels(sum + start, len - start, 1);
    term_builder b{sum, len};
    put_operator(b, OP_TIMES, 1);
    put_variable(b, v, 3);
    put_operator(b, OP_MINUS, 3);
    put_copy(b, work_a, work_a_len, 3);
    put_operator(b, OP_POWER, 2);
    put_constant(b, n, 2);
    put_operator(b, OP_DIVIDE, 1);
    put_constant(b, factorial, 1);
    len = b.len;
    raise_levels(sum + start, len - start, 1);
}

// The next derivative into work_b (from the right side of the current
// equation for the first). 0 after "Differentiation failed.".
int next_derivative(int n, int32_t v) {
    const token* src = n == 0 ? eq_right[current_eq] : work_b;
    const int src_len = n == 0 ? eq_right_len[current_eq] : work_b_len;
    if (!differentiate(src, src_len, work_b, work_b_len, v)) {
        printf("%s", DIFFERENTIATION_FAILED);
        return 0;
    }
    simp_terms_loop(work_b, work_b_len);
    return 1;
}

bool is_zero(const token* e, int n) {
    return n == 1 && is_constant(e[0]) && e[0].number == 0.0;
}

// Builds the series in the right side of d; it stops early at a derivative
// that is 0. 0 after a message.
int build_series(int d, int32_t v, int order) {
    token* sum = eq_right[d];
    int& len = eq_right_len[d];
    block_move(sum, eq_right[current_eq], eq_right_len[current_eq]);
    len = eq_right_len[current_eq];
    int start = 0;
    double factorial = 1.0;
    for (int n = 0;; n++) {
        if (n > 0) factorial *= n;
        substitute_var(sum, len, v, work_a, work_a_len, start);
        finish_term(sum, len, start, v, n, factorial);
        if (n == order) break;
        // The plus is written ahead of the next term and counted only once
        // that term exists.
        sum[len] = make_operator(OP_PLUS, 1);
        start = len + 1;
        if (!next_derivative(n, v)) return 0;
        if (is_zero(work_b, work_b_len)) break;
        if (start + work_b_len > MAX_EXPR_TOKENS) error_too_big();
        block_move(sum + start, work_b, work_b_len);
        len = start + work_b_len;
    }
    simp_loop(sum, len);
    return 1;
}

}  // namespace

int taylor(char* args) {
    if (!has_current_eq()) return 0;
    int32_t v = 0;
    if (!parse_taylor_args(args, v)) return 0;
    const int d = next_empty_space();
    if (!has_var(eq_right[current_eq], eq_right_len[current_eq], v)) {
        printf("%s", VARIABLE_NOT_FOUND);
        return 0;
    }
    if (!is_solved_for_normal_var(current_eq)) {
        printf("Warning: This equation is not solved for a normal variable.\n");
    }
    printf("Taylor approximation of current equation about ");
    print_var(v, true);
    printf(" = point.\n");
    int order = 0;
    if (!read_point() || !read_order(order)) return 0;
    if (!build_series(d, v, order)) return 0;
    block_move(eq_left[d], eq_left[current_eq], eq_left_len[current_eq]);
    eq_left_len[d] = eq_left_len[current_eq];
    current_eq = d;
    list_eq(d);
    return 1;
}

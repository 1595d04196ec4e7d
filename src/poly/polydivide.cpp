// The polydivide command: divides two typed polynomials, reports the
// quotient and the remainder, then their polynomial GCD. No equation space
// changes: the operands only borrow the arrays of an empty one.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// Reads one operand into e. 0 at end of input, or after "Command aborted."
// for an empty answer.
int read_operand(const char* prompt, token* e, int& n) {
    if (!prompt_expression({.text = prompt}, e, n)) return 0;
    if (n > 0) return 1;
    fputs(COMMAND_ABORTED, stdout);
    return 0;
}

// Divides with v as the main variable (0: poly_div chooses) and reports the
// variable used, the quotient and the remainder.
void report_division(const token* dividend, int dividend_len, const token* divisor, int divisor_len,
                     int32_t v) {
    if (poly_div(dividend, dividend_len, divisor, divisor_len, v) == 0) {
        printf("Polynomial division failed.\n");
        return;
    }
    pull_divisors_loop(work_a, work_a_len);
    pull_divisors_loop(work_b, work_b_len);
    printf("Polynomial division successful using variable (");
    print_var(v, true);
    printf(").\nThe quotient is:\n");
    print_expr(work_a, work_a_len);
    printf("\n\nThe remainder is:\n");
    print_expr(work_b, work_b_len);
    printf("\n");
}

// Looks for the GCD with the operands in both orders and reports it.
void report_gcd(const token* dividend, int dividend_len, const token* divisor, int divisor_len,
                int32_t v) {
    int32_t used = v;
    int divisions = euclid_gcd(dividend, dividend_len, divisor, divisor_len, used);
    if (divisions == 0) {
        used = v;
        divisions = euclid_gcd(divisor, divisor_len, dividend, dividend_len, used);
    }
    if (divisions == 0) {
        printf("No polynomial GCD found.\n");
        return;
    }
    pull_divisors_loop(work_b, work_b_len);
    printf("Found polynomial Greatest Common Divisor (iterations = %d):\n", divisions);
    print_expr(work_b, work_b_len);
    printf("\n");
}

}  // namespace

int polydivide(char* args) {
    int32_t v = 0;
    if (*args != '\0' && !read_lone_var(args, v)) return 0;
    const int k = next_empty_space();
    token* dividend = eq_right[k];
    token* divisor = eq_left[k];
    int dividend_len = 0;
    int divisor_len = 0;
    if (!read_operand("Enter dividend: ", dividend, dividend_len)) return 0;
    if (!read_operand("Enter divisor: ", divisor, divisor_len)) return 0;
    simp_terms_loop(divisor, divisor_len);
    simp_terms_loop(dividend, dividend_len);
    fractions_expanded scope;
    report_division(dividend, dividend_len, divisor, divisor_len, v);
    printf("\n");
    report_gcd(dividend, dividend_len, divisor, divisor_len, v);
    return 1;
}

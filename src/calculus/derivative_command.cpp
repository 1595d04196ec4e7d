// The derivative command: differentiates a solved equation into a new one
// whose left variable carries one more prime.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "calculus/calculus.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"

namespace {

// Reads the variable argument into v: 0 when there is none, VB_EXACT_MATCH
// for a word beginning with "all". 0 when the text is not one variable.
int read_variable_argument(char* args, int32_t& v) {
    v = 0;
    if (*args == '\0') {
        printf("Differentiating without an argument variable is very boring.\n");
        return 1;
    }
    if (strncmp(args, "all", 3) == 0) {
        v = VB_EXACT_MATCH;
        return 1;
    }
    const char* rest = parse_var_name(v, args);
    if (rest == nullptr) {
        input_fault = true;
        return 0;
    }
    if (*skip_space(args + (rest - args)) != '\0') {
        printf("This program will only differentiate with respect to one variable.\n");
        input_fault = true;
        return 0;
    }
    return 1;
}

// y -> y'. A variable with the most primes the code can hold keeps its name.
int32_t add_prime(int32_t code) {
    const auto primed = static_cast<int32_t>(static_cast<uint32_t>(code) + VAR_PRIME_UNIT);
    if (primed > 0) return primed;
    printf("Warning:  Too many primes in (");
    print_var(code, true);
    printf(").  Variable unchanged.\n");
    return code;
}

}  // namespace

int derivative(char* args) {
    const int source = current_eq;
    if (eq_left_len[source] <= 0) {
        printf("%s", UNDEFINED_EQUATION);
        return 0;
    }
    int32_t v = 0;
    if (!read_variable_argument(args, v)) return 0;
    const int dest = next_empty_space();
    if (!is_solved_for_normal_var(source)) {
        printf("%s", SOLVE_FOR_NORMAL_VAR);
        return 0;
    }
    if (v != 0 && v != VB_EXACT_MATCH && !has_var(eq_right[source], eq_right_len[source], v)) {
        printf("%s", VARIABLE_NOT_FOUND);
        return 0;
    }
    // The destination stays empty (left count 0) until the result is whole.
    if (!differentiate(eq_right[source], eq_right_len[source], eq_right[dest], eq_right_len[dest],
                       v)) {
        printf("%s", DIFFERENTIATION_FAILED);
        return 0;
    }
    collect_by_variables(eq_right[dest], eq_right_len[dest]);
    eq_left[dest][0] = eq_left[source][0];
    eq_left[dest][0].var_code = add_prime(eq_left[source][0].var_code);
    eq_left_len[dest] = 1;
    current_eq = dest;
    list_eq(dest);
    return 1;
}

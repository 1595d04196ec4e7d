// The sensitivity command: the exact percent change of a solved variable when
// chosen variables change by given percentages, found by the solver.
#include <cstdio>

#include "calculus/calculus.h"
#include "core/core.h"
#include "io/io.h"
#include "solve/solve.h"

namespace {

constexpr int MAX_SENSITIVITY_VARS = 20;

struct variable_list {
    int32_t code[MAX_SENSITIVITY_VARS];
    bool found[MAX_SENSITIVITY_VARS];
    int count = 0;
};

// Reads the blank-separated names; 0 after a message.
int parse_variable_list(char* args, variable_list& list) {
    char* p = args;
    while (*p != '\0') {
        if (list.count == MAX_SENSITIVITY_VARS) {
            printf("Too many variables specified!\n");
            return 0;
        }
        int32_t code = 0;
        const char* name_end = parse_var_name(code, p);
        if (name_end == nullptr) {
            input_fault = true;
            return 0;
        }
        // A percent-change variable cannot have a percent change of its own.
        if (var_base(code) <= VB_SIGN || (code & VAR_PERCENT_CHANGE) != 0) {
            printf("One of the variables specified is not a normal variable!\n");
            return 0;
        }
        p = args + (name_end - args);
        if (*p != '\0' && !is_white_space(*p)) {
            printf("Error parsing variable list.  Variables must be separated by spaces.\n");
            input_fault = true;
            return 0;
        }
        p = skip_space(p);
        list.code[list.count++] = code;
    }
    return 1;
}

// x*(1+x_percent_change/100), as the expression that replaces x (7 tokens).
// Its last six tokens are what the left side gets appended.
constexpr int SCALING_LEN = 7;
void build_scaling(int32_t code, token* out) {
    out[0] = make_variable(code, 1);
    out[1] = make_operator(OP_TIMES, 1);
    out[2] = make_constant(1.0, 2);
    out[3] = make_operator(OP_PLUS, 2);
    out[4] = make_variable(code | VAR_PERCENT_CHANGE, 3);
    out[5] = make_operator(OP_DIVIDE, 3);
    out[6] = make_constant(100.0, 3);
}

bool is_listed_earlier(const variable_list& list, int k) {
    for (int j = 0; j < k; j++) {
        if (list.code[j] == list.code[k]) return true;
    }
    return false;
}

// Scales every occurrence of each listed variable in e, once; marks the
// entries found.
void scale_variables(token* e, int& n, variable_list& list) {
    for (int k = 0; k < list.count; k++) {
        list.found[k] = has_var(e, n, list.code[k]);
        if (!list.found[k] || is_listed_earlier(list, k)) continue;
        token scaled[SCALING_LEN];
        build_scaling(list.code[k], scaled);
        substitute_var(e, n, list.code[k], scaled, SCALING_LEN);
    }
}

// 0 after "Variable (x) not found." for the first entry absent from f.
int check_all_found(const variable_list& list) {
    for (int k = 0; k < list.count; k++) {
        if (list.found[k]) continue;
        printf("Variable (");
        print_var(list.code[k], true);
        printf(") not found.\n");
        return 0;
    }
    return 1;
}

bool is_solved_for_plain_var(int space) {
    return is_solved_for_normal_var(space) &&
           (eq_left[space][0].var_code & VAR_PERCENT_CHANGE) == 0;
}

// f -> (f)*(1+y_percent_change/100), in place.
void scale_left_side(token* e, int& n, int32_t y) {
    if (n + SCALING_LEN - 1 > MAX_EXPR_TOKENS) error_too_big();
    token scaled[SCALING_LEN];
    build_scaling(y, scaled);
    raise_levels(e, n, 1);
    block_move(e + n, scaled + 1, SCALING_LEN - 1);
    n += SCALING_LEN - 1;
}

}  // namespace

int sensitivity(char* args) {
    if (!has_current_eq()) return 0;
    if (*args == '\0') {
        printf("Find the sensitivity of which variable?\n");
        input_fault = true;
        return 0;
    }
    variable_list list;
    if (!parse_variable_list(args, list)) return 0;
    const int d = next_empty_space();
    if (!is_solved_for_plain_var(current_eq)) {
        printf("%s", SOLVE_FOR_NORMAL_VAR);
        return 0;
    }
    // Both sides start from f; the left stays uncounted (the space empty)
    // until the solve succeeds.
    const token* f = eq_right[current_eq];
    const int f_len = eq_right_len[current_eq];
    block_move(eq_right[d], f, f_len);
    eq_right_len[d] = f_len;
    block_move(eq_left[d], f, f_len);
    int left_len = f_len;
    scale_variables(eq_right[d], eq_right_len[d], list);
    if (!check_all_found(list)) return 0;
    const int32_t y_change = eq_left[current_eq][0].var_code | VAR_PERCENT_CHANGE;
    scale_left_side(eq_left[d], left_len, y_change);
    const token want = make_variable(y_change, 1);
    if (!solve_for(&want, 1, eq_left[d], left_len, eq_right[d], eq_right_len[d])) {
        printf("%s", SOLVE_FAILED);
        return 0;
    }
    eq_left_len[d] = left_len;
    current_eq = d;
    list_eq(d);
    return 1;
}

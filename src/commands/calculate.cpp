// The calculate command: numeric evaluation of an equation's right side, with
// values prompted for its variables and one result per sign combination.
#include <cstdint>
#include <cstdio>

#include "commands/commands.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// 0 at end of input.
int prompt_for_variables(int eq) {
    int32_t code = VB_I;
    while (next_var_code_above(eq_right[eq], eq_right_len[eq], code, code)) {
        if (var_base(code) == VB_SIGN) continue;
        if (!prompt_expression({.text = "Enter ", .var = code}, work_a, work_a_len)) return 0;
        if (work_a_len == 0) continue;
        // The entry's own variables are marked so that later prompts leave them alone.
        mark_vars(work_a, work_a_len);
        substitute_var(work_b, work_b_len, code, work_a, work_a_len);
    }
    unmark_vars(work_b, work_b_len);
    return 1;
}

void print_combination(const sign_table& signs, int64_t j) {
    printf("Solution #%ld with ", static_cast<long>(j + 1));
    print_sign_values(signs, j);
    printf(":\n");
}

// Evaluates work_b for combination j into work_a and prints the result line.
void evaluate_combination(int eq, const sign_table& signs, int64_t j) {
    block_move(work_a, work_b, work_b_len);
    work_a_len = work_b_len;
    set_sign_values(work_a, work_a_len, signs, j);
    if (signs.count > 0) print_combination(signs, j);
    reduce_numeric(work_a, work_a_len);
    printf(" ");
    if (eq_left_len[eq] == 1 && eq_left[eq][0].kind == TOK_VARIABLE &&
        eq_left[eq][0].var_code == VB_SPECIAL) {
        printf("QuickCalc result");
    } else {
        print_expr(eq_left[eq], eq_left_len[eq]);
    }
    printf(" = ");
    print_expr(work_a, work_a_len);
    printf("\n");
}

}  // namespace

int calculate(char* args) {
    numerators_only = false;
    const int eq = get_eq_number(args);
    if (eq < 0) return 0;
    block_move(work_b, eq_right[eq], eq_right_len[eq]);
    work_b_len = eq_right_len[eq];
    if (!prompt_for_variables(eq)) return 0;

    // From here on every abort is absorbed: a failed preparation ends the
    // command quietly, a failed combination only skips that combination.
    try {
        subst_constants(work_b, work_b_len);
        simplify_basic(work_b, work_b_len);
    } catch (const abort_signal&) {
        reset_after_abort();
        return 0;
    }
    sign_table signs;
    add_sign_vars(signs, work_b, work_b_len);
    // More than 62 sign variables cannot all be enumerated anyway; the cap
    // only keeps the counter from overflowing.
    const int64_t last = signs.count >= 63 ? INT64_MAX - 1 : (int64_t{1} << signs.count) - 1;
    // A fault ends only its own combination, but Ctrl-C ends the command:
    // with many sign variables the loop would otherwise outlast any user.
    for (int64_t j = 0; j <= last; j++) {
        try {
            evaluate_combination(eq, signs, j);
        } catch (const abort_signal& a) {
            if (a.interrupted) throw;
            reset_after_abort();
        }
    }
    return 1;
}

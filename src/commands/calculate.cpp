// The calculate command: numeric evaluation of an equation's right side, with
// values prompted for its variables and one result per sign combination.
#include <cstdint>
#include <cstdio>

#include "commands/commands.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"

namespace {

// The sign variables left after substitution, by subscript field.
struct sign_table {
    bool flagged[SIGN_FLAG_COUNT] = {};
    int count = 0;
};

// 0 at end of input.
int prompt_for_variables(int eq) {
    int32_t code = VB_I;
    while (next_var_code_above(eq_right[eq], eq_right_len[eq], code, code)) {
        if (var_base(code) == VB_SIGN) continue;
        if (!prompt_expression({.text = "Enter ", .var = code}, work_a, work_a_len)) return 0;
        if (work_a_len == 0) continue;
        // The entry's own variables are marked so that later prompts leave them alone.
        mark_vars(work_a, work_a_len);
        substitute_var(work_b, work_b_len, 0, code, work_a, work_a_len);
    }
    unmark_vars(work_b, work_b_len);
    return 1;
}

sign_table find_sign_vars() {
    sign_table signs;
    for (int i = 0; i < work_b_len; i += 2) {
        if (work_b[i].kind != TOK_VARIABLE || var_base(work_b[i].var_code) != VB_SIGN) continue;
        bool& flag = signs.flagged[var_subscript_field(work_b[i].var_code)];
        if (!flag) signs.count++;
        flag = true;
    }
    return signs;
}

// The value combination j gives the sign variable with subscript field k:
// bit i of j for the i-th flagged field, 0 for +1 and 1 for -1.
bool is_negative_in(const sign_table& signs, int64_t j, int k) {
    int rank = 0;
    for (int f = 0; f < k; f++) rank += signs.flagged[f];
    return ((j >> rank) & 1) != 0;
}

void print_combination(const sign_table& signs, int64_t j) {
    printf("Solution #%ld with ", static_cast<long>(j + 1));
    const char* separator = "";
    for (int k = 0; k < SIGN_FLAG_COUNT; k++) {
        if (!signs.flagged[k]) continue;
        printf("%s", separator);
        print_var(VB_SIGN + k * VAR_SUBSCRIPT_UNIT, true);
        printf(" = %s", is_negative_in(signs, j, k) ? "-1" : "1");
        separator = ", ";
    }
    printf(":\n");
}

// Evaluates work_b for combination j into work_a and prints the result line.
void evaluate_combination(int eq, const sign_table& signs, int64_t j) {
    block_move(work_a, work_b, work_b_len);
    work_a_len = work_b_len;
    for (int i = 0; i < work_a_len; i += 2) {
        const token t = work_a[i];
        if (t.kind != TOK_VARIABLE || var_base(t.var_code) != VB_SIGN) continue;
        const bool negative = is_negative_in(signs, j, var_subscript_field(t.var_code));
        work_a[i] = make_constant(negative ? -1.0 : 1.0, t.level);
    }
    if (signs.count > 0) print_combination(signs, j);
    simplify_basic(work_a, work_a_len);
    unfactor_expr(work_a, work_a_len);
    simplify_basic(work_a, work_a_len);
    unfactor_expr(work_a, work_a_len);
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
    const sign_table signs = find_sign_vars();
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

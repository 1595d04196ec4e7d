// The seven equation spaces: start-up allocation and the search for an empty one.
#include <cstdio>
#include <cstdlib>

#include "core/core.h"

namespace {

// Start-up cannot go on without its arrays: the program ends with status 1.
[[noreturn]] void out_of_memory() {
    printf("Not enough memory.\n");
    exit(1);
}

}  // namespace

void alloc_spaces() {
    // Taken before the arrays: a start-up short of even 4096 bytes ends at once.
    void* reserve = malloc(4096);
    if (reserve == nullptr) {
        out_of_memory();
    }
    scratch_expr = static_cast<token*>(malloc(sizeof(token) * SCRATCH_EXPR_TOKENS));
    if (scratch_expr == nullptr) {
        out_of_memory();
    }
    int pairs = 0;
    // A pair whose right array fails gives back its left one, so pairs counts complete pairs only.
    for (; pairs < EQ_SPACE_MAX; pairs++) {
        eq_left[pairs] = static_cast<token*>(malloc(sizeof(token) * MAX_EXPR_TOKENS));
        if (eq_left[pairs] == nullptr) break;
        eq_right[pairs] = static_cast<token*>(malloc(sizeof(token) * MAX_EXPR_TOKENS));
        if (eq_right[pairs] == nullptr) {
            free(eq_left[pairs]);
            eq_left[pairs] = nullptr;
            break;
        }
    }
    // The reserve goes back only now, so those bytes stay free for later.
    free(reserve);
    // Count and cleared spaces are set before the shortfall check ends the program.
    eq_space_count = pairs;
    clear_all_spaces();
    if (pairs < EQ_SPACE_MAX) {
        out_of_memory();
    }
}

// The search starts at the current space and wraps round: with 7 spaces, current_eq 5 and spaces 5
// and 6 in use, probes check 5, 6, then 0 and return 0.
int next_empty_space() {
    int candidate = current_eq;
    int probes = 1;
    while (probes <= eq_space_count && eq_left_len[candidate] > 0) {
        candidate = (candidate + 1) % eq_space_count;
        probes++;
    }
    if (probes > eq_space_count) {
        printf("Out of equation storage space.\n");
        printf("Use the 'clear' command on unnecessary equations and try again.\n");
        abort_to_prompt(ABORT_QUIET);
    }
    return candidate;
}

void error_too_big() {
    report_fault(fault_kind::out_of_range, "Expression too large.\n");
    abort_to_prompt(ABORT_ERROR);
}

void clear_all_spaces() {
    reset_state(RESET_SPACES);
}

namespace {
void mark_side(const token* e, int n) {
    // Operands sit at even indices and operators at odd ones, so only even positions can hold a
    // sign variable.
    for (int i = 0; i < n; i += 2) {
        if (e[i].kind == TOK_VARIABLE && var_base(e[i].var_code) == VB_SIGN) {
            sign_used[var_subscript_field(e[i].var_code)] = true;
        }
    }
}
}  // namespace

void mark_sign_vars() {
    // Cleared first, so sign variables no longer stored in a defined space stop counting as used.
    for (bool& flag : sign_used) flag = false;
    for (int i = 0; i < eq_space_count; i++) {
        if (eq_left_len[i] <= 0) continue;
        mark_side(eq_left[i], eq_left_len[i]);
        mark_side(eq_right[i], eq_right_len[i]);
    }
}

bool is_solved_for_normal_var(int space) {
    // Solved means the left side is one normal variable that does not appear on the right: "x = y
    // + 1" qualifies, "x = x / 2" does not.
    if (eq_left_len[space] != 1 || !is_normal_variable(eq_left[space][0])) return false;
    return !has_var(eq_right[space], eq_right_len[space], eq_left[space][0].var_code);
}

int next_var_code_in_space(int space, int32_t after, int32_t& code) {
    int32_t left_code = 0;
    int32_t right_code = 0;
    const int in_left = next_var_code_above(eq_left[space], eq_left_len[space], after, left_code);
    const int in_right =
        next_var_code_above(eq_right[space], eq_right_len[space], after, right_code);
    if (!in_left && !in_right) return 0;
    // Ties and a missing left code fall to the right side; called again with after set to the
    // result, it steps through the codes in ascending order.
    if (!in_right || (in_left && left_code < right_code)) {
        code = left_code;
    } else {
        code = right_code;
    }
    return 1;
}

bool has_current_eq() {
    if (eq_left_len[current_eq] > 0) return true;
    printf("%s", UNDEFINED_EQUATION);
    return false;
}

void release_spaces() {
    for (int i = 0; i < eq_space_count; i++) {
        free(eq_left[i]);
        free(eq_right[i]);
        eq_left[i] = nullptr;
        eq_right[i] = nullptr;
        eq_left_len[i] = 0;
    }
    eq_space_count = 0;
}

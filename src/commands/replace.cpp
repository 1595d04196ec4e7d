// The replace command: typed expressions substituted for the variables of the
// current equation, on both sides at once.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"

namespace {

struct replace_args {
    int32_t var = 0;             // the one variable to replace; 0: every one
    const char* rest = nullptr;  // the text after its name ("with ...")
};

// Parses the expression after "with" into e; 0 (input_fault set) when the
// word is missing or the expression is bad or empty.
int parse_with_clause(const char* args, const char* text, token* e, int& n) {
    input_fault = true;
    if (strncmp(text, "with", 4) != 0) return 0;
    const char* expr = text + 4;
    while (is_white_space(*expr)) expr++;
    input_column += static_cast<int>(expr - args);
    if (parse_expr(e, n, expr) == nullptr || n == 0) return 0;
    input_fault = false;
    return 1;
}

// The expression to put in place of v, in scratch_expr: the "with" clause
// when one was typed, otherwise the answer to a prompt. 0 to end the command.
int read_replacement(const char* args, const replace_args& parsed, int32_t v, int& n) {
    if (parsed.var != 0 && *parsed.rest != '\0') {
        return parse_with_clause(args, parsed.rest, scratch_expr, n);
    }
    return prompt_expression({.text = "Enter ", .var = v}, scratch_expr, n);
}

// Substitutes into work_a = work_b; the entry's own variables are marked so
// that later prompts leave them alone.
void substitute_entry(int32_t v, int n) {
    mark_vars(scratch_expr, n);
    substitute_var(work_a, work_a_len, v, scratch_expr, n);
    substitute_var(work_b, work_b_len, v, scratch_expr, n);
}

void store_result() {
    unmark_vars(work_a, work_a_len);
    unmark_vars(work_b, work_b_len);
    simplify_basic(work_a, work_a_len);
    simplify_basic(work_b, work_b_len);
    block_move(eq_left[current_eq], work_a, work_a_len);
    eq_left_len[current_eq] = work_a_len;
    block_move(eq_right[current_eq], work_b, work_b_len);
    eq_right_len[current_eq] = work_b_len;
}

}  // namespace

int replace(char* args) {
    if (!has_current_eq()) return 0;
    replace_args parsed;
    if (*args != '\0') {
        const char* name_end = parse_var_name(parsed.var, args);
        if (name_end == nullptr) {
            input_fault = true;
            return 0;
        }
        parsed.rest = skip_space(args + (name_end - args));
    }
    // The stored equation is changed only at the end, so an abort on the way
    // leaves it as it was.
    block_move(work_a, eq_left[current_eq], eq_left_len[current_eq]);
    work_a_len = eq_left_len[current_eq];
    block_move(work_b, eq_right[current_eq], eq_right_len[current_eq]);
    work_b_len = eq_right_len[current_eq];
    bool found = false;
    for (int32_t v = -1; next_var_code_in_space(current_eq, v, v);) {
        if (parsed.var != 0 && v != parsed.var) continue;
        found = true;
        int n = 0;
        if (!read_replacement(args, parsed, v, n)) return 0;
        if (n > 0) substitute_entry(v, n);
    }
    if (parsed.var != 0 && !found) {
        printf("%s", VARIABLE_NOT_FOUND);
        return 0;
    }
    store_result();
    list_eq(current_eq);
    return 1;
}

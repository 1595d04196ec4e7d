// The eliminate command: a variable of the current equation replaced by the
// solution of another stored equation for it.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

// The other spaces backwards from the current one, cyclically; the first not
// yet used that holds v, or -1.
int find_replacement(int32_t v, const bool* used) {
    for (int k = 1; k < eq_space_count; k++) {
        const int space = (current_eq - k + eq_space_count) % eq_space_count;
        if (!used[space] && eq_contains_var(space, v)) return space;
    }
    return -1;
}

// Substitutes r for v in one side of the current equation, through
// the work buffer w so that an abort leaves the stored side as it was.
void substitute_into_side(token* side, int& side_len, token* w, int& w_len, int32_t v,
                          const token* r, int r_len) {
    block_move(w, side, side_len);
    w_len = side_len;
    substitute_var(w, w_len, v, r, r_len);
}

void commit_side(token* side, int& side_len, const token* w, int w_len) {
    block_move(side, w, w_len);
    side_len = w_len;
}

// The solution is substituted for v in both sides of the current equation;
// the sides are replaced only once both substitutions fit.
void substitute_solution(int space, int32_t v) {
    const int c = current_eq;
    substitute_into_side(eq_right[c], eq_right_len[c], work_b, work_b_len, v, eq_right[space],
                         eq_right_len[space]);
    substitute_into_side(eq_left[c], eq_left_len[c], work_a, work_a_len, v, eq_right[space],
                         eq_right_len[space]);
    commit_side(eq_right[c], eq_right_len[c], work_b, work_b_len);
    commit_side(eq_left[c], eq_left_len[c], work_a, work_a_len);
}

int finish_elimination() {
    simplify_entry_space(current_eq);
    list_eq(current_eq);
    return 1;
}

// "<v> using <n>": the named equation, without progress lines.
int eliminate_using(char* p, int32_t v) {
    int space = 0;
    if (!read_eq_number(p, space) || extra_chars(p)) return 0;
    if (space == current_eq) {
        printf("%s", RIDICULOUS_COMMAND);
        return 0;
    }
    if (!solve_and_substitute(space, v, true)) return 0;
    return finish_elimination();
}

int eliminate_named(char* args) {
    int32_t v = 0;
    const char* name_end = parse_var_name(v, args);
    if (name_end == nullptr) {
        input_fault = true;
        return 0;
    }
    if (!eq_contains_var(current_eq, v)) {
        printf("%s", VARIABLE_NOT_FOUND);
        input_fault = true;
        return 0;
    }
    char* p = skip_space(args + (name_end - args));
    if (strncmp(p, "using", 5) == 0) return eliminate_using(skip_space(p + 5), v);
    if (*p != '\0') {
        printf("%s", ARGUMENT_SYNTAX_ERROR);
        input_fault = true;
        return 0;
    }
    const bool used[EQ_SPACE_MAX] = {};
    const int space = find_replacement(v, used);
    if (space < 0) {
        printf("Replacement equation not found.\n");
        return 0;
    }
    if (!solve_and_substitute(space, v, false)) return 0;
    return finish_elimination();
}

// Every variable that some other equation can supply, each equation serving
// once; the visit starts again from the smallest variable after each success.
int eliminate_all() {
    bool used[EQ_SPACE_MAX] = {};
    bool done = false;
    int32_t v = -1;
    while (next_var_code_in_space(current_eq, v, v)) {
        if (var_base(v) <= VB_SIGN) continue;
        const int space = find_replacement(v, used);
        if (space < 0) continue;
        if (!solve_and_substitute(space, v, false)) return 0;
        simplify_entry_space(current_eq);
        used[space] = true;
        done = true;
        v = -1;
    }
    if (!done) {
        printf("Nothing eliminated.\n");
        return 0;
    }
    list_eq(current_eq);
    return 1;
}

}  // namespace

bool eq_contains_var(int space, int32_t v) {
    if (eq_left_len[space] <= 0) return false;
    return has_var(eq_left[space], eq_left_len[space], v) ||
           has_var(eq_right[space], eq_right_len[space], v);
}

int solve_and_substitute(int space, int32_t v, bool quiet) {
    if (eq_left_len[space] <= 0) {
        printf("Equation #%d is undefined.\n", space + 1);
        return 0;
    }
    if (!quiet) {
        printf("Solving equation #%d for ", space + 1);
        print_var(v, true);
        printf("....\n");
    }
    const token want = make_variable(v, 1);
    if (!solve_for(&want, 1, eq_left[space], eq_left_len[space], eq_right[space],
                   eq_right_len[space])) {
        printf("Can't solve equation #%d.\n", space + 1);
        return 0;
    }
    if (!quiet)
        printf("Solve successful.  Substituting the solution into the current equation....\n");
    substitute_solution(space, v);
    return 1;
}

int eliminate(char* args) {
    if (!has_current_eq()) return 0;
    if (*args == '\0') return eliminate_all();
    return eliminate_named(args);
}

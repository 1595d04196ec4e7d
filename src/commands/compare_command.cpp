// The compare command: are two stored equations the same? Tried as they
// stand, then harder and harder: simplified, multiplied out, solved for zero.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "commands/commands.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

struct equation_pair {
    int first;
    int second;
};

// Reads "<n> [with <m>]"; 0 after a message.
int parse_compare_args(char* p, equation_pair& pair) {
    if (!read_eq_number(p, pair.first)) return 0;
    pair.second = current_eq;
    if (*p == '\0') return 1;
    if (strncmp(p, "with", 4) != 0) {
        printf("%s", ARGUMENT_SYNTAX_ERROR);
        input_fault = true;
        return 0;
    }
    p = skip_space(p + 4);
    return read_eq_number(p, pair.second) && !extra_chars(p);
}

// Sign variables match each other for this comparison only.
struct sign_wildcard_scope {
    sign_wildcard_scope() { sign_wildcard = true; }
    ~sign_wildcard_scope() { sign_wildcard = false; }
};

// More distinct sign variables than this are not paired up (720 orders).
constexpr int MAX_PAIRED_SIGNS = 6;

// The distinct sign variables of an expression; false when there are more
// than can be paired up.
struct sign_list {
    int32_t code[MAX_PAIRED_SIGNS];
    int count = 0;
};
bool list_sign_vars(const token* e, int n, sign_list& signs) {
    for (int i = 0; i < n; i += 2) {
        if (!is_variable(e[i]) || var_base(e[i].var_code) != VB_SIGN) continue;
        const int32_t* begin = signs.code;
        const int32_t* end = begin + signs.count;
        if (std::find(begin, end, e[i].var_code) != end) continue;
        if (signs.count == MAX_PAIRED_SIGNS) return false;
        signs.code[signs.count++] = e[i].var_code;
    }
    return true;
}

// Whether e1 with its k-th sign variable renamed to the order[k]-th of the
// second list equals e2 exactly (sign_differs set as compare_exprs sets it).
bool matches_renamed(const token* e1, int n1, const token* e2, int n2, const sign_list& from,
                     const sign_list& to, const int* order) {
    token renamed[MAX_EXPR_TOKENS];
    block_move(renamed, e1, n1);
    for (int i = 0; i < n1; i += 2) {
        if (!is_variable(renamed[i])) continue;
        const int32_t* at = std::find(from.code, from.code + from.count, renamed[i].var_code);
        if (at != from.code + from.count) renamed[i].var_code = to.code[order[at - from.code]];
    }
    return compare_exprs(renamed, n1, e2, n2, sign_differs) != 0;
}

// With the wildcard any sign variable matches any other, so sign1*b+sign2*c
// would match sign1*(b+c), which lacks b-c. The sides say the same only when
// one renaming of the first side's sign variables onto the second's makes
// them equal.
bool signs_pair_up(const token* e1, int n1, const token* e2, int n2) {
    sign_list first, second;
    if (!list_sign_vars(e1, n1, first) || !list_sign_vars(e2, n2, second)) return false;
    if (first.count != second.count) return false;
    int order[MAX_PAIRED_SIGNS];
    for (int k = 0; k < first.count; k++) order[k] = k;
    do {
        if (matches_renamed(e1, n1, e2, n2, first, second, order)) return true;
    } while (std::next_permutation(order, order + first.count));
    return false;
}

// The right sides agree, maybe except for sign (sign_differs then set).
bool right_sides_match(const equation_pair& pair) {
    const token* e1 = eq_right[pair.first];
    const token* e2 = eq_right[pair.second];
    const int n1 = eq_right_len[pair.first];
    const int n2 = eq_right_len[pair.second];
    {
        sign_wildcard_scope wildcard;
        if (compare_exprs(e1, n1, e2, n2, sign_differs) == 0) return false;
    }
    return signs_pair_up(e1, n1, e2, n2);
}

// Applies one rewrite to both right sides.
void rewrite_right_sides(const equation_pair& pair, void (*rewrite)(token*, int&)) {
    rewrite(eq_right[pair.first], eq_right_len[pair.first]);
    rewrite(eq_right[pair.second], eq_right_len[pair.second]);
}

void terms_loop(token* e, int& n) {
    simp_terms_loop(e, n);
}
void full_simplify(token* e, int& n) {
    simplify_sequence(e, n, false);
}
void multiply_out(token* e, int& n) {
    unfactor_expr(e, n);
}

// Both are v = f with the same v, which neither f holds.
bool solved_for_same_var(const equation_pair& pair) {
    const int a = pair.first;
    const int b = pair.second;
    if (eq_left_len[a] != 1 || eq_left_len[b] != 1) return false;
    if (!is_variable(eq_left[a][0]) || !is_variable(eq_left[b][0])) return false;
    const int32_t v = eq_left[a][0].var_code;
    if (eq_left[b][0].var_code != v) return false;
    return !has_var(eq_right[a], eq_right_len[a], v) && !has_var(eq_right[b], eq_right_len[b], v);
}

int report_identical() {
    printf("Equations are identical.\n");
    return 1;
}

// The right sides of two equations solved for v agree after a terms loop,
// the simplify sequence or a full expansion: 1 identical, 0 equal but for
// sign (reported), -1 not shown equal.
int compare_solved(const equation_pair& pair) {
    rewrite_right_sides(pair, terms_loop);
    if (!right_sides_match(pair)) {
        printf("Simplifying both equations....\n");
        rewrite_right_sides(pair, full_simplify);
        if (!right_sides_match(pair)) {
            rewrite_right_sides(pair, multiply_out);
            if (!right_sides_match(pair)) return -1;
        }
    }
    if (!sign_differs) return report_identical();
    const int32_t v = eq_left[pair.first][0].var_code;
    printf("Variable ");
    print_var(v, true);
    printf(" in the first equation is equal to -");
    print_var(v, true);
    printf(" in the second equation.\n");
    return 0;
}

// Solves both for zero and multiplies the right sides out; 0 after "Can't
// solve for zero!".
int solve_both_for_zero(const equation_pair& pair) {
    const token zero = make_constant(0.0, 1);
    for (int space : {pair.first, pair.second}) {
        if (!solve_for(&zero, 1, eq_left[space], eq_left_len[space], eq_right[space],
                       eq_right_len[space])) {
            printf("Can't solve for zero!\n");
            return 0;
        }
    }
    rewrite_right_sides(pair, multiply_out);
    return 1;
}

// 0 = P and 0 = -P say the same, so a sign difference counts as equal here.
int compare_zero_solved(const equation_pair& pair) {
    printf("Solving both equations for zero and unfactoring....\n");
    if (!solve_both_for_zero(pair)) return 0;
    if (right_sides_match(pair)) return report_identical();
    printf("Simplifying both equations....\n");
    rewrite_right_sides(pair, full_simplify);
    if (!solve_both_for_zero(pair)) return 0;
    if (right_sides_match(pair)) return report_identical();
    printf("Equations may differ.\n");
    return 0;
}

}  // namespace

int compare(char* args) {
    // Multiplying out inside this command is always full.
    numerators_only = false;
    equation_pair pair{};
    if (!parse_compare_args(args, pair)) return 0;
    if (pair.first == pair.second) {
        printf("%s", RIDICULOUS_COMMAND);
        return 0;
    }
    if (eq_left_len[pair.first] <= 0 || eq_left_len[pair.second] <= 0) {
        printf("%s", UNDEFINED_EQUATION);
        return 0;
    }
    printf("Comparing equation #%d with #%d....\n", pair.first + 1, pair.second + 1);
    if (solved_for_same_var(pair)) {
        const int solved = compare_solved(pair);
        if (solved >= 0) return solved;
    }
    return compare_zero_solved(pair);
}

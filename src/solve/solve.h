// The solver: isolating a variable or solving an equation for zero by moving
// operands across the equals sign, with the quadratic formula, raising both
// sides to a power and the sign variables that keep both roots of a power.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "core/token.h"

// --- Solve driver ----------------------------------------------------------

// What a command prints after the solver has given up.
constexpr char SOLVE_FAILED[] = "Solve failed.\n";

// Solves equation space eq for the one-token expression the command loop
// parsed into want_space: a left-side target stays on the left, a right-side
// one (typed "=x") ends on the right. Always empties want_space. On success
// shows the solved equation and, for a variable, checks the solution against
// the equation as it was (check_roots); on failure prints "Solve failed.".
// 1 on success, 0 on failure. Uses work_a and work_b; may abort.
int solve_space(int want_space, int eq);

// Solves side1 = side2 for want (a variable, or the constant 0 to solve for
// zero). On success side1 holds want and side2 the solution, lengths updated.
// The caller's arrays are also written before every nested solve for zero,
// so a failure after one leaves the zero-solved form there. Failures have
// usually printed their reason. Uses work_a, work_b and scratch_expr.
int solve_for(const token* want, int want_len, token* side1, int& side1_len, token* side2,
              int& side2_len);

// --- Isolation steps -------------------------------------------------------

// Applies the inverse of op with the top-level operand starting at index
// operand of from to both sides: a - b = c -> (a - b) + b = c + b. The
// operand stays on from for the next simplification to cancel, except that
// undoing a power cuts the exponent away; a power with an even numerator
// multiplies the new side by a fresh sign variable. 1 when applied, 0 when
// not (a bad op, a factorial the sides do not both end in, or an operand
// that is not top-level). Aborts through error_too_big before any change.
int g_of_f(int op, int operand, token* from, int& from_len, token* to, int& to_len);

// a = b -> 1/(a) = 1/(b). Always 1; aborts through error_too_big.
int take_reciprocal(token* left, int& left_len, token* right, int& right_len);

// --- Quadratic formula -----------------------------------------------------

// 0 = a*X^2 + b*X + c, X a power of v -> X = ((b^2-4*a*c)^0.5*sign - b)/(2*a)
// in work_a = work_b. 1 when applied; 0 when the polynomial is not of this
// kind or a coefficient holds v (work_b is then only expanded and
// collected). Uses work_a, work_b and scratch_expr; may abort.
int quadratic_formula(int32_t v);

// --- Raising to a power and sign variables ---------------------------------

// Isolates the power base^c (c = 1/n) that holds v on the left of
// work_a = work_b and raises both sides to 1/c. 1 on success, 0 when the
// left side offers no way to isolate it or a step fails. May abort.
int raise_both_sides(double c, int32_t v);

// Stores a sign variable code unused in the stored equations and in this
// command (sign1 to sign62) and returns 1; when all are taken stores plain
// sign, prints why and returns 0.
int next_sign_var(int32_t& code);

// --- Sign combinations -----------------------------------------------------
//
// Combination j gives the i-th flagged sign variable (counting subscript
// fields upwards) the value -1 when bit i of j is set and +1 otherwise, so
// the first one alternates fastest.

// The sign variables of some expressions, by subscript field.
struct sign_table {
    bool flagged[SIGN_FLAG_COUNT] = {};
    int count = 0;
};

// Flags every sign variable of e[0..n) in signs.
void add_sign_vars(sign_table& signs, const token* e, int n);

// 1 when combination j makes the sign variable with subscript field k -1.
bool is_negative_in(const sign_table& signs, int64_t j, int k);

// Replaces every sign variable of e[0..n) by the constant 1 or -1 as
// combination j says.
void set_sign_values(token* e, int n, const sign_table& signs, int64_t j);

// Prints the values of combination j: "sign1 = 1, sign2 = -1".
void print_sign_values(const sign_table& signs, int64_t j);

// --- The root check ----------------------------------------------------------

// Checks a solution v = solution against the equation as it stood before the
// solve, for every combination of the sign variables of both (at most 64),
// and prints a "Check: ..." line for each combination that does not satisfy
// it or leaves it undefined. Prints nothing when every combination holds, or
// when the solution or the equation holds a variable other than v and sign
// variables. Faults inside are absorbed quietly and Ctrl-C ends only the
// check; stored equations are never changed. Uses work_a and work_b.
void check_roots(int32_t v, const token* solution, int solution_len, const token* left,
                 int left_len, const token* right, int right_len);

// Shared by the solver's files.

// Where the left operand of the power or factorial at op starts: the tokens
// before op at its level or deeper.
int operand_before(const token* e, int op);

// 1 when the base of the power at op (the tokens before it at its level or
// deeper) holds v.
bool base_has_var(const token* e, int op, int32_t v);

// Adds by to the level of every token of e[0..n).
void raise_levels(token* e, int n, int by);

// Announces that dividing by the factor e[0..n) loses the solutions at which
// it is zero.
void report_removed_solution(const token* e, int n);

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
// one (typed "=x") ends on the right. Always empties want_space; prints
// "Solve failed." on failure. 1 on success, 0 on failure. Uses work_a and
// work_b; may abort.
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

// Shared by the solver's files.

// Lets unfactoring multiply out fractions too for its lifetime; fractions are
// kept again on any exit, an abort included.
struct fractions_expanded {
    fractions_expanded() { keep_fractions = false; }
    ~fractions_expanded() { keep_fractions = true; }
    fractions_expanded(const fractions_expanded&) = delete;
    fractions_expanded& operator=(const fractions_expanded&) = delete;
};

// 1 when the base of the power at op (the tokens before it at its level or
// deeper) holds v.
bool base_has_var(const token* e, int op, int32_t v);

// Adds by to the level of every token of e[0..n).
void raise_levels(token* e, int n, int by);

// Announces that dividing by the factor e[0..n) loses the solutions at which
// it is zero.
void report_removed_solution(const token* e, int n);

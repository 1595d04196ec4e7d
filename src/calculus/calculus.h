// Calculus and analysis: symbolic differentiation and the commands built on
// it or on numeric summation. Each handler takes its argument text and
// returns 1 on success, 0 on failure.
#pragma once

#include <cstdint>

#include "core/token.h"

// --- Differentiation ---------------------------------------------------------

struct differentiate_options {
    // Every power by the power rule, even with the variable in its exponent,
    // and a factorial that holds the variable left as it is: the derivative
    // polynomial factoring wants.
    bool polynomial_mode = false;
};

// Writes the derivative of src by v into dst (capacity MAX_EXPR_TOKENS);
// src is not changed. v is a var_code, VB_EXACT_MATCH (every variable
// counts) or 0 (none does: the result is 0). The result is raw, full of
// products with 0 and 1, for the caller to simplify. Returns 0 when a rule
// cannot apply (variable exponent on a base that is not a constant, e# or
// p#; factorial of the variable; v itself e#, p#, i# or a sign variable).
// Uses scratch_expr; aborts through error_too_big past the limit.
int differentiate(const token* src, int src_len, token* dst, int& dst_len, int32_t v,
                  const differentiate_options& opts = {});

// Replaces, in place, the operand that starts at loc and is read at level by
// its derivative, updating n. Expects each group to hold additive operators
// or exactly one other operator, as differentiate arranges. Returns 0 on
// failure (printing "Error in d_recurse()." for a malformed group). Reads
// polynomial_mode; uses scratch_expr; aborts through error_too_big.
int d_recurse(token* e, int& n, int loc, int level, int32_t v);

// --- Commands ----------------------------------------------------------------

// What a command prints when differentiate gives up.
constexpr char DIFFERENTIATION_FAILED[] = "Differentiation failed.\n";

// What a command that needs y = f(x) prints for any other equation.
constexpr char SOLVE_FOR_NORMAL_VAR[] =
    "Solve this equation for a normal variable and try again.\n";

// Differentiates the right side of the current equation, which must be
// solved for a normal variable, by the variable named in args (every
// variable for "all", none when empty) and stores the result in the next
// empty space with one more prime on the left variable. Returns 0 on
// failure, leaving that space empty.
int derivative(char* args);

// Approximates the definite integral of the current equation's right side
// between two prompted limits, by Simpson's rule or, with the word "trap",
// the trapezoidal method. A numeric result is printed; a symbolic one is
// stored in the next empty space. Uses work_a, work_b and scratch_expr.
int integrate(char* args);

// Builds the equation that says by what percentage the solved variable
// changes when the listed variables change by given percentages, solves it
// for that percentage and stores it in the next empty space. Uses work_a,
// work_b and scratch_expr through the solver.
int sensitivity(char* args);

// Stores the Taylor polynomial of the current equation's right side about a
// prompted point, to a prompted order, in the next empty space; the series
// ends early at a derivative that is 0. Uses work_a, work_b and scratch_expr.
int taylor(char* args);

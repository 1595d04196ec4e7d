// Simplification engine: level normalization, numeric evaluation, comparison,
// fractions, power rewrites and the loops that run the passes.
//
// Pass convention: a rewrite pass takes an expression and a reference to its
// length, changes it in place, returns 1 when it changed something and 0
// otherwise, and leaves level normalization and folding to its caller.
#pragma once

#include "core/token.h"

// --- Level normalization and integrity checks ------------------------------

// Brings the levels of e back to canonical form in place: no redundant depth,
// no sum directly inside a sum, no product or quotient directly inside one,
// and a negation (-1 times a sum) inside a sum distributed over that sum.
// Returns the op_code at level 1 (0 for one operand). Aborts with code 13 on
// a bad length.
int organize(token* e, int n);

// Normalizes the group starting at operand index loc so that it sits at
// level; stores the group's last index in end_out. parent_op is the class of
// the enclosing group (0 at the top). Returns the first op_code at level.
int organize_sub(token* e, int n, int loc, int level, int& end_out, int parent_op);

// Lowers every token from first to last by one; with flip, inverts each
// operator that lands on level (+ <-> -, * <-> /).
void lower_group(token* first, token* last, int level, bool flip);

// Checks the token format and puts groups in canonical order (a sum does not
// lead with a negative constant when a plus term can lead instead; factors
// come before the first divisor). Returns 1 when it reordered anything.
// Prints "Expression is corrupt!" and aborts with code 13 on a broken array.
// Uses scratch_expr.
int check_expression(token* e, int n);

// check_expression's worker for the group at level that starts at start.
int check_level(token* e, int n, int start, int level);

// Exchanges the terms of a sum at level starting at first and at second,
// keeping everything between them in place. Uses scratch_expr.
void swap_terms(token* e, int n, int level, int first, int second);

// True when e is a well-formed expression: odd length within the limit,
// operands and operators alternating, levels >= 1, every operator's
// neighbours at least as deep, and one operator class per group level (a
// power or factorial alone). Never prints or aborts.
bool is_valid_expression(const token* e, int n);

// --- Fractions and numeric gcd ----------------------------------------------

// Greatest common divisor of |a| and |b| within the relative tolerance
// epsilon, or 0.0 when there is none (a negligible argument, or no
// convergence in 49 remainder steps). Writes gcd_steps at every step.
double gcd(double a, double b);

// Sets num = x and den = 1, then returns 1 with num/den when x is not an
// integer and equals num/den exactly with |num| < 10^7 and 2 <= den < 10^7.
int double_to_fraction(double x, double& num, double& den);

// 0.75*x -> 3*x/4;  x + 0.5 -> x + (1/2). Divisors are left alone. May grow
// the expression; aborts through error_too_big past the limit.
void make_fractions(token* e, int& n);

// --- Comparison ---------------------------------------------------------------

// 1 when the two ranges (top operators at level1 and level2) are equal up to
// the order of terms and factors, with differs set when one is the negative
// of the other; 0 otherwise. Constants match within epsilon; with
// sign_wildcard set any two sign variables match. Never modifies either.
int compare_recurse(const token* e1, int len1, int level1, const token* e2, int len2,
                    int level2, bool& differs);

// compare_recurse on two whole expressions; callers usually pass sign_differs.
int compare_exprs(const token* e1, int len1, const token* e2, int len2, bool& differs);

// --- Numeric evaluation -------------------------------------------------------

// --- Power and imaginary-unit rewrites -----------------------------------------

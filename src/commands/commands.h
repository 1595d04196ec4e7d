// Equation commands: commands that evaluate, compare or combine whole
// equations. Each handler takes its argument text and returns 1 on success,
// 0 on failure.
#pragma once

#include <cstdint>

// --- calculate ---------------------------------------------------------------

// Evaluates the right side of the equation named by args (the current one
// when empty): prompts for a value of each normal variable, then prints the
// result once for every combination of +1 and -1 of its sign variables. The
// stored equation is never changed. Absorbs every abort after the prompts.
// Uses work_a and work_b.
int calculate(char* args);

// What eliminate and compare print for an argument that names the same
// equation twice, and for a word other than their keyword.
constexpr char RIDICULOUS_COMMAND[] = "Ridiculous command.\n";
constexpr char ARGUMENT_SYNTAX_ERROR[] = "Syntax error.\n";

// --- compare -------------------------------------------------------------------

// Compares equation n with the current one or with "with m": as they stand,
// then simplified and unfactored, then solved for zero. Leaves both spaces in
// the form of the last attempt. 1 when they are shown identical.
int compare(char* args);

// --- real and imaginary ---------------------------------------------------------

// Multiplies out the right side of the named (or current) equation y = f, in
// place, and stores y = the sum of its terms without i# (real) or with i#
// (imaginary) in the next empty space, which becomes current. Both refuse a
// right side that lacks either kind of term.
int real(char* args);
int imaginary(char* args);

// --- eliminate and replace ---------------------------------------------------------

// Solves another stored equation for a variable of the current one and
// substitutes the solution into both sides of it; without an argument, does
// so for every variable it can, each time with a different equation. The
// equation solved stays in its solved form. Uses work_a and work_b.
int eliminate(char* args);

// Substitutes typed expressions (prompted for, or given after "with") for the
// variables of the current equation, on both sides at once. Uses work_a,
// work_b and scratch_expr.
int replace(char* args);

// 1 when space is not empty and a side holds the variable v.
bool eq_contains_var(int space, int32_t v);

// Solves stored equation space for v in place, then substitutes its right
// side for v in both sides of the current equation. 0 after a message.
int solve_and_substitute(int space, int32_t v, bool quiet);
// --- gcd ---------------------------------------------------------------------

// Prints the greatest common divisor of the two numbers in args (integers or
// decimals, at most 14 digits before the point) with the number of remainder
// steps, then their least common multiple. 0 on an unusable argument; 1
// otherwise, including when no plausible divisor is found (the reason is
// printed). Touches no equation space.
int gcd_command(char* args);

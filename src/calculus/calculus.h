// Calculus and analysis: the commands built on numeric summation and on
// symbolic differentiation. Each handler takes its argument text and returns
// 1 on success, 0 on failure.
#pragma once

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

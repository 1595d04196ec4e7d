// Equation commands: commands that evaluate, compare or combine whole
// equations. Each handler takes its argument text and returns 1 on success,
// 0 on failure.
#pragma once

// --- calculate ---------------------------------------------------------------

// Evaluates the right side of the equation named by args (the current one
// when empty): prompts for a value of each normal variable, then prints the
// result once for every combination of +1 and -1 of its sign variables. The
// stored equation is never changed. Absorbs every abort after the prompts.
// Uses work_a and work_b.
int calculate(char* args);

// --- gcd ---------------------------------------------------------------------

// Prints the greatest common divisor of the two numbers in args (integers or
// decimals, at most 14 digits before the point) with the number of remainder
// steps, then their least common multiple. 0 on an unusable argument; 1
// otherwise, including when no plausible divisor is found (the reason is
// printed). Touches no equation space.
int gcd_command(char* args);

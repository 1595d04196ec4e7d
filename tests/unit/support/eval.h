// Test helpers: a numeric evaluator for token arrays, written apart from the
// program's own folding so that it can judge it, and a random expression
// generator to feed the value-preservation tests.
#pragma once

#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/token.h"

using cvalue = std::complex<double>;

// Where an expression is evaluated. Every normal variable gets a positive
// real value, every sign variable +1 or -1, both derived from seed and the
// var_code, so one point gives the same variable the same value everywhere.
struct eval_point {
    uint64_t seed = 0;
};

// The value a variable takes at p: i# is the imaginary unit, e# and p# the
// constants e and pi.
cvalue variable_value(int32_t code, const eval_point& p);

// Value of the expression at p, following the levels as the format rules
// define them. A negative real base with a real exponent p/q (q odd) has its
// real root, as the program folds it; other powers take the principal value.
// Undefined results come back non-finite. largest, when given, receives the
// largest magnitude met along the way (rounding grows with it).
cvalue eval_tokens(const token* e, int n, const eval_point& p, double* largest = nullptr);

// Both finite and equal within 1e-7 relative to the larger of their
// magnitudes, scale and 1.
bool values_agree(cvalue a, cvalue b, double scale = 1.0);

bool is_finite_value(cvalue v);

// e with every occurrence of the variable var replaced by the group value,
// each copy one level deeper than the variable stood: the test's own
// substitution, independent of the program's.
std::vector<token> substitute_group(const std::vector<token>& e, int32_t var,
                                    const std::vector<token>& value);

// What kinds of operand and operator random_expression may use.
struct expr_options {
    int depth = 3;                // operator nesting, at most
    bool signs = true;            // sign variables
    bool imaginary = true;        // i#
    bool named_constants = true;  // e# and p#
    bool factorials = true;
    int power_weight = 2;     // against 8 for the other operators
    bool unit_heavy = false;  // sign variables and i# more than twice as often
    // Bases that may be negative also get fractional constant exponents
    // (real odd roots or imaginary values); only for passes that never
    // combine exponents.
    bool negative_roots = false;
};

// A random expression as text for parse_text, fully parenthesized. Every
// fractional or symbolic exponent stands on a base that is positive at every
// evaluation point (other bases get small integer exponents, or constant
// fractions with negative_roots), since the program treats fractional powers
// as real roots by design. Normal variables take values in [0.5, 3).
std::string random_expression(std::mt19937& rng, const expr_options& options = {});

// Factoring and polynomials: factoring passes, fraction passes, polynomial routines.
#pragma once

#include <cstdint>

#include "core/token.h"
#include "simplify/simplify.h"

// --- Factoring passes over sums ---------------------------------------------
//
// Each pass follows the pass convention: the rewritten term is raw (it holds
// factors such as 1, a/1 or x^(3-2)) and the caller's loop normalizes it.
// All of them assemble new terms in scratch_expr and abort through
// error_too_big when a rewrite would pass MAX_EXPR_TOKENS.

// 3*x + 5*x -> x*(3*1 + 5*1);  x + x -> x*(1 + 1).
int merge_like_terms(token* e, int& n);

// a/x + b/x -> 1/x*(a/1 + b/1), pulling only divisors that pull allows.
int pull_common_divisors(token* e, int& n, const factor_filter& pull = {});

// b*c + b*d -> b*(1*c + 1*d);  x^3 + x^2 -> x^2*(x^(3-2)*1 + x^(2-2)),
// pulling only factors that pull allows.
int pull_common_factors(token* e, int& n, const factor_filter& pull = {});

// (2*x + 4*y) -> (2*x/2 + 4*y/2)*2;  -2*x - 4*y -> (-2*x/-2 - 4*y/-2)*-2.
// Rewrites one sum, innermost first. Without any_sum the top-level sum only
// gives up whole multiples of its smallest coefficient.
struct constant_factor_options {
    bool any_sum = false;  // the top-level sum may give up any common constant
};
int extract_constant_factor(token* e, int& n, const constant_factor_options& opts = {});

// --- Integer factoring -------------------------------------------------------
//
// The factors land in prime_base / prime_power / prime_count (core/state.h):
// ascending primes, then possibly a larger prime cofactor and -1.

// Factors value, a nonzero integer of magnitude at most 10^14. Returns 0
// (no factors) for zero, a fraction, or a larger number, which also prints
// "Number ... is too large to factor."; 1 otherwise (1 itself has no factors).
int factor_one_int(double value);

// Divides d out of trial_value as often as it goes, recording it.
void divide_out_prime(double d);

// 60 -> 2^2*3*5;  8 -> 2^3;  -12 -> 2^2*3*-1, for every integer constant,
// exponents included. Aborts through error_too_big past the limit.
void split_int_constants(token* e, int& n);

// split_int_constants on both sides of space k; 0 when k is empty.
int split_int_constants_eq(int k);

// --- Merging powers in products ----------------------------------------------

// x^2*x^3 -> x^(2+3);  x*x -> x^(1+1);  x^a/x^b -> x^(a-b).
int merge_common_bases(token* e, int& n);

// a^x*b^x -> (a^1*b^1)^x;  a^(2*x)*b^(3*x) -> (a^(2*1)*b^(3*1))^x.
int merge_common_exponents(token* e, int& n);

// --- Fraction grouping and addition -------------------------------------------

// a/b*c/d -> a/(b*d)*c;  a/b/c -> a/(b*c), in every product. With
// unit_divisors every term of every sum also gets a divisor: x + y/z ->
// x/1 + y/z. Aborts through error_too_big when a divisor 1 would not fit.
struct group_divisors_options {
    bool unit_divisors = false;  // also x + y/z -> x/1 + y/z
};
void group_divisors(token* e, int& n, const group_divisors_options& opts = {});

// a/d1 + b/d2 -> (a/1*d2 + b*d1)/(d1*d2), for every sum inside a quotient or
// power (any sum with any_sum). Returns 1 when it added a pair; otherwise
// it removes the divisors 1 it gave the terms and returns 0.
struct add_fractions_options {
    bool any_sum = false;  // every sum, not only those inside a quotient or power
};
int add_fractions_pass(token* e, int& n, const add_fractions_options& opts = {});

// Adds the first term of the sum at loc (len1 tokens) and the later term at
// i2 (len2 tokens); L is the level inside the terms. Returns 0 (e untouched)
// when either term has no divisor at L or both divisors are the constant 1.
// Uses scratch_expr.
int add_two_fractions(token* e, int& n, int loc, int len1, int i2, int len2, int L);

// Readies both sides of space k for the fraction display: simp_loop,
// make_fractions, group_divisors without unit divisors. 0 when k is empty.
int prepare_fractions_eq(int k);

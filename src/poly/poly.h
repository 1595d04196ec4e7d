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

// --- Polynomial division ------------------------------------------------------
//
// Operands and results travel through work_b (dividend, then remainder) and
// work_a (divisor, then quotient). A top-level term is a run between the
// OP_PLUS and OP_MINUS operators at the term level (1 unless said otherwise).

// Polynomial operands copied aside are limited to this many tokens.
constexpr int MAX_POLY_OPERAND = 400;

// A polynomial kept aside in a local buffer of MAX_POLY_OPERAND tokens.
struct poly_operand {
    token t[MAX_POLY_OPERAND];
    int len = 0;
};

// Copies src into p; false (p unchanged) when it is longer than the buffer.
bool load_operand(poly_operand& p, const token* src, int len);

// Copies len tokens of src to dest (nothing when they are the same array)
// and sets dest_len.
void copy_expr(token* dest, int& dest_len, const token* src, int len);

// The remainder in work_b is exactly the constant 0.
bool is_zero_remainder();

// Index just past the top-level term that starts at start: the next
// OP_PLUS or OP_MINUS at level, or n.
int top_term_end(const token* e, int n, int start, int level = 1);

// The sign of the top-level term at start: the operator before it, or
// OP_PLUS for the first term.
int top_term_sign(const token* e, int start);

// 1 with the start and length of the k-th top-level term (k from 1), 0 when
// e has fewer than k terms.
int nth_term(const token* e, int n, int k, int& start, int& length);

// Number of OP_PLUS and OP_MINUS operators at level 1: the terms less one.
int top_sign_count(const token* e, int n);

// Which occurrences highest_power_term looks at.
enum : int {
    POWER_IN_NUMERATOR = 0,
    POWER_IN_DIVISOR = 1,
    POWER_ANYWHERE = 2,
    POWER_TIES = 3,  // anywhere, and return the number of tied terms
};

// The top-level term (split at term_level) holding the highest power of v.
// power is 0.0 and start -1 when v was not found; length is written only
// when a term was found. Equal powers prefer a numerator occurrence, then
// the smaller term_weight, then the first term. Returns the divisor flag of
// the chosen term (mode when none), or with POWER_TIES the number of tied
// terms. With v 0 it chooses a variable itself (the one of the highest
// constant power, else the first of the last term) and returns it in v.
int highest_power_term(const token* e, int n, int32_t& v, double& power, int& start, int& length,
                       int mode, int term_level = 1);

// Three tie-breaking weights of the term at start: variable occurrences,
// their var_code sum, and that sum with powers counted (exponent - 1) times
// more, each negated inside a divisor.
void term_weight(double weights[3], const token* e, int n, int start, int term_level = 1);

// Chooses the variable to divide by: the most frequent one of the dividend
// whose degree in the divisor is positive and not above that in the
// dividend, named variables before e#, p#, i# and sign. Returns its count
// (with v set) or 0. Past 200 variables: "Warning: Too many variables!".
int pick_division_variable(const token* dividend, int len1, const token* divisor, int len2,
                           int32_t& v);

// Divides dividend by divisor as polynomials in v (0: pick_division_variable
// chooses, and v receives the choice), leaving the quotient in work_a and the
// remainder in work_b. Returns 1 when the remainder is 0 or quotient and
// remainder together are at most one token longer than the dividend, -1
// when longer, -2 when the remainder outgrew both operands, 0 on failure
// (work areas then hold intermediate data). mode_out receives the divisor
// flag of the occurrences used. Either operand may be work_b/work_a itself.
// Aborts through error_too_big; polls for Ctrl-C.
int poly_div(const token* dividend, int dividend_len, const token* divisor, int divisor_len,
             int32_t& v, int* mode_out = nullptr);

// Divides without a main variable: one divisor term (the longest with a
// named variable) against whichever dividend term divides best, keeping only
// steps that shorten the dividend. 1 with quotient in work_a and remainder in
// work_b, 0 on failure. Aborts through error_too_big; polls for Ctrl-C.
int smart_div(const token* dividend, int dividend_len, const token* divisor, int divisor_len);

// Length of e not counting a leading constant coefficient (-1 for a lone
// constant).
int len_without_coef(const token* e, int n);

// --- Polynomial GCD -------------------------------------------------------------
//
// The Euclidean algorithm over poly_div, at most 10 divisions; past that it
// prints "Maximum number of iterations exceeded in polynomial GCD routine."
// and fails. v is chosen by the first division when 0 and kept for the rest.
// Every other failure is silent and leaves the work areas with intermediate
// data. Uses work_a, work_b and scratch_expr; aborts through error_too_big.

struct gcd_options {
    bool strip = false;      // reduce divisor candidates with keep_sum_factors
    bool preloaded = false;  // p is already in work_b (expanded); still read at p
};

// The number of divisions made (1 to 10), with the GCD in work_b and p
// divided by it in work_a, both expanded; 0 on failure.
int euclid_gcd(const token* p, int len_p, const token* q, int len_q, int32_t& v,
               const gcd_options& opts = {});

// The number of divisions made, with p / G in work_a and q / G in work_b
// (G the GCD), both expanded; 0 on failure.
int euclid_gcd_cofactors(const token* p, int len_p, const token* q, int len_q, int32_t& v);

// Simplifies work_a and keeps only its multiplied factors that are sums (a
// sum at the top is kept whole), and with key only those holding key. 0 when
// nothing is kept or the top is a power or factorial. Uses scratch_expr.
int keep_sum_factors(int32_t key);

// --- Division simplification passes ------------------------------------------

// (x^2-1)/(x^2+2*x+1) -> (x-1)/(x+1): a sum divisor and a sum factor of one
// product are replaced by their cofactors over their polynomial GCD, printing
// "Found polynomial Greatest Common Divisor.  Division simplified.". Factors
// holding i# are left alone. Returns 1 when it cancelled anything.
int cancel_common_divisors(token* e, int& n);

struct division_pass_options {
    bool smart_first = false;  // try smart_div before poly_div
};

// (x^2+1)/(x-1) -> x+1+2/(x-1) when that is shorter: a sum factor of a
// product divided by a divisor of it becomes quotient + remainder/divisor
// (by the base of a divisor base^k, whose exponent then drops by one).
// Prints which division succeeded. Returns 1 after one substitution.
int poly_division_pass(token* e, int& n, const division_pass_options& opts = {});

// --- Polynomial factoring -------------------------------------------------------

// Factors one sum of e into a product of polynomials, innermost groups after
// the sums holding them. Returns 1 when a sum was factored.
int factor_polynomials(token* e, int& n);

// Factors the sum at loc (len tokens, operators at level L) by repeated
// factors (its GCD with v times its derivative) or else by a trial factor
// (the coefficient of the highest power of a variable), printing
// "Polynomial factored.  Difficulty = %d...." or "Found polynomial factor.
// Difficulty = %d....". An abort inside (other than code 13) is caught:
// "Processing continuing without error....", keeping what was done.
// Returns 1 when e was changed. Uses work_a, work_b and scratch_expr.
int factor_polynomial_sum(token* e, int& n, int loc, int len, int L);

// Replaces the len tokens at start by work_a * work_b, raised so that the
// OP_TIMES sits at level L. Aborts through error_too_big. Uses scratch_expr.
void put_factored(token* e, int& n, int start, int len, int L);

// --- polydivide ---------------------------------------------------------------

// The polydivide command: prompts for a dividend and a divisor, divides them
// as polynomials (in the variable named by args, or one poly_div picks) and
// reports quotient and remainder, then their polynomial GCD. No equation
// space changes. 0 on a bad argument, an empty answer or end of input.
// Uses work_a, work_b and the arrays of an empty space.
int polydivide(char* args);

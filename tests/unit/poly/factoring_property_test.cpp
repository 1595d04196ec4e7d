// Value preservation: each factoring and merging pass, run on random sums
// and products built to share factors, leaves a well-formed token array with
// the same value at several points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/pass_table.h"
#include "support/value_check.h"

namespace {

using FactoringPropertyTest = engine_test;

constexpr int ROUNDS = 12;

// Factors that often recur, so that terms and factors have something in
// common. Symbolic and fractional exponents stand only on bases that are
// positive at every point; a base that may be negative gets an integer one.
const char* const SHARED_FACTORS[] = {
    "x",      "y",       "a",        "(x+y)",   "(a+1)",   "2",       "3",
    "0.5",    "x^2",     "x^3",      "x^a",     "x^(a+b)", "x^(2*a)", "y^2.5",
    "y^1.5",  "(x+y)^2", "x^0.5",    "(x-y)",   "(y-x)",   "(x-y)^3", "(y-x)^2",
    "sign",   "a^x",     "b^x",      "a^(2*x)", "b^(x/2)", "y^(x-a)", "x^(a-x)",
    "(-1*x)", "i#",      "y^(-1*x)", "a^(b*x)", "(x-y)^2", "e#^x",
};

std::string pick(std::mt19937& rng, int lo, int hi) {
    return std::to_string(std::uniform_int_distribution<int>(lo, hi)(rng));
}

std::string random_factor(std::mt19937& rng) {
    std::uniform_int_distribution<int> which(0, std::size(SHARED_FACTORS) + 1);
    const int k = which(rng);
    if (k < static_cast<int>(std::size(SHARED_FACTORS))) return SHARED_FACTORS[k];
    expr_options small;
    small.depth = 1;
    return "(" + random_expression(rng, small) + ")";
}

std::string random_product(std::mt19937& rng) {
    std::string text = random_factor(rng);
    const int count = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int k = 0; k < count; k++) {
        text += std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? "/" : "*";
        text += random_factor(rng);
    }
    return text;
}

std::string sign_of_term(std::mt19937& rng, bool first) {
    const bool minus = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    // A leading "-" would bind to the first base alone and make it negative.
    if (first) return minus ? "-1*" : "";
    return minus ? "-" : "+";
}

std::string coefficient(std::mt19937& rng) {
    return std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? pick(rng, 2, 6) + "*" : "";
}

// Terms made by make, with signs and coefficients.
template <class Make>
std::string sum_of(std::mt19937& rng, Make make) {
    const int count = std::uniform_int_distribution<int>(2, 4)(rng);
    std::string text;
    for (int k = 0; k < count; k++) text += sign_of_term(rng, k == 0) + coefficient(rng) + make();
    return text;
}

std::string random_sum(std::mt19937& rng) {
    return sum_of(rng, [&] { return random_product(rng); });
}

// Terms drawn from two products, so that like terms meet.
std::string like_term_sum(std::mt19937& rng) {
    const std::string pool[2] = {random_product(rng), random_product(rng)};
    return sum_of(rng, [&] { return pool[std::uniform_int_distribution<int>(0, 1)(rng)]; });
}

// Terms divided by one of two factors, so that common divisors meet.
std::string divisor_sum(std::mt19937& rng) {
    const std::string pool[2] = {random_factor(rng), random_factor(rng)};
    return sum_of(rng, [&] {
        return random_product(rng) + "/" + pool[std::uniform_int_distribution<int>(0, 1)(rng)];
    });
}

std::string any_sum_kind(std::mt19937& rng) {
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0:
            return random_sum(rng);
        case 1:
            return like_term_sum(rng);
        default:
            return divisor_sum(rng);
    }
}

// A sum, a product, or one nested in the other.
std::string random_case(std::mt19937& rng) {
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0:
            return any_sum_kind(rng);
        case 1:
            return random_product(rng);
        case 2:
            return random_factor(rng) + "*(" + any_sum_kind(rng) + ")";
        case 3:
            return "(" + any_sum_kind(rng) + ")/(" + any_sum_kind(rng) + ")";
        default:
            return any_sum_kind(rng) + "+" + random_product(rng) + "*(" + any_sum_kind(rng) + ")";
    }
}

using pass_fn = int (*)(token*, int&);

// Runs pass on count random cases, each until it reports no change
// (organizing in between, as the loops do), checking form and value after
// every run. Returns how many runs changed something, so that a test can
// tell that its cases gave the pass work to do.
int check_pass(pass_fn pass, int count, unsigned seed) {
    std::mt19937 rng(seed);
    int rewrites = 0;
    for (int i = 0; i < count; i++) {
        const std::string text = random_case(rng);
        test_expr e = parse_text(text);
        organize(e.t, e.n);
        const value_snapshot before = snapshot_values(e);
        for (int round = 0; round < ROUNDS; round++) {
            int changed = 0;
            const int code = abort_code_of([&] { changed = pass(e.t, e.n); });
            if (code != -1) {
                ADD_FAILURE() << text << ": aborted with code " << code;
                break;
            }
            if (!is_valid_expression(e.t, e.n)) {
                ADD_FAILURE() << text << "\n  became invalid: " << expr_to_string(e);
                break;
            }
            expect_same_value(before, e, text);
            if (!changed) break;
            rewrites++;
            organize(e.t, e.n);
        }
    }
    return rewrites;
}

int factors_no_symbolic(token* e, int& n) {
    return pull_common_factors(e, n, {.power = 1.0});
}
int factors_exact(token* e, int& n) {
    return pull_common_factors(e, n, {.var = VB_EXACT_MATCH});
}
int factors_of_x(token* e, int& n) {
    return pull_common_factors(e, n, {.var = 'x'});
}
int top_multiples(token* e, int& n) {
    return extract_constant_factor(e, n);
}
int any_sum(token* e, int& n) {
    return extract_constant_factor(e, n, {.any_sum = true});
}

TEST_F(FactoringPropertyTest, MergeLikeTermsKeepsValue) {
    EXPECT_GT(check_pass(merge_like_terms, 400, 101), 50);
}

TEST_F(FactoringPropertyTest, PullCommonDivisorsKeepsValue) {
    EXPECT_GT(check_pass(pull_any_divisors, 400, 102), 50);
}

TEST_F(FactoringPropertyTest, PullCommonFactorsKeepsValue) {
    EXPECT_GT(check_pass(pull_any_factors, 400, 103), 300);
    EXPECT_GT(check_pass(factors_no_symbolic, 200, 104), 100);
    EXPECT_GT(check_pass(factors_exact, 200, 105), 100);
    EXPECT_GT(check_pass(factors_of_x, 200, 106), 100);
}

TEST_F(FactoringPropertyTest, ExtractConstantFactorKeepsValue) {
    EXPECT_GT(check_pass(top_multiples, 300, 107), 300);
    EXPECT_GT(check_pass(any_sum, 300, 108), 300);
}

TEST_F(FactoringPropertyTest, MergeCommonBasesKeepsValue) {
    EXPECT_GT(check_pass(merge_common_bases, 400, 109), 100);
}

TEST_F(FactoringPropertyTest, MergeCommonExponentsKeepsValue) {
    EXPECT_GT(check_pass(merge_common_exponents, 400, 110), 70);
}

}  // namespace

// Value preservation for the commands that rewrite stored equations:
// simplify (with and without smart division), factor and unfactor, run on
// random expressions, keep a well-formed array with the same value at several
// positive points, and every run ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/value_check.h"

namespace {

using SimplifyPropertyTest = engine_test;

// Aborts a random expression may legitimately meet: numeric faults of its
// constants, or growth past the token limit.
bool is_expected_abort(const std::string& message) {
    return message == "Divide by zero error!\n" || message == "Floating point value invalid!\n" ||
           message == "Floating point overflow!\n" || message == "Overflow error in constant!\n" ||
           message.find("too large") != std::string::npos;
}

using rewrite_fn = void (*)(token*, int&);

// Polynomial quotients in x and y, the inputs the final polynomial passes
// work on.
std::string polynomial(std::mt19937& rng) {
    static const char* const terms[] = {"x", "x^2", "x^3", "y", "x*y", "2", "3*x", "y^2"};
    std::uniform_int_distribution<int> pick(0, std::size(terms) - 1), count(1, 3);
    std::string text = terms[pick(rng)];
    for (int k = count(rng); k > 0; k--)
        text += (pick(rng) % 2 ? "+" : "-") + std::string(terms[pick(rng)]);
    return "(" + text + ")";
}

// Products of imaginary units, roots of positive bases and negative
// constants, the inputs of the complex normal form.
std::string imaginary_product(std::mt19937& rng) {
    static const char* const factors[] = {"i#",      "x^0.5", "(x+y)^0.5", "-3", "-1",
                                          "y^(1/3)", "sign",  "(2*x)^1.5", "a"};
    std::uniform_int_distribution<int> pick(0, std::size(factors) - 1), count(1, 3);
    std::string text = factors[pick(rng)];
    for (int k = count(rng); k > 0; k--)
        text += (pick(rng) % 3 ? "*" : "/") + std::string(factors[pick(rng)]);
    return text;
}

std::string random_case(std::mt19937& rng, int k) {
    switch (k % 4) {
        case 3:
            return imaginary_product(rng) + "+" + imaginary_product(rng);
        case 0:
            return random_expression(rng);
        case 1:
            return polynomial(rng) + "/" + polynomial(rng);
        default:
            return polynomial(rng) + "*" + polynomial(rng) + "/" + polynomial(rng) + "+" +
                   random_expression(rng, {.depth = 2});
    }
}

// Runs rewrite on count random expressions, checking form and value.
void check_rewrite(rewrite_fn rewrite, int count, unsigned seed) {
    std::mt19937 rng(seed);
    for (int k = 0; k < count; k++) {
        const std::string text = random_case(rng, k);
        test_expr e = parse_text(text);
        organize(e.t, e.n);
        const value_snapshot before = snapshot_values(e);
        int code = -1;
        const std::string out =
            capture_output([&] { code = abort_code_of([&] { rewrite(e.t, e.n); }); });
        if (code != -1) {
            EXPECT_TRUE(code == ABORT_ERROR && is_expected_abort(out)) << text << ": " << out;
            reset_test_state();
            continue;
        }
        ASSERT_TRUE(is_valid_expression(e.t, e.n)) << text << " -> " << expr_to_string(e);
        expect_same_value(before, e, text);
    }
}

void simplify_plain(token* e, int& n) {
    simplify_sequence(e, n, false);
}
void simplify_smart(token* e, int& n) {
    simplify_sequence(e, n, true);
}
void factor_by_x(token* e, int& n) {
    factor_expr(e, n, 'x');
}
void unfactor_fully(token* e, int& n) {
    unfactor_expr(e, n);
}

TEST_F(SimplifyPropertyTest, SimplifyKeepsTheValue) {
    check_rewrite(simplify_plain, 300, 41);
    check_rewrite(simplify_smart, 150, 42);
}

TEST_F(SimplifyPropertyTest, FactorKeepsTheValue) {
    check_rewrite(factor_by_x, 300, 43);
}

TEST_F(SimplifyPropertyTest, UnfactorKeepsTheValue) {
    check_rewrite(unfactor_fully, 300, 44);
}

}  // namespace

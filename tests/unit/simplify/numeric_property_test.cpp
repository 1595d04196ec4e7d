// Value preservation: every folding, identity and power pass, run on random
// expressions until it settles, leaves a well-formed token array with the
// same numeric value at several points.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"
#include "support/value_check.h"

namespace {

using NumericPropertyTest = engine_test;

using pass_fn = int (*)(token*, int&);
using text_maker = std::string (*)(std::mt19937&, const expr_options&);

// Aborts a random expression may legitimately meet: a zero constant divisor
// or an exponent too large for a double.
bool is_numeric_fault(const std::string& message) {
    return message == "Divide by zero error!\n" || message == "Floating point value invalid!\n" ||
           message == "Floating point overflow!\n" || message == "Overflow error in constant!\n";
}

// Runs pass on count random expressions, each until it reports no change
// (organizing in between, as the loops do), checking form and value after
// every run. Returns how many expressions ended in a numeric fault.
int check_pass(pass_fn pass, text_maker make, const expr_options& options, int count,
               unsigned seed) {
    std::mt19937 rng(seed);
    int faults = 0;
    for (int i = 0; i < count; i++) {
        const std::string text = make(rng, options);
        test_expr e = parse_text(text);
        organize(e.t, e.n);
        if (!is_valid_expression(e.t, e.n)) {
            ADD_FAILURE() << "organized input not valid: " << text;
            continue;
        }
        const value_snapshot before = snapshot_values(e);
        for (int round = 0; round < 10; round++) {
            int changed = 0;
            int code = -1;
            const std::string out =
                capture_output([&] { code = abort_code_of([&] { changed = pass(e.t, e.n); }); });
            if (code != -1) {
                EXPECT_TRUE(code == 2 && is_numeric_fault(out)) << text << ": " << out;
                faults++;
                break;
            }
            if (!is_valid_expression(e.t, e.n)) {
                ADD_FAILURE() << text << "\n  became invalid: " << expr_to_string(e);
                break;
            }
            if (!expect_same_value(before, e, text) || !changed) break;
            organize(e.t, e.n);
        }
    }
    return faults;
}

std::string plain_expression(std::mt19937& rng, const expr_options& options) {
    return random_expression(rng, options);
}

// a/(b + c*i#) in its various spellings, a, b and c real.
std::string complex_quotient(std::mt19937& rng, const expr_options& options) {
    expr_options real = options;
    real.imaginary = false;
    real.depth = 2;
    const std::string a = random_expression(rng, real);
    const std::string b = random_expression(rng, real);
    const std::string c = random_expression(rng, real);
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            return a + "/(" + b + "+" + c + "*i#)";
        case 1:
            return a + "/(" + b + "-i#*" + c + ")";
        case 2:
            return a + "/(i#+" + b + ")";
        case 3:
            return a + "/(" + b + "-i#)";
        case 4:
            return a + "/i#";
        default:
            return a + "/(" + b + "+" + c + "*i#/" + b + ")";
    }
}

int fold_with_imaginary(token* e, int& n) {
    return fold_constants(e, n, {.make_imaginary = true}) != 0;
}
int fold_without_imaginary(token* e, int& n) {
    return fold_constants(e, n) != 0;
}

// The innermost loop's passes in its order, plus the other power rewrites.
int engine_cycle(token* e, int& n) {
    organize(e, n);
    int changed = fold_constants(e, n, {.make_imaginary = true}) >= 2;
    changed |= elim_identities(e, n);
    organize(e, n);
    changed |= power_of_power(e, n);
    organize(e, n);
    changed |= simp_exponents(e, n);
    organize(e, n);
    changed |= reduce_unit_powers(e, n);
    organize(e, n);
    changed |= complex_division(e, n);
    return changed;
}

TEST_F(NumericPropertyTest, FoldConstantsKeepsValue) {
    expr_options options;
    options.negative_roots = true;
    EXPECT_LT(check_pass(fold_with_imaginary, plain_expression, options, 400, 11), 40);
    EXPECT_LT(check_pass(fold_without_imaginary, plain_expression, options, 200, 12), 20);
}

TEST_F(NumericPropertyTest, ElimIdentitiesKeepsValue) {
    expr_options options;
    options.negative_roots = true;
    EXPECT_LT(check_pass(elim_identities, plain_expression, options, 400, 21), 40);
}

TEST_F(NumericPropertyTest, PowerOfPowerKeepsValue) {
    expr_options options;
    options.power_weight = 8;
    EXPECT_LT(check_pass(power_of_power, plain_expression, options, 300, 31), 30);
}

TEST_F(NumericPropertyTest, SimpExponentsKeepsValue) {
    expr_options options;
    options.power_weight = 8;
    EXPECT_LT(check_pass(simp_exponents, plain_expression, options, 300, 41), 30);
}

TEST_F(NumericPropertyTest, ReduceUnitPowersKeepsValue) {
    expr_options options;
    options.power_weight = 6;
    options.unit_heavy = true;
    EXPECT_LT(check_pass(reduce_unit_powers, plain_expression, options, 300, 51), 30);
}

TEST_F(NumericPropertyTest, ComplexDivisionKeepsValue) {
    expr_options options;
    EXPECT_LT(check_pass(complex_division, complex_quotient, options, 300, 61), 30);
}

TEST_F(NumericPropertyTest, PassesTogetherKeepValue) {
    expr_options options;
    options.power_weight = 4;
    options.unit_heavy = true;
    EXPECT_LT(check_pass(engine_cycle, plain_expression, options, 300, 71), 30);
    EXPECT_LT(check_pass(engine_cycle, complex_quotient, options, 200, 72), 20);
}

}  // namespace

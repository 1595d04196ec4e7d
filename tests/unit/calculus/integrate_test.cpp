// integrate: the printed result against the exact integral (within Simpson's
// error bound) and against the trapezoid sum computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "support/expr_text.h"
#include "support/session.h"

namespace {

// Tests the integrate command end to end: each case stores y= an integrand, runs "integrate x"
// (with " trap" for the trapezoid rule), types the two limits, and reads the number printed after
// "Result = ". Simpson results are held against exact integrals of whole-coefficient polynomials
// and of e#^x, within Simpson's error bound for PARTITIONS steps plus a rounding allowance.
// Trapezoid results are held against a trapezoid sum over the same PARTITIONS steps. Each round
// calls reset_test_state first, so no equation from the previous round is left in place.
constexpr int PARTITIONS = 100;

// The number after "Result = " in out; NaN when no numeric result was printed.
double printed_result(const std::string& out) {
    const size_t at = out.find("Result = ");
    if (at == std::string::npos) return std::nan("");
    // The offset 9 is the length of "Result = ", so strtod starts at the number itself.
    return strtod(out.c_str() + at + 9, nullptr);
}

double integrate_numerically(const std::string& integrand, double lower, double upper,
                             bool trapezoid) {
    char limits[80];
    // Each limit goes on its own line with two decimals, which is the precision random_limit
    // produces, so the typed limits equal a and b.
    snprintf(limits, sizeof limits, "%.2f\n%.2f\n", lower, upper);
    const std::string out = run_session("y=" + integrand + "\nintegrate x" +
                                        (trapezoid ? " trap" : "") + "\n" + limits);
    const double result = printed_result(out);
    EXPECT_FALSE(std::isnan(result)) << out;
    return result;
}

struct polynomial {
    double c[6] = {};
    // All six terms are written, zeros included, and coefficients are cast to int; for example c =
    // {3, -2} gives "(3)*x^0+(-2)*x^1+(0)*x^2+...".
    std::string text() const {
        std::string s;
        for (int k = 0; k < 6; k++) {
            s += (k ? "+(" : "(") + std::to_string(static_cast<int>(c[k])) + ")*x^" +
                 std::to_string(k);
        }
        return s;
    }
    double antiderivative(double x) const {
        double sum = 0;
        for (int k = 0; k < 6; k++) sum += c[k] * std::pow(x, k + 1) / (k + 1);
        return sum;
    }
    double max_fourth_derivative(double a, double b) const {
        // 24*c4 + 120*c5*x is linear, so its largest size is at an end.
        return std::max(std::fabs(24 * c[4] + 120 * c[5] * a),
                        std::fabs(24 * c[4] + 120 * c[5] * b));
    }
};

double simpson_bound(double a, double b, double max_f4) {
    const double h = (b - a) / PARTITIONS;
    // Composite Simpson error: |b-a|/180 * h^4 * max|f''''|. When b < a, h is negative, but h^4
    // and fabs keep the bound positive.
    return std::fabs(b - a) / 180.0 * std::pow(h, 4) * max_f4;
}

double trapezoid_sum(const std::function<double(double)>& f, double a, double b) {
    const double h = (b - a) / PARTITIONS;
    double sum = (f(a) + f(b)) / 2;
    for (int i = 1; i < PARTITIONS; i++) sum += f(a + i * h);
    return sum * h;
}

// Limits with two decimals, as typed.
double random_limit(std::mt19937& rng) {
    return std::uniform_int_distribution<int>(-300, 300)(rng) / 100.0;
}

}  // namespace

class integrate_test : public engine_test {};

TEST_F(integrate_test, SimpsonMatchesExactIntegralOfPolynomials) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; round++) {
        reset_test_state();
        polynomial p;
        const int degree = round % 6;
        // degree = round % 6, so the 12 rounds cover each degree from 0 to 5 twice.
        for (int k = 0; k <= degree; k++) p.c[k] = std::uniform_int_distribution<int>(-5, 5)(rng);
        const double a = random_limit(rng), b = random_limit(rng);
        const double exact = p.antiderivative(b) - p.antiderivative(a);
        // For degree 3 or less, the fourth derivative is 0 and only the rounding term remains.
        // That term scales with the antiderivative at 3, the largest limit random_limit can
        // return.
        const double tolerance = simpson_bound(a, b, p.max_fourth_derivative(a, b)) +
                                 1e-10 * (1 + std::fabs(p.antiderivative(3)) * 10);
        EXPECT_NEAR(integrate_numerically(p.text(), a, b, false), exact, tolerance) << p.text();
    }
}

TEST_F(integrate_test, SimpsonMatchesExactIntegralOfExponential) {
    std::mt19937 rng(5);
    for (int round = 0; round < 4; round++) {
        reset_test_state();
        const double a = random_limit(rng), b = random_limit(rng);
        // e^x is increasing, so its fourth derivative e^x is largest at the larger limit.
        const double tolerance = simpson_bound(a, b, std::exp(std::max(a, b))) + 1e-11;
        EXPECT_NEAR(integrate_numerically("e#^x", a, b, false), std::exp(b) - std::exp(a),
                    tolerance);
    }
}

TEST_F(integrate_test, TrapezoidMatchesTheTrapezoidSum) {
    const struct {
        const char* text;
        std::function<double(double)> f;
    } cases[] = {
        {"x^2", [](double x) { return x * x; }},
        {"e#^x", [](double x) { return std::exp(x); }},
        {"1/(x+5)", [](double x) { return 1 / (x + 5); }},
        {"3*x^3-x", [](double x) { return 3 * x * x * x - x; }},
    };
    std::mt19937 rng(3);
    for (const auto& c : cases) {
        reset_test_state();
        const double a = random_limit(rng), b = random_limit(rng);
        const double expected = trapezoid_sum(c.f, a, b);
        // Both sides use the same nodes and weights, so only rounding separates them, hence the
        // tight relative tolerance.
        EXPECT_NEAR(integrate_numerically(c.text, a, b, true), expected,
                    1e-10 * (1 + std::fabs(expected)))
            << c.text;
    }
}

// taylor: the stored series against the sum of the exact derivatives at the
// point, evaluated at several values of the variable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/eval.h"
#include "support/expr_text.h"
#include "support/session.h"

namespace {

// f^(k)(a) for every k.
using derivative_at = std::function<double(int k, double a)>;

double factorial(int k) {
    double f = 1;
    for (int i = 2; i <= k; i++) f *= i;
    return f;
}

double series_value(const derivative_at& d, double a, int order, double x) {
    double sum = 0;
    for (int k = 0; k <= order; k++) sum += d(k, a) * std::pow(x - a, k) / factorial(k);
    return sum;
}

// Runs taylor x about point to order and compares the stored right side with
// the series at three values of x.
void expect_series(const std::string& f, const derivative_at& d, double point, int order) {
    reset_test_state();
    const std::string out = run_session("y=" + f + "\ntaylor x\n" + std::to_string(point) + "\n" +
                                        std::to_string(order) + "\n");
    ASSERT_EQ(current_eq, 1) << out;
    for (uint64_t seed = 1; seed <= 3; seed++) {
        const eval_point p{seed};
        const double x = variable_value('x', p).real();
        const cvalue got = eval_tokens(eq_right[1], eq_right_len[1], p);
        EXPECT_TRUE(values_agree(got, series_value(d, point, order, x)))
            << f << " about " << point << ", x = " << x << "\n"
            << out;
    }
}

}  // namespace

class taylor_test : public engine_test {};

TEST_F(taylor_test, CoefficientsAreTheExactDerivatives) {
    const auto exp_d = [](int, double a) { return std::exp(a); };
    // d^k/dx^k 1/(1-x) = k!/(1-x)^(k+1)
    const auto geometric_d = [](int k, double a) { return factorial(k) / std::pow(1 - a, k + 1); };
    expect_series("e#^x", exp_d, 0.0, 3);
    expect_series("e#^x", exp_d, 0.75, 6);
    expect_series("1/(1-x)", geometric_d, 0.0, 4);
    expect_series("1/(1-x)", geometric_d, -0.5, 5);
}

// Without the stop at the first zero derivative, 150 terms would not fit in
// an equation; with it the series is the polynomial itself.
TEST_F(taylor_test, PolynomialSeriesStopsByItself) {
    const double c[] = {2, -1, 0.5, 3, -1.5};
    const auto poly_d = [&](int k, double a) {
        double sum = 0;
        for (int j = k; j <= 4; j++)
            sum += c[j] * factorial(j) / factorial(j - k) * std::pow(a, j - k);
        return sum;
    };
    expect_series("2-x+0.5*x^2+3*x^3-1.5*x^4", poly_d, 1.25, 150);
}

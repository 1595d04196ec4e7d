// gcd: the printed divisor and multiple agree with exact integer arithmetic,
// for random integers and for short decimals with small cofactors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>

#include "commands/commands.h"
#include "support/expr_text.h"

namespace {

using GcdCommandTest = engine_test;

struct gcd_result {
    double gcd = 0.0;
    double lcm = 0.0;
    bool found = false;
};

// Runs the command on "a b" and reads back the two numbers it printed.
gcd_result run_gcd(const std::string& args) {
    char buf[200];
    snprintf(buf, sizeof buf, "%s", args.c_str());
    const std::string out = capture_output([&] { gcd_command(buf); });
    gcd_result r;
    const size_t g = out.find("GCD = ");
    const size_t l = out.find("(LCM) = ");
    if (g == std::string::npos || l == std::string::npos) return r;
    r.gcd = std::stod(out.substr(g + 6));
    r.lcm = std::stod(out.substr(l + 8));
    r.found = true;
    return r;
}

bool close(double x, double y) {
    return std::fabs(x - y) <= 1e-13 * std::fabs(y);
}

TEST_F(GcdCommandTest, IntegersAgreeWithExactArithmetic) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long long> number(1, 1000000000000LL);
    for (int k = 0; k < 2000; k++) {
        // Half the pairs share a larger factor, so the divisor is not always 1.
        const long long common = k % 2 ? number(rng) % 100000 + 1 : 1;
        const long long a = number(rng) % (1000000000000LL / common) * common + common;
        const long long b = number(rng) % (1000000000000LL / common) * common + common;
        const long long g = std::gcd(a, b);
        const gcd_result r = run_gcd(std::to_string(-a) + " " + std::to_string(b));
        ASSERT_TRUE(r.found) << a << " " << b;
        EXPECT_EQ(r.gcd, static_cast<double>(g)) << a << " " << b;
        EXPECT_TRUE(close(r.lcm, static_cast<double>(a) / g * b)) << a << " " << b;
    }
}

// g*m and g*n written with k decimals, m and n coprime and small.
TEST_F(GcdCommandTest, ShortDecimalsAgreeWithExactArithmetic) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> digits(1, 999), cofactor(1, 60), places(1, 3);
    for (int k = 0; k < 2000; k++) {
        const int g = digits(rng), p = places(rng);
        int m = cofactor(rng), n = cofactor(rng);
        const int h = std::gcd(m, n);
        m /= h;
        n /= h;
        const std::string scale = "e-" + std::to_string(p);
        const std::string args =
            std::to_string(g * m) + scale + " " + std::to_string(g * n) + scale;
        const gcd_result r = run_gcd(args);
        ASSERT_TRUE(r.found) << args;
        char expected[40];
        snprintf(expected, sizeof expected, "%.14g", std::stod(std::to_string(g) + scale));
        char printed[40];
        snprintf(printed, sizeof printed, "%.14g", r.gcd);
        EXPECT_STREQ(printed, expected) << args;
        EXPECT_TRUE(close(r.lcm, std::stod(std::to_string(g * m * n) + scale))) << args;
    }
}

}  // namespace

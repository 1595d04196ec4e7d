// gcd: the printed divisor and multiple agree with exact integer arithmetic,
// for random integers and for short decimals with small cofactors.
#include <gtest/gtest.h>

#include <algorithm>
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

// Whole numbers up to 14 digits: near 10^14 the tolerance of the Euclidean
// algorithm passes 1, and a remainder of 3 once ended it with a divisor of
// neither number. Whatever divisor is printed must be the exact one.
TEST_F(GcdCommandTest, FourteenDigitIntegersNeverGetAWrongDivisor) {
    std::mt19937_64 rng(13);
    std::uniform_int_distribution<long long> number(1, 99999999999999LL);
    std::uniform_int_distribution<long long> gap(1, 1000);
    for (int k = 0; k < 2000; k++) {
        const long long a = number(rng);
        // Close pairs make the small remainders that trip the tolerance.
        const long long b = k % 2 ? number(rng) : std::max(1LL, a - gap(rng));
        const gcd_result r = run_gcd(std::to_string(a) + " " + std::to_string(b));
        if (!r.found) continue;
        EXPECT_EQ(r.gcd, static_cast<double>(std::gcd(a, b))) << a << " " << b;
    }
    const gcd_result r = run_gcd("99999999999999 99999999999996");
    EXPECT_EQ(r.gcd, 3.0);
    EXPECT_TRUE(close(r.lcm, 99999999999999.0 / 3.0 * 99999999999996.0));
}

// Two-decimal numbers with large cofactors: the remainders can drift past
// the tolerance and end on a tiny divisor that passes every check (525.68
// and 373.66 gave 7.2e-11 instead of 0.02).
TEST_F(GcdCommandTest, ShortDecimalsWithLargeCofactorsNeverGetAWrongDivisor) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> cents(1, 99999);
    int printed = 0;
    for (int k = 0; k < 4000; k++) {
        const int a = cents(rng), b = cents(rng);
        const std::string args = std::to_string(a / 100) + "." + std::to_string(a / 10 % 10) +
                                 std::to_string(a % 10) + " " + std::to_string(b / 100) + "." +
                                 std::to_string(b / 10 % 10) + std::to_string(b % 10);
        const gcd_result r = run_gcd(args);
        if (!r.found) continue;
        printed++;
        EXPECT_TRUE(close(r.gcd, std::gcd(a, b) / 100.0)) << args << " gave " << r.gcd;
    }
    EXPECT_GT(printed, 300);  // most pairs are refused as too inaccurate
    const std::string out = capture_output([] {
        char args[] = "525.68 373.66";
        gcd_command(args);
    });
    EXPECT_EQ(out,
              "GCD = 0.02 (number of Euclidean algorithm iterations = 12)\n"
              "Least Common Multiple (LCM) = 9821279.44\n");
}

// Decimals of more than 14 significant digits (1/7, 2/7 and 1/3 as a double
// prints them) are taken the tolerant way, as the fractions they stand for;
// their exact divisor as typed (1e-16) is no answer. At 16 digits the exact
// check once took 1428571428571428.5 for a whole number and printed 1e-16.
TEST_F(GcdCommandTest, LongDecimalsAreTakenAsTheFractionsTheyStandFor) {
    const struct {
        const char* args;
        const char* said;
    } rows[] = {
        {"0.14285714285714285 0.2857142857142857",
         "GCD = 0.14285714285714 (number of Euclidean algorithm iterations = 1)\n"
         "Least Common Multiple (LCM) = 0.28571428571429\n"},
        {"0.3333333333333333 0.5",
         "Corrected GCD = 0.16666666666667 (number of Euclidean algorithm iterations = 2)\n"
         "Least Common Multiple (LCM) = 1\n"},
    };
    for (const auto& row : rows) {
        char args[200];
        snprintf(args, sizeof args, "%s", row.args);
        EXPECT_EQ(capture_output([&] { gcd_command(args); }), row.said) << row.args;
    }
}

}  // namespace

// The gcd command: greatest common divisor and least common multiple of two
// typed numbers, integers or decimals, with the tolerant Euclidean algorithm
// and checks that the divisor it found is plausible.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "commands/commands.h"
#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// Numbers must fit in 14 digits before the point, the digits a double
// carries reliably enough for the quotient tests below.
constexpr double GCD_ARGUMENT_LIMIT = 1e14;

// Converts the number at p into value and moves p past it; false (with the
// message and input_fault) when no number starts there.
bool read_constant(char*& p, double& value) {
    char* end = nullptr;
    value = strtod(p, &end);
    if (end == p) {
        printf("Error parsing constant.\n");
        input_fault = true;
        return false;
    }
    p = end;
    return true;
}

// x / d lies within epsilon of a whole number.
bool divides_evenly(double x, double d) {
    double whole;
    const double f = std::modf(std::fabs(x / d), &whole);
    return std::fabs(f - 0.5) >= 0.5 - epsilon;
}

// |a*b/gc|, the product taken first; when that product underflows, the
// quotient is taken first instead, so tiny numbers do not get an LCM of 0.
double least_common_multiple(double a, double b, double gc) {
    const double product = a * b;
    if (std::isnormal(product)) return std::fabs(product / gc);
    return std::fabs(a / gc) * std::fabs(b);
}

// Checks the divisor g found for a and b and returns the corrected one, or
// 0.0 after printing why it is not plausible.
double checked_divisor(double a, double b, double g) {
    if (std::fabs(a / g) < 1.0 - epsilon || std::fabs(b / g) < 1.0 - epsilon) {
        printf("The computed GCD is too large!\n");
        return 0.0;
    }
    // Recompute the divisor from a's cofactor so that it divides a exactly.
    const double gc = std::fabs(a / round_whole(std::fabs(a / g)));
    if (!divides_evenly(a, gc) || !divides_evenly(b, gc)) {
        printf("The computed GCD is too inaccurate!\n");
        return 0.0;
    }
    const double m = round_whole(std::fabs(a / gc));
    const double n = round_whole(std::fabs(b / gc));
    if (gcd(m, n) != 1.0) {
        printf("The computed GCD is too small!\n");
        return 0.0;
    }
    return gc;
}

// Powers of ten up to 10^22 are exact doubles, and whole numbers below 2^53
// divide exactly under fmod.
constexpr int MAX_DECIMAL_PLACES = 22;

// A short decimal has at most 14 significant digits, as many as the command
// shows and takes for whole numbers. A longer one, such as 0.3333333333333333,
// is taken the tolerant way (as 1/3, near enough): the exact divisor of the
// decimal as typed (1e-16 there) is no answer anyone asked for.
constexpr double SHORT_DECIMAL_LIMIT = 1e14;

// |x| * scale (scale a power of ten) as a whole number when x is the double
// of that many tenths, hundredths, ... exactly: dividing back must give x
// itself, so a number that is only near such a decimal is not one.
bool scaled_whole(double x, double scale, double& whole) {
    whole = std::nearbyint(std::fabs(x) * scale);
    return whole < SHORT_DECIMAL_LIMIT && whole / scale == std::fabs(x);
}

// The greatest common divisor of two short decimals worked out exactly, as
// whole multiples of the same power of ten: false for numbers that are no
// short decimals (too many digits, or no multiple of a power of ten at all).
bool exact_decimal_gcd(double a, double b, double& divisor, int& steps) {
    double scale = 1.0;
    for (int places = 0; places <= MAX_DECIMAL_PLACES; places++, scale *= 10.0) {
        double large, small;
        if (!scaled_whole(a, scale, large) || !scaled_whole(b, scale, small)) continue;
        if (large < small) std::swap(large, small);
        if (small == 0.0) return false;
        for (steps = 1;; steps++) {
            const double r = std::fmod(large, small);
            if (r == 0.0) break;
            large = small;
            small = r;
        }
        divisor = small / scale;
        return true;
    }
    return false;
}

// The divisor to print and how it was found.
struct gcd_answer {
    double divisor;
    int steps;
    bool corrected;
};

// The tolerant algorithm can settle on a wrong divisor that passes every
// check: a remainder below its tolerance that is not zero (whole numbers
// near 10^14, where the tolerance exceeds 1), or a spurious tiny divisor of
// two decimals whose remainders lost more than the tolerance allows
// (525.68 and 373.66). Where the numbers are short decimals their divisor is
// known exactly; an answer that contradicts it is replaced by it.
gcd_answer sound_answer(double a, double b, const gcd_answer& found) {
    double exact = 0.0;
    int exact_steps = 0;
    if (!exact_decimal_gcd(a, b, exact, exact_steps)) return found;
    if (std::fabs(found.divisor - exact) <= epsilon * exact) return found;
    return {.divisor = exact, .steps = exact_steps, .corrected = false};
}

}  // namespace

int gcd_command(char* args) {
    char* p = args;
    double a, b;
    if (!read_constant(p, a)) return 0;
    p = skip_space(p);
    if (!read_constant(p, b) || extra_chars(p)) return 0;
    if (std::fabs(a) >= GCD_ARGUMENT_LIMIT || std::fabs(b) >= GCD_ARGUMENT_LIMIT) {
        printf("Each constant for this command must be 14 digits or less.\n");
        return 0;
    }
    const double g = gcd(a, b);
    if (g == 0.0) {
        printf("No GCD found.\n");
        return 1;
    }
    const int steps = gcd_steps;  // the checks below run gcd again
    const double gc = checked_divisor(a, b, g);
    if (gc == 0.0) return 1;
    const gcd_answer answer =
        sound_answer(a, b, {.divisor = gc, .steps = steps, .corrected = gc != g});
    if (answer.corrected) printf("Corrected ");
    printf("GCD = %.14lg (number of Euclidean algorithm iterations = %d)\n", answer.divisor,
           answer.steps);
    printf("Least Common Multiple (LCM) = %.14lg\n",
           least_common_multiple(a, b, answer.divisor));
    return 1;
}

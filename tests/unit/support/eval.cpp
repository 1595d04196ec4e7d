// Test-side numeric evaluator and random expression generator.
#include "support/eval.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Scrambles a 64-bit value so that close inputs, such as seeds 1 and 2, give unrelated outputs.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Uniform in [0, 1) from the point and the variable.
double unit_draw(uint64_t seed, int32_t code) {
    // Each (seed, code) pair gets its own bits; the top 53, divided by 2 to the 53rd, land in [0,
    // 1).
    const uint64_t bits = mix(mix(seed) ^ static_cast<uint32_t>(code));
    return static_cast<double>(bits >> 11) / 9007199254740992.0;
}

// Smallest denominator q (up to 999) with x = p/q, or 0 when there is none.
int fraction_denominator(double x, double& p) {
    // The first q that fits is the smallest: for x = 1/3, q = 1 and 2 miss and q = 3 gives p = 1.
    for (int q = 1; q < 1000; q++) {
        const double scaled = x * q;
        const double rounded = std::round(scaled);
        if (std::fabs(scaled - rounded) <= 1e-12 * std::fmax(1.0, std::fabs(scaled))) {
            p = rounded;
            return q;
        }
    }
    return 0;
}

bool is_real(cvalue v) {
    return v.imag() == 0.0;
}

cvalue power(cvalue base, cvalue exponent) {
    if (is_real(exponent)) {
        const double x = exponent.real();
        if (is_real(base)) {
            const double b = base.real();
            // A non-negative base or an integer exponent has a real result that real pow gives
            // directly, e.g. (-2)^3 = -8.
            if (b >= 0.0 || x == std::floor(x)) return std::pow(b, x);
            double p = 0.0;
            // q is 0 when no fraction with q below 1000 fits; 0 is even, so that case and even q
            // take the principal value below, e.g. (-4)^0.5 gives 2i up to rounding.
            const int q = fraction_denominator(x, p);
            if (q % 2 == 1) {  // a real odd root, as the program folds it
                // Odd q: the root of |b|, negated when p is odd, e.g. (-8)^(1/3) has q = 3, p = 1
                // and gives -2, while (-8)^(2/3) has p = 2 and gives 4.
                const double root = std::pow(-b, x);
                return std::fmod(p, 2.0) != 0.0 ? -root : root;
            }
            return std::pow(-b, x) * std::polar(1.0, std::numbers::pi * x);
        }
        // Complex base with a small integer exponent: repeated multiplication, so i^2 is exactly
        // -1 and exponent 0 leaves 1; a negative exponent takes the reciprocal at the end.
        if (x == std::floor(x) && std::fabs(x) <= 64.0) {
            cvalue result = 1.0;
            for (int k = 0; k < std::fabs(x); k++) result *= base;
            return x < 0.0 ? 1.0 / result : result;
        }
    }
    return std::pow(base, exponent);
}

cvalue apply(cvalue left, int op, cvalue right) {
    switch (op) {
        case OP_PLUS:
            return left + right;
        case OP_MINUS:
            return left - right;
        case OP_TIMES:
            return left * right;
        case OP_DIVIDE:
            // An exact zero divisor gives real +infinity, a non-finite result that values_agree
            // never accepts.
            if (right == cvalue(0.0)) return std::numeric_limits<double>::infinity();
            return left / right;
        case OP_POWER:
            return power(left, right);
        case OP_FACTORIAL:
            // Factorial as gamma(x+1): 3! = tgamma(4) = 6, and non-integer reals get the gamma
            // value; a complex operand gives NaN.
            if (!is_real(left)) return std::numeric_limits<double>::quiet_NaN();
            return std::tgamma(left.real() + 1.0);
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

cvalue operand_value(const token& t, const eval_point& p) {
    if (t.kind == TOK_CONSTANT) return t.number;
    if (t.kind == TOK_VARIABLE) return variable_value(t.var_code, p);
    return std::numeric_limits<double>::quiet_NaN();
}

// Value of e[start, end): the lowest operators split it into operands,
// applied from left to right.
cvalue eval_range(const token* e, int start, int end, const eval_point& p, double& largest) {
    // Operands sit at even offsets from start and operators at the odd offsets between them, so a
    // one-token range is a lone operand.
    if (end - start == 1) return operand_value(e[start], p);
    int level = e[start + 1].level;
    for (int op = start + 1; op < end; op += 2) level = std::min<int>(level, e[op].level);
    cvalue value = 0.0;
    int op_code = 0;
    int operand = start;
    // i = end acts as a closing operator for the last operand: for a+b*c with + at the lower
    // level, i = 1 starts the value with a, i = 3 is skipped, and i = 5 adds the sub-range b*c.
    for (int i = start + 1; i <= end; i += 2) {
        if (i < end && e[i].level != level) continue;
        // The operand slot after a factorial is not evaluated; the factorial acts on the value
        // gathered so far.
        if (op_code == OP_FACTORIAL) {
            value = apply(value, op_code, 0.0);  // the dummy operand is ignored
        } else {
            const cvalue right = eval_range(e, operand, i, p, largest);
            // op_code 0 marks the first operand, which starts the value; later ones fold in left
            // to right, so a-b-c is (a-b)-c.
            value = op_code == 0 ? right : apply(value, op_code, right);
        }
        // largest is shared by reference through the recursion, so it ends as the biggest
        // intermediate magnitude in the whole tree.
        largest = std::fmax(largest, std::abs(value));
        if (i < end) op_code = e[i].op_code;
        operand = i + 1;
    }
    return value;
}

// positive and real hold at every evaluation point and decide which exponents a node built on this
// text may take.
struct generated {
    std::string text;
    bool positive;  // a positive real at every evaluation point
    bool real;
};

int draw(std::mt19937& rng, int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(rng);
}

template <size_t N>
const char* pick(std::mt19937& rng, const char* const (&choices)[N]) {
    return choices[draw(rng, N)];
}

generated random_atom(std::mt19937& rng, const expr_options& o) {
    static const char* const variables[] = {"x", "y", "z", "a", "b", "x_y", "x1"};
    static const char* const positives[] = {"1", "2", "3", "4", "0.5", "0.25", "1.5", "2.5", "10"};
    static const char* const negatives[] = {"(-1)", "(-2)", "(-3)", "(-0.5)"};
    // Plain odds are variables 4/12, positive numbers 3/12 and 1/12 each for the other kinds;
    // unit_heavy folds kinds 12 to 15 onto sign and i#, giving each 3/16.
    int kind = draw(rng, o.unit_heavy ? 16 : 12);
    if (kind >= 12) kind = kind % 2 ? 9 : 10;
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
            return {pick(rng, variables), true, true};
        case 4:
        case 5:
        case 6:
            return {pick(rng, positives), true, true};
        case 7:
            return {pick(rng, negatives), false, true};
        case 8:
            return {"0", false, true};
        case 9:
            if (o.signs) return {draw(rng, 2) ? "sign" : "sign1", false, true};
            break;
        case 10:
            if (o.imaginary) return {"i#", false, false};
            break;
        default:
            if (o.named_constants) return {draw(rng, 2) ? "e#" : "p#", true, true};
            break;
    }
    // A kind whose option is off becomes a variable.
    return {pick(rng, variables), true, true};
}

generated random_node(std::mt19937& rng, const expr_options& o, int depth) {
    // Leaves come at depth 0 and otherwise 3 times in 10, so many trees stop before the depth
    // limit.
    if (depth == 0 || draw(rng, 10) < 3) {
        generated atom = random_atom(rng, o);
        // One positive atom in 20 gets a factorial; numeric text becomes an integer 0 to 5, while
        // names keep their text and take the gamma value.
        if (o.factorials && atom.positive && draw(rng, 20) == 0) {
            if (atom.text.find_first_of("0123456789.") == 0)
                atom.text = std::to_string(draw(rng, 6));
            atom.text = "(" + atom.text + "!)";
        }
        return atom;
    }
    const generated left = random_node(rng, o, depth - 1);
    // Out of 8 + power_weight: 3 for +, 2 for -, 3 for * or / (divide one time in 3), the rest for
    // ^.
    switch (draw(rng, 8 + o.power_weight)) {
        case 0:
        case 1:
        case 2: {
            const generated right = random_node(rng, o, depth - 1);
            return {"(" + left.text + "+" + right.text + ")", left.positive && right.positive,
                    left.real && right.real};
        }
        case 3:
        case 4: {
            const generated right = random_node(rng, o, depth - 1);
            return {"(" + left.text + "-" + right.text + ")", false, left.real && right.real};
        }
        case 5:
        case 6:
        case 7: {
            const generated right = random_node(rng, o, depth - 1);
            const char* op = draw(rng, 3) ? "*" : "/";
            return {"(" + left.text + op + right.text + ")", left.positive && right.positive,
                    left.real && right.real};
        }
        default: {
            if (left.positive) {
                // The exponent is drawn without i#, so a positive base raised to it stays a
                // positive real.
                expr_options real_only = o;
                real_only.imaginary = false;
                const generated right = random_node(rng, real_only, depth - 1);
                return {"(" + left.text + "^" + right.text + ")", true, true};
            }
            // Fractional powers of a base that may be negative can be complex, so the result is
            // marked neither positive nor real.
            if (o.negative_roots && draw(rng, 2)) {
                static const char* const fractions[] = {"0.5",   "1.5", "0.3",  "(1/3)",
                                                        "(2/3)", "0.2", "0.25", "(-0.5)"};
                return {"(" + left.text + "^" + pick(rng, fractions) + ")", false, false};
            }
            static const char* const integers[] = {"2", "3", "4", "(-1)", "(-2)", "(-3)", "0", "5"};
            return {"(" + left.text + "^" + pick(rng, integers) + ")", false, left.real};
        }
    }
}

}  // namespace

cvalue variable_value(int32_t code, const eval_point& p) {
    if (code == VB_I) return {0.0, 1.0};
    if (code == VB_E) return std::numbers::e;
    if (code == VB_PI) return std::numbers::pi;
    // A sign variable gets -1 or +1 with even odds, any other normal variable 0.5 + 2.5u, in [0.5,
    // 3).
    const double u = unit_draw(p.seed, code);
    if (var_base(code) == VB_SIGN) return u < 0.5 ? -1.0 : 1.0;
    return 0.5 + 2.5 * u;
}

cvalue eval_tokens(const token* e, int n, const eval_point& p, double* largest) {
    if (n <= 0) return std::numeric_limits<double>::quiet_NaN();
    double biggest = 0.0;
    const cvalue value = eval_range(e, 0, n, p, biggest);
    if (largest) *largest = biggest;
    return value;
}

bool is_finite_value(cvalue v) {
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

bool values_agree(cvalue a, cvalue b, double scale) {
    if (!is_finite_value(a) || !is_finite_value(b)) return false;
    // The tolerance is 1e-7 times the largest of 1, scale and both magnitudes: a = 1000 and b =
    // 1000.00005 give 1e-4, so they agree.
    const double size = std::fmax(std::fmax(1.0, scale), std::fmax(std::abs(a), std::abs(b)));
    return std::abs(a - b) <= 1e-7 * size;
}

std::string random_expression(std::mt19937& rng, const expr_options& options) {
    return random_node(rng, options, options.depth).text;
}

std::vector<token> substitute_group(const std::vector<token>& e, int32_t var,
                                    const std::vector<token>& value) {
    std::vector<token> out;
    for (const token& t : e) {
        if (t.kind != TOK_VARIABLE || t.var_code != var) {
            out.push_back(t);
            continue;
        }
        // Each copy gets the variable's level added: a group at levels 1 and 2 replacing a level-3
        // variable lands at 4 and 5.
        for (token v : value) {
            v.level = static_cast<int16_t>(v.level + t.level);
            out.push_back(v);
        }
    }
    return out;
}

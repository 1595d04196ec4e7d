// The root check: every sign combination of a solution is put back into the
// equation as it stood before the solve, so that the roots which squaring or
// multiplying out a divisor brings in are reported rather than shown as answers.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

using cvalue = std::complex<double>;

// The two sides agree when they differ by at most this much relative to the
// size of the terms they are made of. The display shows 14 digits, but a root
// reaches us through several roundings (the quadratic formula subtracts
// nearly equal numbers and loses digits there), while a root that is no
// solution misses by a sizeable part of the sides themselves. Nine of the
// fourteen digits must agree, which leaves five for rounding.
constexpr double AGREEMENT_TOLERANCE = 1e-9;

// 64 combinations at most; with more sign variables calculate is the tool.
constexpr int MAX_CHECKED_SIGNS = 6;

enum class outcome {
    value,      // a number came out
    undefined,  // a division by zero or an invalid operation
    unknown,    // no judgement possible: overflow, too large, not a number
};

// --- Reading a folded result ---------------------------------------------

outcome operand_value(const token& t, cvalue& out) {
    if (is_constant(t)) {
        out = t.number;
        return outcome::value;
    }
    if (is_imaginary_unit(t)) {
        out = cvalue(0.0, 1.0);
        return outcome::value;
    }
    return outcome::unknown;
}

bool is_real(cvalue z) {
    return z.imag() == 0.0;
}

// A negative real base with an exponent that is exactly p/q with q odd has a
// real root, as everywhere in the engine: (-8)^(1/3) is -2.
bool real_odd_root(cvalue base, cvalue exponent, cvalue& out) {
    bool negative = false;
    if (!is_real(base) || !is_real(exponent) || base.real() >= 0.0 ||
        !is_real_odd_root(exponent.real(), negative)) {
        return false;
    }
    const double magnitude = std::pow(-base.real(), exponent.real());
    out = negative ? -magnitude : magnitude;
    return true;
}

// Whether part is below the engine's epsilon against other: what folding
// cancels, so what is left of it here is rounding.
bool is_negligible(double part, double other) {
    return std::fabs(part) <= std::fabs(other) * epsilon;
}

// z^n by repeated squaring: exact wherever the products are, so that the
// square of an imaginary root is real, as in the engine, and not real plus
// the rounding error of a logarithm in its imaginary part.
cvalue integer_power(cvalue z, double n) {
    auto count = static_cast<uint64_t>(std::fabs(n));
    cvalue result = 1.0;
    for (; count != 0; count >>= 1) {
        if ((count & 1) != 0) result *= z;
        z *= z;
    }
    return n < 0.0 ? 1.0 / result : result;
}

// Whole exponents up to this size are taken by repeated squaring.
constexpr double MAX_SQUARED_EXPONENT = 1e6;

// Powers stand for their principal values, except real odd roots; real
// powers keep real results. A base whose imaginary part is below the
// engine's epsilon against its real part counts as real, as the engine's
// folding would have cancelled that part: otherwise the branch cut along the
// negative axis would hang on a rounding error.
outcome power_value(cvalue base, cvalue exponent, cvalue& out) {
    if (is_negligible(base.imag(), base.real())) base = base.real();
    if (base == 0.0) {
        if (exponent == 0.0) {
            out = 1.0;
        } else if (is_real(exponent) && exponent.real() > 0.0) {
            out = 0.0;
        } else {
            return outcome::undefined;
        }
        return outcome::value;
    }
    const double x = exponent.real();
    if (real_odd_root(base, exponent, out)) return outcome::value;
    const bool whole = is_real(exponent) && std::floor(x) == x;
    if (is_real(base) && is_real(exponent) && (base.real() > 0.0 || whole)) {
        out = std::pow(base.real(), x);
    } else if (whole && std::fabs(x) <= MAX_SQUARED_EXPONENT) {
        out = integer_power(base, x);
    } else {
        out = std::pow(base, exponent);
    }
    return outcome::value;
}

outcome factorial_value(cvalue operand, cvalue& out) {
    const double x = operand.real();
    if (!is_real(operand) || x < 0.0 || x > 170.0 || std::floor(x) != x) return outcome::unknown;
    double product = 1.0;
    for (double factor = 2.0; factor <= x; factor += 1.0) product *= factor;
    out = product;
    return outcome::value;
}

// A sum that cancels to within epsilon of its left operand is 0, as the
// engine's constant folding makes it (each part of a complex value on its
// own): x - 3 at a root x = 3 that came out one rounding off must give 0, not
// a tiny value whose square root is far from 0.
double cancelled(double sum, double left) {
    return std::fabs(sum) < std::fabs(left) * epsilon ? 0.0 : sum;
}

cvalue add_values(cvalue left, cvalue right) {
    const cvalue sum = left + right;
    return {cancelled(sum.real(), left.real()), cancelled(sum.imag(), left.imag())};
}

outcome apply_operator(cvalue left, int op, cvalue right, cvalue& out) {
    switch (op) {
        case OP_PLUS:
            out = add_values(left, right);
            return outcome::value;
        case OP_MINUS:
            out = add_values(left, -right);
            return outcome::value;
        case OP_TIMES:
            out = left * right;
            return outcome::value;
        case OP_DIVIDE:
            if (right == 0.0) return outcome::undefined;
            out = left / right;
            return outcome::value;
        case OP_POWER:
            return power_value(left, right, out);
        case OP_FACTORIAL:
            return factorial_value(left, out);  // the right operand is a dummy
        default:
            return outcome::unknown;
    }
}

// Value of e[start, end), which holds only constants, i# and operators: its lowest
// operators, applied from left to right, split it into operands.
outcome range_value(const token* e, int start, int end, cvalue& out) {
    if (end - start == 1) return operand_value(e[start], out);
    const int level = min_level(e + start, end - start);
    int op = 0;
    for (int operand = start; operand < end;) {
        const int stop = operand_end(e, end, operand, level);
        cvalue right;
        outcome got = range_value(e, operand, stop, right);
        if (got == outcome::value && op != 0) got = apply_operator(out, op, right, right);
        if (got != outcome::value) return got;
        out = right;
        if (stop < end) op = e[stop].op_code;
        operand = stop + 1;
    }
    const bool finite = std::isfinite(out.real()) && std::isfinite(out.imag());
    return finite ? outcome::value : outcome::unknown;
}

// --- The size of a side ----------------------------------------------------

// Marks the exponents and factorial operands of e, which say how large a term
// is rather than adding to it.
void mark_size_operands(const token* e, int n, bool* kept) {
    std::fill(kept, kept + n, false);
    for (int op = 1; op < n; op += 2) {
        const int level = e[op].level;
        if (e[op].op_code == OP_POWER) {
            std::fill(kept + op + 1, kept + operand_end(e, n, op + 1, level), true);
        } else if (e[op].op_code == OP_FACTORIAL) {
            std::fill(kept + operand_before(e, op), kept + op, true);
        }
    }
}

// |x| - |y| -> |x| + |y|;  i# -> 1, outside exponents and factorials.
void make_size_form(token* e, int n) {
    bool kept[MAX_EXPR_TOKENS];
    mark_size_operands(e, n, kept);
    for (int i = 0; i < n; i++) {
        if (kept[i]) continue;
        if (is_constant(e[i])) e[i].number = std::fabs(e[i].number);
        if (is_imaginary_unit(e[i])) e[i] = make_constant(1.0, e[i].level);
        if (is_operator(e[i]) && e[i].op_code == OP_MINUS) e[i].op_code = OP_PLUS;
    }
}

// How large the terms of e are, with nothing cancelling: rounding errors grow
// with this rather than with the value, which may well be 0. 0.0 when it
// cannot be told.
double size_of_terms(const token* e, int n) {
    token copy[MAX_EXPR_TOKENS];
    block_move(copy, e, n);
    make_size_form(copy, n);
    cvalue size;
    return range_value(copy, 0, n, size) == outcome::value ? std::abs(size) : 0.0;
}

// --- Quiet evaluation --------------------------------------------------------

// Numeric faults abort without their messages while one of these lives.
struct quiet_scope {
    bool saved = quiet_faults;
    quiet_scope() {
        quiet_faults = true;
        last_fault = fault_kind::none;
    }
    ~quiet_scope() { quiet_faults = saved; }
    quiet_scope(const quiet_scope&) = delete;
    quiet_scope& operator=(const quiet_scope&) = delete;
};

// Runs step with the numeric faults quiet and says how it ended; Ctrl-C
// passes through. An abort that noted no fault (a consistency check, which
// has printed its own message) cannot be judged either.
template <typename Step>
outcome run_quietly(const Step& step) {
    try {
        quiet_scope quiet;
        return step();
    } catch (const abort_signal& a) {
        if (a.interrupted) throw;
        const bool undefined = last_fault == fault_kind::undefined;
        reset_after_abort();
        return undefined ? outcome::undefined : outcome::unknown;
    }
}

// The engine's settings for the whole check: full unfactoring, as calculate
// does, and no debug output from the evaluations.
struct check_settings {
    bool saved_numerators_only = numerators_only;
    int saved_debug_level = debug_level;
    check_settings() {
        numerators_only = false;
        debug_level = 0;
    }
    ~check_settings() {
        numerators_only = saved_numerators_only;
        debug_level = saved_debug_level;
    }
    check_settings(const check_settings&) = delete;
    check_settings& operator=(const check_settings&) = delete;
};

// --- One combination ---------------------------------------------------------

// What one sign combination is checked with.
struct root_check {
    int32_t v;
    const token* solution;
    int solution_len;
    const token* left;
    int left_len;
    const token* right;
    int right_len;
    sign_table signs;
};

// Whether two values of one root agree as closely as the sides must.
bool same_value(cvalue a, cvalue b) {
    return std::abs(a - b) <= AGREEMENT_TOLERANCE * std::max(std::abs(a), std::abs(b));
}

// value into work_b as a number: re, im*i#, or their sum, simplified as
// calculate shows a result. A part below epsilon against the other is the
// rounding of a principal power and is left out, as folding would cancel it.
void put_value(cvalue value) {
    if (is_negligible(value.real(), value.imag())) value.real(0.0);
    if (is_negligible(value.imag(), value.real())) value.imag(0.0);
    term_builder b{work_b, 0};
    const bool both = value.real() != 0.0 && value.imag() != 0.0;
    if (value.imag() != 0.0) {
        put_constant(b, value.imag(), both ? 2 : 1);
        put_operator(b, OP_TIMES, both ? 2 : 1);
        put_variable(b, VB_I, both ? 2 : 1);
    }
    if (both) put_operator(b, OP_PLUS, 1);
    if (value.imag() == 0.0 || both) put_constant(b, value.real(), 1);
    work_b_len = b.len;
    reduce_numeric(work_b, work_b_len);
}

// Leaves in work_b the value of the solution for combination j, as
// calculate shows it. The value is that of the solution as the solver wrote
// it, with principal powers as on the sides: the engine's rewrites take a
// power of a product as the product of the powers, which may pick another
// branch ((-1*i#)^0.5 becomes i#^1.5, its negative). When the shown form has
// another value, the value itself is shown instead, so that what is shown is
// what was checked.
outcome evaluate_solution(const root_check& c, int64_t j) {
    return run_quietly([&] {
        block_move(work_b, c.solution, c.solution_len);
        work_b_len = c.solution_len;
        set_sign_values(work_b, work_b_len, c.signs, j);
        subst_constants(work_b, work_b_len);
        cvalue written;
        const outcome as_written = range_value(work_b, 0, work_b_len, written);
        reduce_numeric(work_b, work_b_len);
        cvalue shown;
        const outcome as_shown = range_value(work_b, 0, work_b_len, shown);
        if (as_written != outcome::value) return as_shown;
        if (as_shown != outcome::value || !same_value(shown, written)) put_value(written);
        return outcome::value;
    });
}

struct side_value {
    outcome result = outcome::unknown;
    cvalue value;
    double size = 0.0;
};

// Puts v = work_b into one side of the equation as typed and evaluates it in
// work_a directly, not through the engine's rewrites: those take a power of
// a product as the product of the powers, which picks another branch for
// complex factors ((-1-i#)^0.5 would become i#*(1+i#)^0.5, the negative of
// its principal value) and would call a true complex root wrong.
side_value evaluate_side(const root_check& c, const token* side, int side_len, int64_t j) {
    side_value s;
    s.result = run_quietly([&] {
        block_move(work_a, side, side_len);
        work_a_len = side_len;
        set_sign_values(work_a, work_a_len, c.signs, j);
        subst_constants(work_a, work_a_len);
        substitute_var(work_a, work_a_len, c.v, work_b, work_b_len);
        s.size = size_of_terms(work_a, work_a_len);
        return range_value(work_a, 0, work_a_len, s.value);
    });
    return s;
}

bool sides_agree(const side_value& l, const side_value& r) {
    const double size = std::max({std::abs(l.value), std::abs(r.value), l.size, r.size});
    return std::abs(l.value - r.value) <= AGREEMENT_TOLERANCE * size;
}

enum class verdict { holds, fails, undefined, no_value, unknown };

// Leaves the value of the solution for combination j in work_b.
verdict check_combination(const root_check& c, int64_t j) {
    if (evaluate_solution(c, j) != outcome::value) return verdict::no_value;
    const side_value l = evaluate_side(c, c.left, c.left_len, j);
    const side_value r = evaluate_side(c, c.right, c.right_len, j);
    if (l.result == outcome::undefined || r.result == outcome::undefined) return verdict::undefined;
    if (l.result != outcome::value || r.result != outcome::value) return verdict::unknown;
    return sides_agree(l, r) ? verdict::holds : verdict::fails;
}

// "x = 4 (sign1 = 1)", the value taken from work_b.
void print_root(const root_check& c, int64_t j) {
    print_var(c.v, true);
    printf(" = ");
    print_expr(work_b, work_b_len);
    if (c.signs.count == 0) return;
    printf(" (");
    print_sign_values(c.signs, j);
    printf(")");
}

void report_verdict(const root_check& c, int64_t j, verdict found) {
    if (found == verdict::fails) {
        printf("Check: ");
        print_root(c, j);
        printf(" does not satisfy the original equation.\n");
    } else if (found == verdict::undefined) {
        printf("Check: the original equation is undefined at ");
        print_root(c, j);
        printf(".\n");
    }
}

void check_all_combinations(const root_check& c) {
    const int64_t last = (int64_t{1} << c.signs.count) - 1;
    int flagged = 0;
    bool all_flagged = true;
    for (int64_t j = 0; j <= last; j++) {
        poll_interrupt();
        const verdict found = check_combination(c, j);
        report_verdict(c, j, found);
        if (found == verdict::fails || found == verdict::undefined) flagged++;
        // A combination without a value adds no root, so it blocks nothing.
        if (found == verdict::holds || found == verdict::unknown) all_flagged = false;
    }
    if (flagged > 0 && all_flagged) {
        printf("Check: no value of this solution satisfies the original equation.\n");
    }
}

// No variable but v, sign variables and the named constants.
bool is_numeric_but(const token* e, int n, int32_t v) {
    for (int i = 0; i < n; i += 2) {
        if (is_normal_variable(e[i]) && e[i].var_code != v) return false;
    }
    return true;
}

}  // namespace

void check_roots(int32_t v, const token* solution, int solution_len, const token* left,
                 int left_len, const token* right, int right_len) {
    if (!is_numeric_but(solution, solution_len, 0) || !is_numeric_but(left, left_len, v) ||
        !is_numeric_but(right, right_len, v)) {
        return;
    }
    root_check c{v, solution, solution_len, left, left_len, right, right_len, {}};
    add_sign_vars(c.signs, solution, solution_len);
    add_sign_vars(c.signs, left, left_len);
    add_sign_vars(c.signs, right, right_len);
    if (c.signs.count > MAX_CHECKED_SIGNS) return;

    check_settings settings;
    try {
        check_all_combinations(c);
    } catch (const abort_signal& a) {
        if (!a.interrupted) throw;
        reset_after_abort();  // Ctrl-C ends the check; the solution stays
    }
}

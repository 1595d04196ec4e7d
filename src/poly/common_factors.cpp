// Factoring pairs of terms of a sum: like terms, common divisors and common
// factors, including the smaller of two powers of one base.
#include <cmath>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// What try_candidates tells its caller about one pair of candidate factors.
constexpr int NEXT_CANDIDATE = 0;
constexpr int GIVE_UP_PAIR = -1;

// A term of a sum and the factor of it being pulled: the term is
// [start, end), the factor [f_start, f_end) with operator f_op, power is the
// index of the factor's power operator (-1 when it has none).
struct term_factor {
    int start;
    int end;
    int sign;
    int f_start;
    int f_end;
    int f_op;
    int power;
};

// Which candidates the sum walker pairs up.
enum class sum_mode {
    factors,        // any common factor, splitting powers
    whole_terms,    // terms equal apart from a leading constant
    divisors_only,  // common divisors only
};

// The pair filter of one call: v is 0 when there is none.
struct pair_filter {
    int32_t v;
    double d;
    bool exact;
};

bool is_whole_term(const term_factor& t) {
    return t.f_start == t.start && t.f_end == t.end;
}

bool is_mul_operator(const token& t, int level) {
    return t.level == level && (t.op_code == OP_TIMES || t.op_code == OP_DIVIDE);
}

term_factor term_at(const token* e, int loc, int start, int len) {
    int sign = OP_PLUS;
    if (start != loc) sign = e[start - 1].op_code;
    return {.start = start,
            .end = start + len,
            .sign = sign,
            .f_start = start,
            .f_end = start + len,
            .f_op = OP_TIMES,
            .power = -1};
}

// Points t at its first candidate factor: with whole, the term less a
// leading constant coefficient; otherwise its first factor.
void first_candidate(const token* e, term_factor& t, int L, bool whole) {
    t.f_op = OP_TIMES;
    t.f_start = t.start;
    t.power = -1;
    if (whole) {
        t.f_end = t.end;
        if (t.end - t.start > 1 && is_constant(e[t.start]) && is_mul_operator(e[t.start + 1], L)) {
            t.f_op = e[t.start + 1].op_code;
            t.f_start = t.start + 2;
        }
        return;
    }
    t.f_end = factor_end(e, t.end, t.start, L);
}

// Moves t to its next candidate factor; false when there is none.
bool next_candidate(const token* e, term_factor& t, int L, bool whole) {
    if (whole || t.f_end >= t.end) return false;
    t.f_op = e[t.f_end].op_code;
    t.f_start = t.f_end + 1;
    t.f_end = factor_end(e, t.end, t.f_start, L);
    return true;
}

// The filter keeps factors holding v; with d other than 0 and 1 only a
// power of exactly d whose base holds v.
bool passes_filter(const token* e, const term_factor& f, const pair_filter& filter) {
    if (filter.v == 0) return true;
    if (filter.d == 0.0 || filter.d == 1.0)
        return has_var(e + f.f_start, f.f_end - f.f_start, filter.v);
    for (int op = f.f_start + 1; op < f.f_end; op += 2) {
        const int level = e[op].level;
        if (e[op].op_code != OP_POWER || !is_constant(e[op + 1]) || e[op + 1].level != level ||
            e[op + 1].number != filter.d) {
            continue;
        }
        int base = op - 1;
        while (base > f.f_start && e[base - 1].level >= level) base--;
        if (has_var(e + base, op - base, filter.v)) return true;
    }
    return false;
}

// With whole terms the comparison takes in a left-out coefficient as 1.0,
// so 3*x and 5*x both compare as 1*x.
bool same_candidates(token* e, const term_factor& f1, const term_factor& f2, bool whole) {
    if (!whole) {
        return compare_exprs(e + f1.f_start, f1.f_end - f1.f_start, e + f2.f_start,
                             f2.f_end - f2.f_start, sign_differs);
    }
    const token saved1 = e[f1.start];
    const token saved2 = e[f2.start];
    if (f1.f_start != f1.start) e[f1.start].number = 1.0;
    if (f2.f_start != f2.start) e[f2.start].number = 1.0;
    const int equal = compare_exprs(e + f1.start, f1.end - f1.start, e + f2.start,
                                    f2.end - f2.start, sign_differs);
    e[f1.start] = saved1;
    e[f2.start] = saved2;
    return equal;
}

// base^c -> base^(c-m): a copy of the factor with its exponent one level
// deeper and "- m" appended, all raised by raise.
void put_reduced_power(term_builder& b, const token* e, const term_factor& t, double m, int raise) {
    put_copy(b, e + t.f_start, t.power + 1 - t.f_start, raise);
    put_copy(b, e + t.power + 1, t.f_end - t.power - 1, raise + 1);
    const int level = e[t.power].level + raise + 1;
    put_operator(b, OP_MINUS, level);
    put_constant(b, m, level);
}

// F^m * (rest1 ± rest2) in scratch_expr, where rest is the term with its
// factor replaced by the signed unit (first term) or 1 (second term); when
// split, a factor with a power leaves base^(c-m) behind. f_start/f_end is F.
int assemble_common(const token* e, const term_factor& t1, const term_factor& t2, int f_start,
                    int f_end, double m, bool split, int L) {
    term_builder b{scratch_expr, 0};
    if (t1.f_op == OP_DIVIDE) {
        put_constant(b, 1.0, L);
        put_operator(b, OP_DIVIDE, L);
    }
    if (m != 1.0) {
        put_copy(b, e + f_start, f_end - f_start, 2);
        put_operator(b, OP_POWER, L + 1);
        put_constant(b, m, L + 1);
    } else {
        const bool whole_first = f_start == t1.start && f_end == t1.end;
        put_copy(b, e + f_start, f_end - f_start, whole_first ? 1 : 0);
    }
    put_operator(b, OP_TIMES, L);

    put_copy(b, e + t1.start, t1.f_start - t1.start, 2);
    if (split && t1.power >= 0) {
        put_reduced_power(b, e, t1, m, is_whole_term(t1) ? 3 : 2);
        put_operator(b, OP_TIMES, L + 2);
    }
    put_constant(b, t1.sign == OP_MINUS ? -1.0 : 1.0, L + 2);
    put_copy(b, e + t1.f_end, t1.end - t1.f_end, 2);

    put_operator(b, sign_differs != (t2.sign == OP_MINUS) ? OP_MINUS : OP_PLUS, L + 1);

    put_copy(b, e + t2.start, t2.f_start - t2.start, 2);
    if (split && t2.power >= 0) {
        put_reduced_power(b, e, t2, m, 2);
    } else {
        put_constant(b, 1.0, L + 2);
    }
    put_copy(b, e + t2.f_end, t2.end - t2.f_end, 2);
    return b.len;
}

// The exponent of a candidate: 1.0 without a power, its value when numeric,
// -1.0 when symbolic. False for a numeric exponent of 0 or less.
bool exponent_of(const token* e, const term_factor& t, double& c) {
    c = 1.0;
    if (t.power < 0) return true;
    const int expo = t.power + 1;
    if (t.f_end - expo == 1 && is_constant(e[expo]) && e[expo].level == e[t.power].level) {
        c = e[expo].number;
        return c > 0.0;
    }
    c = -1.0;
    return true;
}

// How big a symbolic power looks when deciding which one to pull out.
double power_size(const token* e, const term_factor& t, bool same_length) {
    if (!same_length) return t.f_end - t.power;
    const int expo = t.power + 1;
    const int level = e[t.power].level + 1;
    if (t.f_end - expo > 1 && is_constant(e[expo]) && e[expo].level == level &&
        is_mul_operator(e[expo + 1], level)) {
        return std::fabs(e[expo].number);
    }
    return 1.0;
}

// base^c1 * (rest_a + rest_b*base^(c2-(c1))), a's power pulled out whole.
// Built in scratch_expr; returns its length, or aborts through error_too_big
// when it would not fit.
int pull_symbolic_power(const token* e, const term_factor& a, const term_factor& b, int L) {
    term_builder out{scratch_expr, 0};
    if (a.f_op == OP_DIVIDE) {
        put_constant(out, 1.0, L);
        put_operator(out, OP_DIVIDE, L);
    }
    put_copy(out, e + a.f_start, a.f_end - a.f_start, is_whole_term(a) ? 1 : 0);
    put_operator(out, OP_TIMES, L);

    put_copy(out, e + a.start, a.f_start - a.start, 2);
    put_constant(out, a.sign == OP_MINUS ? -1.0 : 1.0, L + 2);
    put_copy(out, e + a.f_end, a.end - a.f_end, 2);

    const int power_part = a.f_end - a.power;
    if (2 * power_part + out.len + (b.end - b.start) + 2 > MAX_EXPR_TOKENS) error_too_big();
    put_operator(out, b.sign == OP_MINUS ? OP_MINUS : OP_PLUS, L + 1);

    put_copy(out, e + b.start, b.f_start - b.start, 2);
    put_copy(out, e + b.f_start, b.power + 1 - b.f_start, 2);
    put_copy(out, e + b.power + 1, b.f_end - b.power - 1, 3);
    const int power_level = e[b.power].level + 2;
    put_operator(out, OP_MINUS, power_level + 1);
    const int c1_len = a.f_end - a.power - 1;
    put_copy(out, e + a.power + 1, c1_len, power_level + 2 - min_level(e + a.power + 1, c1_len));
    put_copy(out, e + b.f_end, b.end - b.f_end, 2);
    return out.len;
}

// x^3 + x^2 -> x^2*(x^(3-2)*1 + x^(2-2));  x^a + x^(a+b) -> x^a*(1 + x^(a+b-(a))).
// Returns the combined length, or NEXT_CANDIDATE.
int split_powers(const token* e, term_factor t1, term_factor t2, int L, double d) {
    t1.power = find_power(e, t1.f_start, t1.f_end, is_whole_term(t1) ? L : L + 1);
    t2.power = find_power(e, t2.f_start, t2.f_end, is_whole_term(t2) ? L : L + 1);
    double c1 = 0.0;
    double c2 = 0.0;
    if (!exponent_of(e, t1, c1) || !exponent_of(e, t2, c2)) return NEXT_CANDIDATE;
    const bool numeric = c1 >= 0.0 || c2 >= 0.0;
    const int base1_end = t1.power < 0 ? t1.f_end : t1.power;
    const int base2_end = t2.power < 0 ? t2.f_end : t2.power;
    if (t1.power < 0 && t2.power < 0) return NEXT_CANDIDATE;
    if (is_lone_constant(e, t1.f_start, base1_end)) return NEXT_CANDIDATE;
    if (d == 1.0 && (c1 < 0.0 || c2 < 0.0)) return NEXT_CANDIDATE;
    if (!compare_exprs(e + t1.f_start, base1_end - t1.f_start, e + t2.f_start,
                       base2_end - t2.f_start, sign_differs)) {
        return NEXT_CANDIDATE;
    }
    if (!numeric) {
        // (-b)^c is (-1)^c * b^c only for a whole c, which a symbolic
        // exponent need not be: (x-y)^a + (y-x)^b has no common power that
        // holds on both sides of x = y.
        if (sign_differs) return NEXT_CANDIDATE;
        const bool same_length = t1.f_end - t1.power == t2.f_end - t2.power;
        if (power_size(e, t1, same_length) > power_size(e, t2, same_length)) {
            return pull_symbolic_power(e, t2, t1, L);
        }
        return pull_symbolic_power(e, t1, t2, L);
    }
    double m = c1 < c2 ? c1 : c2;
    if (c1 < 0.0) m = c2;
    if (c2 < 0.0) m = c1;
    if (m < 1.0) return NEXT_CANDIDATE;
    m = std::trunc(m);
    // (-b)^c2 = (-1)^m * b^m * (-b)^(c2-m): an even m keeps the sign.
    if (is_even(m)) sign_differs = false;
    return assemble_common(e, t1, t2, t1.f_start, base1_end, m, true, L);
}

// Tries F1 against F2. Returns the combined length in scratch_expr,
// NEXT_CANDIDATE, or GIVE_UP_PAIR (like terms that differ).
int try_candidates(token* e, const term_factor& f1, const term_factor& f2, int L, bool whole,
                   bool divisors, const pair_filter& filter) {
    if (same_candidates(e, f1, f2, whole)) {
        return assemble_common(e, f1, f2, f1.f_start, f1.f_end, 1.0, false, L);
    }
    if (whole) return GIVE_UP_PAIR;
    if (filter.v != 0 || divisors || filter.exact) return NEXT_CANDIDATE;
    return split_powers(e, f1, f2, L, filter.d);
}

// Finds the first pair of candidates that combines; its length or 0.
int combine_terms(token* e, term_factor t1, term_factor t2, int L, bool whole, bool divisors,
                  const pair_filter& filter) {
    first_candidate(e, t1, L, whole);
    do {
        if (divisors && t1.f_op != OP_DIVIDE) continue;
        if (is_lone_constant(e, t1.f_start, t1.f_end)) continue;
        if (!whole && !passes_filter(e, t1, filter)) continue;
        first_candidate(e, t2, L, whole);
        do {
            if (!whole && t2.f_op != t1.f_op) continue;
            if (is_lone_constant(e, t2.f_start, t2.f_end)) continue;
            const int len = try_candidates(e, t1, t2, L, whole, divisors, filter);
            if (len == GIVE_UP_PAIR) return 0;
            if (len > 0) return len;
        } while (next_candidate(e, t2, L, whole));
    } while (next_candidate(e, t1, L, whole));
    return 0;
}

struct sum_walk {
    factor_filter pull;
    sum_mode mode;
};

// r1*F ± r2*F -> F*(r1*1 ± r2*1), taking the first pair of candidate
// factors that matches, left to right in both terms. A pair routine for
// group_pairs_walk over sums; ctx is the sum_walk.
int pull_from_term_pair(token* e, int& n, int loc, int i1, int len1, int i2, int len2, int L,
                        const void* ctx) {
    const auto& walk = *static_cast<const sum_walk*>(ctx);
    const bool whole = walk.mode == sum_mode::whole_terms;
    const bool divisors = walk.mode == sum_mode::divisors_only;
    const bool exact = walk.pull.var == VB_EXACT_MATCH;
    const pair_filter filter{.v = exact ? 0 : walk.pull.var, .d = walk.pull.power, .exact = exact};
    const term_factor t1 = term_at(e, loc, i1, len1);
    const term_factor t2 = term_at(e, loc, i2, len2);
    const int len = combine_terms(e, t1, t2, L, whole, divisors, filter);
    if (len == 0) return 0;
    splice_pair(e, n, i1, len1, i2, len2, scratch_expr, len);
    // The first term's sign now lives inside the combined term.
    if (t1.sign == OP_MINUS) e[i1 - 1].op_code = OP_PLUS;
    return 1;
}

// Tries every ordered pair of terms of each sum, outer sums first; inner
// sums are looked at only when the enclosing one is left unchanged.
int sum_pairs_walk(token* e, int& n, const factor_filter& pull, sum_mode mode) {
    const sum_walk walk{.pull = pull, .mode = mode};
    // Like terms hold the same variables in the same places; most pairs of a
    // sum do not.
    const operand_key key = mode == sum_mode::whole_terms ? variable_role_digest : nullptr;
    return group_pairs_walk(e, n, 0, 1, group_class::sum, pull_from_term_pair, &walk, key);
}

}  // namespace

// 3*x + 5*x -> x*(3*1 + 5*1);  x + x -> x*(1 + 1)
int merge_like_terms(token* e, int& n) {
    static unchanged_memo no_like_terms(true);
    return unless_unchanged(no_like_terms, e, n,
                            [&] { return sum_pairs_walk(e, n, {}, sum_mode::whole_terms); });
}

// a/x + b/x -> 1/x*(a/1 + b/1)
int pull_common_divisors(token* e, int& n, const factor_filter& pull) {
    // Two terms that share a divisor hold a divide each.
    if (count_operators(e, n, OP_DIVIDE, OP_DIVIDE, 2) < 2) return 0;
    return sum_pairs_walk(e, n, pull, sum_mode::divisors_only);
}

// b*c + b*d -> b*(1*c + 1*d);  x^3 + x^2 -> x^2*(x^(3-2)*1 + x^(2-2))
int pull_common_factors(token* e, int& n, const factor_filter& pull) {
    return sum_pairs_walk(e, n, pull, sum_mode::factors);
}

// The quadratic formula: 0 = a*X^2 + b*X + c, with X a power of the variable,
// becomes X = ((b^2 - 4*a*c)^0.5*sign - b)/(2*a) with a fresh sign variable.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

constexpr int MAX_X_TOKENS = 200;
constexpr int COEFFICIENT_LEVEL = 7;

// A token range [start, end) of work_b.
struct span {
    int start = -1;
    int end = -1;
    int len() const { return end - start; }
};

// The pieces of 0 = P that the formula is built from.
struct quadratic_parts {
    span a_term, a_factor;
    double power = 0.0;  // the a-factor's exponent
    bool a_negative = false;
    span b_term, b_factor;
    bool b_negative = false;
    token x[MAX_X_TOKENS];
    int x_len = 0;
};

int level1_op_before(int start) {
    return start > 0 ? work_b[start - 1].op_code : 0;
}

// Op code of the last level-2 operator of the term, 0 when there is none.
int last_level2_op(span term) {
    int last = 0;
    for (int op = term.start + 1; op < term.end; op += 2) {
        if (work_b[op].level == 2) last = work_b[op].op_code;
    }
    return last;
}

// Offers every factor base^c (v in the base, c a constant) of a product term.
void scan_product_term(span term, int32_t v, quadratic_parts& q) {
    int start = term.start;
    while (start < term.end) {
        const int end = factor_end(work_b, term.end, start, 2);
        const bool times = factor_operator(work_b, term.start, start) == OP_TIMES;
        bool v_seen = false;
        for (int i = start; i < end; i++) {
            const token& t = work_b[i];
            if (t.kind == TOK_VARIABLE && t.var_code == v && t.level >= 3) v_seen = true;
            if (t.kind != TOK_OPERATOR || t.op_code != OP_POWER || t.level != 3 || !v_seen)
                continue;
            if (!times) continue;
            const token& exponent = work_b[i + 1];
            if (exponent.kind == TOK_CONSTANT && exponent.level == 3 && exponent.number > q.power) {
                q.power = exponent.number;
                q.a_term = term;
                q.a_factor = {start, end};
            }
        }
        start = end + 1;
    }
}

// The term with the greatest constant power of v: 0 when a level-1 operator
// is not additive or no term qualifies.
int find_a_term(int32_t v, quadratic_parts& q) {
    for (int start = 0; start < work_b_len;) {
        const int end = operand_end(work_b, work_b_len, start, 1);
        if (end < work_b_len && work_b[end].op_code != OP_PLUS && work_b[end].op_code != OP_MINUS) {
            return 0;
        }
        const span term{start, end};
        const int last2 = last_level2_op(term);
        if (last2 == OP_TIMES || last2 == OP_DIVIDE) {
            scan_product_term(term, v, q);
        } else if (last2 == OP_POWER) {
            const int power_op = find_power(work_b, start, end, 2);
            bool v_seen = false;
            for (int i = start; i < power_op; i++) {
                if (work_b[i].kind == TOK_VARIABLE && work_b[i].var_code == v &&
                    work_b[i].level >= 2) {
                    v_seen = true;
                }
            }
            const token& last = work_b[end - 1];
            if (v_seen && last.kind == TOK_CONSTANT && last.level == 2 && last.number > q.power) {
                q.power = last.number;
                q.a_term = term;
                q.a_factor = term;
            }
        }
        start = end + 1;
    }
    return q.power != 0.0;
}

// X = the a-factor with its exponent halved (dropped for a square).
int build_x(quadratic_parts& q) {
    const bool square = q.power == 2.0;
    q.x_len = q.a_factor.len() - (square ? 2 : 0);
    if (q.x_len > MAX_X_TOKENS) return 0;
    block_move(q.x, work_b + q.a_factor.start, q.x_len);
    if (!square) q.x[q.x_len - 1].number /= 2.0;
    return 1;
}

bool matches_x(span s, const quadratic_parts& q, bool& differs) {
    return compare_exprs(work_b + s.start, s.len(), q.x, q.x_len, differs) != 0;
}

// The linear term: a whole term equal to X up to sign, failing that a factor
// of a product term. 0 when there is none or its operator is not additive.
int find_b_term(quadratic_parts& q) {
    bool differs = false;
    bool found = false;
    for (int start = 0; start < work_b_len && !found;) {
        const span term{start, operand_end(work_b, work_b_len, start, 1)};
        if (matches_x(term, q, differs)) {
            q.b_term = q.b_factor = term;
            found = true;
        }
        start = term.end + 1;
    }
    for (int start = 0; start < work_b_len && !found;) {
        const span term{start, operand_end(work_b, work_b_len, start, 1)};
        const int last2 = last_level2_op(term);
        for (int f = term.start;
             (last2 == OP_TIMES || last2 == OP_DIVIDE) && f < term.end && !found;) {
            const span factor{f, factor_end(work_b, term.end, f, 2)};
            const bool times = factor_operator(work_b, term.start, f) == OP_TIMES;
            if (times && matches_x(factor, q, differs)) {
                q.b_term = term;
                q.b_factor = factor;
                found = true;
            }
            f = factor.end + 1;
        }
        start = term.end + 1;
    }
    if (!found) return 0;
    const int op = level1_op_before(q.b_term.start);
    if (op != 0 && op != OP_PLUS && op != OP_MINUS) return 0;
    q.b_negative = (op == OP_MINUS) != differs;
    return 1;
}

// Appends to out a coefficient: the term with its factor replaced by 1 or -1,
// raised as a whole so that its lowest level is COEFFICIENT_LEVEL.
void append_coefficient(token* out, int& n, span term, span factor, bool negative) {
    const int start = n;
    for (int i = term.start; i < factor.start; i++) out[n++] = work_b[i];
    out[n++] = make_constant(negative ? -1.0 : 1.0, COEFFICIENT_LEVEL);
    for (int i = factor.end; i < term.end; i++) out[n++] = work_b[i];
    raise_levels(out + start, n - start, COEFFICIENT_LEVEL - min_level(out + start, n - start));
}

int coefficient_len(span term, span factor) {
    return term.len() - factor.len() + 1;
}

bool is_ab_term(int start, const quadratic_parts& q) {
    return start == q.a_term.start || start == q.b_term.start;
}

// Appends c: 0 followed by every other term of P with its operator, as a sum
// six levels deeper.
void append_constant_term(token* out, int& n, const quadratic_parts& q) {
    const int start = n;
    out[n++] = make_constant(0.0, 1);
    for (int t = 0; t < work_b_len;) {
        const int end = operand_end(work_b, work_b_len, t, 1);
        if (!is_ab_term(t, q)) {
            out[n++] = t == 0 ? make_operator(OP_PLUS, 1) : work_b[t - 1];
            for (int i = t; i < end; i++) out[n++] = work_b[i];
        }
        t = end + 1;
    }
    raise_levels(out + start, n - start, 6);
}

int constant_term_len(const quadratic_parts& q) {
    int len = 1;
    for (int t = 0; t < work_b_len;) {
        const int end = operand_end(work_b, work_b_len, t, 1);
        if (!is_ab_term(t, q)) len += 1 + end - t;
        t = end + 1;
    }
    return len;
}

// Builds ((b^2 - 4*a*c)^0.5*sign - b)/(2*a) in scratch_expr; returns its length.
int build_formula(const quadratic_parts& q) {
    const int b_len = coefficient_len(q.b_term, q.b_factor);
    const int a_len = coefficient_len(q.a_term, q.a_factor);
    int32_t sign_code;
    next_sign_var(sign_code);
    const int total = 2 * b_len + 5 + 2 * a_len + 1 + constant_term_len(q) + 5 + 3;
    if (total > MAX_EXPR_TOKENS) error_too_big();

    token* out = scratch_expr;
    int n = 0;
    append_coefficient(out, n, q.b_term, q.b_factor, q.b_negative);
    out[n++] = make_operator(OP_POWER, 6);
    out[n++] = make_constant(2.0, 6);
    out[n++] = make_operator(OP_MINUS, 5);
    out[n++] = make_constant(4.0, 6);
    out[n++] = make_operator(OP_TIMES, 6);
    append_coefficient(out, n, q.a_term, q.a_factor, q.a_negative);
    out[n++] = make_operator(OP_TIMES, 6);
    append_constant_term(out, n, q);
    out[n++] = make_operator(OP_POWER, 4);
    out[n++] = make_constant(0.5, 4);
    out[n++] = make_operator(OP_TIMES, 3);
    out[n++] = make_variable(sign_code, 3);
    out[n++] = make_operator(OP_MINUS, 2);
    append_coefficient(out, n, q.b_term, q.b_factor, q.b_negative);
    out[n++] = make_operator(OP_DIVIDE, 1);
    out[n++] = make_constant(2.0, 2);
    out[n++] = make_operator(OP_TIMES, 2);
    append_coefficient(out, n, q.a_term, q.a_factor, q.a_negative);
    return n;
}

}  // namespace

int quadratic_formula(int32_t v) {
    debug_eq(2);
    unfactor_expr(work_b, work_b_len);
    pull_factors_loop(work_b, work_b_len, {.var = v});
    debug_eq(1);

    quadratic_parts q;
    if (!find_a_term(v, q)) return 0;
    q.a_negative = level1_op_before(q.a_term.start) == OP_MINUS;
    if (!build_x(q) || !find_b_term(q)) return 0;
    const int formula_len = build_formula(q);
    if (has_var(scratch_expr, formula_len, v)) return 0;
    if (debug_level >= 1) printf("Plugging equation into the quadratic formula:\n");

    // The formula leaves scratch_expr before any pass runs: the passes
    // reorder and assemble terms there.
    block_move(work_a, q.x, q.x_len);
    work_a_len = q.x_len;
    block_move(work_b, scratch_expr, formula_len);
    work_b_len = formula_len;
    simp_terms_loop(work_a, work_a_len);
    simp_terms_loop(work_b, work_b_len);
    debug_eq(2);
    uf_times_loop(work_b, work_b_len);
    debug_eq(2);
    ufactor(work_b, work_b_len);
    simplify_div(work_b, work_b_len, {.merge_exponents = true});
    debug_eq(1);

    if (q.power == 2.0) {
        printf("Equation was quadratic.\n");
    } else if (q.power == 4.0) {
        printf("Equation was biquadratic.\n");
    } else {
        printf("Equation was quasi-quadratic.\n");
    }
    return 1;
}

// Polynomial division by repeated subtraction of leading terms: poly_div
// orders terms by the degree of one main variable, smart_div picks at every
// step the dividend term that divides best by one fixed divisor term.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// The most tried dividend terms smart_div remembers in one search.
constexpr int MAX_TRIED = 20;

// A top-level term by position, with the power of the main variable in it.
struct lead_term {
    double power = 0.0;
    int start = -1;
    int length = 0;
};

// The quotient as it is accumulated: 0 + t1 - t2 ..., each term simplified
// on its own and the sum left for the caller.
struct quotient_sum {
    poly_operand q;
};

void start_quotient(quotient_sum& s) {
    s.q.t[0] = make_constant(0.0, 1);
    s.q.len = 1;
}

// Appends sign and t one level deeper; false when it would not fit.
bool append_quotient_term(quotient_sum& s, int sign, const token* t, int t_len) {
    if (t_len + s.q.len + 1 > MAX_POLY_OPERAND) return false;
    s.q.t[s.q.len++] = make_operator(sign, 1);
    for (int k = 0; k < t_len; k++) {
        token tk = t[k];
        tk.level = static_cast<int16_t>(tk.level + 1);
        s.q.t[s.q.len++] = tk;
    }
    return true;
}

void finish_quotient(const quotient_sum& s) {
    block_move(work_a, s.q.t, s.q.len);
    work_a_len = s.q.len;
    debug_expr(3, work_a, work_a_len);
    debug_expr(3, work_b, work_b_len);
}

// Puts the dividend into work_b and the divisor into work_a (either may
// already be there, even the wrong way round) and expands both. false when
// a length is out of range. Uses scratch_expr.
bool load_division_operands(const token* dividend, int dividend_len, const token* divisor,
                            int divisor_len) {
    if (dividend_len < 1 || dividend_len > MAX_EXPR_TOKENS) return false;
    if (divisor_len < 1 || divisor_len > MAX_EXPR_TOKENS) return false;
    if (dividend == work_a && divisor == work_b) {
        block_move(scratch_expr, work_b, divisor_len);
        copy_expr(work_b, work_b_len, work_a, dividend_len);
        copy_expr(work_a, work_a_len, scratch_expr, divisor_len);
    } else if (divisor == work_b) {
        copy_expr(work_a, work_a_len, divisor, divisor_len);
        copy_expr(work_b, work_b_len, dividend, dividend_len);
    } else {
        copy_expr(work_b, work_b_len, dividend, dividend_len);
        copy_expr(work_a, work_a_len, divisor, divisor_len);
    }
    unfactor_expr(work_b, work_b_len);
    unfactor_expr(work_a, work_a_len);
    return true;
}

// term / dterm, each one level deeper, simplified in work_a. Returns the
// number of cycles the terms loop made: 1 means nothing divided.
int divide_terms(const token* term, int term_len, const token* dterm, int dterm_len) {
    if (term_len + dterm_len + 1 > MAX_EXPR_TOKENS) error_too_big();
    term_builder b{work_a, 0};
    put_copy(b, term, term_len, 1);
    put_operator(b, OP_DIVIDE, 1);
    put_copy(b, dterm, dterm_len, 1);
    work_a_len = b.len;
    return simp_terms_loop(work_a, work_a_len);
}

// The sign a quotient term takes from the signs of the two terms divided.
int quotient_sign(const token* dividend, int term, const token* divisor, int dterm) {
    const bool minus =
        (top_term_sign(dividend, term) == OP_MINUS) != (top_term_sign(divisor, dterm) == OP_MINUS);
    return minus ? OP_MINUS : OP_PLUS;
}

// remainder - sign*t*divisor in work_b. Since t times the divisor's term at
// dterm equals the remainder's term at term, both products are left out: the
// remainder's term becomes 0 and the divisor is multiplied with its term set
// to 0. t is raised by t_raise, enough to sit in a product at level 2.
void subtract_quotient_term(int sign, const lead_term& term, const token* t, int t_len, int t_raise,
                            const poly_operand& d, const lead_term& dterm) {
    if (work_b_len + t_len + d.len + 2 > MAX_EXPR_TOKENS) error_too_big();
    const token zero = make_constant(0.0, 1);
    replace_tokens(work_b, work_b_len, term.start, term.length, &zero, 1);
    term_builder b{work_b, work_b_len};
    put_operator(b, sign == OP_PLUS ? OP_MINUS : OP_PLUS, 1);
    put_copy(b, t, t_len, t_raise);
    put_operator(b, OP_TIMES, 2);
    put_copy(b, d.t, dterm.start, 2);
    put_constant(b, 0.0, 3);
    const int rest = dterm.start + dterm.length;
    put_copy(b, d.t + rest, d.len - rest, 2);
    work_b_len = b.len;
    debug_expr(3, work_b, work_b_len);
    uf_times_loop(work_b, work_b_len);
    debug_expr(4, work_b, work_b_len);
}

bool is_single_constant(const token* e, int n) {
    return n == 1 && is_constant(e[0]);
}

// --- poly_div -----------------------------------------------------------------

// The leading terms of work_b and of the divisor in work_a for v, with the
// divisor flag m of the occurrences used; tries the other flag when the
// divisor's degree is not usable. false when neither works.
bool find_leading_terms(int32_t v, int& m, lead_term& lead, lead_term& dlead) {
    m = highest_power_term(work_b, work_b_len, v, lead.power, lead.start, lead.length,
                           POWER_ANYWHERE);
    highest_power_term(work_a, work_a_len, v, dlead.power, dlead.start, dlead.length, m);
    if (dlead.power > 0.0 && dlead.power <= lead.power) return true;
    m = m == 0 ? 1 : 0;
    highest_power_term(work_b, work_b_len, v, lead.power, lead.start, lead.length, m);
    highest_power_term(work_a, work_a_len, v, dlead.power, dlead.start, dlead.length, m);
    return dlead.power > 0.0 && dlead.power <= lead.power;
}

void show_division_start(int32_t v) {
    if (debug_level < 3) return;
    printf("poly_div starts using variable (");
    print_var(v, true);
    printf("):\n");
    debug_expr(3, work_b, work_b_len);
    debug_expr(3, work_a, work_a_len);
}

// What a finished division reports, by the sizes of its results.
int division_result(int limit, const quotient_sum& s, const poly_operand& d) {
    if (is_zero_remainder() || work_b_len + s.q.len <= limit) return 1;
    if (work_b_len > limit - 1 && work_b_len > d.len) return -2;
    return -1;
}

// Whether the division may go on after a step that left the degree at
// power: it must fall, or every second step at the same degree the
// remainder must get shorter.
struct stall_guard {
    int last_len;
    int stalls = 0;
};

bool may_continue(stall_guard& g, double before, double after) {
    if (after < before) {
        g.last_len = work_b_len;
        g.stalls = 0;
        return true;
    }
    if (++g.stalls < 2) return true;
    if (work_b_len >= g.last_len) return false;
    g.stalls = 0;
    g.last_len = work_b_len;
    return true;
}

// --- smart_div ----------------------------------------------------------------

// The divisor term smart_div divides by: the longest holding a named
// variable (the first of equal ones), and how many terms the divisor has.
bool choose_divisor_term(const poly_operand& d, lead_term& dterm, int& term_count) {
    term_count = 0;
    dterm = {};
    for (int term = 0; term < d.len;) {
        const int end = top_term_end(d.t, d.len, term);
        term_count++;
        bool named = false;
        for (int i = term; i < end; i += 2) named = named || is_normal_variable(d.t[i]);
        if (named && end - term > dterm.length) dterm = {.start = term, .length = end - term};
        term = end + 1;
    }
    return dterm.start >= 0;
}

struct tried_terms {
    int start[MAX_TRIED];
    int count = 0;
};

bool was_tried(const tried_terms& tried, int start) {
    for (int k = 0; k < tried.count; k++) {
        if (tried.start[k] == start) return true;
    }
    return false;
}

// The running state of one smart division.
struct smart_state {
    poly_operand d;
    lead_term dterm;
    int divisor_terms = 0;
    quotient_sum quotient;
    int steps = 0;
    bool shortcut = false;
    tried_terms tried;
};

// The dividend term chosen by one search, with the length of its quotient.
struct smart_choice {
    lead_term term;
    int quotient_len = 0;
};

// Whether the candidate quotient now in work_a beats the choice so far.
bool is_better_candidate(const smart_state& st, const smart_choice& best, int p, int l,
                         int passes) {
    if (!st.shortcut && passes <= 1) return false;
    if (best.term.start >= 0 && work_a_len >= best.quotient_len) return false;
    return !st.shortcut || len_without_coef(work_a, work_a_len) < len_without_coef(work_b + p, l);
}

// Tries every untried dividend term against the divisor term; the first
// step may take at once a term whose quotient is shorter than the term.
smart_choice search_best_term(smart_state& st) {
    smart_choice best;
    int p = 0;
    int l = 0;
    for (int k = 1; nth_term(work_b, work_b_len, k, p, l); k++) {
        poll_interrupt();
        if (was_tried(st.tried, p)) continue;
        const int passes = divide_terms(work_b + p, l, st.d.t + st.dterm.start, st.dterm.length);
        if (st.steps == 0 && work_a_len < l) {
            st.shortcut = true;
            return {.term = {.start = p, .length = l}, .quotient_len = work_a_len};
        }
        if (!is_better_candidate(st, best, p, l, passes)) continue;
        best = {.term = {.start = p, .length = l}, .quotient_len = work_a_len};
    }
    return best;
}

// What one smart step ended with.
enum class step_outcome { failed, finished, kept, undone };

// Divides by the chosen term and subtracts, keeping a backup of the dividend
// in work_a; judges the step against limit.
step_outcome smart_step(smart_state& st, const lead_term& term, int limit, int& saved_q_len) {
    const int sign = quotient_sign(work_b, term.start, st.d.t, st.dterm.start);
    divide_terms(work_b + term.start, term.length, st.d.t + st.dterm.start, st.dterm.length);
    saved_q_len = st.quotient.q.len;
    if (!append_quotient_term(st.quotient, sign, work_a, work_a_len)) return step_outcome::failed;
    const token* t = st.quotient.q.t + saved_q_len + 1;
    const int t_len = st.quotient.q.len - saved_q_len - 1;
    if (work_b_len + t_len + st.d.len + 2 > MAX_EXPR_TOKENS) error_too_big();
    copy_expr(work_a, work_a_len, work_b, work_b_len);
    subtract_quotient_term(sign, term, t, t_len, 1, st.d, st.dterm);
    if (is_zero_remainder()) return step_outcome::finished;
    if (st.divisor_terms > 1) st.shortcut = false;
    if (st.divisor_terms == 1 || work_b_len + st.quotient.q.len < limit) {
        return is_single_constant(work_b, work_b_len) ? step_outcome::finished : step_outcome::kept;
    }
    return step_outcome::undone;
}

void undo_step(smart_state& st, int saved_q_len) {
    st.quotient.q.len = saved_q_len;
    copy_expr(work_b, work_b_len, work_a, work_a_len);
}

}  // namespace

void copy_expr(token* dest, int& dest_len, const token* src, int len) {
    if (dest != src) block_move(dest, src, len);
    dest_len = len;
}

bool is_zero_remainder() {
    return is_single_constant(work_b, work_b_len) && work_b[0].number == 0.0;
}

bool load_operand(poly_operand& p, const token* src, int len) {
    if (len > MAX_POLY_OPERAND) return false;
    copy_expr(p.t, p.len, src, len);
    return true;
}

int len_without_coef(const token* e, int n) {
    if (is_single_constant(e, n)) return -1;
    if (n > 2 && is_constant(e[0]) && is_multiplicative(e[1].op_code) &&
        e[1].level == min_level(e, n)) {
        return n - 2;
    }
    return n;
}

int poly_div(const token* dividend, int dividend_len, const token* divisor, int divisor_len,
             int32_t& v, int* mode_out) {
    if (!load_division_operands(dividend, dividend_len, divisor, divisor_len)) return 0;
    if (v == 0 && pick_division_variable(work_b, work_b_len, work_a, work_a_len, v) <= 0) {
        return 0;
    }
    show_division_start(v);
    int m = 0;
    lead_term lead;
    lead_term dlead;
    const bool usable = find_leading_terms(v, m, lead, dlead);
    if (mode_out) *mode_out = m;
    if (!usable) return 0;
    poly_operand d;
    if (!load_operand(d, work_a, work_a_len)) return 0;
    quotient_sum quotient;
    start_quotient(quotient);
    const int limit = work_b_len + 1;
    stall_guard guard{.last_len = work_b_len};
    for (;;) {
        poll_interrupt();
        const int sign = quotient_sign(work_b, lead.start, d.t, dlead.start);
        if (divide_terms(work_b + lead.start, lead.length, d.t + dlead.start, dlead.length) == 1) {
            return 0;
        }
        if (!append_quotient_term(quotient, sign, work_a, work_a_len)) return 0;
        subtract_quotient_term(sign, lead, work_a, work_a_len, 2, d, dlead);
        const double before = lead.power;
        highest_power_term(work_b, work_b_len, v, lead.power, lead.start, lead.length, m);
        if (lead.power < dlead.power) {
            finish_quotient(quotient);
            return division_result(limit, quotient, d);
        }
        if (lead.power > before || !may_continue(guard, before, lead.power)) return 0;
    }
}

int smart_div(const token* dividend, int dividend_len, const token* divisor, int divisor_len) {
    if (!load_division_operands(dividend, dividend_len, divisor, divisor_len)) return 0;
    if (debug_level >= 3) printf("smart_div starts:\n");
    debug_expr(3, work_b, work_b_len);
    debug_expr(3, work_a, work_a_len);
    smart_state st;
    if (work_a_len > MAX_POLY_OPERAND) return 0;
    load_operand(st.d, work_a, work_a_len);
    if (!choose_divisor_term(st.d, st.dterm, st.divisor_terms)) return 0;
    start_quotient(st.quotient);
    for (;;) {
        const int limit = work_b_len + st.quotient.q.len;
        const smart_choice best = search_best_term(st);
        if (best.term.start < 0) {
            if (st.steps == 0) return 0;
            break;
        }
        int saved_q_len = 0;
        const step_outcome outcome = smart_step(st, best.term, limit, saved_q_len);
        if (outcome == step_outcome::failed) return 0;
        if (outcome == step_outcome::finished) break;
        if (outcome == step_outcome::kept) {
            st.tried.count = 0;
            st.steps++;
            continue;
        }
        undo_step(st, saved_q_len);
        if (st.tried.count == MAX_TRIED) {
            if (st.steps == 0) return 0;
            break;
        }
        st.tried.start[st.tried.count++] = best.term.start;
    }
    finish_quotient(st.quotient);
    return 1;
}

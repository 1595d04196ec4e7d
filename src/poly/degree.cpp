// Degrees and leading terms: which top-level term holds the highest power of
// a variable, how terms of equal degree are ranked, and which variable a
// polynomial division should use.
#include <cstdint>
#include <initializer_list>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// Whether the tokens met so far in a term stand in a divisor: an OP_DIVIDE
// at some level starts one, and any other operator at or below that level
// ends it. A later OP_DIVIDE at a lower level takes over.
struct divisor_track {
    bool in = false;
    int level = 0;
};

void track_operator(divisor_track& d, const token& op) {
    if (op.op_code == OP_DIVIDE) {
        if (!d.in || op.level <= d.level) d = {.in = true, .level = op.level};
    } else if (d.in && op.level <= d.level) {
        d.in = false;
    }
}

int divisor_flag(const divisor_track& d) {
    return d.in ? 1 : 0;
}

// A power whose exponent is one constant at the operator's own level.
bool is_constant_power(const token* e, int op) {
    return e[op].op_code == OP_POWER && is_constant(e[op + 1]) && e[op + 1].level == e[op].level;
}

// First token of the base of the power at op, within a term from start.
int power_base_start(const token* e, int start, int op) {
    int b = op - 1;
    while (b - 2 >= start && e[b - 1].level > e[op].level) b -= 2;
    return b;
}

bool passes_mode(int mode, int flag) {
    return mode >= POWER_ANYWHERE || mode == flag;
}

// The running choice of highest_power_term.
struct power_search {
    int32_t v;  // 0: choose a variable
    int mode;
    int level;  // term level
    int32_t chosen = 0;
    double power = 0.0;
    int start = -1;
    int result;
    int ties = 0;
    double best[3] = {0.0, 0.0, 0.0};
};

bool is_search_variable(const power_search& s, const token& t) {
    if (!is_variable(t)) return false;
    if (s.v == 0) return is_normal_variable(t);
    return t.var_code == s.v;
}

// The variable of the base of the power at op that the search looks for,
// searched from the right; 0 when there is none.
int32_t base_match(const token* e, int start, int op, const power_search& s) {
    const int first = power_base_start(e, start, op);
    for (int i = op - 1; i >= first; i -= 2) {
        if (is_search_variable(s, e[i])) return e[i].var_code;
    }
    return 0;
}

void take_candidate(power_search& s, const double* w, int32_t code, double c, int start, int f) {
    if (w) {
        for (int k = 0; k < 3; k++) s.best[k] = w[k];
    }
    s.chosen = code;
    s.power = c;
    s.start = start;
    s.result = f;
}

// Choosing a variable: with raise_only only a higher power replaces the
// choice; otherwise (a first-degree occurrence) the later term always does.
void consider_any(power_search& s, int32_t code, double c, int start, int f, bool raise_only) {
    if (raise_only && c <= s.power) return;
    s.ties = 1;
    take_candidate(s, nullptr, code, c, start, f);
}

// A higher power wins; on equal powers a numerator occurrence, then the
// lexicographically smaller weight; the first term wins a complete tie.
void consider(power_search& s, const token* e, int n, int start, double c, int f) {
    double w[3];
    term_weight(w, e, n, start, s.level);
    bool better = c == s.power && s.result > f;
    if (c == s.power && f == s.result) {
        if (start != s.start) s.ties++;
        for (int k = 0; k < 3; k++) {
            if (w[k] == s.best[k]) continue;
            better = w[k] < s.best[k];
            break;
        }
    } else if (s.power < c || better) {
        s.ties = 1;
    }
    if (s.power < c || better) take_candidate(s, w, s.v, c, start, f);
}

// The powers with a constant exponent in the term [start, end) whose base
// holds the variable; true when there was at least one.
bool scan_powers(const token* e, int n, int start, int end, power_search& s) {
    bool found = false;
    divisor_track d;
    for (int op = start + 1; op < end; op += 2) {
        track_operator(d, e[op]);
        if (!is_constant_power(e, op) || !passes_mode(s.mode, divisor_flag(d))) continue;
        const int32_t code = base_match(e, start, op, s);
        if (code == 0) continue;
        found = true;
        if (s.v == 0) {
            consider_any(s, code, e[op + 1].number, start, divisor_flag(d), true);
        } else {
            consider(s, e, n, start, e[op + 1].number, divisor_flag(d));
        }
    }
    return found;
}

// A term without such a power has degree 1 where the variable occurs
// outside every exponent; the first such occurrence counts.
void scan_first_degree(const token* e, int n, int start, int end, power_search& s) {
    divisor_track d;
    for (int i = start; i < end; i++) {
        if (is_operator(e[i])) {
            track_operator(d, e[i]);
            if (e[i].op_code == OP_POWER) i = operand_end(e, end, i + 1, e[i].level) - 1;
            continue;
        }
        if (!is_search_variable(s, e[i]) || !passes_mode(s.mode, divisor_flag(d))) continue;
        if (s.v == 0) {
            consider_any(s, e[i].var_code, 1.0, start, divisor_flag(d), false);
        } else {
            consider(s, e, n, start, 1.0, divisor_flag(d));
        }
        return;
    }
}

// Adds sign * (count, code sum, code sum) of the variables of a power's base
// times (c - 1) to w.
void add_power_weight(double* w, const token* e, int start, int op, double sign) {
    const double extra = e[op + 1].number - 1.0;
    double count = 0.0;
    double codes = 0.0;
    for (int i = power_base_start(e, start, op); i < op; i += 2) {
        if (!is_variable(e[i])) continue;
        count += 1.0;
        codes += e[i].var_code;
    }
    w[0] += sign * extra * count;
    w[2] += sign * extra * codes;
}

// Whether the divisor's degree p2 is usable against the dividend's p1.
bool is_usable_degree(double p1, double p2) {
    return p2 > 0.0 && p2 <= p1;
}

// Degrees of v in both operands, with the dividend's occurrences of mode
// and the divisor's of the mode the dividend's chosen term has.
bool divides_in_mode(const token* dividend, int len1, const token* divisor, int len2, int32_t v,
                     int mode, int& flag) {
    double p1 = 0.0;
    double p2 = 0.0;
    int start = -1;
    int length = 0;
    flag = highest_power_term(dividend, len1, v, p1, start, length, mode);
    const int divisor_mode = mode == POWER_ANYWHERE ? flag : mode;
    highest_power_term(divisor, len2, v, p2, start, length, divisor_mode);
    return is_usable_degree(p1, p2);
}

bool has_usable_degree(const token* dividend, int len1, const token* divisor, int len2, int32_t v) {
    int flag = 0;
    if (divides_in_mode(dividend, len1, divisor, len2, v, POWER_ANYWHERE, flag)) return true;
    int unused = 0;
    return divides_in_mode(dividend, len1, divisor, len2, v, flag == 0 ? 1 : 0, unused);
}

}  // namespace

int top_term_end(const token* e, int n, int start, int level) {
    for (int op = start + 1; op < n; op += 2) {
        if (e[op].level == level && is_additive(e[op].op_code)) return op;
    }
    return n;
}

int top_term_sign(const token* e, int start) {
    if (start == 0) return OP_PLUS;
    return e[start - 1].op_code;
}

int nth_term(const token* e, int n, int k, int& start, int& length) {
    int term = 0;
    for (int i = 1; term < n && i <= k; i++) {
        const int end = top_term_end(e, n, term);
        if (i == k) {
            start = term;
            length = end - term;
            return 1;
        }
        term = end + 1;
    }
    return 0;
}

int top_sign_count(const token* e, int n) {
    int count = 0;
    for (int op = 1; op < n; op += 2) {
        if (e[op].level == 1 && is_additive(e[op].op_code)) count++;
    }
    return count;
}

void term_weight(double weights[3], const token* e, int n, int start, int term_level) {
    weights[0] = weights[1] = weights[2] = 0.0;
    const int end = top_term_end(e, n, start, term_level);
    divisor_track d;
    for (int i = start; i < end; i++) {
        const double sign = d.in ? -1.0 : 1.0;
        if (is_variable(e[i])) {
            weights[0] += sign;
            weights[1] += sign * e[i].var_code;
            weights[2] += sign * e[i].var_code;
        } else if (is_operator(e[i])) {
            track_operator(d, e[i]);
            if (is_constant_power(e, i)) add_power_weight(weights, e, start, i, d.in ? -1.0 : 1.0);
        }
    }
}

int highest_power_term(const token* e, int n, int32_t& v, double& power, int& start, int& length,
                       int mode, int term_level) {
    power_search s{.v = v, .mode = mode, .level = term_level, .result = mode};
    power = 0.0;
    start = -1;
    if (n < 1) return s.result;
    for (int term = 0; term < n;) {
        const int end = top_term_end(e, n, term, term_level);
        if (!scan_powers(e, n, term, end, s) && s.power <= 1.0) {
            scan_first_degree(e, n, term, end, s);
        }
        term = end + 1;
    }
    power = s.power;
    start = s.start;
    if (s.start >= 0) {
        length = top_term_end(e, n, s.start, term_level) - s.start;
        if (v == 0) v = s.chosen;
    }
    return mode == POWER_TIES ? s.ties : s.result;
}

int pick_division_variable(const token* dividend, int len1, const token* divisor, int len2,
                           int32_t& v) {
    var_count table[MAX_VAR_TABLE];
    const int count = build_var_table(dividend, len1, table);
    if (count == 0) return 0;
    sort_by_count(table, count);
    // Named variables first; e#, p#, i# and sign only when none of them fits.
    for (const bool named : {true, false}) {
        for (int k = 0; k < count; k++) {
            if ((var_base(table[k].code) > VB_SIGN) != named) continue;
            if (!has_usable_degree(dividend, len1, divisor, len2, table[k].code)) continue;
            v = table[k].code;
            return table[k].count;
        }
    }
    return 0;
}

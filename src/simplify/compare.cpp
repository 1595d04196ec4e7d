// Expression comparison: equality up to the order of terms and factors, and
// equality up to sign.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// Operands of e2 that one comparison can match; a wider sum is never equal.
constexpr int MAX_COMPARE_OPERANDS = 99;

enum class op_class { none, additive, multiplicative, power, factorial };

op_class class_of(int op) {
    switch (op) {
        case OP_PLUS:
        case OP_MINUS:
            return op_class::additive;
        case OP_TIMES:
        case OP_DIVIDE:
            return op_class::multiplicative;
        case OP_POWER:
            return op_class::power;
        case OP_FACTORIAL:
            return op_class::factorial;
        default:
            return op_class::none;
    }
}

bool is_range_length(int len) {
    return len > 0 && len % 2 == 1;
}

// One multiply spreads a variable code over the word; the shift folds the
// high bits back so that sums of different codes rarely meet.
uint64_t mix_bits(uint64_t x) {
    x *= 0x9e3779b97f4a7c15ULL;
    return x ^ (x >> 32);
}

// A variable's code as the digests count it: with sign_wildcard set all sign
// variables count alike.
uint32_t digest_code(const token& t) {
    const int32_t code = t.var_code;
    return static_cast<uint32_t>(sign_wildcard && var_base(code) == VB_SIGN ? VB_SIGN : code);
}

bool near_unit(double x, double unit) {
    return std::fabs(x - unit) < epsilon;
}

// One top-level operand of a range: where it starts, how long it is, its
// level and the operator before it (0 for the first).
struct operand {
    const token* start;
    int len;
    int level;
    int op_before;
};

// The operand of e (top operators at level) that starts at index start; the
// next one starts at start + len + 1.
operand operand_at(const token* e, int len, int level, int start) {
    int op = start + 1;
    while (op < len && e[op].level != level) op += 2;
    const int sub_level = e[start].level > level ? level + 1 : level;
    return {e + start, op - start, sub_level, start > 0 ? e[start - 1].op_code : 0};
}

int first_op_at(const token* e, int len, int level) {
    for (int op = 1; op < len; op += 2) {
        if (e[op].level == level) return e[op].op_code;
    }
    return 0;
}

bool compare_tokens(const token& a, const token& b, bool& differs) {
    if (a.kind != b.kind) return false;
    if (a.kind == TOK_VARIABLE) {
        if (sign_wildcard && var_base(a.var_code) == VB_SIGN)
            return var_base(b.var_code) == VB_SIGN;
        return a.var_code == b.var_code;
    }
    if (a.kind == TOK_OPERATOR) {
        printf("Error found in compare_recurse()!\n");
        return false;
    }
    const double x = a.number;
    const double y = b.number;
    if (x == y) return true;
    if (x == -y) {
        differs = true;
        return true;
    }
    const double tol = epsilon * std::fabs(x);
    if ((x > 0.0 && y < 0.0) || (x < 0.0 && y > 0.0)) {
        if (std::fabs(x + y) >= tol) return false;
        differs = true;
        return true;
    }
    return std::fabs(x - y) < tol;
}

// A unit operand (+-1) a product may carry on one side only: -1 flips the
// sign, 1 is ignored. False when the operand is anything else.
bool absorb_unit(const operand& o, int level, bool& differs) {
    if (o.len != 1 || o.start->kind != TOK_CONSTANT || o.start->level != level) return false;
    if (near_unit(o.start->number, -1.0)) {
        differs = !differs;
        return true;
    }
    return near_unit(o.start->number, 1.0);
}

// -1*x against x, 1*x against x: when e1 leads with a unit coefficient,
// compares the rest of e1 with e2. The rest always goes first, whichever side
// it came from: the greedy matching is not symmetric.
bool strip_unit_coefficient(const token* e1, int len1, int level1, int op1, const token* e2,
                            int len2, int level2, bool& differs, int& result) {
    if (op1 != OP_TIMES || e1[0].kind != TOK_CONSTANT || e1[0].level != level1) return false;
    const bool negative = near_unit(e1[0].number, -1.0);
    if (!negative && !near_unit(e1[0].number, 1.0)) return false;
    const token* rest = e1 + 2;
    const int rest_len = len1 - 2;
    const int rest_level = min_level(rest, rest_len);
    result = compare_recurse(rest, rest_len, rest_level, e2, len2, level2, differs);
    if (result && negative) differs = !differs;
    return true;
}

// Whether the e2 operand c may stand for the e1 operand a at all.
bool is_candidate(op_class cls, const operand& a, const operand& c) {
    if (cls == op_class::multiplicative)
        return (a.op_before == OP_DIVIDE) == (c.op_before == OP_DIVIDE);
    return true;
}

// The operands of e2 that the operands of e1 are matched against, and which
// of them are taken.
struct partner_pool {
    operand ops[MAX_COMPARE_OPERANDS];
    bool used[MAX_COMPARE_OPERANDS] = {};
    int count = 0;
    op_class cls = op_class::none;
    bool first_matched = true;  // a sum's first match fixes differs
};

// What find_partner returns when it finds no free operand equal to a, and
// when a power or factorial has its operands in different places.
constexpr int NO_PARTNER = -1;
constexpr int POSITION_MISMATCH = -2;

// Fills pool with the operands of e2 (top operators at level2); false when
// there are more than one comparison can match.
bool collect_operands(const token* e2, int len2, int level2, partner_pool& pool) {
    for (int start = 0; start < len2;) {
        if (pool.count == MAX_COMPARE_OPERANDS) return false;
        pool.ops[pool.count] = operand_at(e2, len2, level2, start);
        start += pool.ops[pool.count++].len + 1;
    }
    return true;
}

// The first free operand of pool equal to a under the sign rules of the
// class: the terms of a sum must all agree on differs, a product collects the
// sign differences of its factors, and a power's base and exponent must each
// be equal in place. is_first tells whether a opens e1.
int find_partner(partner_pool& pool, const operand& a, bool is_first, bool& differs) {
    const bool positional = pool.cls == op_class::power || pool.cls == op_class::factorial;
    for (int k = 0; k < pool.count; k++) {
        const operand& c = pool.ops[k];
        if (pool.used[k] || !is_candidate(pool.cls, a, c)) continue;
        if (positional && is_first != (k == 0)) return POSITION_MISMATCH;
        bool s = false;
        if (!compare_recurse(a.start, a.len, a.level, c.start, c.len, c.level, s)) continue;
        if (pool.cls == op_class::additive) {
            if (a.op_before == OP_MINUS) s = !s;
            if (c.op_before == OP_MINUS) s = !s;
            if (!pool.first_matched && s != differs) continue;
            differs = s;
            pool.first_matched = false;
        } else if (positional) {
            if (s) continue;
        } else {
            differs ^= s;
        }
        return k;
    }
    return NO_PARTNER;
}

// Greedy matching of the operands of e1 against the free operands of e2.
int match_operands(const token* e1, int len1, int level1, int op1, const token* e2, int len2,
                   int level2, int op2, op_class cls, bool& differs) {
    partner_pool pool;
    pool.cls = cls;
    if (!collect_operands(e2, len2, level2, pool)) return 0;
    for (int start = 0; start < len1;) {
        const operand a = operand_at(e1, len1, level1, start);
        const int found = find_partner(pool, a, start == 0, differs);
        if (found == POSITION_MISMATCH) return 0;
        if (found >= 0) {
            pool.used[found] = true;
        } else if (class_of(op1) != op_class::multiplicative || !absorb_unit(a, level1, differs)) {
            return 0;
        }
        start += a.len + 1;
    }
    for (int k = 0; k < pool.count; k++) {
        if (pool.used[k]) continue;
        if (class_of(op2) != op_class::multiplicative ||
            !absorb_unit(pool.ops[k], level2, differs)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int compare_recurse(const token* e1, int len1, int level1, const token* e2, int len2, int level2,
                    bool& differs) {
    differs = false;
    if (len1 <= 0 || len1 % 2 == 0 || len2 <= 0 || len2 % 2 == 0) {
        printf("Programming error in call to compare_recurse()!\n");
        return 0;
    }
    if (len1 == 1 && len2 == 1) return compare_tokens(e1[0], e2[0], differs) ? 1 : 0;

    const int op1 = first_op_at(e1, len1, level1);
    const int op2 = first_op_at(e2, len2, level2);
    const op_class class1 = class_of(op1);
    const op_class class2 = class_of(op2);
    op_class cls = class1;
    if (class2 == op_class::none) {
        if (class1 != op_class::multiplicative) return 0;
    } else if (class1 == op_class::none) {
        if (class2 != op_class::multiplicative) return 0;
        cls = class2;
    } else if (class1 != class2) {
        // Leading unit coefficient: -1*(a+b) against a+b.
        int result = 0;
        if (strip_unit_coefficient(e1, len1, level1, op1, e2, len2, level2, differs, result) ||
            strip_unit_coefficient(e2, len2, level2, op2, e1, len1, level1, differs, result)) {
            return result;
        }
        return 0;
    }
    return match_operands(e1, len1, level1, op1, e2, len2, level2, op2, cls, differs);
}

// Equal ranges hold the same variables, each as many times: every variable
// of one is matched by an identical one of the other, and only unit
// constants may go unmatched. A sum over the variables, blind to their
// order, so tells most unequal pairs apart before any matching starts (like
// terms are looked for among every pair of terms); two different ranges with
// the same digest merely get the full comparison.
uint64_t variable_digest(const token* e, int len) {
    uint64_t digest = 0;
    for (int k = 0; k < len; k += 2) {
        if (e[k].kind == TOK_VARIABLE) digest += mix_bits(digest_code(e[k]));
    }
    return digest;
}

namespace {

// The first index of the operand just left of the operator at op.
int left_operand_start(const token* e, int op) {
    const int level = e[op].level;
    int p = op - 2;
    while (p >= 0 && e[p].level > level) p -= 2;
    return p + 1;
}

// Weights of the three places a token can sit in, packed in one count.
constexpr int32_t IN_BASE = 1;
constexpr int32_t IN_EXPONENT = 1 << 10;
constexpr int32_t IN_DIVISOR = 1 << 20;

}  // namespace

uint64_t variable_role_digest(const token* e, int len) {
    if (!is_range_length(len) || len > MAX_EXPR_TOKENS) return variable_digest(e, len);
    int first_place = 1;  // the first power or divide: places start there
    while (first_place < len && e[first_place].op_code != OP_POWER &&
           e[first_place].op_code != OP_DIVIDE) {
        first_place += 2;
    }
    if (first_place >= len) return variable_digest(e, len);
    // Places are marked as runs: +w where a run starts, -w past its end.
    int32_t marks[MAX_EXPR_TOKENS + 1];
    for (int k = 0; k <= len; k++) marks[k] = 0;
    for (int op = first_place; op < len; op += 2) {
        const int code = e[op].op_code;
        if (code != OP_POWER && code != OP_DIVIDE) continue;
        const int end = operand_end(e, len, op + 1, e[op].level);
        const int32_t weight = code == OP_POWER ? IN_EXPONENT : IN_DIVISOR;
        marks[op + 1] += weight;
        marks[end] -= weight;
        if (code != OP_POWER) continue;
        // Only a power's first operand is its base; a later one, as in
        // a^b^c, stands in the exponent like the right operand.
        const int start = left_operand_start(e, op);
        if (start > 0 && e[start - 1].level >= e[op].level) continue;
        marks[start] += IN_BASE;
        marks[op] -= IN_BASE;
    }
    uint64_t digest = 0;
    int32_t place = 0;
    for (int k = 0; k < len; k++) {
        place += marks[k];
        if (k % 2 != 0 || e[k].kind != TOK_VARIABLE) continue;
        digest +=
            mix_bits(static_cast<uint64_t>(static_cast<uint32_t>(place)) << 32 | digest_code(e[k]));
    }
    return digest;
}

int compare_exprs(const token* e1, int len1, const token* e2, int len2, bool& differs) {
    if (is_range_length(len1) && is_range_length(len2) &&
        variable_digest(e1, len1) != variable_digest(e2, len2)) {
        differs = false;
        return 0;
    }
    return compare_recurse(e1, len1, min_level(e1, len1), e2, len2, min_level(e2, len2), differs);
}

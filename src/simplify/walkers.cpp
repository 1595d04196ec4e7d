// Pair walkers: every pair of terms of a sum or factors of a product, the
// walk into inner groups, and the helpers pair routines build their result with.
#include "core/core.h"
#include "simplify/simplify.h"

namespace {

bool is_of_class(int op, group_class cls) {
    if (cls == group_class::sum) return op == OP_PLUS || op == OP_MINUS;
    return op == OP_TIMES || op == OP_DIVIDE;
}

struct pair_walk {
    group_class cls;
    pair_routine try_pair;
    const void* ctx;
    operand_key key;
};

// Room for the operands of any group.
constexpr int MAX_OPERANDS = MAX_EXPR_TOKENS / 2 + 1;

// Where each operand of the group at level that starts at loc ends: at its
// following operator, or at n. Returns the number of operands. With
// holds_class, also tells for each operand whether an operator of class cls
// sits inside it, that is whether a walk has anything to look at there.
int collect_operands(const token* e, int n, int loc, int level, group_class cls, int* ends,
                     bool* holds_class = nullptr) {
    int count = 0;
    for (int i = loc;;) {
        bool holds = false;
        int op = i + 1;
        for (; op < n && e[op].level > level; op += 2)
            holds = holds || is_of_class(e[op].op_code, cls);
        const int end = op < n ? op : n;
        if (holds_class) holds_class[count] = holds;
        ends[count++] = end;
        if (!has_next_operand(e, n, end, level)) return count;
        i = end + 1;
    }
}

int operand_start(int loc, const int* ends, int k) {
    return k == 0 ? loc : ends[k - 1] + 1;
}

void key_operands(const token* e, int loc, const int* ends, int count, operand_key key,
                  uint64_t* keys) {
    for (int k = 0; k < count; k++) {
        const int start = operand_start(loc, ends, k);
        keys[k] = key(e + start, ends[k] - start);
    }
}

// Returns 1 when any pair combined. After a success the walk stays on the
// same first operand, whose extent has changed, and starts over with the
// operand just after it. Pairs whose keys differ are not tried. ends and
// count describe the group's operands and are kept up to date.
int try_all_pairs(token* e, int& n, int loc, int level, const pair_walk& walk, int* ends,
                  int& count) {
    uint64_t keys[MAX_OPERANDS];
    if (walk.key) key_operands(e, loc, ends, count, walk.key, keys);
    int changed = 0;
    for (int k1 = 0; k1 < count; k1++) {
        for (int k2 = k1 + 1; k2 < count;) {
            const int i1 = operand_start(loc, ends, k1);
            const int i2 = operand_start(loc, ends, k2);
            if ((!walk.key || keys[k1] == keys[k2]) &&
                walk.try_pair(e, n, loc, i1, ends[k1] - i1, i2, ends[k2] - i2, level + 1,
                              walk.ctx)) {
                changed = 1;
                const int before = count;
                count = collect_operands(e, n, loc, level, walk.cls, ends);
                if (walk.key && count == before - 1) {
                    // Only the first of the pair changed; the second is gone.
                    for (int k = k2; k < count; k++) keys[k] = keys[k + 1];
                    keys[k1] = walk.key(e + i1, ends[k1] - i1);
                } else if (walk.key) {
                    key_operands(e, loc, ends, count, walk.key, keys);
                }
                k2 = k1 + 1;
            } else {
                k2++;
            }
        }
    }
    return changed;
}

// The pairs of the group at level that starts at loc, then, if none
// combined, the groups inside it.
int walk_group(token* e, int& n, int loc, int level, const pair_walk& walk) {
    int ends[MAX_OPERANDS];
    bool holds_class[MAX_OPERANDS];
    int count = collect_operands(e, n, loc, level, walk.cls, ends, holds_class);
    const int op = count > 1 ? e[ends[0]].op_code : 0;
    if (is_of_class(op, walk.cls) && try_all_pairs(e, n, loc, level, walk, ends, count)) return 1;
    int changed = 0;
    for (int k = 0; k < count; k++) {
        const int i = operand_start(loc, ends, k);
        if (holds_class[k] && walk_group(e, n, i, level + 1, walk)) {
            changed = 1;
            // The operands from this one on may have moved.
            count = k + collect_operands(e, n, i, level, walk.cls, ends + k, holds_class + k);
        }
    }
    return changed;
}

void put_token(term_builder& b, const token& t) {
    if (b.len >= MAX_EXPR_TOKENS) error_too_big();
    b.out[b.len++] = t;
}

}  // namespace

int group_pairs_walk(token* e, int& n, int loc, int level, group_class cls, pair_routine try_pair,
                     const void* ctx, operand_key key) {
    // Without an operator of the class there is no group to combine in.
    const int op_a = cls == group_class::sum ? OP_PLUS : OP_TIMES;
    const int op_b = cls == group_class::sum ? OP_MINUS : OP_DIVIDE;
    if (count_operators(e + loc, n - loc, op_a, op_b, 1) == 0) return 0;
    return walk_group(e, n, loc, level, {cls, try_pair, ctx, key});
}

int count_operators(const token* e, int n, int op_a, int op_b, int enough) {
    int count = 0;
    for (int op = 1; op < n && count < enough; op += 2) {
        if (e[op].op_code == op_a || e[op].op_code == op_b) count++;
    }
    return count;
}

int visit_subgroups(token* e, int& n, int loc, int level, group_visitor visit, const void* ctx,
                    const visit_options& opts) {
    int changed = 0;
    // Operand by operand: a deeper run always opens at an operand, and its
    // extent is read after the visit, which may have resized it.
    for (int i = loc; i < n;) {
        if (e[i].level > level && visit(e, n, i, level + 1, ctx)) {
            changed = 1;
            if (opts.first_change_only) return 1;
        }
        const int op = operand_end(e, n, i, level);
        if (!has_next_operand(e, n, op, level)) break;
        i = op + 1;
    }
    return changed;
}

int group_operator(const token* e, int n, int loc, int level) {
    for (int op = loc + 1; op < n; op += 2) {
        if (e[op].level < level) return 0;
        if (e[op].level == level) return e[op].op_code;
    }
    return 0;
}

int group_end(const token* e, int n, int from, int level) {
    while (from < n && e[from].level >= level) from++;
    return from;
}

int operand_end(const token* e, int n, int start, int level) {
    int op = start + 1;
    while (op < n && e[op].level > level) op += 2;
    return op < n ? op : n;
}

bool has_next_operand(const token* e, int n, int op, int level) {
    return op < n && e[op].level == level;
}

int factor_end(const token* e, int end, int start, int level) {
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && (e[op].op_code == OP_TIMES || e[op].op_code == OP_DIVIDE)) {
            return op;
        }
    }
    return end;
}

int factor_operator(const token* e, int first, int start) {
    if (start == first) return OP_TIMES;
    return e[start - 1].op_code;
}

bool is_lone_constant(const token* e, int start, int end) {
    return end - start == 1 && is_constant(e[start]);
}

int find_power(const token* e, int start, int end, int level) {
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && e[op].op_code == OP_POWER) return op;
    }
    return -1;
}

void put_constant(term_builder& b, double value, int level) {
    put_token(b, make_constant(value, level));
}

void put_operator(term_builder& b, int op, int level) {
    put_token(b, make_operator(op, level));
}

void put_variable(term_builder& b, int32_t code, int level) {
    put_token(b, make_variable(code, level));
}

void put_copy(term_builder& b, const token* src, int count, int raise) {
    for (int k = 0; k < count; k++) {
        token t = src[k];
        t.level = static_cast<int16_t>(t.level + raise);
        put_token(b, t);
    }
}

void splice_pair(token* e, int& n, int i1, int len1, int i2, int len2, const token* combined,
                 int len) {
    if (n + len - len1 - len2 - 1 > MAX_EXPR_TOKENS) error_too_big();
    remove_tokens(e, n, i2 - 1, len2 + 1);
    if (len > len1) {
        insert_gap(e, n, i1 + len1, len - len1);
    } else {
        remove_tokens(e, n, i1 + len, len1 - len);
    }
    block_move(e + i1, combined, len);
}

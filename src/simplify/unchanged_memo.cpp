// Memos of expressions a routine left unchanged, and of the loops'
// outcomes (see simplify.h).
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "simplify/simplify.h"

// Every memo entry records this epoch when stored, so one increment in forget_unchanged_exprs
// stops all stored entries from matching without clearing any of them.
unsigned memo_epoch = 1;

// A raw byte comparison: two equal expressions whose padding or unused union bytes differ count as
// different, so the memo misses rather than matches wrongly.
bool unchanged_memo::same_tokens(const token* e, int n) const {
    return std::memcmp(tokens_, e, sizeof(token) * static_cast<size_t>(n)) == 0;
}

void unchanged_memo::store(const token* e, int n, const memo_modes& modes_before, int value) {
    n_ = n;
    value_ = value;
    modes_ = modes_before;
    // modes_ holds the modes from before the routine ran; modes_after_ takes domain_error_ok as it
    // stands now, after the run.
    modes_after_ = domain_error_ok;
    std::memcpy(tokens_, e, sizeof(token) * static_cast<size_t>(n));
    epoch_ = memo_epoch;
}

#ifdef TARQUEL_INTERNAL_CHECKS
unchanged_witness::unchanged_witness(const token* e, int n) : n_(n) {
    std::memcpy(tokens_, e, sizeof(token) * static_cast<size_t>(n));
}

namespace {

// Token by token, what each token means: bytes a token does not use (its
// padding, the rest of its union) may differ.
bool same_meaning(const token* a, const token* b, int n) {
    for (int k = 0; k < n; k++) {
        if (a[k].kind != b[k].kind || a[k].level != b[k].level) return false;
        // Constants are compared bit for bit, so 0.0 and -0.0 differ, while two NaNs with
        // identical bits match.
        const bool same = a[k].kind == TOK_CONSTANT
                              ? std::memcmp(&a[k].number, &b[k].number, sizeof(double)) == 0
                          : a[k].kind == TOK_VARIABLE ? a[k].var_code == b[k].var_code
                                                      : a[k].op_code == b[k].op_code;
        if (!same) return false;
    }
    return true;
}

}  // namespace

void unchanged_witness::confirm(const token* e, int n, const char* fault) const {
    // The length check comes first, because same_meaning reads n tokens from both arrays.
    if (n == n_ && same_meaning(tokens_, e, n)) return;
    printf("Internal error: %s.\n", fault);
    abort_to_prompt(ABORT_ABRUPT);
}
#endif

void forget_unchanged_exprs() {
    ++memo_epoch;
}

const outcome_memo::outcome* outcome_memo::find(const token* e, int n, const outcome_key& key) const {
    const outcome_modes modes = current_modes();
    // A linear scan that returns the first slot matching on epoch, length, key, current modes and
    // input bytes.
    for (const outcome& o : slots_) {
        if (o.epoch == memo_epoch && o.input_n == n && o.key == key && o.modes == modes &&
            std::memcmp(o.input, e, sizeof(token) * static_cast<size_t>(n)) == 0) {
            return &o;
        }
    }
    return nullptr;
}

int outcome_memo::replay(const outcome& o, token* e, int& n) {
    std::memcpy(e, o.output, sizeof(token) * static_cast<size_t>(o.output_n));
    n = o.output_n;
    // Restoring domain_error_ok leaves the global state as a real run of the routine would have
    // left it.
    domain_error_ok = o.domain_error_ok_after;
    return o.value;
}

void outcome_memo::store(const token* input, int input_n, const outcome_key& key,
                         const outcome_modes& modes, const token* e, int n, int value) {
    // Outputs longer than MAX_TOKENS are not remembered, and no slot is overwritten for them.
    if (n > MAX_TOKENS) return;
    outcome& o = slots_[next_];
    // A ring of slots: after slot SLOTS-1 comes slot 0, so each store replaces the oldest entry.
    next_ = (next_ + 1) % SLOTS;
    o.epoch = memo_epoch;
    o.input_n = input_n;
    o.output_n = n;
    o.value = value;
    o.key = key;
    o.modes = modes;
    o.domain_error_ok_after = domain_error_ok;
    std::memcpy(o.input, input, sizeof(token) * static_cast<size_t>(input_n));
    std::memcpy(o.output, e, sizeof(token) * static_cast<size_t>(n));
}

#ifdef TARQUEL_INTERNAL_CHECKS
void outcome_memo::confirm(const outcome& o, const token* e, int n, int value) {
    if (n == o.output_n && same_meaning(o.output, e, n) && value == o.value &&
        domain_error_ok == o.domain_error_ok_after) {
        return;
    }
    printf("Internal error: a remembered outcome differs from a run.\n");
    abort_to_prompt(ABORT_ABRUPT);
}
#endif

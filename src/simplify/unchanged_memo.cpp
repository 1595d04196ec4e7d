// Memos of expressions a routine left unchanged (see simplify.h).
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "simplify/simplify.h"

unsigned memo_epoch = 1;

bool unchanged_memo::same_tokens(const token* e, int n) const {
    return std::memcmp(tokens_, e, sizeof(token) * static_cast<size_t>(n)) == 0;
}

void unchanged_memo::store(const token* e, int n, const memo_modes& modes_before, int value) {
    n_ = n;
    value_ = value;
    modes_ = modes_before;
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
    if (n == n_ && same_meaning(tokens_, e, n)) return;
    printf("Internal error: %s.\n", fault);
    abort_to_prompt(ABORT_ABRUPT);
}
#endif

void forget_unchanged_exprs() {
    ++memo_epoch;
}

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

void unchanged_witness::confirm(const token* e, int n) const {
    if (n == n_ && std::memcmp(tokens_, e, sizeof(token) * static_cast<size_t>(n)) == 0) return;
    printf("Internal error: a pass changed the expression without reporting it.\n");
    abort_to_prompt(ABORT_ABRUPT);
}
#endif

void forget_unchanged_exprs() {
    ++memo_epoch;
}

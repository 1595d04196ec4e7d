// Collection by variables: terms are grouped first by the variable that
// occurs most often, and divisions sharing a variable are brought together
// before common factors are pulled.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// More occurrences first; equal counts by smaller var_code first.
bool compare_var_counts(const var_count& a, const var_count& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.code < b.code;
}

}  // namespace

// Finds the smallest var_code above previous, or the smallest of all when has_previous is false,
// scanning operand places only, then counts how often that code occurs; for codes 7, 3, 7 with
// previous 3 it gives code 7, count 2.
int next_variable(const token* e, int n, bool has_previous, int32_t previous, var_count& out) {
    bool found = false;
    for (int i = 0; i < n; i += 2) {
        if (!is_variable(e[i])) continue;
        const int32_t code = e[i].var_code;
        if (has_previous && code <= previous) continue;
        if (!found || code < out.code) out.code = code;
        found = true;
    }
    if (!found) return 0;
    out.count = 0;
    for (int i = 0; i < n; i += 2) {
        if (is_variable(e[i]) && e[i].var_code == out.code) out.count++;
    }
    return 1;
}

// Each call asks for the next larger code, so the table comes out in ascending code order with
// every code once; it stops at MAX_VAR_TABLE entries.
int build_var_table(const token* e, int n, var_count* table, const var_table_options& opts) {
    int count = 0;
    var_count entry{};
    // count > 0 tells the first call apart, so a code of 0 is never skipped as previous.
    while (next_variable(e, n, count > 0, count > 0 ? table[count - 1].code : 0, entry)) {
        if (count == MAX_VAR_TABLE) {
            if (opts.warn) printf("Warning: Too many variables!\n");
            break;
        }
        table[count++] = entry;
    }
    return count;
}

void sort_by_count(var_count* table, int count) {
    // Codes in the table are distinct, so the order is fully fixed even though std::sort is not
    // stable.
    std::sort(table, table + count, compare_var_counts);
}

void collect_by_variables(token* e, int& n) {
    simp_terms_loop(e, n);
    checked_pass(uf_pplus(e, n), e, n, "uf_pplus");
    var_count table[MAX_VAR_TABLE];
    const int count = build_var_table(e, n, table);
    // With no variables, only elim_loop runs.
    if (count == 0) {
        elim_loop(e, n, {.merge_exponents = true});
        return;
    }
    sort_by_count(table, count);
    // The variable that occurs most often has its divisions eliminated first.
    divisors_elim_loop(e, n, {.var = table[0].code});
    // For every other variable, divisors are eliminated only when pulling common divisors changed
    // e.
    for (int k = 1; k < count; k++) {
        if (checked_pass(pull_common_divisors(e, n, {.var = table[k].code}), e, n,
                         "pull_common_divisors")) {
            divisors_elim_loop(e, n, {.var = table[k].code});
        }
    }
    divisors_elim_loop(e, n);
    for (int k = 0; k < count; k++) {
        // Pulling is repeated per variable until a pass changes nothing, with divisors eliminated
        // after each change.
        while (checked_pass(pull_common_factors(e, n, {.var = table[k].code}), e, n,
                            "pull_common_factors")) {
            poll_interrupt();
            divisors_elim_loop(e, n);
        }
    }
    while (checked_pass(pull_common_factors(e, n, {.var = VB_EXACT_MATCH}), e, n,
                        "pull_common_factors")) {
        poll_interrupt();
        divisors_elim_loop(e, n);
    }
    elim_loop(e, n, {.pull = {.var = VB_EXACT_MATCH}, .merge_exponents = true});
}

// The simplify, factor, unfactor and factorint commands: each runs one
// simplification over a range of equation spaces and lists the results.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// Reads a range and nothing after it; false after the scanner's message.
bool read_whole_range(char* p, int& first, int& last) {
    return get_range(p, first, last) && !extra_chars(p);
}

// A copy of both sides of one space, put back unless the work on the space
// completes: an abort part-way (too large, Ctrl-C) leaves the equation as it
// was instead of half rewritten.
class restore_on_abort {
   public:
    explicit restore_on_abort(int space) : space_(space) {
        copy_side(left_, left_len_, eq_left[space], eq_left_len[space]);
        copy_side(right_, right_len_, eq_right[space], eq_right_len[space]);
    }
    ~restore_on_abort() {
        if (done_) return;
        copy_side(eq_left[space_], eq_left_len[space_], left_, left_len_);
        copy_side(eq_right[space_], eq_right_len[space_], right_, right_len_);
    }
    restore_on_abort(const restore_on_abort&) = delete;
    restore_on_abort& operator=(const restore_on_abort&) = delete;
    void done() { done_ = true; }

   private:
    static void copy_side(token* to, int& to_len, const token* from, int from_len) {
        block_move(to, from, from_len);
        to_len = from_len;
    }
    int space_;
    token left_[MAX_EXPR_TOKENS];
    token right_[MAX_EXPR_TOKENS];
    int left_len_ = 0;
    int right_len_ = 0;
    bool done_ = false;
};

// Runs work on every stored equation of the range and lists each one as soon
// as it is done, so an abort leaves the earlier ones rewritten and shown and
// the one in progress as it was.
template <class Work>
void for_each_stored(int first, int last, Work work) {
    for (int i = first; i <= last; i++) {
        if (eq_left_len[i] <= 0) continue;
        restore_on_abort backup(i);
        work(i);
        backup.done();
        list_eq(i);
    }
}

// The argument begins with the first four letters of word.
bool starts_like(const char* args, const char* word) {
    return strncmp(args, word, 4) == 0;
}

void set_unfactor_mode(bool numerators) {
    if (numerators && unfactor_numerators) {
        printf("Unfactoring is still set to NUMERATORS ONLY.\n");
    } else if (numerators) {
        printf("Unfactoring changed to NUMERATORS ONLY.\n");
    } else if (!unfactor_numerators) {
        printf("Unfactoring is still set to FULL (numerators and denominators).\n");
    } else {
        printf("Unfactoring changed to FULL (numerators and denominators).\n");
    }
    unfactor_numerators = numerators;
}

}  // namespace

int simplify_cmd(char* args) {
    char* p = args;
    const bool smart = strncmp(p, "smart", 5) == 0;
    if (smart) p = skip_word(p);
    int first, last;
    if (!read_whole_range(p, first, last)) return 0;
    for_each_stored(first, last, [smart](int i) { simplify_space(i, smart); });
    return 1;
}

int factor_cmd(char* args) {
    char* p = args;
    int first, last;
    if (!get_range(p, first, last)) return 0;
    int32_t v = 0;
    if (*p != '\0' && !read_lone_var(p, v)) return 0;
    for_each_stored(first, last, [v](int i) {
        factor_expr(eq_left[i], eq_left_len[i], v);
        factor_expr(eq_right[i], eq_right_len[i], v);
    });
    return 1;
}

int unfactor_cmd(char* args) {
    if (starts_like(args, "numerators") || starts_like(args, "full")) {
        set_unfactor_mode(starts_like(args, "numerators"));
        return 1;
    }
    int first, last;
    if (!read_whole_range(args, first, last)) return 0;
    for_each_stored(first, last, unfactor_space);
    return 1;
}

int factorint_cmd(char* args) {
    int first, last;
    if (!read_whole_range(args, first, last)) return 0;
    // Shown as factored, without simplifying again, which would undo it.
    for_each_stored(first, last, split_int_constants_eq);
    return 1;
}

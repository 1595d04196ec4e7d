// Single-line display of expressions and equations, and the debug displays.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "io/io.h"

// Each entry is written after ESC [ as the number of an escape sequence ending in m;
// expr_writer::color picks one by nesting depth, wrapping round the table.
const int color_table[COLOR_COUNT] = {32, 33, 31, 35, 34, 36, 37};

namespace {

// The text of one expression, gathered and written to out_file in pieces of
// a few hundred characters rather than a character at a time.
class expr_writer {
   public:
    // Writing the remainder here means the buffered pieces reach out_file when print_expr returns,
    // and also when an abort unwinds through it.
    ~expr_writer() { flush(); }
    void put(char c) {
        if (len_ == sizeof buf_) flush();
        buf_[len_++] = c;
    }
    void put(const char* text, int count) {
        // The buffer is flushed before a piece that would overflow it, so pieces keep their order;
        // a piece longer than the whole buffer then goes straight to out_file.
        if (len_ + count > static_cast<int>(sizeof buf_)) flush();
        if (count > static_cast<int>(sizeof buf_)) {
            fwrite(text, 1, count, out_file);
            return;
        }
        memcpy(buf_ + len_, text, count);
        len_ += count;
    }
    // Colour for a depth relative to base; only on the terminal stream.
    void color(int depth, int base) {
        if (!ansi_color || out_file != stdout) return;
        char escape[16] = "\033[";
        // The second modulo keeps the index in range when depth is below base: with a count of 7,
        // -1 % 7 is -1, plus 7 gives 6.
        const int code = color_table[((depth - base) % COLOR_COUNT + COLOR_COUNT) % COLOR_COUNT];
        // The end passed to to_chars leaves room for the 'm' appended after the digits.
        char* end = std::to_chars(escape + 2, escape + sizeof escape - 2, code).ptr;
        *end++ = 'm';
        put(escape, static_cast<int>(end - escape));
    }

   private:
    void flush() {
        if (len_ > 0) fwrite(buf_, 1, len_, out_file);
        len_ = 0;
    }
    char buf_[512];
    int len_ = 0;
};

// Indexed directly by a token's op_code, so the order must follow the operator codes; the first
// entry is never used.
const char operator_chars[] = {'\0', '+', '-', '*', '/', '^'};

}  // namespace

int format_constant(char* text, double x, int digits) {
    char* const end = text + CONSTANT_TEXT_SIZE - 1;
    std::to_chars_result written;
    // Whole numbers below 10^14 print as their digits at either precision.
    if (std::fabs(x) < 1e14 && x == std::trunc(x) && !(x == 0.0 && std::signbit(x))) {
        written = std::to_chars(text, end, static_cast<long long>(x));
    } else if (std::isfinite(x) && digits == SHORTEST_EXACT) {
        // With no precision given, to_chars writes the fewest digits that read back to the same
        // double.
        written = std::to_chars(text, end, x);
    } else if (std::isfinite(x)) {
        written = std::to_chars(text, end, x, std::chars_format::general, digits);
    } else {
        // Infinities and NaN are left to printf.
        return snprintf(text, CONSTANT_TEXT_SIZE, "%.*g", digits, x);
    }
    *written.ptr = '\0';
    return static_cast<int>(written.ptr - text);
}

void print_expr(const token* e, int n) {
    if (n <= 0) return;
    expr_writer out;
    // Starting at the shallowest level leaves the outermost grouping without parentheses.
    const int base = min_level(e, n);
    int depth = base;
    for (int i = 0; i < n; i++) {
        // A positive step means the token is shallower than the current depth, so parentheses
        // close; a negative step opens them.
        const int step = depth - e[i].level;
        for (int k = abs(step); k > 0; k--) {
            if (step > 0) {
                depth--;
                out.put(')');
                out.color(depth, base);
            } else {
                depth++;
                out.color(depth, base);
                out.put('(');
            }
        }
        const token& t = e[i];
        if (t.kind == TOK_CONSTANT) {
            // A -0 left by a negation elsewhere is still shown as 0.
            const double shown = t.number == 0.0 ? 0.0 : t.number;
            char text[CONSTANT_TEXT_SIZE];
            // Ordinary display uses 14 digits; the saving path sets high_precision for 20, or
            // shortest_constants for the fewest exact digits.
            const int digits = !high_precision ? 14 : shortest_constants ? SHORTEST_EXACT : 20;
            out.put(text, format_constant(text, shown, digits));
        } else if (t.kind == TOK_VARIABLE) {
            char name[VAR_NAME_SIZE];
            out.put(name, format_var(t.var_code, name));
        } else if (t.op_code == OP_FACTORIAL) {
            out.put('!');
            i++;  // the dummy operand
        } else if (t.op_code >= OP_PLUS && t.op_code <= OP_POWER) {
            out.put(operator_chars[t.op_code]);
        }
    }
    while (depth > base) {
        out.put(')');
        depth--;
        out.color(depth, base);
    }
}

int list_eq(int space) {
    if (eq_left_len[space] <= 0) return 0;
    char label[16] = "#";
    // The limit leaves three bytes for ": " and its terminator.
    strcpy(std::to_chars(label + 1, label + sizeof label - 3, space + 1).ptr, ": ");
    fputs(label, out_file);
    print_expr(eq_left[space], eq_left_len[space]);
    fputs(" = ", out_file);
    print_expr(eq_right[space], eq_right_len[space]);
    fputc('\n', out_file);
    return 1;
}

void debug_sides(int level, const token* left, int left_n, const token* right, int right_n) {
    if (debug_level < level) return;
    printf("debug %d: ", level);
    print_expr(left, left_n);
    printf(" = ");
    print_expr(right, right_n);
    printf("\n");
}

void debug_eq(int level) {
    debug_sides(level, work_a, work_a_len, work_b, work_b_len);
}

// Unlike debug_sides, this prints whatever debug_level is.
void show_debug_expr(int level, const token* e, int n) {
    printf("debug %d: ", level);
    print_expr(e, n);
    printf("\n");
}

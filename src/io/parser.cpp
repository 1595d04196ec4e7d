// The expression parser: one left-to-right pass from text to tokens, with
// parentheses as levels; precedence is applied afterwards by assign_levels.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "io/io.h"

namespace {

struct parser {
    token* e;
    const char* start;
    const char* p;
    int depth = 1;
    bool operand_seen = false;
    int count = 0;

    void append(const token& t) { e[count++] = t; }

    // Prints the caret and message; the caller returns nullptr.
    const char* report(const char* at, const char* message) {
        show_caret(static_cast<int>(at - start));
        printf("%s", message);
        return nullptr;
    }
    const char* syntax_error(const char* at) { return report(at, "Syntax error.\n"); }

    const char* parse_variable(int level);
    const char* parse_number();
    const char* parse_token();
};

// Reads a variable name at p into a token at level; nullptr after an error.
const char* parser::parse_variable(int level) {
    if (strncmp(p, "infinity", 8) == 0) {
        printf("Infinity not supported.\n");
        return nullptr;
    }
    int32_t code = 0;
    const char* after = parse_var_name(code, p);
    if (after == nullptr) return report(p, "Invalid variable.\n");
    append(make_variable(code, level));
    p = after;
    return p;
}

// Scans a number at p (sign, point or digit first); a sign belongs to it.
const char* parser::parse_number() {
    const char* number = p;
    bool point_seen = *p == '.';
    bool digit_seen = is_ascii_digit(*p);
    const char* q = p + 1;
    for (;;) {
        if (is_ascii_digit(*q)) {
            digit_seen = true;
            q++;
        } else if (*q == '.') {
            if (point_seen) break;
            point_seen = true;
            q++;
        } else if (*q == 'e' || *q == 'E') {
            if (!digit_seen) return syntax_error(number);
            const char* mantissa_end = q;
            q++;
            if (*q == '+' || *q == '-') q++;
            const char* exponent = q;
            while (is_ascii_digit(*q)) q++;
            // Without exponent digits the "e" is a variable: 2e is 2*e.
            if (q == exponent) q = mantissa_end;
            break;
        } else {
            break;
        }
    }
    if (!digit_seen) return syntax_error(number);

    // Convert exactly the scanned characters, nothing the converter might
    // read past them (such as a hexadecimal tail).
    char digits[LINE_BUFFER_SIZE];
    const size_t length = static_cast<size_t>(q - number);
    if (length >= sizeof digits) return report(number, "Error parsing constant.\n");
    memcpy(digits, number, length);
    digits[length] = '\0';
    errno = 0;
    char* end = nullptr;
    const double value = strtod(digits, &end);
    // The converter flags a subnormal result as a range error too, but such a
    // value is exact enough to keep (and saved files hold them): only an
    // overflow, or a nonzero text that became 0, is out of range.
    if (errno == ERANGE && (std::isinf(value) || value == 0.0))
        return report(number, "Constant out of range.\n");
    if (end != digits + length) return report(number, "Error parsing constant.\n");
    append(make_constant(value, depth));
    p = q;
    return p;
}

// One token-starting character at p.
const char* parser::parse_token() {
    if (count > PARSE_TOKEN_CHECK) error_too_big();
    const bool expect = !operand_seen;  // an operand is expected here
    operand_seen = expect;
    const char c = *p;
    switch (c) {
        case '!':
            if (expect) return syntax_error(p);
            append(make_operator(OP_FACTORIAL, depth));
            append(make_constant(0.0, depth));
            operand_seen = true;
            return ++p;
        case '^':
        case '*':
        case '/':
            if (expect) return syntax_error(p);
            append(make_operator(c == '^' ? OP_POWER : c == '*' ? OP_TIMES : OP_DIVIDE, depth));
            operand_seen = false;
            return ++p;
        default:
            break;
    }
    if ((c == '+' || c == '-') && !expect) {
        append(make_operator(c == '+' ? OP_PLUS : OP_MINUS, depth));
        operand_seen = false;
        return ++p;
    }
    if (c == '-' && is_ascii_letter(p[1])) {
        // -x is (-1*x) one level deeper, so it binds tighter than any
        // operator around it: -x^2 is (-x)^2.
        p++;
        append(make_constant(-1.0, depth + 1));
        append(make_operator(OP_TIMES, depth + 1));
        operand_seen = true;
        return parse_variable(depth + 1);
    }
    if (c == '+' || c == '-' || c == '.' || is_ascii_digit(c)) {
        if (!expect) return syntax_error(p);
        operand_seen = true;
        return parse_number();
    }
    if (is_ascii_letter(c)) {
        if (!expect) append(make_operator(OP_TIMES, depth));  // 2x, (a+b)c
        operand_seen = true;
        return parse_variable(depth);
    }
    return syntax_error(p);
}

}  // namespace

const char* parse_expr(token* e, int& n, const char* text) {
    n = 0;
    parser ps{e, text, text};
    bool saw_equals = false;
    for (;;) {
        const char c = *ps.p;
        if (c == '\0' || c == '\n') break;
        if (c == '=') {
            saw_equals = true;
            break;
        }
        if (c == ' ' || c == '\t') {
            ps.p++;
        } else if (c == '(') {
            ps.depth++;
            // No implicit multiplication before a parenthesis: 2(x) is an error.
            if (ps.operand_seen) return ps.syntax_error(ps.p);
            ps.p++;
        } else if (c == ')') {
            ps.depth--;
            if (ps.depth <= 0) return ps.report(ps.p, "Too many right parentheses.\n");
            if (!ps.operand_seen) return ps.syntax_error(ps.p);
            ps.p++;
        } else if (ps.parse_token() == nullptr) {
            return nullptr;
        }
    }
    if (ps.depth != 1) return ps.report(ps.p, "Unmatched left parenthesis.\n");
    if (ps.count != 0 && !ps.operand_seen) return ps.syntax_error(ps.p);
    if (saw_equals) ps.p++;
    n = ps.count;
    assign_levels(e, n);
    return ps.p;
}

void assign_levels(token* e, int n) {
    // Tighter classes first, each chain from the left, so a later operator
    // encloses the group its predecessors built: a^b^c is (a^b)^c.
    auto enclose_all = [&](int op1, int op2) {
        for (int op = 1; op < n; op += 2) {
            if (e[op].op_code == op1 || e[op].op_code == op2) enclose_operator(e, n, op);
        }
    };
    enclose_all(OP_FACTORIAL, OP_FACTORIAL);
    enclose_all(OP_POWER, OP_POWER);
    enclose_all(OP_TIMES, OP_DIVIDE);
}

int constant_value(int32_t code, double& value) {
    if (code == VB_E) {
        value = 2.718281828459045;
        return 1;
    }
    if (code == VB_PI) {
        value = 3.141592653589793;
        return 1;
    }
    return 0;
}

int subst_constants(token* e, int n) {
    int replaced = 0;
    for (int i = 0; i < n; i += 2) {
        double value;
        if (e[i].kind == TOK_VARIABLE && constant_value(e[i].var_code, value)) {
            e[i] = make_constant(value, e[i].level);
            replaced = 1;
        }
    }
    return replaced;
}

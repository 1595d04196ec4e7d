// Argument scanners shared by the command handlers: skippers, equation
// numbers and ranges.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/core.h"

namespace {

// A single number and the first number of a range fail alike.
constexpr char INVALID_EQ_NUMBER[] = "Invalid equation number.\n";

// The standard integer conversion (0 without a leading number), clamped so
// that a long digit run cannot overflow.
int leading_number(const char* p) {
    // Clamped to half the int range so the callers' subtraction of 1 cannot overflow; text without
    // a leading number gives 0.
    const long value = strtol(p, nullptr, 10);
    if (value > INT_MAX / 2) return INT_MAX / 2;
    if (value < INT_MIN / 2) return INT_MIN / 2;
    return static_cast<int>(value);
}

bool in_range(int space) {
    return space >= 0 && space < eq_space_count;
}

// Defined means a positive left count; with first above last the loop is skipped and the range
// reads as empty.
bool range_is_empty(int first, int last) {
    for (int i = first; i <= last; i++) {
        if (eq_left_len[i] > 0) return false;
    }
    return true;
}

}  // namespace

char* skip_space(char* p) {
    while (is_white_space(*p)) p++;
    return p;
}

char* skip_alpha(char* p) {
    while (is_ascii_letter(*p)) p++;
    return p;
}

char* skip_number(char* p) {
    while (is_ascii_digit(*p)) p++;
    return skip_space(p);
}

char* skip_word(char* p) {
    while (*p != '\0' && !is_white_space(*p) && (static_cast<unsigned char>(*p) & 0x80) == 0) p++;
    return skip_space(p);
}

void to_lower(char* p) {
    for (; *p != '\0'; p++) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
}

bool is_all(const char* p) {
    // The && chain stops at the first mismatch, so a short string is never read past its
    // terminator.
    return p[0] == 'a' && p[1] == 'l' && p[2] == 'l' && !is_ascii_letter(p[3]);
}

bool extra_chars(char* p) {
    p = skip_space(p);
    if (*p == '\0') return false;
    input_fault = true;
    printf("ERROR: Extra characters on command line.\n");
    return true;
}

bool read_lone_var(char* p, int32_t& code) {
    const char* after = parse_var_name(code, p);
    if (after == nullptr) {
        input_fault = true;
        return false;
    }
    // True only when a name parsed and only white space follows it.
    return !extra_chars(p + (after - p));
}

bool read_eq_number(char*& p, int& space) {
    // Typed numbers start at 1: "3" gives space 2, and text without a number gives -1, which
    // fails.
    space = leading_number(p) - 1;
    p = skip_number(p);
    if (in_range(space)) return true;
    printf("%s", INVALID_EQ_NUMBER);
    input_fault = true;
    return false;
}

int get_eq_number(char* p) {
    int space = current_eq;
    if (*p != '\0') {
        if (!read_eq_number(p, space)) return -1;
        if (extra_chars(p)) return -1;
    }
    // A valid number naming an empty space leaves input_fault unset.
    if (eq_left_len[space] <= 0) {
        printf("%s", UNDEFINED_EQUATION);
        return -1;
    }
    return space;
}

bool get_range(char*& p, int& first, int& last) {
    if (is_all(p)) {
        p = skip_space(p + 3);
        first = 0;
        last = eq_space_count - 1;
        if (range_is_empty(first, last)) {
            printf("All equation spaces are empty.\n");
            return false;
        }
        return true;
    }
    first = current_eq;
    // Without a leading digit the range starts at the current equation, so "-5" runs from it to
    // space 5.
    if (is_ascii_digit(*p)) first = leading_number(p) - 1;
    if (!in_range(first)) {
        printf("%s", INVALID_EQ_NUMBER);
        input_fault = true;
        return false;
    }
    p = skip_number(p);
    if (*p == '-') {
        p = skip_space(p + 1);
        // A dash with no number after it gives -1 here and fails.
        last = leading_number(p) - 1;
        if (!in_range(last)) {
            printf("Invalid equation number range.\n");
            input_fault = true;
            return false;
        }
        // Reversed ranges are accepted: "5-2" becomes first 1, last 4.
        if (last < first) std::swap(first, last);
        p = skip_number(p);
        if (range_is_empty(first, last)) {
            printf("No equations defined in specified range.\n");
            return false;
        }
        return true;
    }
    // A single number must name a defined space, while a range needs only one defined space in it.
    if (eq_left_len[first] <= 0) {
        printf("%s", UNDEFINED_EQUATION);
        return false;
    }
    last = first;
    return true;
}

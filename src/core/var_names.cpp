// Variable names: text to var_code and back.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/core.h"

namespace {

constexpr const char PERCENT_SUFFIX[] = "_percent_change";
constexpr int PERCENT_SUFFIX_LEN = sizeof(PERCENT_SUFFIX) - 1;

bool starts_with(const char* text, const char* word) {
    return strncmp(text, word, strlen(word)) == 0;
}

// Subscript, primes and suffix after a name's base. nullptr when invalid.
const char* parse_name_tail(int64_t& code, const char* p) {
    if (is_ascii_digit(*p)) {
        // Saturate instead of wrapping, so an over-long subscript fails
        // rather than aliasing a small one.
        int value = 0;
        for (; is_ascii_digit(*p); p++) {
            // Digits past the limit are skipped, not added: "999" stops at 99, which fails the
            // check below.
            if (value <= MAX_SUBSCRIPT) value = value * 10 + (*p - '0');
        }
        if (value > MAX_SUBSCRIPT) return nullptr;
        // The field holds the subscript plus 1 so that 0 means none: "sign0" marks flag 1 and "x3"
        // gets field 4.
        if ((code & VAR_BASE_MASK) == VB_SIGN) sign_used[value + 1] = true;
        code += static_cast<int64_t>(value + 1) * VAR_SUBSCRIPT_UNIT;
    }
    for (; *p == '\''; p++) {
        code += VAR_PRIME_UNIT;
        // code is 64-bit, so an overflowing prime count is caught before the narrowing in
        // parse_var_name.
        if (code > INT32_MAX) return nullptr;  // a 1024th prime
    }
    if (starts_with(p, PERCENT_SUFFIX)) {
        code |= VAR_PERCENT_CHANGE;
        p += PERCENT_SUFFIX_LEN;
    }
    return p;
}

}  // namespace

const char* parse_var_name(int32_t& code, const char* text) {
    int64_t result;
    const char* p = text;
    // "sign" and letter names go on to subscripts, primes and suffix; i#, e# and pi return at
    // once, "pi" as a mere prefix, so "pix" stops after pi.
    if (starts_with(p, "sign")) {
        result = VB_SIGN;
        p += 4;
    } else if (starts_with(p, "i#")) {
        code = VB_I;
        return p + 2;
    } else if (starts_with(p, "e#")) {
        code = VB_E;
        return p + 2;
    } else if (starts_with(p, "p#") || starts_with(p, "pi")) {
        code = VB_PI;
        return p + 2;
    } else {
        if (!is_ascii_letter(*p)) return nullptr;
        result = static_cast<unsigned char>(*p);
        p++;
        // A two-letter base is coded as first * 128 + second: "a_b" gives 97 * 128 + 98 = 12514,
        // inside the 14-bit base mask; "x_percent_change" stays a one-letter name with the suffix.
        if (*p == '_' && !starts_with(p, PERCENT_SUFFIX)) {
            if (!is_ascii_letter(p[1])) return nullptr;
            result = result * 128 + static_cast<unsigned char>(p[1]);
            p += 2;
        }
    }
    p = parse_name_tail(result, p);
    if (p == nullptr) return nullptr;
    code = static_cast<int32_t>(result);
    return p;
}

// Inverse of parse_var_name; returns the length written into name, which needs VAR_NAME_SIZE
// bytes.
int format_var(int32_t code, char* name) {
    char* end = name;
    auto put = [&](const char* text) { end = stpcpy(end, text); };
    const int32_t base = var_base(code);
    switch (base) {
        case VB_NULL:
            put("NULL");
            break;
        case VB_E:
            put("e#");
            break;
        case VB_PI:
            put("p#");
            break;
        case VB_I:
            put("i#");
            break;
        case VB_SIGN:
            put("sign");
            break;
        case VB_LIMIT_OF_0:
            put("limit_of_0");
            break;
        case VB_SPECIAL:
            put("special");
            break;
        default:
            // A base above 127 is a two-letter name: 12514 splits back into 'a', '_', 'b'.
            if ((base >> 7) != 0) {
                *end++ = static_cast<char>((base >> 7) & 0x7f);
                *end++ = '_';
            }
            *end++ = static_cast<char>(base & 0x7f);
            *end = '\0';
    }
    const int subscript = var_subscript_field(code);
    if (subscript != 0) {
        // The field is the subscript plus 1, so field 4 prints "3".
        end = std::to_chars(end, name + VAR_NAME_SIZE, subscript - 1).ptr;
        *end = '\0';
    }
    // Dividing the unsigned code by VAR_PRIME_UNIT drops bits 0-20, leaving the prime count.
    const int primes = static_cast<int>(static_cast<uint32_t>(code) / VAR_PRIME_UNIT);
    for (int k = 0; k < primes; k++) put("'");
    if (code & VAR_PERCENT_CHANGE) put(PERCENT_SUFFIX);
    return static_cast<int>(end - name);
}

int print_var(int32_t code, bool print) {
    char name[VAR_NAME_SIZE];
    const int width = format_var(code, name);
    // The width is returned whether or not anything is written, so callers can measure a name
    // without printing it.
    if (print) fwrite(name, 1, width, out_file);
    return width;
}

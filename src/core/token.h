// Tokens: the one representation of every expression in the program.
// An expression is a flat array of tokens in infix order plus a count; levels
// stand in for parentheses and precedence.
#pragma once

#include <cstdint>

enum : int16_t { TOK_CONSTANT = 0, TOK_VARIABLE = 1, TOK_OPERATOR = 2 };

enum : int16_t {
    OP_PLUS = 1,
    OP_MINUS = 2,
    OP_TIMES = 3,
    OP_DIVIDE = 4,
    OP_POWER = 5,
    OP_FACTORIAL = 6,
};

// Reserved variable bases (bits 0-13 of a var_code). Letters are >= 97, so a
// letter base never collides with these.
enum : int32_t {
    VB_NULL = 0,
    VB_E = 1,
    VB_PI = 2,
    VB_I = 3,
    VB_SIGN = 4,
    VB_LIMIT_OF_0 = 5,
    VB_EXACT_MATCH = 6,  // filter value only, never stored in an expression
    VB_SPECIAL = 7,
};

// var_code fields.
constexpr int32_t VAR_BASE_MASK = 0x3fff;         // bits 0-13
constexpr int32_t VAR_SUBSCRIPT_MASK = 0xfc000;   // bits 14-19
constexpr int32_t VAR_SUBSCRIPT_UNIT = 0x4000;    // subscript field step
constexpr int32_t VAR_PERCENT_CHANGE = 0x100000;  // bit 20
constexpr int32_t VAR_PRIME_UNIT = 0x200000;      // bits 21-30, one per prime
constexpr int32_t MAX_SUBSCRIPT = 62;

constexpr int MAX_EXPR_TOKENS = 500;
constexpr int SCRATCH_EXPR_TOKENS = 510;
constexpr int EQ_SPACE_MAX = 7;

struct token {
    int16_t kind;
    int16_t level;
    union {
        double number;
        int32_t var_code;
        int16_t op_code;
    };
};

inline int32_t var_base(int32_t code) {
    return code & VAR_BASE_MASK;
}
inline int32_t var_subscript_field(int32_t code) {
    return (code & VAR_SUBSCRIPT_MASK) / VAR_SUBSCRIPT_UNIT;
}

inline token make_constant(double value, int level) {
    token t{};
    t.kind = TOK_CONSTANT;
    t.level = static_cast<int16_t>(level);
    t.number = value == 0.0 ? 0.0 : value;  // never -0, which would show as "-0"
    return t;
}

inline token make_variable(int32_t code, int level) {
    token t{};
    t.kind = TOK_VARIABLE;
    t.level = static_cast<int16_t>(level);
    t.var_code = code;
    return t;
}

inline token make_operator(int op, int level) {
    token t{};
    t.kind = TOK_OPERATOR;
    t.level = static_cast<int16_t>(level);
    t.op_code = static_cast<int16_t>(op);
    return t;
}

inline bool is_constant(const token& t) {
    return t.kind == TOK_CONSTANT;
}
inline bool is_variable(const token& t) {
    return t.kind == TOK_VARIABLE;
}
inline bool is_operator(const token& t) {
    return t.kind == TOK_OPERATOR;
}

// Operator classes: a group's top operators all belong to one of these, or
// are a single power or factorial.
inline bool is_additive(int op) {
    return op == OP_PLUS || op == OP_MINUS;
}
inline bool is_multiplicative(int op) {
    return op == OP_TIMES || op == OP_DIVIDE;
}

inline bool is_imaginary_unit(const token& t) {
    return is_variable(t) && t.var_code == VB_I;
}

// A variable that may be solved for: any named variable (base above VB_SIGN).
inline bool is_normal_variable(const token& t) {
    return t.kind == TOK_VARIABLE && var_base(t.var_code) > VB_SIGN;
}

// The command loop and the classification of one input line: selection,
// command, equation entry, solve request or bare expression.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "core/core.h"
#include "files/files.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

constexpr int PROMPT_SIZE = 16;  // "7-> " and its terminator, with room to spare

void empty_space(int space) {
    eq_left_len[space] = 0;
    eq_right_len[space] = 0;
}

// Empties a space when the scope ends, whether by return or by an abort,
// unless keep() was called: what the line put there does not survive it.
struct space_emptier {
    int space;
    bool kept = false;
    void keep() { kept = true; }
    ~space_emptier() {
        if (!kept) empty_space(space);
    }
};

// A stored equation that a "#n ..." line would replace. It is set aside and
// put back when the scope ends unless the space then holds a complete new
// equation, so a typo, an abort or a line that stores nothing (a solve
// request, a bare expression) never costs the user the old one.
struct replaced_equation {
    int space;
    int left_n;
    int right_n;
    token left[MAX_EXPR_TOKENS];
    token right[MAX_EXPR_TOKENS];
    explicit replaced_equation(int s) : space(s), left_n(eq_left_len[s]), right_n(eq_right_len[s]) {
        block_move(left, eq_left[space], left_n);
        block_move(right, eq_right[space], right_n);
    }
    ~replaced_equation() {
        if (eq_left_len[space] > 0 && eq_right_len[space] > 0) return;
        block_move(eq_left[space], left, left_n);
        block_move(eq_right[space], right, right_n);
        eq_left_len[space] = left_n;
        eq_right_len[space] = right_n;
    }
};

bool is_solve_target(const token* e, int n) {
    if (n != 1) return false;
    return e[0].kind == TOK_VARIABLE || (e[0].kind == TOK_CONSTANT && e[0].number == 0.0);
}

bool holds_normal_variable(const token* e, int n) {
    for (int i = 0; i < n; i += 2) {
        if (is_normal_variable(e[i])) return true;
    }
    return false;
}

// A line that names a variable (or 0) alone asks to solve the current equation.
int solve_request(int space) {
    if (solve_space(space, current_eq)) return 1;
    input_fault = false;
    return 0;
}

// Makes a space current for a while; the previous one comes back on any exit.
struct current_eq_scope {
    int saved = current_eq;
    explicit current_eq_scope(int space) { current_eq = space; }
    ~current_eq_scope() { current_eq = saved; }
};

// A line holding only an expression: its value when it is numeric.
int bare_expression(int space) {
    space_emptier emptier{space};  // stores nothing, however the line ends
    if (eq_right_len[space] == 0) {
        block_move(eq_right[space], eq_left[space], eq_left_len[space]);
        eq_right_len[space] = eq_left_len[space];
    }
    eq_left[space][0] = make_variable(VB_SPECIAL, 1);
    eq_left_len[space] = 1;
    if (holds_normal_variable(eq_right[space], eq_right_len[space])) {
        printf("Please enter a command or an equation with one equals sign\n");
        printf("or a variable to solve for or type \"help\" for a list of commands.\n");
        return 0;
    }
    current_eq_scope scope(space);
    char no_args[] = "";
    calculate(no_args);
    return 1;
}

// The simplification a freshly entered equation gets ("#n:" asks for level
// normalization only). A line whose simplification aborts keeps nothing: the
// guard empties the space on the way out.
void simplify_entered(int space, bool organize_only) {
    space_emptier guard{space};
    if (organize_only) {
        organize(eq_left[space], eq_left_len[space]);
        organize(eq_right[space], eq_right_len[space]);
    } else {
        simplify_entry_space(space);
    }
    guard.keep();
}

// Parses "left = right" from text into the space; 0 after a parse error.
int enter_equation(char* line, char* text, int space, bool organize_only) {
    input_column += static_cast<int>(text - line);
    // The right count is cleared first so that an abort part-way leaves a
    // space the recovery recognises as half-entered.
    eq_right_len[space] = 0;
    const char* rest = parse_expr(eq_left[space], eq_left_len[space], text);
    if (rest == nullptr) {
        empty_space(space);
        return 0;
    }
    input_column += static_cast<int>(rest - text);
    if (parse_expr(eq_right[space], eq_right_len[space], rest) == nullptr) {
        empty_space(space);
        return 0;
    }
    const int left_n = eq_left_len[space];
    const int right_n = eq_right_len[space];
    if (left_n == 0 && right_n == 0) return 1;
    if (left_n > 0 && right_n > 0) {
        current_eq = space;
        simplify_entered(space, organize_only);
        list_eq(current_eq);
        return 1;
    }
    if (is_solve_target(eq_left[space], left_n) || is_solve_target(eq_right[space], right_n)) {
        return solve_request(space);
    }
    return bare_expression(space);
}

// "#n", "#n: equation" or "#n equation".
int select_space(char* line, char* p) {
    p = skip_space(p + 1);
    if (!is_ascii_digit(*p)) {
        show_caret(static_cast<int>(p - line));
        printf("Missing equation number to select.\n");
        return 0;
    }
    char* digits = p;
    long number = 0;
    for (; is_ascii_digit(*p); p++) {
        if (number < 1000000) number = number * 10 + (*p - '0');
    }
    const long space = number - 1;
    if (space < 0 || space >= eq_space_count) {
        show_caret(static_cast<int>(digits - line));
        printf("Equation number out of range.\n");
        return 0;
    }
    bool organize_only = false;
    if (*p == ':') {
        organize_only = true;
        p++;
    }
    p = skip_space(p);
    if (*p == '\0') {
        current_eq = static_cast<int>(space);
        if (eq_left_len[current_eq] <= 0) {
            printf("%s", UNDEFINED_EQUATION);
        } else {
            list_eq(current_eq);
        }
        return 1;
    }
    if (strchr(p, '=') == nullptr) {
        show_caret(static_cast<int>(p - line));
        printf("Not a valid equation!\n");
        return 0;
    }
    const int target = static_cast<int>(space);
    if (eq_left_len[target] <= 0) return enter_equation(line, p, target, organize_only);
    replaced_equation old(target);
    return enter_equation(line, p, target, organize_only);
}

int run_command(char* line, char* word_end, const command_row& row) {
    char* args = skip_space(word_end);
    input_fault = false;
    input_column += static_cast<int>(args - line);
    if (strlen(args) >= ARG_BUFFER_SIZE) {
        printf("Error: Command line too long.\n");
        return 0;
    }
    char arg_buffer[ARG_BUFFER_SIZE];
    strcpy(arg_buffer, args);
    const int result = row.handler(arg_buffer);
    if (input_fault) printf("Usage: %s %s\n", row.name, row.usage);
    return result;
}

}  // namespace

void show_caret(int column) {
    if (!caret_enabled) return;
    printf("%*s^ ", input_column + column, "");
}

void prepare_line(char* line) {
    caret_enabled = true;
    for (char* p = line; *p != '\0'; p++) *p = static_cast<char>(*p & 0x7f);
    size_t length = strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';
    if (static_cast<int>(length) + input_column >= 80) {
        caret_enabled = false;
    } else {
        for (const char* p = line; *p != '\0'; p++) {
            if (*p != ' ' && is_white_space(*p)) caret_enabled = false;
        }
    }
    char* comment = strchr(line, ';');
    if (comment != nullptr) *comment = '\0';
}

int process_line(char* line) {
    forget_unchanged_exprs();
    input_fault = true;
    mark_sign_vars();
    numerators_only = unfactor_numerators;
    prepare_line(line);
    char* p = skip_space(line);
    to_lower(p);
    if (*p == '#') return select_space(line, p);

    char* word_end = p;
    while (is_lower_letter(*word_end)) word_end++;
    const command_row* row = find_command(p, static_cast<int>(word_end - p));
    if (row != nullptr) return run_command(line, word_end, *row);
    return enter_equation(line, p, next_empty_space(), false);
}

void default_color() {
    if (ansi_color) printf("\033[0m\033[%dm", color_table[0]);
}

namespace {

void report_line_failure() {
    fputs(input_fault ? "Hit F3 to edit command line.\n" : "Command returned with error.\n",
          stdout);
}

}  // namespace

std::optional<abort_signal> command_loop_step() {
    char line[LINE_BUFFER_SIZE];
    try {
        char prompt[PROMPT_SIZE];
        char* end = std::to_chars(prompt, prompt + PROMPT_SIZE - 4, current_eq + 1).ptr;
        strcpy(end, "-> ");
        const int got = read_input_line(line, {.prompt = prompt, .command_prompt = true});
        if (got == 0) quit_program();
        if (got > 0 && process_line(line) == 0) report_line_failure();
    } catch (const abort_signal& a) {
        reset_after_abort();
        print_abort_message(a.code);
        return a;
    }
    return std::nullopt;
}

void print_version_line() {
    printf("Tarquel Version %s (algebraic manipulator).\n", TARQUEL_VERSION);
}

void run_interpreter() {
    printf("Leaving tutorial and entering Tarquel.\n\n");
    print_version_line();
    if (ansi_color) printf("\nANSI color mode enabled.\n");
    default_color();
    printf("\n");
    clear_all_spaces();
    try {
        read_argument_files();
    } catch (const abort_signal& a) {
        reset_after_abort();
        print_abort_message(a.code);
    }
    install_interrupt_handler();
    for (;;) command_loop_step();
}

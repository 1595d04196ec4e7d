// Prompts inside commands: a question, one typed line, and its parse.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"

namespace {

int print_prompt(const expression_prompt& prompt) {
    int width = printf("%s", prompt.text);
    if (prompt.var != 0) {
        width += print_var(prompt.var, true);
        width += printf(": ");
    }
    return width;
}

// Reads a line after the prompt; 1 with the line ready to parse, 0 at end of
// input, -1 for a line refused as too long.
int read_answer(int width, char* line) {
    input_column = width;
    const int got = read_input_line(line);
    if (got <= 0) return got;
    to_lower(line);
    prepare_line(line);
    return 1;
}

}  // namespace

int prompt_expression(const expression_prompt& prompt, token* e, int& n) {
    char line[LINE_BUFFER_SIZE];
    for (;;) {
        const int got = read_answer(print_prompt(prompt), line);
        if (got == 0) return 0;
        if (got > 0 && parse_expr(e, n, line) != nullptr) return 1;
    }
}

int prompt_line(const char* text, char* line) {
    for (;;) {
        const int got = read_answer(printf("%s", text), line);
        if (got >= 0) return got;
    }
}

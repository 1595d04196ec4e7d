// Prompts inside commands: a question, one typed line, and its parse.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"

namespace {

// Room for the longest fixed question a command asks.
constexpr int PROMPT_TEXT_SIZE = 64;

// The prompt's text: text, then the variable's name and ": " when one is set.
void format_prompt(const expression_prompt& prompt, char* out, int size) {
    if (prompt.var == 0) {
        snprintf(out, size, "%s", prompt.text);
        return;
    }
    char name[VAR_NAME_SIZE];
    format_var(prompt.var, name);
    snprintf(out, size, "%s%s: ", prompt.text, name);
}

}  // namespace

int prompt_expression(const expression_prompt& prompt, token* e, int& n) {
    char text[PROMPT_TEXT_SIZE + VAR_NAME_SIZE];
    format_prompt(prompt, text, sizeof text);
    char line[LINE_BUFFER_SIZE];
    for (;;) {
        if (!prompt_line(text, line)) return 0;
        if (parse_expr(e, n, line) != nullptr) return 1;
    }
}

int prompt_line(const char* text, char* line) {
    for (;;) {
        const int got = read_input_line(line, {.prompt = text});
        if (got == 0) return 0;
        if (got < 0) continue;
        to_lower(line);
        prepare_line(line);
        return 1;
    }
}

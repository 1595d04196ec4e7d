// The tutorial's menu and its ways of talking to the user: the page pause,
// the prompt that asks for an example line, and the automatic feed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "tutorial/tutorial.h"

namespace {

constexpr int PROMPT_SIZE = 16;  // "7-> " and its terminator, with room to spare
constexpr int LEAVE_TUTORIAL = LESSON_COUNT + 1;

// The command loop's prompt for the current equation, e.g. "1-> ".
void format_prompt(char* prompt) {
    snprintf(prompt, PROMPT_SIZE, "%d%s", current_eq + 1, "-> ");
}

// Shows the prompt and text as if the user had typed it, and sets
// input_column so a caret lands under the echoed text.
void echo_as_typed(char* line, const char* text) {
    snprintf(line, LINE_BUFFER_SIZE, "%s", text);
    char prompt[PROMPT_SIZE];
    format_prompt(prompt);
    input_column = static_cast<int>(strlen(prompt));
    printf("%s%s\n", prompt, line);
}

// Reads one answer for the tutorial; end of input ends the program, as quit does.
void read_answer(char* line, const line_request& request) {
    const int got = read_input_line(line, request);
    if (got == 0) quit_program();
    if (got < 0) line[0] = '\0';  // refused as too long: an answer of nothing
}

bool begins_with(const char* line, const char* word) {
    return strncmp(line, word, strlen(word)) == 0;
}

void print_menu() {
    heading_color();
    printf("MAIN MENU\n");
    printf("---------\n");
    default_color();
    printf("You may type 'quit' or 'menu' at any time in this tutorial.  'quit'\n");
    printf("will terminate this program and 'menu' will return you to the main\n");
    printf("menu.  Beginners should start with menu item 1 (Introduction).\n\n");
    printf(" 1) Introduction\n");
    printf(" 2) Equations\n");
    printf(" 3) Help Command\n");
    printf(" 4) Factor, Unfactor, and Simplify Commands\n");
    printf(" 5) Solving Equations\n");
    printf(" 6) Derivative Command\n");
    printf(" 7) Sensitivity Command\n");
    printf(" 8) Miscellaneous\n");
    printf(" 9) Demo\n");
    printf("10) Graph Command\n");
    printf("11) Leave the tutorial and enter Tarquel\n");
}

// Runs what the menu answer asks for; a number out of range does nothing,
// so the menu comes back.
void run_menu_choice(const char* answer) {
    const long choice = strtol(answer, nullptr, 10);
    if (choice == LEAVE_TUTORIAL) run_interpreter();
    if (choice < 1 || choice > LESSON_COUNT) return;
    for (int k = static_cast<int>(choice); k <= LESSON_COUNT; k++) run_lesson(k);
}

}  // namespace

void heading_color() {
    if (ansi_color) printf("\033[1m\033[34m");
}

void clear_screen() {
    // Erasing the display leaves the cursor where it was on today's
    // terminals, so it is sent to the top left corner for the new page.
    printf("%s", ansi_color ? "\033[2J\033[H" : "\n");
}

int same_text(const char* typed, const char* expected) {
    for (;;) {
        while (is_white_space(*typed)) typed++;
        while (is_white_space(*expected)) expected++;
        if (*typed != *expected) return 0;
        if (*typed == '\0') return 1;
        typed++;
        expected++;
    }
}

void tutorial_menu() {
    char line[LINE_BUFFER_SIZE];
    for (;;) {
        clear_all_spaces();
        print_menu();
        printf("\n");
        if (read_input_line(line, {.prompt = "Enter number: "}) == 0) return;
        to_lower(line);
        if (begins_with(line, "quit")) quit_program();
        clear_screen();
        run_menu_choice(line);
    }
}

void tutor_pause() {
    char line[LINE_BUFFER_SIZE];
    read_answer(line, {.prompt = "Press the Enter key to continue. . . . "});
    to_lower(line);
    if (begins_with(line, "quit")) quit_program();
    clear_screen();
    if (begins_with(line, "menu")) abort_to_prompt(ABORT_QUIET);
}

void tutor_type(const char* expected) {
    char line[LINE_BUFFER_SIZE];
    char prompt[PROMPT_SIZE];
    for (;;) {
        printf("Type in '%s' or 'no'.\n", expected);
        format_prompt(prompt);
        read_answer(line, {.prompt = prompt, .command_prompt = true});
        to_lower(line);
        if (strcmp(line, "quit") == 0) quit_program();
        if (strcmp(line, "menu") == 0) abort_to_prompt(ABORT_QUIET);
        if (strcmp(line, "yes") == 0) {
            printf("Well OK then!\n");
            continue;
        }
        if (strcmp(line, "no") == 0) {
            printf("Alright, I'll enter it for you.\n");
            echo_as_typed(line, expected);
            if (process_line(line) == 0) printf("Bad input to Tarquel.  Please notify author.\n");
            break;
        }
        if (same_text(line, expected) && process_line(line) != 0) break;
    }
    format_prompt(prompt);
    printf("%s\n", prompt);
}

void tutor_feed(const char* text) {
    char line[LINE_BUFFER_SIZE];
    echo_as_typed(line, text);
    if (process_line(line) == 0) printf("Bad input.\n");
}

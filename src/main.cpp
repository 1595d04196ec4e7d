// Start-up: banner, allocation, options, then the tutorial or the interpreter.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "tutorial/tutorial.h"

namespace {

void toggle_color_option() {
    if (ansi_color) {
        printf("ANSI color mode toggled off by the '-c' option.\n");
        ansi_color = false;
    } else {
        printf("ANSI color mode enabled.\n");
        ansi_color = true;
    }
}

void print_usage() {
    fputs(
        "Usage: tarquel [-c | -C] [-] [file ...]\n"
        "       tarquel --help | --version\n"
        "\n"
        "An interactive algebraic manipulator for the text console.\n"
        "\n"
        "Options:\n"
        "  -c, -C     toggle ANSI colour (parentheses coloured by depth)\n"
        "  -          skip the tutorial and enter the interpreter directly\n"
        "  file ...   read each file as typed input before the first prompt\n"
        "  --help     print this usage and exit\n"
        "  --version  print the version line and exit\n"
        "\n"
        "Files:\n"
        "  ~/.tarquel_history  the last 1000 lines typed at a terminal\n"
        "  tarqxxx.tmp         temporary file of the edit and graph commands\n"
        "\n"
        "Environment:\n"
        "  TARQUEL_HISTORY  history file instead of ~/.tarquel_history; empty: none\n"
        "  COMSPEC          command interpreter that runs the edit command's script\n"
        "  VISUAL, EDITOR   the editor that script opens\n"
        "\n"
        "Type \"help\" at the prompt for the commands.\n",
        stdout);
}

// --help and --version answer and end the run; as the first argument only,
// so that any later argument still names a file.
bool answer_information_option(int argc, char** argv) {
    if (argc < 2) return false;
    if (strcmp(argv[1], "--help") == 0) {
        print_usage();
        return true;
    }
    if (strcmp(argv[1], "--version") == 0) {
        print_version_line();
        return true;
    }
    return false;
}

// With an argument left: the interpreter ("-" only skips the tutorial).
// Without: the tutorial, which comes back to its menu after any abort in a
// lesson, "menu" included, and ends the program when input ends.
void run_session() {
    if (next_arg < program_argc) {
        if (strcmp(program_argv[next_arg], "-") == 0) next_arg++;
        run_interpreter();
    }
    install_interrupt_handler();
    for (;;) {
        try {
            tutorial_menu();
            quit_program();
        } catch (const abort_signal& a) {
            reset_after_abort();
            print_abort_message(a.code);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (answer_information_option(argc, argv)) return output_written() ? 0 : 1;
    program_argc = argc;
    program_argv = argv;
    epsilon = DEFAULT_EPSILON;
    next_arg = 1;
    if (argc > 1 && (strcmp(argv[1], "-c") == 0 || strcmp(argv[1], "-C") == 0)) {
        color_option_given = true;
        next_arg = 2;
    }
    printf("Tarquel Version %s tutorial.\n", TARQUEL_VERSION);
    alloc_spaces();
    if (color_option_given) toggle_color_option();
    default_color();
    printf("\n");
    try {
        run_session();
    } catch (const program_end& end) {
        return finish_program(end);
    } catch (...) {
        // Aborts never get here: the tutorial's are caught in run_session,
        // and the interpreter catches its own around the argument files and
        // around every line.
        fprintf(stderr, "Internal error.\n");
        return 1;
    }
}

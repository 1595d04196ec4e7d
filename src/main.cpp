// Start-up: banner, allocation, options, then the tutorial or the interpreter.
#include <cstdio>
#include <cstring>

#include "core/core.h"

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

}  // namespace

int main(int argc, char** argv) {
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
        // The tutorial is not built yet: without arguments, behave like "-".
        if (next_arg < argc && strcmp(argv[next_arg], "-") == 0) next_arg++;
        run_interpreter();
    } catch (...) {
        // Aborts never get here: the interpreter catches them around the
        // argument files and around every line.
        fprintf(stderr, "Internal error.\n");
        return 1;
    }
}

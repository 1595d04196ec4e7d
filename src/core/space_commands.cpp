// The small commands that manage equation spaces and the session:
// list, clear, copy, debug, pause, remark and quit.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "io/io.h"

const char* const temp_file_name = "tarqxxx.tmp";

int list_cmd(char* args) {
    char* p = args;
    int first, last;
    if (!get_range(p, first, last) || extra_chars(p)) return 0;
    for (int i = first; i <= last; i++) list_eq(i);
    return 1;
}

int clear_cmd(char* args) {
    if (is_all(args)) {
        clear_all_spaces();
        return 1;
    }
    char* p = args;
    int first, last;
    if (!get_range(p, first, last) || extra_chars(p)) return 0;
    for (int i = first; i <= last; i++) eq_left_len[i] = 0;
    return 1;
}

int copy_cmd(char* args) {
    const int source = get_eq_number(args);
    if (source < 0) return 0;
    const int target = next_empty_space();
    block_move(eq_left[target], eq_left[source], eq_left_len[source]);
    block_move(eq_right[target], eq_right[source], eq_right_len[source]);
    eq_left_len[target] = eq_left_len[source];
    eq_right_len[target] = eq_right_len[source];
    current_eq = target;
    list_eq(target);
    return 1;
}

int debug_cmd(char* args) {
    // Saturate: a huge number must not wrap round to a small or negative level.
    const long value = strtol(args, nullptr, 10);
    debug_level =
        static_cast<int>(std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
    if (debug_level != 0) {
        printf("Debug level set to %d.\n", debug_level);
    } else {
        printf("Debug output turned off.\n");
    }
    return 1;
}

int pause_cmd(char*) {
    char answer[LINE_BUFFER_SIZE];
    const line_request question{
        .prompt = "Press the Enter key to continue or type \"quit\" to exit program...."};
    if (!read_input_line(answer, question)) quit_program();
    to_lower(answer);
    if (strncmp(answer, "quit", 4) == 0) quit_program();
    return 1;
}

int remark_cmd(char*) {
    return 1;
}

int quit_cmd(char*) {
    quit_program();
}

void quit_program(int status) {
    throw program_end{status};
}

int finish_program(const program_end& end) {
    remove(temp_file_name);  // absent is fine
    // A write error found at a prompt has been reported already.
    if (end.status == 0 && !output_written()) return 1;
    return end.status;
}

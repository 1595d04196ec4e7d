// Reading one input line: plain line input from pipes and files, line editing
// with readline (history, completion, F3 recall) at a terminal.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// readline.h uses FILE without including stdio.h itself.
#include <readline/history.h>
#include <readline/readline.h>

#include "core/core.h"

namespace {

// True when bytes already fetched from the system wait in f's buffer, so the
// next character comes without a system call and without waiting.
bool input_buffered(FILE* f) {
    return f->_IO_read_ptr < f->_IO_read_end;
}

void refuse_long_line(char* buf) {
    buf[0] = '\0';
    printf("Error: Input line longer than %d characters; line ignored.\n", LINE_BUFFER_SIZE - 1);
}

// Reads characters from in_file up to the line end into buf, keeping at most
// the buffer's worth. Returns the length, or -1 at end of input before any
// character. Ctrl-C during the wait aborts with code 13.
int read_line_into(char* buf, bool& too_long) {
    // Only a read from the system can wait; a line already in the buffer
    // needs no change of the signal disposition.
    std::optional<interruptible_input> wait;
    int length = 0;
    too_long = false;
    for (;;) {
        if (!wait && !input_buffered(in_file)) wait.emplace();
        const int c = getc(in_file);
        if (c == EOF) {
            if (ferror(in_file) && errno == EINTR) {
                clearerr(in_file);
                poll_interrupt();
                continue;
            }
            if (length == 0 && !too_long) return -1;
            break;
        }
        if (c == '\n') break;
        if (length < LINE_BUFFER_SIZE - 1) {
            buf[length++] = static_cast<char>(c);
        } else {
            too_long = true;
        }
    }
    buf[length] = '\0';
    return length;
}

// Pipes and files: the bytes up to the next line end.
int read_plain_line(char* buf, const line_request& request) {
    // An interrupt belongs to the work that was running when it came. One
    // that nothing consumed (list and help output do not poll) must not
    // abort the line typed next. Dropped only once the prompt is out, since
    // writing it may be where the signal was noticed.
    if (request.command_prompt) interrupt_requested = 0;
    bool too_long = false;
    if (read_line_into(buf, too_long) < 0) return 0;
    // Ctrl-C while the line was typed belongs to the typing: the line goes.
    poll_interrupt();
    if (too_long) {
        refuse_long_line(buf);
        return -1;
    }
    return 1;
}

// F3: the previous line back on the prompt for editing, as the error hint
// promises.
int recall_previous_line(int, int) {
    const HIST_ENTRY* last = history_get(history_base + history_length - 1);
    if (last == nullptr) {
        rl_ding();
        return 0;
    }
    rl_replace_line(last->line, 0);
    rl_point = rl_end;
    return 0;
}

// F3 sends different sequences on different terminals: the terminal
// description's own, xterm's, the VT220 family's and the Linux console's.
void bind_recall_key() {
    const char* described = rl_get_termcap("k3");
    if (described != nullptr && described[0] != '\0')
        rl_bind_keyseq(described, recall_previous_line);
    constexpr const char* FIXED_SEQUENCES[] = {"\\eOR", "\\e[13~", "\\e[[C"};
    for (const char* sequence : FIXED_SEQUENCES) {
        rl_bind_keyseq(sequence, recall_previous_line);
    }
}

// Inside commands Tab inserts nothing and completes nothing.
char** complete_nothing(const char*, int, int) {
    rl_attempted_completion_over = 1;
    return nullptr;
}

// Once per run, before the first edited line.
void setup_line_editing() {
    rl_readline_name = "Tarquel";
    rl_instream = stdin;
    rl_outstream = stdout;
    rl_catch_signals = 0;       // Ctrl-C is ours: see wait_for_key
    rl_change_environment = 0;  // LINES and COLUMNS would leak into the editor
    rl_initialize();
    bind_recall_key();
    load_history();
}

extern "C" void on_line_edited(char* line) {
    rl_callback_handler_remove();  // leaves the terminal as it was for the command
    edited_line = line;
    edited_line_ready = true;
}

// Waits until a key can be read; false when Ctrl-C came first. SIGINT is
// blocked except inside ppoll, so an interrupt arriving between the test of
// the flag and the wait cannot be lost.
bool wait_for_key() {
    sigset_t interrupt_only;
    sigset_t before;
    sigemptyset(&interrupt_only);
    sigaddset(&interrupt_only, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt_only, &before);
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    while (!interrupt_requested && ppoll(&input, 1, nullptr, &before) < 0 && errno == EINTR) {
    }
    const bool interrupted = interrupt_requested != 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return !interrupted;
}

// Drops the half-typed line and gives the terminal back.
void abandon_line() {
    rl_free_line_state();
    rl_callback_sigcleanup();
    rl_callback_handler_remove();
    using_history();
}

enum class edit_outcome { line, end_of_input, interrupted };

// One line through readline's callback interface, so that the wait for keys
// stays ours and Ctrl-C can end it cleanly.
edit_outcome edit_one_line(const char* prompt) {
    edited_line = nullptr;
    edited_line_ready = false;
    rl_callback_handler_install(prompt, on_line_edited);
    while (!edited_line_ready) {
        if (!wait_for_key()) {
            abandon_line();
            return edit_outcome::interrupted;
        }
        rl_callback_read_char();
    }
    return edited_line != nullptr ? edit_outcome::line : edit_outcome::end_of_input;
}

// Copies the edited line into buf and into the history; -1 when too long.
int take_edited_line(char* buf) {
    const size_t length = strlen(edited_line);
    int result = 1;
    if (length >= LINE_BUFFER_SIZE) {
        refuse_long_line(buf);
        result = -1;
    } else {
        memcpy(buf, edited_line, length + 1);
        remember_line(edited_line);
    }
    free(edited_line);
    edited_line = nullptr;
    using_history();
    return result;
}

// Line editing only makes sense when a person types and sees the screen: a
// redirected output would collect readline's cursor movements. Decided, and
// readline set up, at the first line read.
bool is_terminal_console() {
    if (console == console_kind::undecided) {
        if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
            console = console_kind::terminal;
            setup_line_editing();
        } else {
            console = console_kind::plain;
        }
    }
    return console == console_kind::terminal;
}

int read_terminal_line(char* buf, const line_request& request) {
    rl_attempted_completion_function =
        request.command_prompt ? complete_command_line : complete_nothing;
    // A Ctrl-C that reached no computation belongs to work already finished.
    interrupt_requested = 0;
    fflush(stdout);
    for (;;) {
        switch (edit_one_line(request.prompt)) {
            case edit_outcome::line:
                return take_edited_line(buf);
            case edit_outcome::end_of_input:
                printf("\n");  // the shell's prompt starts on a line of its own
                return 0;
            case edit_outcome::interrupted:
                if (!request.command_prompt) poll_interrupt();
                interrupt_requested = 0;
                printf("\n");
                fflush(stdout);
                break;
        }
    }
}

}  // namespace

bool output_written() {
    errno = 0;
    if (fflush(stdout) == 0 && !ferror(stdout)) return true;
    const int reason = errno;
    if (reason != 0) {
        fprintf(stderr, "tarquel: write error: %s\n", strerror(reason));
    } else {
        fprintf(stderr, "tarquel: write error\n");
    }
    return false;
}

int read_input_line(char* buf, const line_request& request) {
    input_column = static_cast<int>(strlen(request.prompt));
    const bool edited = in_file == stdin && is_terminal_console();
    if (!edited) fputs(request.prompt, stdout);
    // Output goes to the system before every wait for input, so whoever
    // feeds the lines always sees the answers so far; while the next line is
    // already buffered it stays in stdout's buffer, and a batch of lines costs
    // one write per buffer, not one per prompt. A failed write is checked at
    // every prompt: a session whose output goes nowhere must not go on
    // computing for no one.
    const bool will_wait = edited || !input_buffered(in_file);
    if ((will_wait || ferror(stdout)) && !output_written()) quit_program(1);
    return edited ? read_terminal_line(buf, request) : read_plain_line(buf, request);
}

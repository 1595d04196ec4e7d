// Reading one input line: plain line input from pipes and files, line editing
// with readline (history, completion, F3 recall) at a terminal.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

// Blocks the given signals while it lives. `before` is the mask a wait lets
// through: a signal that arrives between the test of its flag and the start
// of the wait stays pending until the wait begins, and then ends it.
struct signals_held {
    sigset_t before{};
    explicit signals_held(std::initializer_list<int> signals) {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : signals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
};

struct wait_options {
    // Input already there is read before a pending Ctrl-C ends the wait, so
    // that a line typed ahead is taken whole, as a read without a wait would.
    bool input_first = false;
};

// Waits until fd has a byte or its end to give (true), or Ctrl-C or Ctrl-Z
// has set its flag (false). An error is left for the read to report.
bool wait_for_input(int fd, const signals_held& held, wait_options options) {
    pollfd input{.fd = fd, .events = POLLIN, .revents = 0};
    constexpr timespec no_wait{};
    for (;;) {
        const bool flagged = interrupt_requested || stop_requested;
        if (flagged && !options.input_first) return false;
        const int ready = ppoll(&input, 1, flagged ? &no_wait : nullptr, &held.before);
        if (ready == 0) return false;
        if (ready > 0 || errno != EINTR) return true;
    }
}

// Before a read that may wait: Ctrl-C, even one that came just before the
// wait, aborts with code 13 instead of leaving the read blocked. A stream in
// memory (tests, fuzzing) has no descriptor and never waits.
void wait_for_plain_input() {
    if (input_buffered(in_file)) return;
    const int fd = fileno(in_file);
    if (fd < 0) return;
    bool ready = false;
    {
        const signals_held held({SIGINT});
        ready = wait_for_input(fd, held, {.input_first = true});
    }
    if (!ready) poll_interrupt();
}

// Reads characters from in_file up to the line end into buf, keeping at most
// the buffer's worth. Returns the length, or -1 at end of input before any
// character. Ctrl-C during the wait aborts with code 13.
int read_line_into(char* buf, bool& too_long) {
    int length = 0;
    too_long = false;
    for (;;) {
        wait_for_plain_input();
        const int c = getc(in_file);
        if (c == EOF) {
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

extern "C" void on_stop_key(int) {
    stop_requested = 1;
}

// While a line is edited, Ctrl-Z is noted and acted on between keys (see
// suspend_editing): the default stop would leave the shell a terminal in the
// editor's mode, and the half-typed line would not come back on the screen.
// Outside the editor the default stop is right. A stop signal the program
// was started ignoring stays ignored.
struct stop_key_catcher {
    struct sigaction previous {};
    bool installed = false;
    stop_key_catcher() {
        sigaction(SIGTSTP, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) return;
        struct sigaction action {};
        action.sa_handler = on_stop_key;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTSTP, &action, nullptr);
        installed = true;
    }
    ~stop_key_catcher() {
        if (installed) sigaction(SIGTSTP, &previous, nullptr);
    }
    stop_key_catcher(const stop_key_catcher&) = delete;
    stop_key_catcher& operator=(const stop_key_catcher&) = delete;
};

// Stops the program the way Ctrl-Z would have, and returns once it is
// continued. SIGTSTP is blocked by the caller, so the raised signal waits
// until it is let through here.
void stop_program() {
    struct sigaction default_stop {};
    default_stop.sa_handler = SIG_DFL;
    sigemptyset(&default_stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &default_stop, &ours);
    sigset_t stop_only;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);  // stopped here until continued
    sigprocmask(SIG_BLOCK, &stop_only, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

// Ctrl-Z at the prompt: the shell gets its terminal back as it left it, and
// after fg the editor's mode returns with the prompt and the half-typed line
// drawn again.
void suspend_editing() {
    stop_requested = 0;
    rl_echo_signal_char(SIGTSTP);
    rl_cleanup_after_signal();
    stop_program();
    rl_reset_after_signal();
    rl_forced_update_display();
}

// Waits until a key can be read; false when Ctrl-C came first. Ctrl-Z
// meanwhile suspends the editing and the wait goes on after fg.
bool wait_for_key() {
    const signals_held held({SIGINT, SIGTSTP});
    for (;;) {
        if (wait_for_input(STDIN_FILENO, held, {})) return true;
        if (interrupt_requested) return false;
        suspend_editing();
    }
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
    const stop_key_catcher stop_key;
    stop_requested = 0;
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

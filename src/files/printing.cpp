// The print command: equations in fraction format to the printer, which is
// the system's print spooler, or to a file.
#include <fcntl.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "files/files.h"
#include "io/io.h"

namespace {

constexpr char PRINTER_DEVICE[] = "prn";

// Where print writes: a file, or a pipe into the spooler. Closing waits for
// the spooler, whose failure counts as a failed close. A destination still
// open when the scope ends (an abort passing through) is closed and the
// output stream put back.
struct print_destination {
    FILE* f = nullptr;
    pid_t spooler = -1;
    struct sigaction saved_pipe_action {};

    bool open_file(const char* name) {
        f = fopen(name, "w");
        return f != nullptr;
    }
    bool open_printer();
    bool close_destination();
    ~print_destination() {
        if (out_file == f && f != nullptr) out_file = stdout;
        if (f != nullptr) close_destination();
    }
};

// Starts lpr, or else lp, reading from a pipe. No shell is involved.
bool print_destination::open_printer() {
    char path[PATH_MAX];
    const char* spooler_name = "lpr";
    if (!find_program(spooler_name, path, sizeof path)) {
        spooler_name = "lp";
        if (!find_program(spooler_name, path, sizeof path)) return false;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fflush(stdout);
    spooler = fork();
    if (spooler == 0) {
        dup2(ends[0], 0);
        char* const argv[] = {const_cast<char*>(spooler_name), nullptr};
        execv(path, argv);
        _exit(127);
    }
    close(ends[0]);
    if (spooler < 0) {
        close(ends[1]);
        return false;
    }
    // A spooler that quits early must fail the print, not kill the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved_pipe_action);
    f = fdopen(ends[1], "w");
    if (f == nullptr) {
        close(ends[1]);
        close_destination();
        return false;
    }
    return true;
}

bool print_destination::close_destination() {
    bool ok = true;
    if (f != nullptr) ok = fclose(f) == 0;
    f = nullptr;
    if (spooler > 0) {
        int status = 0;
        while (waitpid(spooler, &status, 0) < 0 && errno == EINTR) {
        }
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        spooler = -1;
        sigaction(SIGPIPE, &saved_pipe_action, nullptr);
    }
    return ok;
}

// Cuts "text >name" at the last ">"; returns the destination, blanks around
// it trimmed, or the printer when there is no ">".
char* split_destination(char* args) {
    char* arrow = strrchr(args, '>');
    if (arrow == nullptr) return const_cast<char*>(PRINTER_DEVICE);
    *arrow = '\0';
    char* name = skip_space(arrow + 1);
    size_t length = strlen(name);
    while (length > 0 && is_white_space(name[length - 1])) name[--length] = '\0';
    return name;
}

}  // namespace

int print_cmd(char* args) {
    char* dest = split_destination(args);
    if (*skip_space(args) == '\0' || *dest == '\0') {
        input_fault = true;
        return 0;
    }
    const bool to_printer = strcmp(dest, PRINTER_DEVICE) == 0;
    print_destination out;
    if (!(to_printer ? out.open_printer() : out.open_file(dest))) {
        printf("Can't open '%s' for writing.\n", dest);
        return 0;
    }
    out_file = out.f;
    bool ok = group_cmd(args) != 0;
    if (ok && to_printer) fputc('\f', out.f);
    if (fflush(out.f) != 0 || ferror(out.f)) {
        printf("Print error.\n");
        ok = false;
    }
    out_file = stdout;
    return out.close_destination() && ok ? 1 : 0;
}

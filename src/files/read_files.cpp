// The read command and the files named on the command line: a file of input
// lines runs exactly as if it were typed.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "files/files.h"

namespace {

// A file that reads itself, directly or through others, would otherwise
// nest until the stack gives out.
constexpr int MAX_READ_DEPTH = 16;

struct read_depth_scope {
    read_depth_scope() { read_depth++; }
    ~read_depth_scope() { read_depth--; }
};

// Closes the file however the reading ends, including a quit read from it,
// which unwinds the whole session past every abort point.
struct input_file {
    FILE* f;
    ~input_file() { fclose(f); }
};

// Opens a file of lines for reading; a directory is no such file.
FILE* open_input_file(const char* name) {
    FILE* f = fopen(name, "r");
    if (f == nullptr) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        fclose(f);
        return nullptr;
    }
    return f;
}

// Runs each line as typed input. Aborts with code 3 on the first line that
// is incomplete (no newline: the last line, one too long for the buffer, or
// one holding a NUL byte) or that fails.
void run_lines(FILE* f) {
    char line[LINE_BUFFER_SIZE];
    while (fgets(line, sizeof line, f) != nullptr) {
        const size_t length = strlen(line);
        if (length == 0 || line[length - 1] != '\n') {
            printf("Incomplete line encountered.\n");
            abort_to_prompt(ABORT_QUIET);
        }
        input_column = printf("%d%s", current_eq + 1, "-> ");
        fputs(line, stdout);
        if (process_line(line) == 0) abort_to_prompt(ABORT_QUIET);
    }
}

}  // namespace

int read_file(const char* name) {
    if (read_depth >= MAX_READ_DEPTH) {
        printf("Read files are nested too deeply.\n");
        return 0;
    }
    FILE* f = open_input_file(name);
    if (f == nullptr) {
        printf("Can't open file '%s'.\n", name);
        return 0;
    }
    const input_file closer{f};
    bool ok = true;
    try {
        read_depth_scope depth;
        run_lines(f);
    } catch (const abort_signal& a) {
        reset_after_abort();
        if (a.code == ABORT_QUIET) {
            printf("Read operation aborted.\n");
        } else {
            print_abort_message(a.code);
        }
        ok = false;
    }
    if (ferror(f)) {
        printf("I/O error reading file.\n");
        ok = false;
    }
    input_fault = false;
    return ok ? 1 : 0;
}

int read_cmd(char* args) {
    if (*args == '\0') {
        printf("This command reads in the specified file as if you typed it in.\n");
        input_fault = true;
        return 0;
    }
    return read_file(args);
}

void read_argument_files() {
    while (next_arg < program_argc) {
        const char* name = program_argv[next_arg++];
        if (!read_file(name)) {
            next_arg = program_argc;
            offer_edit(name);
            return;
        }
        if (strcmp(name, temp_file_name) == 0) remove(temp_file_name);
    }
}

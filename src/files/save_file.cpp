// The save command and the one writer of equation files it shares with the
// editor and graph hand-overs.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "files/files.h"
#include "io/io.h"

namespace {

// The new file being written beside its final name. Until it has been
// renamed into place, leaving the scope removes it and turns high_precision
// off again, so an abort half-way leaves neither a stray file nor the saving
// format behind.
struct new_file {
    char path[ARG_BUFFER_SIZE + 16];
    FILE* f = nullptr;
    bool placed = false;

    bool create(const char* name) {
        snprintf(path, sizeof path, "%s.XXXXXX", name);
        const int fd = mkstemp(path);
        if (fd < 0) {
            path[0] = '\0';  // nothing of ours to remove
            return false;
        }
        f = fdopen(fd, "w");
        if (f == nullptr) {
            close(fd);
            unlink(path);
            return false;
        }
        return true;
    }
    // 1 when everything reached the disk.
    bool close_file() {
        const bool bad = fflush(f) != 0 || ferror(f) != 0;
        const bool close_failed = fclose(f) != 0;
        f = nullptr;
        return !bad && !close_failed;
    }
    ~new_file() {
        high_precision = false;
        if (f != nullptr) fclose(f);
        if (!placed && path[0] != '\0') unlink(path);
    }
};

// The mode a plain new file gets here: the existing file's when there is
// one, otherwise what the umask allows.
mode_t mode_for(const char* name) {
    struct stat st;
    if (stat(name, &st) == 0) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool any_space_after_current() {
    for (int i = current_eq + 1; i < eq_space_count; i++) {
        if (eq_left_len[i] > 0) return true;
    }
    return false;
}

bool is_directory(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

// Asks before replacing a file: 1 to go on, 0 when refused, -1 at end of input.
int confirm_overwrite(const char* name) {
    for (;;) {
        char question[LINE_BUFFER_SIZE];
        snprintf(question, sizeof question, "'%s' exists.  Overwrite (Y/N)? ", name);
        char answer[LINE_BUFFER_SIZE];
        if (read_input_line(answer, {.prompt = question}) == 0) return -1;
        to_lower(answer);
        if (answer[0] == 'n') return 0;
        if (answer[0] == 'y') return 1;
    }
}

// The longest line read takes back: its buffer less the terminator.
constexpr size_t MAX_READ_LINE = LINE_BUFFER_SIZE - 1;

// One equation's list line, written into memory so that its length is known
// before it goes into the file.
struct rendered_line {
    char* text = nullptr;
    size_t size = 0;
    rendered_line() = default;
    rendered_line(const rendered_line&) = delete;
    rendered_line& operator=(const rendered_line&) = delete;
    ~rendered_line() { free(text); }
};

// Puts the output stream back and closes the memory stream, also when an
// abort passes through.
struct memory_output {
    FILE* stream;
    FILE* saved = out_file;
    explicit memory_output(FILE* f) : stream(f) { out_file = f; }
    memory_output(const memory_output&) = delete;
    memory_output& operator=(const memory_output&) = delete;
    bool close() {
        out_file = saved;
        const bool closed = fclose(stream) == 0;
        stream = nullptr;
        return closed;
    }
    ~memory_output() {
        if (stream != nullptr) close();
    }
};

struct shortest_scope {
    explicit shortest_scope(bool on) { shortest_constants = on; }
    shortest_scope(const shortest_scope&) = delete;
    shortest_scope& operator=(const shortest_scope&) = delete;
    ~shortest_scope() { shortest_constants = false; }
};

// space's line as list writes it, its constants with 20 digits or, with
// shortest, with the fewest that read back exactly.
bool render_line(int space, bool shortest, rendered_line& line) {
    FILE* stream = open_memstream(&line.text, &line.size);
    if (stream == nullptr) return false;
    memory_output output(stream);
    shortest_scope digits(shortest);
    list_eq(space);
    return output.close();
}

enum class line_written { yes, too_long, failed };

// Writes space's line into f so that read takes it back: as list shows it
// with 20 digits when that line fits read's buffer (every ordinary equation),
// else with the fewest digits that still read back exactly, which may fit
// where 20 digits do not (1e-300 is 1.0000000000000000251e-300 at 20).
line_written write_readable_line(FILE* f, int space) {
    // The parser stops a side of more tokens than this before its end.
    if (std::max(eq_left_len[space], eq_right_len[space]) > PARSE_TOKEN_CHECK + 1)
        return line_written::too_long;
    for (const bool shortest : {false, true}) {
        rendered_line line;
        if (!render_line(space, shortest, line)) return line_written::failed;
        if (line.size <= MAX_READ_LINE) {
            return fwrite(line.text, 1, line.size, f) == line.size ? line_written::yes
                                                                   : line_written::failed;
        }
    }
    return line_written::too_long;
}

// list all into f, each line one that read takes back.
write_result list_all_readable(FILE* f) {
    char all[] = "all";
    char* p = all;
    int first, last;
    if (!get_range(p, first, last)) return write_result::ok;  // nothing stored
    for (int i = first; i <= last; i++) {
        if (eq_left_len[i] <= 0) continue;
        switch (write_readable_line(f, i)) {
            case line_written::yes:
                break;
            case line_written::failed:
                return write_result::write_error;
            case line_written::too_long:
                // Read would stop at this line and lose the ones after it.
                printf("Equation #%d is too long to write to a file.\n", i + 1);
                return write_result::too_long;
        }
    }
    return write_result::ok;
}

}  // namespace

write_result write_equations(const char* name, const equation_file_options& opts) {
    if (is_directory(name)) return write_result::cannot_create;
    new_file out{};
    if (!out.create(name)) return write_result::cannot_create;
    fputs(opts.header, out.f);
    high_precision = true;
    const write_result listed = list_all_readable(out.f);
    high_precision = false;
    if (listed != write_result::ok) return listed;
    if (opts.mark_current && any_space_after_current()) fprintf(out.f, "#%d\n", current_eq + 1);
    const mode_t mode = mode_for(name);
    if (!out.close_file()) return write_result::write_error;
    if (chmod(out.path, mode) != 0 || rename(out.path, name) != 0) {
        return write_result::cannot_create;
    }
    out.placed = true;
    return write_result::ok;
}

int save_cmd(char* args) {
    if (*args == '\0') {
        printf("This command saves all equations in a file when followed by a filename.\n");
        input_fault = true;
        return 0;
    }
    if (access(args, F_OK) == 0 && !is_directory(args)) {
        const int answer = confirm_overwrite(args);
        if (answer < 0) return 0;
        if (answer == 0) {
            fputs(COMMAND_ABORTED, stdout);
            return 1;
        }
    }
    switch (write_equations(args, {})) {
        case write_result::cannot_create:
            printf("Can't create file '%s'.\n", args);
            return 0;
        case write_result::write_error:
            printf("Error writing file.\n");
            return 0;
        case write_result::too_long:
            return 0;  // said why; the file is as it was
        case write_result::ok:
            break;
    }
    printf("All equations saved in file: '%s'.\n", args);
    return 1;
}

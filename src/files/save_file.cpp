// The save command and the one writer of equation files it shares with the
// editor and graph hand-overs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "files/files.h"
#include "io/io.h"

namespace {

// The new file being written beside its final name. Until commit() has
// renamed it into place, leaving the scope removes it and puts the output
// stream back, so an abort half-way leaves neither a stray file nor a stale
// out_file behind.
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
        if (out_file == f && f != nullptr) out_file = stdout;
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

}  // namespace

write_result write_equations(const char* name, const equation_file_options& opts) {
    if (is_directory(name)) return write_result::cannot_create;
    new_file out{};
    if (!out.create(name)) return write_result::cannot_create;
    fputs(opts.header, out.f);
    out_file = out.f;
    high_precision = true;
    char all[] = "all";
    list_cmd(all);
    if (opts.mark_current && any_space_after_current()) fprintf(out.f, "#%d\n", current_eq + 1);
    high_precision = false;
    out_file = stdout;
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
        case write_result::ok:
            break;
    }
    printf("All equations saved in file: '%s'.\n", args);
    return 1;
}

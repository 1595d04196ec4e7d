// The edit and graph commands: the equations go to a file and the program
// replaces itself by the editing batch job or the graphing program, which
// start it again on that file.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "files/files.h"
#include "poly/poly.h"

namespace {

constexpr char EDIT_BATCH[] = "amedit.bat";
constexpr char GRAPH_PROGRAM[] = "graph.exe";

// Only an existing plain file that can be read and written back is edited.
bool is_editable(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode) && access(name, R_OK | W_OK) == 0;
}

// The program's own path as it was started, which the outside programs use
// to start it again.
char* own_path() {
    return program_argc > 0 ? program_argv[0] : const_cast<char*>("tarquel");
}

char* color_argument() {
    return color_option_given ? const_cast<char*>("-c") : nullptr;
}

// Where graph.exe may sit relative to this program's folder: beside it (a
// build or a plain copy), or where make install puts the companions.
constexpr const char* GRAPH_FOLDERS[] = {"", "../libexec/tarquel/"};

// graph.exe is looked for near this program first, then along PATH.
bool find_graph_program(char* found, size_t size) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        const char* slash = strrchr(self, '/');
        const int dir_length = slash == nullptr ? 0 : static_cast<int>(slash + 1 - self);
        for (const char* folder : GRAPH_FOLDERS) {
            if (dir_length == 0) break;  // not a path: nothing to be beside
            const int written =
                snprintf(found, size, "%.*s%s%s", dir_length, self, folder, GRAPH_PROGRAM);
            if (written > 0 && static_cast<size_t>(written) < size && access(found, X_OK) == 0)
                return true;
        }
    }
    return find_program(GRAPH_PROGRAM, found, size);
}

// What the write of the temporary file came to; false after its message.
bool write_temp_file(const equation_file_options& opts) {
    switch (write_equations(temp_file_name, opts)) {
        case write_result::cannot_create:
            printf("Can't create temporary file '%s'.\n", temp_file_name);
            return false;
        case write_result::write_error:
            printf("Error writing temporary file.\n");
            return false;
        case write_result::too_long:
            return false;
        case write_result::ok:
            break;
    }
    return true;
}

// Replaces the program; returns only when that failed (errno tells why).
void hand_over(const char* path, char* const argv[]) {
    fflush(stdout);
    // Give back typed-ahead input that is still in our buffer where the
    // input can seek, so the program started next reads it.
    fflush(stdin);
    execv(path, argv);
}

}  // namespace

bool find_program(const char* name, char* found, size_t size) {
    if (strchr(name, '/') != nullptr) {
        snprintf(found, size, "%s", name);
        return access(found, X_OK) == 0;
    }
    const char* path = getenv("PATH");
    if (path == nullptr) path = "/usr/bin:/bin";
    for (const char* dir = path;; dir++) {
        const char* end = strchrnul(dir, ':');
        const int length = static_cast<int>(end - dir);
        // An empty entry means the current directory.
        snprintf(found, size, "%.*s%s%s", length, dir, length > 0 ? "/" : "", name);
        struct stat st;
        if (stat(found, &st) == 0 && S_ISREG(st.st_mode) && access(found, X_OK) == 0) return true;
        if (*end == '\0') break;
        dir = end;
    }
    errno = ENOENT;
    return false;
}

int run_editor(const char* name) {
    const char* comspec = getenv("COMSPEC");
    if (comspec == nullptr || *comspec == '\0') {
        printf("Environment variable COMSPEC not defined!\n");
        return 0;
    }
    // Checked before the spaces are released, so a wrong COMSPEC costs no
    // unsaved equations.
    char path[PATH_MAX];
    if (!find_program(comspec, path, sizeof path)) {
        printf("Cannot execute command interpreter.  errno = %d\n", errno);
        return 0;
    }
    release_spaces();
    printf("Running \"%s\"....\n", EDIT_BATCH);
    char* const argv[] = {const_cast<char*>(comspec),
                          const_cast<char*>("/c"),
                          const_cast<char*>(EDIT_BATCH),
                          const_cast<char*>(name),
                          own_path(),
                          color_argument(),
                          nullptr};
    hand_over(path, argv);
    printf("Cannot execute command interpreter.  errno = %d\n", errno);
    exit(1);
}

void offer_edit(const char* name) {
    if (!is_editable(name)) return;
    printf("Prepare to run the editor.\n");
    char no_args[] = "";
    pause_cmd(no_args);
    run_editor(name);
}

int edit_cmd(char* args) {
    if (*args != '\0') {
        if (is_editable(args)) return run_editor(args);
        printf("You can only edit existing/writable files or the current equations.\n");
        input_fault = true;
        return 0;
    }
    if (!write_temp_file({.header = "; After you are done editing,\n"
                                    "; save and exit to load into Tarquel.\n"})) {
        return 0;
    }
    const int result = run_editor(temp_file_name);
    remove(temp_file_name);
    return result;
}

int graph_cmd(char* args) {
    const int space = get_eq_number(args);
    if (space < 0) return 0;
    prepare_fractions_eq(space);
    if (!write_temp_file({.mark_current = true})) return 0;
    char number[16];
    snprintf(number, sizeof number, "%du", space + 1);
    char path[PATH_MAX];
    if (!find_graph_program(path, sizeof path)) {
        printf("Cannot execute %s.  errno = %d\n", GRAPH_PROGRAM, errno);
        return 0;
    }
    release_spaces();
    char* const argv[] = {const_cast<char*>(GRAPH_PROGRAM), number, own_path(), color_argument(),
                          nullptr};
    hand_over(path, argv);
    printf("Cannot execute %s.  errno = %d\n", GRAPH_PROGRAM, errno);
    exit(1);
}

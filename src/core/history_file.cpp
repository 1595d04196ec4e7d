// The line history kept between runs: where its file lives, loading it, and
// appending each typed line. A file that cannot be read or written is
// ignored without a word: the history is a convenience, never an error.
#include <fcntl.h>
#include <pwd.h>
#include <readline/history.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"

namespace {

constexpr char HISTORY_FILE_NAME[] = ".tarquel_history";

// HOME, or the password database's home folder when HOME is unset.
const char* home_folder() {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

// Creates the file readable by its owner only, since typed lines can be
// private; an existing file keeps its mode. False when it cannot be written.
bool open_for_append(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool is_blank(const char* line) {
    for (; *line != '\0'; line++) {
        if (!is_white_space(*line)) return false;
    }
    return true;
}

bool repeats_last_entry(const char* line) {
    const HIST_ENTRY* last = history_get(history_base + history_length - 1);
    return last != nullptr && strcmp(last->line, line) == 0;
}

}  // namespace

bool history_file_path(const char* override, const char* home, char* path, int size) {
    int written;
    if (override != nullptr) {
        if (override[0] == '\0') return false;
        written = snprintf(path, size, "%s", override);
    } else {
        if (home == nullptr || home[0] == '\0') return false;
        const bool has_slash = home[strlen(home) - 1] == '/';
        written = snprintf(path, size, "%s%s%s", home, has_slash ? "" : "/", HISTORY_FILE_NAME);
    }
    return written > 0 && written < size;
}

void load_history() {
    stifle_history(HISTORY_LINES);
    const char* override = getenv("TARQUEL_HISTORY");
    const char* home = override == nullptr ? home_folder() : nullptr;
    if (!history_file_path(override, home, history_path, HISTORY_PATH_SIZE)) {
        history_path[0] = '\0';
        return;
    }
    read_history(history_path);
}

void remember_line(const char* line) {
    if (is_blank(line) || repeats_last_entry(line)) return;
    add_history(line);
    // Appending line by line keeps the history of a session that ends by
    // handing itself over to another program or by being killed.
    if (history_path[0] == '\0' || !open_for_append(history_path)) return;
    append_history(1, history_path);
    history_truncate_file(history_path, HISTORY_LINES);
}

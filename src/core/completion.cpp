// Tab completion at the command prompt: command words first on the line,
// help topics after "help", "all" where a command takes a range, and file
// names after the commands that take one.
#include <readline/readline.h>

#include <cstdlib>
#include <cstring>

#include "core/core.h"

namespace {

// The help topics beyond the command names.
constexpr const char* HELP_EXTRA_TOPICS[] = {"equations", "geometry", "all"};

constexpr const char* FILE_COMMANDS[] = {"edit", "read", "save"};

constexpr int COMMAND_WORD_MAX = 16;  // longer than every command name

bool starts_with_any_case(const char* word, const char* text) {
    for (; *text != '\0'; word++, text++) {
        if (*word == '\0') return false;
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

bool is_file_command(const command_row& row) {
    for (const char* name : FILE_COMMANDS) {
        if (strcmp(row.name, name) == 0) return true;
    }
    return false;
}

// The row named by the first word of line (lower-cased copy), and where the
// word ends; nullptr when the line does not start with a command.
const command_row* leading_command(const char* line, const char** word_end) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    char word[COMMAND_WORD_MAX + 1];
    int len = 0;
    for (; is_ascii_letter(*p); p++) {
        if (len == COMMAND_WORD_MAX) return nullptr;
        word[len++] = static_cast<char>(*p | 0x20);
    }
    *word_end = p;
    return find_command(word, len);
}

// Only blanks between from and line + start: the word at start comes right
// after them.
bool only_blanks_before(const char* from, const char* line, int start) {
    for (const char* p = from; p < line + start; p++) {
        if (*p != ' ' && *p != '\t') return false;
    }
    return true;
}

// Stores word in found when it begins with text; returns the new count.
int offer(const char* word, const char* text, const char** found, int count, int capacity) {
    if (!starts_with_any_case(word, text)) return count;
    if (count < capacity) found[count] = word;
    return count + 1;
}

// Length of the prefix the first count words share.
size_t common_prefix_length(const char* const* words, int count) {
    size_t length = strlen(words[0]);
    for (int k = 1; k < count; k++) {
        size_t same = 0;
        while (same < length && words[k][same] == words[0][same]) same++;
        length = same;
    }
    return length;
}

// Readline's match list: the text to put in first, then every match. The
// strings and the list are malloc'd because readline frees them.
char** readline_matches(const char* const* words, int count) {
    const int first = count == 1 ? 0 : 1;
    char** matches = static_cast<char**>(malloc((count + first + 1) * sizeof(char*)));
    if (matches == nullptr) return nullptr;
    if (first == 1) matches[0] = strndup(words[0], common_prefix_length(words, count));
    for (int k = 0; k < count; k++) matches[first + k] = strdup(words[k]);
    matches[first + count] = nullptr;
    return matches;
}

}  // namespace

completion_kind completion_kind_at(const char* line, int start) {
    if (only_blanks_before(line, line, start)) return completion_kind::command_word;
    const char* word_end = nullptr;
    const command_row* row = leading_command(line, &word_end);
    if (row == nullptr || word_end > line + start) return completion_kind::nothing;
    if (row->handler == help_cmd) {
        const bool first_argument =
            word_end < line + start && only_blanks_before(word_end, line, start);
        return first_argument ? completion_kind::help_topic : completion_kind::nothing;
    }
    if (is_file_command(*row)) return completion_kind::file_name;
    if (strstr(row->usage, "range") != nullptr) return completion_kind::range_word;
    return completion_kind::nothing;
}

int completion_candidates(completion_kind kind, const char* text, const char** found,
                          int capacity) {
    int count = 0;
    if (kind == completion_kind::command_word || kind == completion_kind::help_topic) {
        for (const command_row& row : command_table) {
            count = offer(row.name, text, found, count, capacity);
        }
    }
    if (kind == completion_kind::help_topic) {
        for (const char* topic : HELP_EXTRA_TOPICS)
            count = offer(topic, text, found, count, capacity);
    }
    if (kind == completion_kind::range_word) count = offer("all", text, found, count, capacity);
    return count;
}

char** complete_command_line(const char* text, int start, int) {
    const completion_kind kind = completion_kind_at(rl_line_buffer, start);
    // Readline falls back to file names only where the line wants one.
    rl_attempted_completion_over = kind != completion_kind::file_name;
    constexpr int CAPACITY = COMMAND_COUNT + 3;
    const char* found[CAPACITY];
    const int count = completion_candidates(kind, text, found, CAPACITY);
    return count > 0 ? readline_matches(found, count) : nullptr;
}

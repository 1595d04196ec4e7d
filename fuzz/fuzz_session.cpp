// The session runner and sandbox shared by the fuzz targets.
#include "fuzz_session.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"

void start_fuzzing() {
    alloc_spaces();
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
    // edit, graph and print would start outside programs: with no
    // interpreter named and nothing on the search path, they cannot.
    unsetenv("COMSPEC");
    setenv("PATH", "/nonexistent", 1);
    char folder[] = "/tmp/tarquel_fuzz_XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
}

bool stays_in_sandbox(const uint8_t* data, size_t size) {
    // As the program will see it: bit 7 dropped, lower case.
    std::string text(size, '\0');
    for (size_t i = 0; i < size; i++) text[i] = static_cast<char>(tolower(data[i] & 0x7f));
    if (text.find('/') == std::string::npos) return true;
    for (const char* word : {"read", "save", "edit", "prin", "grap"}) {
        if (text.find(word) != std::string::npos) return false;
    }
    return true;
}

void run_session(FILE* input) {
    reset_state(RESET_EVERYTHING);
    in_file = input;
    try {
        for (;;) {
            const std::optional<abort_signal> abort = command_loop_step();
            if (abort && abort->code == ABORT_ABRUPT && !abort->interrupted) {
                fprintf(stderr, "internal corruption: abort with code 13\n");
                std::abort();
            }
        }
    } catch (const program_end&) {
        // quit, or the end of the session's lines
    }
    reset_state(RESET_EVERYTHING);
}

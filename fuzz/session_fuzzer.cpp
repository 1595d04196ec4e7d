// Fuzz target: one input is a short session of typed lines (at most eight),
// read by the command loop as if typed at the prompt.
#include <cstdio>
#include <vector>

#include "fuzz_session.h"

namespace {
constexpr int MAX_SESSION_LINES = 8;

int count_lines(const uint8_t* data, size_t size) {
    int lines = size > 0 && data[size - 1] != '\n' ? 1 : 0;
    for (size_t i = 0; i < size; i++) lines += data[i] == '\n';
    return lines;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses it; nothing to type anyway
    if (count_lines(data, size) > MAX_SESSION_LINES || !stays_in_sandbox(data, size)) return -1;
    std::vector<char> text(data, data + size);
    FILE* input = fmemopen(text.data(), size, "r");
    run_session(input);
    fclose(input);
    return 0;
}

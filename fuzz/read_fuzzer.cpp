// Fuzz target: one input is a whole file given to the read command (binary
// junk, very long lines, no final newline), then the equations are listed.
#include <cstdio>

#include "fuzz_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!stays_in_sandbox(data, size)) return -1;
    FILE* file = fopen("input.txt", "wb");
    if (file == nullptr) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    char session[] = "read input.txt\nlist all\n";
    FILE* input = fmemopen(session, sizeof session - 1, "r");
    run_session(input);
    fclose(input);
    return 0;
}

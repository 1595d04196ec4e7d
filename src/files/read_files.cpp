// Reading files of input lines.
#include <cstdio>

#include "core/core.h"
#include "files/files.h"

void read_argument_files() {
    if (next_arg < program_argc) {
        printf("Reading files is not available yet.\n");
        next_arg = program_argc;
    }
}

// The factorint command: integer constants of stored equations shown as
// products of primes.
#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

int factorint_cmd(char* args) {
    char* p = args;
    int first = 0;
    int last = 0;
    if (!get_range(p, first, last) || extra_chars(p)) return 0;
    for (int k = first; k <= last; k++) {
        // Shown as factored, without simplifying again, which would undo it.
        if (split_int_constants_eq(k)) list_eq(k);
    }
    return 1;
}

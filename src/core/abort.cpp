// The single error exit, its recovery, and the checks that stand in for
// floating-point traps and the Ctrl-C signal.
#include <cmath>
#include <csignal>
#include <cstdio>

#include "core/core.h"

// Throwing unwinds straight out of any depth of engine loops to the nearest handler that catches
// abort_signal, so no caller between here and there gets control back; the interrupted flag
// travels with the code.
void abort_to_prompt(int code, bool interrupted) {
    throw abort_signal{code, interrupted};
}

void reset_after_abort() {
    reset_state(RESET_AFTER_ABORT);
    for (int i = 0; i < eq_space_count; i++) {
        // A space whose right side has length zero or less counts as half-entered, so its left
        // side is dropped too and the whole space reads as empty; a left length of 5 with a right
        // length of 0 becomes 0.
        if (eq_right_len[i] <= 0) eq_left_len[i] = 0;
    }
}

// Code 3 prints nothing, 13 prints the abrupt message, and every other code, 2 included, prints
// the plain one.
void print_abort_message(int code) {
    switch (code) {
        case ABORT_QUIET:
            break;
        case ABORT_ABRUPT:
            printf("Operation abruptly aborted.\n");
            break;
        default:
            printf("Operation aborted.\n");
            break;
    }
}

void report_fault(fault_kind kind, const char* message) {
    // The kind is noted even when quiet_faults hides the message, so callers can still tell what
    // went wrong.
    last_fault = kind;
    if (!quiet_faults) printf("%s", message);
}

void fp_invalid() {
    report_fault(fault_kind::undefined, "Floating point value invalid!\n");
    abort_to_prompt(ABORT_ERROR);
}

void fp_divide_by_zero() {
    report_fault(fault_kind::undefined, "Divide by zero error!\n");
    abort_to_prompt(ABORT_ERROR);
}

void fp_overflow() {
    report_fault(fault_kind::out_of_range, "Floating point overflow!\n");
    abort_to_prompt(ABORT_ERROR);
}

double check_fp_result(double value) {
    // NaN is tested first and reports invalid; plus or minus infinity reports overflow; any finite
    // value comes back unchanged.
    if (std::isnan(value)) fp_invalid();
    if (std::isinf(value)) fp_overflow();
    return value;
}

void math_error(math_fault kind) {
    switch (kind) {
        case math_fault::domain:
            // A one-shot pass: the first domain error clears the flag and returns without
            // aborting, and a second one aborts.
            if (domain_error_ok) {
                domain_error_ok = false;
                return;
            }
            report_fault(fault_kind::undefined, "Domain error in constant!\n");
            break;
        case math_fault::singularity:
            report_fault(fault_kind::undefined, "Singularity error in constant!\n");
            break;
        case math_fault::overflow:
            report_fault(fault_kind::out_of_range, "Overflow error in constant!\n");
            break;
        case math_fault::underflow:
            report_fault(fault_kind::out_of_range, "Underflow error in constant!\n");
            break;
        case math_fault::total_loss:
            report_fault(fault_kind::out_of_range, "Total loss of significance in constant!\n");
            break;
        case math_fault::partial_loss:
            report_fault(fault_kind::out_of_range, "Partial loss of significance in constant!\n");
            break;
    }
    // Each kind other than a tolerated domain error reaches this point and aborts with code 2.
    abort_to_prompt(ABORT_ERROR);
}

namespace {
extern "C" void on_interrupt(int) {
    // The handler only raises the flag; poll_interrupt acts on it later, between loop cycles.
    interrupt_requested = 1;
}
}  // namespace

// A write cut short by EINTR would mark stdout as failed and lose output, so
// system calls restart; the waits for input end through ppoll, which never
// restarts.
void install_interrupt_handler() {
    // Zero-initialised, so every field not set below starts cleared.
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void take_interrupt() {
    // Cleared before the throw, so the next poll_interrupt does not abort a second time for the
    // same Ctrl-C; the line end moves output off the line being typed or printed.
    interrupt_requested = 0;
    printf("\n");
    abort_to_prompt(ABORT_ABRUPT, true);
}

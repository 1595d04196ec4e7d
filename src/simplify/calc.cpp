// calc: one operation between two constants of the same group, with the
// numeric faults it can meet.
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// A sum keeps its sign in the operator in front of the left constant, so
// x - 5 + 3 stays a subtraction: x - 2.
void calc_additive(int16_t& prev_op, double& left, int op, double right) {
    const bool has_front = prev_op != 0;
    const int front = has_front ? prev_op : int{OP_PLUS};
    double t = front == OP_PLUS ? left : -left;
    // Relative to the left operand only: what survives below this is noise
    // from the last bits, as in 0.1 + 0.2 - 0.3.
    const double tolerance = fabs(t) * epsilon;
    t = check_fp_result(op == OP_PLUS ? t + right : t - right);
    if (fabs(t) < tolerance) t = 0.0;
    if (!has_front) {
        left = t;  // a negative constant may open its group
    } else if (t < 0.0) {
        left = -t;
        prev_op = OP_MINUS;
    } else {
        left = t;
        prev_op = OP_PLUS;
    }
}

// IEEE would give an infinity or a NaN here; the program reports the fault.
double checked_quotient(double dividend, double divisor) {
    if (divisor == 0.0) {
        if (dividend == 0.0) fp_invalid();
        fp_divide_by_zero();
    }
    return check_fp_result(dividend / divisor);
}

// x * 2 / 3: the left constant stands for the product of everything folded
// into it so far, and its front operator says whether that is a factor or a
// divisor.
void calc_multiplicative(int16_t& prev_op, double& left, int op, double right) {
    const int front = prev_op != 0 ? prev_op : int{OP_TIMES};
    if (front == op) {
        left = check_fp_result(left * right);
    } else if (front == OP_DIVIDE) {
        left = checked_quotient(right, left);
        prev_op = OP_TIMES;
    } else if (op == OP_DIVIDE) {
        left = checked_quotient(left, right);
    } else {
        printf("Bug in calc()!\n");
        abort_to_prompt(ABORT_ERROR);
    }
}

// The result is taken only while domain_error_ok survives the library call;
// a domain fault clears it (see math_error).
void calc_power(double& left, double right) {
    if (left == 0.0 && right < 0.0) fp_divide_by_zero();
    domain_error_ok = true;
    if (left < 0.0 && fmod(right, 1.0) != 0.0) {
        domain_error_ok = false;  // a root of a negative number: caller's case
        return;
    }
    const double result = left == 0.0 && right == 0.0 ? 1.0 : pow(left, right);
    if (std::isnan(result)) math_error(math_fault::domain);
    if (std::isinf(result)) math_error(math_fault::overflow);
    if (domain_error_ok) left = result;
}

void calc_factorial(double& left) {
    if (left < 0.0) {
        report_fault(fault_kind::out_of_range, "Factorial not defined for negative numbers!\n");
        abort_to_prompt(ABORT_ERROR);
    }
    if (fmod(left, 1.0) != 0.0) {
        report_fault(fault_kind::out_of_range, "Factorial operand not integer!\n");
        abort_to_prompt(ABORT_ERROR);
    }
    if (left > 170.0) fp_overflow();  // 171! is beyond the largest double
    double product = 1.0;
    for (double factor = 2.0; factor <= left; factor += 1.0) product *= factor;
    left = product;
}

}  // namespace

namespace {

int calc_any(int16_t& prev_op, double& left, int op, double right) {
    switch (op) {
        case OP_PLUS:
        case OP_MINUS:
            calc_additive(prev_op, left, op, right);
            return 1;
        case OP_TIMES:
        case OP_DIVIDE:
            calc_multiplicative(prev_op, left, op, right);
            return 1;
        case OP_POWER:
            calc_power(left, right);
            return 1;
        case OP_FACTORIAL:
            calc_factorial(left);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

int calc(int16_t& prev_op, double& left, int op, double right) {
    const int done = calc_any(prev_op, left, op, right);
    // -0 is an artefact of the number format (0/-1, 0*-2), not a value
    // anyone means: it would be shown and saved as "-0".
    if (left == 0.0) left = 0.0;
    return done;
}

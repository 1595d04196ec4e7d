#!/usr/bin/env python3
"""Ctrl-C during a long computation returns to the prompt with every stored
equation intact, and the session goes on.

In the tutorial, Ctrl-C at the menu comes back to the menu.

The program evaluates an equation with 64 sign variables (2^64 combinations),
or simplifies seven large equations with debug output on; once its output
shows the computation is under way, SIGINT is sent. No timing decides the
result: the test waits for the program's own output.

Usage: interrupt_test.py TARQUEL
"""
import os
import signal
import subprocess
import sys
import tempfile

from piped_output import read_until

SIGNS = "+".join(["sign"] + [f"sign{k}" for k in range(63)])


def interrupted_session(tarquel, typed, marker, last_listed):
    """Types the lines, waits for marker, sends SIGINT, then lists every
    equation; returns the output after the interrupt and the exit status."""
    with tempfile.TemporaryDirectory() as work:
        proc = subprocess.Popen([tarquel, "-"], cwd=work, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            proc.stdin.write(typed.encode())
            proc.stdin.flush()
            read_until(proc.stdout, marker)
            proc.send_signal(signal.SIGINT)
            proc.stdin.write(b"debug 0\nlist all\n")
            proc.stdin.close()
            rest = read_until(proc.stdout, last_listed)
            rest += proc.stdout.read()
            status = proc.wait(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
    return rest, status


def check_session(name, rest, status, survivors):
    failures = []
    if b"Operation abruptly aborted.\n" not in rest:
        failures.append("no 'Operation abruptly aborted.' after the interrupt")
    for line in survivors:
        if line not in rest:
            failures.append(f"{line!r} did not survive")
    if status != 0:
        failures.append(f"exit status {status}")
    return [f"{name}: {f}" for f in failures]


# Seven products of five sums: simplify expands and collects each one, and at
# debug level 6 writes far more than a pipe holds, so the program is still
# at work when the interrupt arrives, whatever the machine's speed.
PRODUCT = "(b+c)*(d+e)*(f+g)*(h+j)*(k+l)"


def tutorial_interrupted(tarquel):
    """Ctrl-C while the tutorial's menu waits for an answer: the abort comes
    back to the menu instead of ending the program, which then goes on."""
    with tempfile.TemporaryDirectory() as work:
        proc = subprocess.Popen([tarquel], cwd=work, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            read_until(proc.stdout, b"Enter number: ")
            # Once: even a signal that lands just before the program starts
            # to wait for the answer must end the wait.
            proc.send_signal(signal.SIGINT)
            rest = read_until(proc.stdout, b"Enter number: ")
            proc.stdin.write(b"quit\n")
            proc.stdin.close()
            status = proc.wait(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
    failures = []
    if not rest.startswith(b"\nOperation abruptly aborted.\nMAIN MENU\n"):
        failures.append(f"no abort back to the menu: {rest[:200]!r}")
    if status != 0:
        failures.append(f"exit status {status}")
    return [f"tutorial: {f}" for f in failures]


def main():
    tarquel = os.path.abspath(sys.argv[1])
    rest, status = interrupted_session(tarquel, f"a=b+c\nx={SIGNS}\ncalculate\n",
                                       b"Solution #3 ", b"#2: x = ")
    failures = check_session("calculate", rest, status, [b"#1: a = b+c\n"])
    typed = "".join(f"y{k}={PRODUCT}\n" for k in range(7)) + "debug 6\nsimplify all\n"
    rest, status = interrupted_session(tarquel, typed, b"debug 3: ", b"#7: y6 = ")
    failures += check_session("simplify", rest, status,
                              [f"#{k + 1}: y{k} = ".encode() for k in range(7)])
    failures += tutorial_interrupted(tarquel)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

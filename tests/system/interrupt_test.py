#!/usr/bin/env python3
"""Ctrl-C during a long computation returns to the prompt with every stored
equation intact, and the session goes on.

The program evaluates an equation with 64 sign variables (2^64 combinations);
once its output shows the computation is under way, SIGINT is sent. No
timing decides the result: the test waits for the program's own output.

Usage: interrupt_test.py TARQUEL
"""
import os
import signal
import subprocess
import sys
import tempfile

SIGNS = "+".join(["sign"] + [f"sign{k}" for k in range(63)])


def read_until(stream, marker, limit=1 << 20):
    seen = b""
    while marker not in seen:
        chunk = os.read(stream.fileno(), 4096)
        if not chunk or len(seen) > limit:
            raise AssertionError(f"never saw {marker!r}; output so far:\n{seen[-2000:]!r}")
        seen += chunk
    return seen


def main():
    tarquel = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        proc = subprocess.Popen([tarquel, "-"], cwd=work, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            proc.stdin.write(f"a=b+c\nx={SIGNS}\ncalculate\n".encode())
            proc.stdin.flush()
            read_until(proc.stdout, b"Solution #3 ")
            proc.send_signal(signal.SIGINT)
            proc.stdin.write(b"list all\n")
            proc.stdin.close()
            rest = read_until(proc.stdout, b"#2: x = ")
            rest += proc.stdout.read()
            status = proc.wait(timeout=60)
        finally:
            if proc.poll() is None:
                proc.kill()
    failures = []
    if b"Operation abruptly aborted.\n" not in rest:
        failures.append("no 'Operation abruptly aborted.' after the interrupt")
    if b"#1: a = b+c\n" not in rest:
        failures.append("equation 1 did not survive")
    if status != 0:
        failures.append(f"exit status {status}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

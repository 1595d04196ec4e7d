#!/usr/bin/env python3
"""A Ctrl-C belongs to the work that was running when it came.

1. Ctrl-C while a bare expression is being evaluated ends it and stores
   nothing: no ghost equation holds a space afterwards.
2. Ctrl-C while list output is being written (list does not poll) is dropped
   when the program next reads a line: the line typed after it is processed
   normally, not aborted.

Each signal is sent at a point the program's own output proves: the first
case waits for the evaluation to print, the second keeps list blocked on a
full pipe until the signal has been sent. No timing decides the result.

Usage: interrupt_ownership_test.py TARQUEL
"""
import fcntl
import os
import signal
import subprocess
import sys
import tempfile

from piped_output import read_until

F_SETPIPE_SZ = 1031
SIGNS = "+".join(f"sign{k}" for k in range(1, 41))
LONG_SIDE = "+".join(f"{a}_{b}" for a in "abcdefgh" for b in "abcdefghijklmnopqrstuvwxyz")


def start(tarquel, work):
    proc = subprocess.Popen([tarquel, "-"], cwd=work, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc


def finish(proc, lines):
    proc.stdin.write(lines)
    proc.stdin.close()
    rest = proc.stdout.read()
    return rest, proc.wait(timeout=60)


def bare_expression_interrupted(tarquel, work):
    proc = start(tarquel, work)
    try:
        proc.stdin.write(f"a=b+c\n{SIGNS}\n".encode())
        proc.stdin.flush()
        read_until(proc.stdout, b"Solution #3 ")
        proc.send_signal(signal.SIGINT)
        rest, status = finish(proc, b"list all\nd=e\nlist all\n")
    finally:
        if proc.poll() is None:
            proc.kill()
    failures = []
    if b"Operation abruptly aborted.\n" not in rest:
        failures.append("bare expression: no 'Operation abruptly aborted.'")
    tail = rest[rest.find(b"abruptly"):]
    if b"#1: a = b+c\n1-> " not in tail or b"special" in tail:
        failures.append(f"bare expression: list all shows more than #1: {tail[:300]!r}")
    if b"#1: a = b+c\n#2: d = e\n" not in tail:
        failures.append("bare expression: the next equation did not go into space 2")
    if status != 0:
        failures.append(f"bare expression: exit status {status}")
    return failures


def list_output_interrupted(tarquel, work):
    proc = start(tarquel, work)
    try:
        fcntl.fcntl(proc.stdout.fileno(), F_SETPIPE_SZ, 4096)
        proc.stdin.write("".join(f"y{k}={LONG_SIDE}\n" for k in range(1, 7)).encode())
        proc.stdin.flush()
        seen = read_until(proc.stdout, b"\n6-> ")
        # Ten list commands write far more than the pipe holds, so the
        # program is still inside list when the signal comes.
        proc.stdin.write(b"list all\n" * 10)
        proc.stdin.flush()
        seen += read_until(proc.stdout, b"6-> #1: y1 = ")
        proc.send_signal(signal.SIGINT)
        rest, status = finish(proc, b"x=z\nlist 7\n")
        errors = proc.stderr.read()
    finally:
        if proc.poll() is None:
            proc.kill()
    output = seen + rest
    failures = []
    if b"abruptly" in output:
        failures.append("list: a later line was aborted by the old interrupt")
    if output.count(b"#7: x = z\n") != 2:
        failures.append(f"list: x=z was not stored; output ends {output[-300:]!r}")
    if output.count(b"#6: y6 = ") != 11 or errors:
        failures.append(f"list: the interrupted output was cut short {errors!r}")
    if status != 0:
        failures.append(f"list: exit status {status}")
    return failures


def main():
    tarquel = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        failures = bare_expression_interrupted(tarquel, work)
        failures += list_output_interrupted(tarquel, work)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Output that cannot be written is an error, not a silent success: with
standard output on a full device, closed, or a pipe whose reader is gone
(SIGPIPE ignored), the program says why on standard error, exits with
status 1, and does not wait for the rest of its input.

Usage: write_error_test.py TARQUEL
"""
import os
import signal
import subprocess
import sys
import tempfile

SESSION = b"a=b\nc=d\nlist all\n"


def run(tarquel, work, stdout, preexec, keep_input_open=False):
    proc = subprocess.Popen([tarquel, "-"], cwd=work, stdin=subprocess.PIPE, stdout=stdout,
                            stderr=subprocess.PIPE, preexec_fn=preexec)
    try:
        try:
            proc.stdin.write(SESSION)
            proc.stdin.flush()
            if not keep_input_open:
                proc.stdin.close()
        except BrokenPipeError:
            pass  # it may have stopped before reading everything
        status = proc.wait(timeout=30)
        return status, proc.stderr.read()
    except subprocess.TimeoutExpired:
        return "still running", b""
    finally:
        if proc.poll() is None:
            proc.kill()


def check(name, result, reason):
    status, errors = result
    expected = b"tarquel: write error: " + reason + b"\n"
    if status == 1 and errors == expected:
        return []
    return [f"{name}: status {status}, stderr {errors!r}, expected 1 and {expected!r}"]


def main():
    tarquel = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        with open("/dev/full", "wb") as full:
            failures += check("full device", run(tarquel, work, full, None),
                              b"No space left on device")
        failures += check("closed stdout",
                          run(tarquel, work, subprocess.DEVNULL, lambda: os.close(1)),
                          b"Bad file descriptor")

        def ignore_sigpipe():
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)

        read_end, write_end = os.pipe()
        os.close(read_end)  # the reader is gone before the program starts
        failures += check("reader gone", run(tarquel, work, write_end, ignore_sigpipe,
                                             keep_input_open=True), b"Broken pipe")
        os.close(write_end)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Tarquel at a terminal: line editing, F3, Tab completion, Ctrl-C and Ctrl-D,
and the history file across runs, driven through a pseudo-terminal.

Every step waits for the program's own output (a prompt or a result), so no
timing decides a result; the time limits only stop a hung run.

Usage: console_test.py TARQUEL
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios
import time

UP = b"\x1b[A"
LEFT = b"\x1b[D"
F3 = b"\x1bOR"
CTRL_A, CTRL_C, CTRL_D, CTRL_E, CTRL_R, CTRL_Z = (b"\x01", b"\x03", b"\x04", b"\x05", b"\x12",
                                                  b"\x1a")
BRACKETED_PASTE = (b"\x1b[?2004h", b"\x1b[?2004l")
LIMIT_SECONDS = int(os.environ.get("CONSOLE_TEST_LIMIT", "30"))


STOPPED = b"[stopped]"


def run_as_job(tarquel, env):
    """Runs the program as a job of a small job-control shell, in its own
    process group in the terminal's foreground, so that Ctrl-Z stops it (a
    session leader alone would be an orphaned group, which the stop signals
    leave running). On a stop the shell takes the terminal back, sets the
    cooked mode a shell expects, writes STOPPED and continues the job, as fg
    does. Ends with the job's exit status; never returns."""
    try:
        job = os.fork()
        if job == 0:
            os.setpgid(0, 0)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            os.tcsetpgrp(0, os.getpgrp())
            signal.signal(signal.SIGTTOU, signal.SIG_DFL)
            os.execve(tarquel, [tarquel, "-"], env)
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        while True:
            _, status = os.waitpid(job, os.WUNTRACED)
            if not os.WIFSTOPPED(status):
                os._exit(os.waitstatus_to_exitcode(status))
            os.tcsetpgrp(0, os.getpgrp())
            mode = termios.tcgetattr(0)
            mode[3] |= termios.ICANON | termios.ECHO
            termios.tcsetattr(0, termios.TCSANOW, mode)
            os.write(1, b"\n" + STOPPED + b"\n")
            os.tcsetpgrp(0, job)
            os.killpg(job, signal.SIGCONT)
    finally:
        os._exit(127)


class Session:
    """One run of the program on a pseudo-terminal 200 columns wide."""

    def __init__(self, tarquel, home, history=None, as_job=False):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "TERM": "xterm", "INPUTRC": "/dev/null"}
        if history is not None:
            env["TARQUEL_HISTORY"] = history
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(home)
            if as_job:
                run_as_job(tarquel, env)
            os.execve(tarquel, [tarquel, "-"], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
        # Never blocks: a write into a full terminal queue would wait for a
        # program that may itself be waiting for us to read its output.
        os.set_blocking(self.fd, False)
        self.unread_switch = b""  # the start of a mode switch split between reads
        self.seen = bytearray()  # the output without carriage returns and mode switches
        self.cursor = 0  # expect() searches from here

    def read_some(self, timeout):
        """Reads what is there within timeout; False on silence or the end."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except BlockingIOError:
            return True
        except OSError:  # the program has ended
            return False
        self.take(chunk)
        return bool(chunk)

    def take(self, chunk):
        # Cleaned piece by piece, holding back a mode switch cut by the read:
        # a calculation floods megabytes, and cleaning everything again at
        # every read made the test fall ever further behind.
        text = self.unread_switch + chunk.replace(b"\r", b"")
        cut = text.rfind(b"\x1b", max(0, len(text) - len(BRACKETED_PASTE[0]) + 1))
        if cut >= 0 and any(s.startswith(text[cut:]) for s in BRACKETED_PASTE):
            text, self.unread_switch = text[:cut], text[cut:]
        else:
            self.unread_switch = b""
        for mode_switch in BRACKETED_PASTE:  # readline's, around each edited line
            text = text.replace(mode_switch, b"")
        self.seen += text

    def send(self, keys):
        """Types keys while reading whatever the program writes meanwhile: a
        pty whose output nobody reads stops taking input, and a program that
        writes without pause (a calculation) must not keep us from typing."""
        deadline = time.monotonic() + LIMIT_SECONDS
        while keys:
            if time.monotonic() > deadline:
                raise AssertionError(f"the program stopped taking input; output so far:\n"
                                     f"{self.seen[-3000:].decode(errors='replace')}")
            readable, writable, _ = select.select([self.fd], [self.fd], [], 1)
            if readable:
                self.read_some(0)
            if writable:
                try:
                    keys = keys[os.write(self.fd, keys[:256]):]
                except BlockingIOError:
                    pass

    def expect(self, marker):
        """Waits for marker after the cursor; returns the text up to it."""
        deadline = time.monotonic() + LIMIT_SECONDS
        searched = self.cursor  # no marker starts before this
        while (found := self.seen.find(marker, searched)) < 0:
            searched = max(self.cursor, len(self.seen) - len(marker) + 1)
            if time.monotonic() > deadline or not self.read_some(LIMIT_SECONDS):
                raise AssertionError(f"never saw {marker!r}; output so far:\n"
                                     f"{self.seen[-3000:].decode(errors='replace')}")
        end = found + len(marker)
        text = bytes(self.seen[self.cursor:end])
        self.cursor = end
        return text

    def finish(self):
        """Waits for the end of the run; returns the exit status, or None
        (after killing it) when the program did not end."""
        deadline = time.monotonic() + LIMIT_SECONDS
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            self.read_some(0.05)
        print(f"the program did not end; output so far:\n"
              f"{self.seen[-1500:].decode(errors='replace')}")
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        return None


def check(failures, condition, message):
    if not condition:
        failures.append(message)


def first_run(tarquel, home, failures):
    """Editing keys, F3, history recall, completion and both Ctrl keys."""
    s = Session(tarquel, home)
    s.expect(b"1-> ")
    s.send(b"=bc" + CTRL_A + b"a" + CTRL_E + LEFT + b"+\r")
    s.expect(b"#1: a = b+c\n1-> ")
    s.send(b"x=y+\r")
    caret = s.expect(b"Hit F3 to edit command line.\n1-> ")
    check(failures, b"\n" + b" " * 8 + b"^ Syntax error." in caret,
          f"caret not under the fault: {caret!r}")
    s.send(F3 + b"z\r")
    s.expect(b"#2: x = y+z\n2-> ")
    s.send(UP + b"\r")
    s.expect(b"#3: x = y+z\n3-> ")
    s.send(b"lis\t1\r")
    s.expect(b"#1: a = b+c\n3-> ")
    s.send(b"help geo\t\r")
    s.expect(b"Commonly used geometric formulas:")
    s.expect(b"3-> ")
    s.send(b"garbage=1")
    s.expect(b"garbage=1")  # read by the editor, not lost in the terminal's queue
    s.send(CTRL_C)
    after = s.expect(b"3-> ")
    check(failures, after == b"\n3-> ", f"Ctrl-C at the prompt printed {after!r}")
    s.send(b"list all\r")
    listing = s.expect(b"3-> ")
    check(failures, b"#3: x = y+z" in listing and b"#4:" not in listing,
          f"Ctrl-C at the prompt did not discard the line: {listing!r}")
    signs = b"+".join([b"sign"] + [b"sign%d" % k for k in range(40)])
    s.send(b"x=" + signs + b"\r")
    s.expect(b"4-> ")
    s.send(b"calculate\r")
    s.expect(b"Solution #3 ")
    os.kill(s.pid, signal.SIGINT)  # what Ctrl-C sends while the terminal is not edited
    s.expect(b"Operation abruptly aborted.\n4-> ")
    s.send(b"a" * 6000 + b"\r")
    s.expect(b"Error: Input line longer than 5999 characters; line ignored.\n4-> ")
    s.send(b"cle\t al\t\r")
    s.expect(b"1-> ")
    s.send(b"y=x+a\r")
    s.expect(b"#1: y = x+a\n1-> ")
    s.send(b"calculate\r")
    s.expect(b"Enter a: ")
    s.send(b"2\r")
    s.expect(b"Enter x: ")
    s.send(CTRL_C)  # inside a command: the command ends
    s.expect(b"\nOperation abruptly aborted.\n1-> ")
    s.send(CTRL_D)
    status = s.finish()
    check(failures, status == 0, f"Ctrl-D ended with status {status}")


def stopped_and_continued(tarquel, work, failures):
    """Ctrl-Z at the prompt, then fg: the editor's mode comes back with the
    prompt and the half-typed line, and typing goes on where it stopped."""
    home = os.path.join(work, "job")
    os.mkdir(home)
    s = Session(tarquel, home, history="", as_job=True)
    s.expect(b"1-> ")
    s.send(b"x=y+")
    s.expect(b"x=y+")
    s.send(CTRL_Z)
    s.expect(STOPPED + b"\n")
    redrawn = s.expect(b"x=y+")
    check(failures, redrawn.endswith(b"1-> x=y+"), f"after fg the line came back as {redrawn!r}")
    mode = termios.tcgetattr(s.fd)[3]
    check(failures, not mode & (termios.ICANON | termios.ECHO),
          "after fg the terminal is not in the editor's mode")
    s.send(b"z\r")
    s.expect(b"#1: x = y+z\n1-> ")
    s.send(CTRL_D)
    check(failures, s.finish() == 0, "Ctrl-D did not end the stopped-and-continued run")


def check_history_file(home, failures):
    path = os.path.join(home, ".tarquel_history")
    if not os.path.exists(path):
        failures.append("no history file in HOME")
        return
    mode = os.stat(path).st_mode & 0o777
    check(failures, mode == 0o600, f"history file mode {oct(mode)}")
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    check(failures, b"a=b+c" in lines and b"x=y+z" in lines, f"history lacks typed lines: {lines}")
    check(failures, b"garbage=1" not in lines, "an interrupted line went into the history")
    check(failures, all(len(line) < 6000 for line in lines), "a refused line went into the history")


def second_run(tarquel, home, failures):
    """The history of the first run comes back: Ctrl-R finds a=b+c."""
    s = Session(tarquel, home)
    s.expect(b"1-> ")
    s.send(CTRL_R + b"a=b")
    s.send(b"\r")
    s.expect(b"#1: a = b+c\n1-> ")
    s.send(b"quit\r")
    check(failures, s.finish() == 0, "quit did not end the second run with status 0")


def capped_history(tarquel, work, failures):
    """TARQUEL_HISTORY names the file, which keeps only the last 1000 lines."""
    home = os.path.join(work, "capped")
    os.mkdir(home)
    path = os.path.join(work, "custom_history")
    with open(path, "w") as f:
        f.write("".join(f"c={k}\n" for k in range(1, 1006)))
    s = Session(tarquel, home, history=path)
    s.expect(b"1-> ")
    s.send(UP + b"\r")
    s.expect(b"#1: c = 1005\n1-> ")
    s.send(b"d=1\r")
    s.expect(b"#2: d = 1\n2-> ")
    s.send(CTRL_D)
    check(failures, s.finish() == 0, "Ctrl-D did not end the capped-history run")
    with open(path) as f:
        lines = f.read().splitlines()
    check(failures, len(lines) == 1000 and lines[0] == "c=7" and lines[-1] == "d=1",
          f"capped history holds {len(lines)} lines from {lines[:1]} to {lines[-1:]}")
    check(failures, os.listdir(home) == [], "TARQUEL_HISTORY set, yet HOME got a file")


def no_history_file(tarquel, work, failures):
    """An empty TARQUEL_HISTORY saves nothing; an unwritable one is ignored."""
    for name, history in (("off", ""), ("unwritable", os.path.join(work, "missing", "h"))):
        home = os.path.join(work, name)
        os.mkdir(home)
        s = Session(tarquel, home, history=history)
        s.expect(b"1-> ")
        s.send(b"a=b\r")
        s.expect(b"#1: a = b\n1-> ")
        s.send(UP + b"\r")  # recall still works within the run
        shown = s.expect(b"#2: a = b\n2-> ")
        s.send(CTRL_D)
        check(failures, s.finish() == 0, f"{name} history: Ctrl-D did not end the run")
        check(failures, b"rror" not in shown, f"{name} history: a message appeared: {shown!r}")
        check(failures, os.listdir(home) == [], f"{name} history: HOME got a file")
    check(failures, not os.path.exists(os.path.join(work, "missing")), "a folder was created")


def main():
    tarquel = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        os.mkdir(home)
        try:
            first_run(tarquel, home, failures)
            check_history_file(home, failures)
            second_run(tarquel, home, failures)
            capped_history(tarquel, work, failures)
            no_history_file(tarquel, work, failures)
            stopped_and_continued(tarquel, work, failures)
        except AssertionError as e:
            failures.append(str(e))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

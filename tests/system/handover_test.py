#!/usr/bin/env python3
"""The hand-over to outside programs, checked with fake programs that record
the arguments and files they were given: edit through COMSPEC, graph.exe
beside the executable, and print to the spooler or a file.

Usage: handover_test.py TARQUEL
"""
import os
import shutil
import stat
import sys

from typed_session import check, run_tests, run_typed

RECORDER = """#!/bin/sh
printf '%s\\n' "$@" > "$RECORD_DIR/args.txt"
cp tarqxxx.tmp "$RECORD_DIR/tmp.txt" 2>/dev/null
exit 0
"""

def write_program(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_edit(tarquel, work):
    comspec = os.path.join(work, "fake_comspec")
    write_program(comspec, RECORDER)
    # A name that a shell would act on must arrive as it is.
    odd_name = "q'$(touch pwned)'.txt"
    open(os.path.join(work, odd_name), "w").close()
    done = run_typed(tarquel, ["-c", "-"], "a=0.1\n#3: b=c\nedit\n", work, COMSPEC=comspec,
                     RECORD_DIR=work)
    check("edit status", done.returncode, 0)
    check("edit arguments", read(os.path.join(work, "args.txt")).decode().split("\n")[:-1],
          ["/c", "amedit.bat", "tarqxxx.tmp", tarquel, "-c"])
    check("edit file", read(os.path.join(work, "tmp.txt")),
          b"; After you are done editing,\n; save and exit to load into Tarquel.\n"
          b"#1: a = 0.10000000000000000555\n#3: b = c\n")
    check("edit announcement", done.stdout.endswith(b'Running "amedit.bat"....\n'), True)

    done = run_typed(tarquel, ["-"], f"edit {odd_name}\n", work, COMSPEC=comspec, RECORD_DIR=work)
    check("edit of a named file", read(os.path.join(work, "args.txt")).decode().split("\n")[:-1],
          ["/c", "amedit.bat", odd_name, tarquel])
    check("no shell saw the name", os.path.exists(os.path.join(work, "pwned")), False)

    # A COMSPEC that cannot run costs nothing: the equations stay.
    done = run_typed(tarquel, ["-"], "a=b\nedit\nlist\n", work,
                     COMSPEC=os.path.join(work, "nothing"))
    check("missing interpreter", done.stdout.split(b"\n")[-4:],
          [b"1-> Cannot execute command interpreter.  errno = 2",
           b"Command returned with error.", b"1-> #1: a = b", b"1-> "])
    check("temporary file removed", os.path.exists(os.path.join(work, "tarqxxx.tmp")), False)


def test_graph(tarquel, work):
    # graph.exe is taken from beside the executable before the PATH.
    beside = os.path.join(work, "installed")
    os.mkdir(beside)
    program = os.path.join(beside, "tarquel")
    shutil.copy(tarquel, program)
    write_program(os.path.join(beside, "graph.exe"), RECORDER)
    done = run_typed(program, ["-"], "y=x\nz=w\n#1\ngraph\n", work, RECORD_DIR=work)
    check("graph status", done.returncode, 0)
    check("graph arguments", read(os.path.join(work, "args.txt")).decode().split("\n")[:-1],
          ["1u", program])
    # Space 2 is in use after the current one, so the file marks the current.
    check("graph file", read(os.path.join(work, "tmp.txt")), b"#1: y = x\n#2: z = w\n#1\n")

    os.remove(os.path.join(beside, "graph.exe"))
    done = run_typed(program, ["-"], "y=x\ngraph\nlist\n", work)
    check("graph.exe missing", done.stdout.split(b"\n")[-4:],
          [b"1-> Cannot execute graph.exe.  errno = 2", b"Command returned with error.",
           b"1-> #1: y = x", b"1-> "])


def test_print(tarquel, work):
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    write_program(os.path.join(bin_dir, "lpr"), '#!/bin/sh\ncat > "$RECORD_DIR/printed.txt"\n')
    picture = b"\n        b\n#1: a = -\n        c\n"
    done = run_typed(tarquel, ["-"], "a=b/c\nprint 1\nprint 1 > out.txt \n", work,
                     PATH=bin_dir + ":/usr/bin:/bin", RECORD_DIR=work)
    check("print status", done.returncode, 0)
    check("printer gets a form feed", read(os.path.join(work, "printed.txt")), picture + b"\f")
    check("file gets none", read(os.path.join(work, "out.txt")), picture)

    # It takes the whole text, then fails: the close reports it.
    write_program(os.path.join(bin_dir, "lpr"), "#!/bin/sh\ncat >/dev/null\nexit 1\n")
    done = run_typed(tarquel, ["-"], "a=b/c\nprint 1\n", work, PATH=bin_dir + ":/usr/bin:/bin")
    check("failing spooler", done.stdout.split(b"\n")[-2:], [b"1-> Command returned with error.", b"1-> "])

    os.remove(os.path.join(bin_dir, "lpr"))
    done = run_typed(tarquel, ["-"], "a=b/c\nprint 1\n", work, PATH=bin_dir)
    check("no spooler", done.stdout.split(b"\n")[-3:],
          [b"1-> Can't open 'prn' for writing.", b"Command returned with error.", b"1-> "])


def main():
    tarquel = os.path.abspath(sys.argv[1])
    return run_tests((test_edit, test_graph, test_print), tarquel)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Seeds a fuzz corpus from the golden transcripts' input lines.

session: every transcript's lines in windows of at most eight lines (the
         session target's limit), one seed file per window.
read:    every transcript's input as one whole file, cut at 64 KiB.

Usage: seed_corpus.py session|read TRANSCRIPT_DIR OUT_DIR
"""
import hashlib
import pathlib
import sys

MAX_LINES = 8
MAX_FILE = 1 << 16


def seeds(kind, transcripts):
    for path in sorted(pathlib.Path(transcripts).rglob("*.in")):
        data = path.read_bytes()
        if kind == "read":
            yield data[:MAX_FILE]
            continue
        lines = data.splitlines(keepends=True)
        for start in range(0, len(lines), MAX_LINES):
            yield b"".join(lines[start:start + MAX_LINES])


def main():
    kind, transcripts, out = sys.argv[1:4]
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for seed in seeds(kind, transcripts):
        if seed:
            (out / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


if __name__ == "__main__":
    main()

"""Reading a piped session's output up to a point its own output proves,
for the system tests that interrupt a running program."""
import os
import select
import time

LIMIT_SECONDS = 60


def read_until(stream, marker, limit=1 << 22):
    """Reads stream until marker appears and returns everything read. Fails
    when the output ends first, passes limit bytes, or stops for
    LIMIT_SECONDS (a hung program is reported, not waited for)."""
    seen = bytearray()
    deadline = time.monotonic() + LIMIT_SECONDS
    while marker not in seen[-len(marker) - 4096:]:
        ready = select.select([stream], [], [], max(0, deadline - time.monotonic()))[0]
        chunk = os.read(stream.fileno(), 4096) if ready else b""
        if not chunk or len(seen) > limit:
            raise AssertionError(f"never saw {marker!r}; output so far:\n{seen[-2000:]!r}")
        seen += chunk
    return bytes(seen)

#!/usr/bin/env python3
"""Compiles every source of a unity batch on its own (syntax only, without the
precompiled header), so that a file that leans on another file's includes
fails here and not in a user's build without batches.

    scripts/check-alone.py BUILD_DIR [--jobs N]

BUILD_DIR is a built Ninja tree configured with batches (ULX_UNITY_TESTS or
ULX_UNITY_LIBS). A source passes when the command of its batch, with the
batch's file replaced by the source and the forced precompiled header left
out, compiles it with -fsyntax-only. A pass is remembered in
ULX_ALONE_CACHE (default ~/.cache/ulx-alone) under the hash of the command,
the source and every file the batch read, so the next run checks only what
changed.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def batches(build):
    """(command, directory, output, sources) of each unity batch."""
    db = json.loads(subprocess.check_output(["ninja", "-C", build, "-t", "compdb"], text=True))
    for entry in db:
        if "/Unity/unity_" not in entry["file"] or not entry.get("output", "").endswith(".o"):
            continue
        with open(entry["file"], encoding="utf-8") as f:
            sources = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        yield entry["command"], entry["directory"], entry["output"], sources


def alone_command(command, source):
    """The batch's command for one source: no launcher, no depfile, no object
    written, no forced header."""
    args = shlex.split(command)
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out = []
    skip = 0
    for i, a in enumerate(args):
        if skip:
            skip -= 1
            continue
        if a in ("-MT", "-MF", "-o", "-include"):
            skip = 1
            continue
        if a in ("-MD", "-Winvalid-pch", "-c"):
            continue
        out.append(a)
    # The batch's own file is the last argument of -c, dropped above with
    # its flag only when it follows -c; drop any leftover unity source.
    out = [a for a in out if "/Unity/unity_" not in a]
    return out + ["-fsyntax-only", source]


def batch_inputs(build, output):
    """The files the batch read when it was built (ninja's record)."""
    text = subprocess.check_output(["ninja", "-C", build, "-t", "deps", output], text=True)
    return sorted(line.strip() for line in text.splitlines()[1:] if line.strip())


def digest(args, files):
    h = hashlib.sha256("\0".join(args).encode())
    for path in files:
        h.update(path.encode())
        try:
            with open(path, "rb") as f:
                h.update(hashlib.sha256(f.read()).digest())
        except OSError:
            h.update(b"missing")
    return h.hexdigest()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    a = p.parse_args()
    cache = os.environ.get("ULX_ALONE_CACHE",
                           os.path.join(os.path.expanduser("~"), ".cache", "ulx-alone"))
    os.makedirs(cache, exist_ok=True)
    work = []
    for command, directory, output, sources in batches(a.build):
        inputs = [os.path.normpath(os.path.join(a.build, f)) for f in batch_inputs(a.build, output)]
        for source in sources:
            args = alone_command(command, source)
            work.append((args, directory, source, digest(args, inputs + [source])))
    todo = [w for w in work if not os.path.exists(os.path.join(cache, w[3]))]

    def check(item):
        args, directory, source, key = item
        r = subprocess.run(args, cwd=directory, capture_output=True, text=True)
        if r.returncode == 0:
            open(os.path.join(cache, key), "w").close()
        return source, r.returncode, r.stderr

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for source, rc, err in pool.map(check, todo):
            if rc:
                failed.append(source)
                sys.stderr.write(err)
    print("check-alone: %d sources, %d checked, %d remembered, %d failed" %
          (len(work), len(todo), len(work) - len(todo), len(failed)))
    for source in failed:
        print("check-alone: does not compile on its own: " + source)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

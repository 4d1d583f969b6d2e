#!/usr/bin/env python3
"""Writes data/romanizer/emoticons.txt as C string rows (emoticons.inc).

Each face must be printable ASCII without blanks, of two to eight
characters, and stand once; anything else fails the build."""
import sys


def main(src, out):
    rows, seen = [], set()
    with open(src, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            face = line.rstrip("\n")
            if not face or face.startswith("# ") or face == "#":
                continue
            if not (2 <= len(face) <= 8) or any(c <= " " or c > "~" for c in face):
                sys.exit(f"{src}:{number}: not a face of 2 to 8 printable characters: {face!r}")
            if face in seen:
                sys.exit(f"{src}:{number}: {face!r} twice")
            seen.add(face)
            rows.append('"' + face.replace("\\", "\\\\").replace('"', '\\"') + '",')
    if not rows:
        sys.exit(f"{src}: no faces")
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

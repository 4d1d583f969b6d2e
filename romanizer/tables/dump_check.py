"""Runs romanizer_dump over the cases it must show (CTest romanizer_tables.dump).

    dump_check.py PATH_TO_romanizer_dump
"""

import subprocess
import sys

CASES = [
    (["simplify", "國東灣"], "国东湾"),
    (["simplify", "著名"], "著名"),
    (["pinyin", "255", "181"], "a3"),
    (["pinyin", "4", "81"], "ba1"),
    (["pinyin", "10", "178"], "nuu3"),
    (["word", "银行"], "Nu 23 yin2hang2"),
    (["word", "行长"], "Nu 23 hang2zhang3"),
    (["word", "重庆"], "Np 23 chong2qing4"),
    (["word", "一样"], "Ru 23 yi2yang4"),
    (["word", "一个"], "Mq 23 yi2ge4"),
    (["word", "一天"], "Mq 23 yi4tian1"),
    (["word", "学校"], "Nu 23 xue2xiao4"),
    (["word", "东西"], "Nu 30 dong1xi0"),  # neutral syllable unstressed
    (["word", "著名"], "Au 23 zhu4ming2"),
    (["word", "瓩"], "Xu 3 qian1wa3"),  # no reading of its own: the fixed one
    (["symbol", "１"], 'D "1"'),
    (["symbol", "，"], 'U ","'),
]
REFUSED = [["word", "银"], ["word", "가가"], ["symbol", "银"], ["pinyin", "24", "81"],
           ["pinyin", "x", "1"], ["nonsense", "x"]]


def run(tool, args):
    p = subprocess.run([tool] + args, capture_output=True, encoding="utf-8")
    return p.returncode, p.stdout.strip()


def main():
    tool = sys.argv[1]
    bad = 0
    rc, out = run(tool, [])
    lines = out.splitlines()
    if rc != 0 or len(lines) < 30 or any(not l.endswith(" ok") for l in lines):
        print("table check: rc %d\n%s" % (rc, out))
        bad += 1
    for args, want in CASES:
        rc, out = run(tool, args)
        if rc != 0 or out != want:
            print("%s: got %r (rc %d), want %r" % (" ".join(args), out, rc, want))
            bad += 1
    for args in REFUSED:
        rc, out = run(tool, args)
        if rc != 1 and args != ["word", "银"]:
            print("%s: accepted (%r)" % (" ".join(args), out))
            bad += 1
    # A one-character word is its index entry: category and the one-syllable stress.
    rc, out = run(tool, ["word", "银"])
    if rc != 0 or out != "Nu 3 yin2":
        print("word 银: got %r" % out)
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

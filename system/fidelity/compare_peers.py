#!/usr/bin/env python3
"""The romanizer beside two pinyin libraries on the held-out table.

Run by hand: installs @napi-rs/pinyin 1.8.0 and pinyin-pro 3.29.5 with npm
into a temporary folder, reads every sentence of heldout.tsv with both, and
scores them with heldout_score (the scorer of the held-out test); in the same
run the held-out test gives the romanizer's and the whole system's figures.
Prints every figure line, then a table per class and overall. Nothing of the
product depends on the libraries; the folder is removed afterwards.

    python3 system/fidelity/compare_peers.py [--build build/plain] [--keep]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(HERE, "heldout.tsv")
PEERS = {"pinyin-pro": "3.29.5", "@napi-rs/pinyin": "1.8.0"}

# Reads the sentences of a JSON file with both libraries and writes their
# syllables, one list per sentence and library. pinyin-pro reads with its
# word dictionaries (its default); @napi-rs/pinyin with its contextual
# phrase readings (segment, segmenter "phrase").
READER = r"""
const fs = require('fs');
const { pinyin: pro } = require('pinyin-pro');
const napi = require('@napi-rs/pinyin');
const texts = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const han = /[\u3400-\u9fff]/;
const out = { 'pinyin-pro': [], '@napi-rs/pinyin': [] };
for (const t of texts) {
  const chars = Array.from(t);
  const p = pro(t, { toneType: 'num', type: 'array', v: true });
  out['pinyin-pro'].push(p.filter((s, i) => p.length === chars.length ? han.test(chars[i]) : /^[a-zv]+[0-4]$/.test(s)));
  const n = napi.pinyin(t, { style: napi.PINYIN_STYLE.WithToneNumEnd, segment: true, segmenter: 'phrase' });
  out['@napi-rs/pinyin'].push(n.flat());
}
fs.writeFileSync(process.argv[3], JSON.stringify(out));
"""

SYLLABLE = re.compile(r"^[a-z]+[0-5]?$")
CLASSES = ["还", "为", "的", "行", "长", "调", "空", "更", "处", "假", "word-final 子", "word-final 儿"]
FIGURE = re.compile(r"^heldout (.*?): \d+ (?:sentences, \d+ syllables|occurrences): "
                    r"([\d.]+) % syllables right, ([\d.]+) % with their tones$")


def texts_of_table():
    rows = []
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            rows.append(line.rstrip("\n").split("\t")[1])
    return rows


def install(folder):
    specs = [f"{name}@{version}" for name, version in PEERS.items()]
    subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", folder] + specs,
                   check=True, stdout=subprocess.DEVNULL)
    for name, version in PEERS.items():
        with open(os.path.join(folder, "node_modules", name, "package.json"), encoding="utf-8") as f:
            got = json.load(f)["version"]
        if got != version:
            sys.exit(f"compare_peers: {name} {got} installed, {version} wanted")


def peer_readings(folder, texts):
    src = os.path.join(folder, "texts.json")
    dst = os.path.join(folder, "readings.json")
    reader = os.path.join(folder, "reader.js")
    with open(src, "w", encoding="utf-8") as f:
        json.dump(texts, f, ensure_ascii=False)
    with open(reader, "w", encoding="utf-8") as f:
        f.write(READER)
    subprocess.run(["node", reader, src, dst], check=True, cwd=folder)
    with open(dst, encoding="utf-8") as f:
        readings = json.load(f)
    files = []
    for name in PEERS:
        path = os.path.join(folder, re.sub(r"\W", "_", name) + ".tsv")
        with open(path, "w", encoding="utf-8") as f:
            for text, syllables in zip(texts, readings[name]):
                kept = [s for s in (x.replace("ü", "v") for x in syllables) if SYLLABLE.match(s)]
                f.write(text + "\t" + " ".join(kept) + "\n")
        files.append((f"{name} {PEERS[name]}", path))
    return files


def run(cmd, env=None):
    done = subprocess.run(cmd, check=False, capture_output=True, text=True, env=env)
    lines = [l for l in done.stdout.splitlines() if l.startswith("heldout ")]
    if not lines:
        sys.exit(f"compare_peers: no figures from {' '.join(cmd)}\n{done.stdout}{done.stderr}")
    return lines


def table(lines):
    """Per class and overall: tones right (syllables right) for each path."""
    figures, paths = {}, []
    for line in lines:
        m = FIGURE.match(line)
        if not m:
            continue
        label = m.group(1)
        path, _, last = label.rpartition(", ")
        cls = last if path and last in CLASSES else "overall"
        path = path if cls != "overall" else label
        if path.endswith(", all rows"):
            continue  # the peers on the rows with digits: they read no numbers
        if path not in paths:
            paths.append(path)
        figures[(path, cls)] = f"{float(m.group(3)):5.1f} ({float(m.group(2)):5.1f})"
    out = ["tones right (syllables right) in %; classes on the Chinese rows, overall on the rows each path reads",
           "(the romanizer alone and the libraries: the Chinese rows; the whole path: every row)"]
    out.append("".ljust(14) + "".join(p.replace("annotations ", "ann. ").ljust(26) for p in paths))
    for c in ["overall"] + CLASSES:
        out.append(c.ljust(14) + "".join(figures.get((p, c), "-").ljust(26) for p in paths))
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "plain"), help="the build tree")
    ap.add_argument("--keep", action="store_true", help="keep the npm folder and the readings")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    tests = os.path.join(build, "system", "fidelity", "system_fidelity_tests")
    scorer = os.path.join(build, "system", "fidelity", "heldout_score")
    for tool in (tests, scorer):
        if not os.access(tool, os.X_OK):
            sys.exit(f"compare_peers: {tool} missing; build system_fidelity_tests and heldout_score first")
    env = dict(os.environ, ULXINI=os.path.join(build, "system", "ulx.ini"))
    lines = run([tests, "--gtest_filter=Heldout.Figures"], env)
    folder = tempfile.mkdtemp(prefix="compare_peers.")
    try:
        install(folder)
        files = peer_readings(folder, texts_of_table())
        cmd = [scorer, TABLE]
        for name, path in files:
            cmd += [name, path]
        lines += run(cmd)
    finally:
        if args.keep:
            print(f"kept {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)
    print("\n".join(lines))
    print()
    print(table(lines))


if __name__ == "__main__":
    main()

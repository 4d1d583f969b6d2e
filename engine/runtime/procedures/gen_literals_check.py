#!/usr/bin/python3
"""Runs gen_literals.py on each fixture of testdata/literals and checks
that every faulty one stops with the message its first line expects
("# expect: TEXT") and that "# expect: ok" generates, with exactly the
aliases its "# alias: SCOPE::ALIAS = LABEL" lines list when it has any.
Then runs rewrite_literal_aliases.py over testdata/aliases (the header of
aliases.lit beside it): the source must come out as rules.cpp.out, and a
second run must change nothing.

usage: gen_literals_check.py CHART_DATA_DIR
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ALIAS_LINE = re.compile(r'# alias: (\w+)::(\w+) = (\w+)$')
SCOPE_LINE = re.compile(r'^namespace (\w+) \{$')
ALIAS_DECL = re.compile(r'^inline constexpr const rk::Lit &(\w+) = (\w+);$')


def header_aliases(path):
    """{(scope, alias, label)} of a generated header."""
    found, scope = set(), None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            m = SCOPE_LINE.match(line)
            if m:
                scope = m.group(1)
            m = ALIAS_DECL.match(line)
            if m:
                found.add((scope, m.group(1), m.group(2)))
    return found


def check_aliases(name, path, out, failures):
    with open(path, encoding='utf-8') as f:
        want = {m.groups() for m in map(ALIAS_LINE.match, f.read().split('\n')) if m}
    if not want:
        return
    got = header_aliases(out)
    for a in sorted(want - got):
        failures.append('%s: no alias %s::%s for %s' % (name, *a))
    for a in sorted(got - want):
        failures.append('%s: unexpected alias %s::%s for %s' % (name, *a))


def check_rewrite(data_dir, tmp, failures):
    """The rewrite of the fixture source, run twice."""
    import shutil
    src = os.path.join(HERE, 'testdata', 'aliases')
    work = os.path.join(tmp, 'rewrite')
    os.makedirs(work)
    header = os.path.join(work, 'fixture_literals.h')
    subprocess.run([sys.executable, os.path.join(HERE, 'gen_literals.py'), data_dir,
                    os.path.join(HERE, 'testdata', 'literals', 'aliases.lit'), header, 'fixture'],
                   check=True)
    for name in ('rules.cpp.in', 'rules_aliases.h.in'):
        shutil.copy(os.path.join(src, name), os.path.join(work, name[:-3]))
    tool = os.path.join(HERE, 'rewrite_literal_aliases.py')
    rules = os.path.join(work, 'rules.cpp')
    with open(os.path.join(src, 'rules.cpp.out'), encoding='utf-8') as f:
        want = f.read()
    for round_ in ('first', 'second'):
        run = subprocess.run([sys.executable, tool, work, work], capture_output=True, text=True)
        if run.returncode != 0:
            failures.append('rewrite, %s run: answered %d: %s' % (round_, run.returncode,
                                                                   run.stderr.strip()))
            return
        with open(rules, encoding='utf-8') as f:
            got = f.read()
        if got != want:
            diff = [' got: %s\nwant: %s' % (g, w)
                    for g, w in zip(got.split('\n'), want.split('\n')) if g != w]
            failures.append('rewrite, %s run: differs\n%s' % (round_, '\n'.join(diff)))
            return
    run = subprocess.run([sys.executable, tool, '--check', work, work], capture_output=True,
                         text=True)
    if run.returncode != 0:
        failures.append('rewrite --check after the rewrite: answered %d' % run.returncode)


def main(data_dir):
    failures = []
    fixtures = sorted(glob.glob(os.path.join(HERE, 'testdata', 'literals', '*.lit')))
    if not fixtures:
        failures.append('no fixtures')
    with tempfile.TemporaryDirectory() as tmp:
        for path in fixtures:
            name = os.path.basename(path)
            with open(path, encoding='utf-8') as f:
                first = f.readline().strip()
            if not first.startswith('# expect: '):
                failures.append('%s: no expect line' % name)
                continue
            expect = first[len('# expect: '):]
            out = os.path.join(tmp, name + '.h')
            run = subprocess.run([sys.executable, os.path.join(HERE, 'gen_literals.py'), data_dir,
                                  path, out, 'fixture'], capture_output=True, text=True)
            if expect == 'ok':
                if run.returncode != 0 or not os.path.exists(out):
                    failures.append('%s: refused: %s' % (name, run.stderr.strip()))
                else:
                    check_aliases(name, path, out, failures)
            elif run.returncode != 1:
                failures.append('%s: answered %d, expected a refusal' % (name, run.returncode))
            elif expect not in run.stderr:
                failures.append('%s: said "%s", expected "%s"' % (name, run.stderr.strip(), expect))
        check_rewrite(data_dir, tmp, failures)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))

#!/usr/bin/python3
"""Runs gen_literals.py on each fixture of testdata/literals and checks
that every faulty one stops with the message its first line expects
("# expect: TEXT") and that "# expect: ok" generates.

usage: gen_literals_check.py CHART_DATA_DIR
"""
import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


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
            elif run.returncode != 1:
                failures.append('%s: answered %d, expected a refusal' % (name, run.returncode))
            elif expect not in run.stderr:
                failures.append('%s: said "%s", expected "%s"' % (name, run.stderr.strip(), expect))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))

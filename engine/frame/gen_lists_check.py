#!/usr/bin/env python3
"""Checks that the two list generators refuse faulty lists.

Usage: gen_lists_check.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

HEAD = 'null_ptr\tpointer\nchart_first\tpointer\nchart_last\tpointer\n'
BAD_VARS = {
    'unknown kind': HEAD + 'x\tfloat\n',
    'duplicate': HEAD + 'x\tshort\nx\tshort\n',
    'token without stream': HEAD + 't\ttoken\n',
    'unknown stream': HEAD + 't\ttoken\tnosuch\n',
    'stream on a short': HEAD + 's\tshort\tinp\n',
    'boundaries missing': 'null_ptr\tpointer\nx\tshort\n',
    'bad name': HEAD + '9x\tshort\n',
    'array of pointers': HEAD + 'p\tpointer[2]\n',
    'empty array': HEAD + 'a\tshort[0]\n',
    'other name twice': HEAD + 'x\tshort\t-\tcur\ny\tshort\t-\tcur\n',
    'other name a variable': HEAD + 'x\tshort\t-\ty\ny\tshort\n',
    'bad other name': HEAD + 'x\tshort\t-\tcur-seg\n',
    'stream on a short with others': HEAD + 'x\tshort\tinp\tcur\n',
}


def run(script, args):
    return subprocess.run([sys.executable, script] + args, capture_output=True).returncode


def main(src):
    here = os.path.join(src, 'engine', 'frame')
    schema = os.path.join(src, 'data', 'chart', 'schema.txt')
    manifest = open(os.path.join(src, 'data', 'rules', 'dictionaries.tsv')).read()
    lines = [l for l in manifest.splitlines() if l and not l.startswith('#')]
    bad_dicts = {
        'gap in numbers': '\n'.join(lines[:5] + lines[6:]),
        'one set short': '\n'.join(lines[1:]),
        'duplicate name': '\n'.join(lines[:1] + [lines[0].replace('0\t', '1\t', 1)] + lines[2:]),
        'action without words': '\n'.join(lines[:-1] + [lines[-1].rsplit('\t', 2)[0]]),
    }
    # Data files of the dictionaries: (file, text) pairs beside the good manifest.
    bad_data = {
        'character outside inp': ('air2.tsv', 'air\n\u4e2d\n'),
        'control character': ('air2.tsv', 'a\x01b\n'),
        'key beyond 254 symbols': ('air2.tsv', 'a' * 255 + '\n'),
        'split beyond its key': ('compounds.tsv', 'air\t4\t-\t1\n'),
        'action number 0': ('compounds.tsv', 'air\t-\t-\t0\n'),
        'missing action': ('compounds.tsv', 'air\t1\t2\n'),
    }
    good_data = ('compounds.tsv', 'air\t3\t-\t1\nair\t0\t1\t2\n')
    inp_chars = os.path.join(src, 'data', 'chart', 'inp_chars.tsv')
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        data_dir = os.path.join(tmp, 'dicts')
        os.mkdir(data_dir)
        out_h, out_cpp, lst = (os.path.join(tmp, n) for n in ('v.h', 'v.cpp', 'list.tsv'))
        ok = {'variables': (HEAD + 'x\tshort\t-\tcur,seg\nt\ttoken\tinp\tvoice\n', 'gen_rule_vars.py'),
              'manifest': (manifest, 'gen_dict_tables.py')}
        cases = [(k, v, 'gen_rule_vars.py', 1) for k, v in BAD_VARS.items()]
        cases += [(k, v, 'gen_dict_tables.py', 1) for k, v in bad_dicts.items()]
        cases += [(k, v[0], v[1], 0) for k, v in ok.items()]
        cases += [(k, (manifest, v), 'gen_dict_tables.py', 1) for k, v in bad_data.items()]
        cases += [('data file', (manifest, good_data), 'gen_dict_tables.py', 0)]
        for name, text, script, want in cases:
            for old in os.listdir(data_dir):
                os.remove(os.path.join(data_dir, old))
            if isinstance(text, tuple):
                text, (data_name, data) = text
                with open(os.path.join(data_dir, data_name), 'w', encoding='utf-8') as f:
                    f.write(data)
            with open(lst, 'w') as f:
                f.write(text + '\n')
            args = ([lst, schema, out_h, out_cpp] if script == 'gen_rule_vars.py'
                    else [lst, data_dir, inp_chars, out_cpp])
            rc = run(os.path.join(here, script), args)
            if (rc == 0) != (want == 0):
                failures.append('%s: %s answered %d' % (script, name, rc))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))

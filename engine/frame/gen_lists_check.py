#!/usr/bin/env python3
"""Checks that the list and dictionary generators refuse faulty lists.

Usage: gen_lists_check.py SOURCE_DIR
"""
import os
import shutil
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
    done = subprocess.run([sys.executable, script] + args, capture_output=True)
    return done.returncode, done.stderr.decode('utf-8', 'replace')


def keys(count, length):
    """COUNT distinct keys of LENGTH letters."""
    out = []
    for n in range(count):
        key = ''
        for _ in range(length):
            key, n = chr(ord('a') + n % 26) + key, n // 26
        out.append(key)
    return out


def action_file(entries):
    return ''.join('%s\t-\t-\t%d\n' % e for e in entries)


# English readings for the action generator: (file text, a phrase of the
# refusal, or None for a good file).
READINGS = {
    # A homograph's three class readings (before the good file, whose
    # output is read last).
    'three strings': ('herb\t-\t-\t1\tb | b | b\tplain\t-\n', None),
    'good readings': ('herb\t-\t-\t1\tE r b\tdialect\t-\n'
                      'route\t-\t-\t2\tr u t | r aU t\tplain\t-\n'
                      'valley\t-\t-\t3\tv @ l i\tplain\t10\n'
                      'vale\t-\t-\t3\tv @ l i\tplain\t10\n'
                      'implement\t-\t-\t4\tI m + p l + x n t | E n t\tplain\t-\n', None),
    'pieces in a second string': ('herb\t-\t-\t1\tb | b + b\tplain\t-\n', 'first string'),
    'five pieces': ('herb\t-\t-\t1\tb + b + b + b + b\tplain\t-\n', '5 pieces'),
    'sixteen phones in pieces': ('herb\t-\t-\t1\t%s + b\tplain\t-\n' % ' '.join(['b'] * 15),
                                 'of 16 phones'),
    'no phone': ('herb\t-\t-\t1\t \tplain\t-\n', 'of 0 phones'),
    'sixteen phones': ('herb\t-\t-\t1\t%s\tplain\t-\n' % ' '.join(['b'] * 16), 'of 16 phones'),
    'empty second string': ('herb\t-\t-\t1\tE r b | \tplain\t-\n', 'of 0 phones'),
    'four strings': ('herb\t-\t-\t1\tb | b | b | b\tplain\t-\n', 'more than three'),
    'pattern not digits': ('herb\t-\t-\t1\tb\tplain\t1x\n', 'stress pattern'),
    'pattern 0': ('herb\t-\t-\t1\tb\tplain\t0\n', 'stress pattern'),
    'pattern beyond 32 bits': ('herb\t-\t-\t1\tb\tplain\t2147483648\n', 'stress pattern'),
    'two readings of one action': ('herb\t-\t-\t1\tb\tplain\t-\nerb\t-\t-\t1\tE r b\tplain\t-\n',
                                   'two readings'),
    'one action, two patterns': ('herb\t-\t-\t1\tb i\tplain\t10\nerb\t-\t-\t1\tb i\tplain\t01\n',
                                 'two readings'),
    'bad shape name': ('herb\t-\t-\t1\tb\tcode-1\t-\n', 'unknown kind'),
    'both forms in one file': ('herb\t-\t-\t1\tb\tplain\t-\nair\t-\t-\t2\tx\n', 'one file'),
}


# A dictionary against its shape (one patterned action, 82 tests its suffix).
SHAPES = 'roots2\t1\t82:suffix\n'
SHAPED = {
    'good shape': ('cone\t-\t-\t82\tk @U n\tsuffix\t-\nvalley\t-\t-\t1\tv @ l i\tplain\t10\n', None),
    'patterns short': ('cone\t-\t-\t82\tk @U n\tsuffix\t-\nvalley\t-\t-\t1\tv @ l i\tplain\t-\n',
                       '0 patterned actions'),
    'fixed action made plain': ('cone\t-\t-\t82\tk @U n\tplain\t-\nvalley\t-\t-\t1\tv i\tplain\t10\n',
                                'action 82 is plain'),
    'plain action of a shape': ('cone\t-\t-\t82\tk @U n\tsuffix\t-\nvalley\t-\t-\t1\tv i\tsuffix\t10\n',
                                'action 1 is suffix'),
    'fixed action unused': ('valley\t-\t-\t1\tv @ l i\tplain\t10\n', 'fixed action 82'),
}
# Free actions of several shapes, counted: one plain and one of code 1.
COUNTED = 'suffixes\t0\t5:join\tplain=1,code1=1\n'
COUNTED_FILES = {
    'good counts': ('al\t-\t-\t5\tx l\tjoin\t-\ner\t-\t-\t1\tR\tplain\t-\n'
                    'ee\t-\t-\t2\ti\tcode1\t-\n', None),
    'a shape short': ('al\t-\t-\t5\tx l\tjoin\t-\ner\t-\t-\t1\tR\tplain\t-\n'
                      'ee\t-\t-\t2\ti\tplain\t-\n', '0 code1 actions'),
    'an uncounted shape': ('al\t-\t-\t5\tx l\tjoin\t-\ner\t-\t-\t1\tR\tplain\t-\n'
                           'ee\t-\t-\t2\ti\tcode2\t-\n', 'action 2 is code2'),
}


def check_readings(src, tmp, failures):
    script = os.path.join(src, 'engine', 'rules', 'gen', 'gen_dictionaries.py')
    shapes = os.path.join(tmp, 'shapes.tsv')
    # (cases, the shape table they are held to or None, the dictionary's file,
    # the outputs' stem): the readings alone, then shaped and counted.
    for cases, table, dict_name, out in ((READINGS, None, 'roots1a', 'r'),
                                         (SHAPED, SHAPES, 'roots2', 's'),
                                         (COUNTED_FILES, COUNTED, 'suffixes', 's')):
        options = []
        if table is not None:
            with open(shapes, 'w', encoding='utf-8') as f:
                f.write(table)
            options = ['--shapes', shapes]
        path = os.path.join(tmp, dict_name + '.tsv')
        for name, (text, phrase) in cases.items():
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
            rc, err = run(script, options + [os.path.join(tmp, out + '.lit'),
                                             os.path.join(tmp, out + '.h'), path])
            if (rc == 0) != (phrase is None) or (phrase and phrase not in err):
                failures.append('gen_dictionaries.py: %s answered %d %s' % (name, rc, err.strip()))
    # The landed shape table reads, and leaves a dictionary it does not list alone.
    real = os.path.join(src, 'engine', 'rules', 'english', 'lexicon', 'shapes.tsv')
    unlisted = os.path.join(tmp, 'eng_abbr.tsv')
    with open(unlisted, 'w', encoding='utf-8') as f:
        f.write(READINGS['good readings'][0])
    rc, err = run(script, ['--shapes', real, os.path.join(tmp, 's.lit'), os.path.join(tmp, 's.h'),
                           unlisted])
    if rc:
        failures.append('gen_dictionaries.py: the shape table answered %d %s' % (rc, err.strip()))
    # The good file: one literal per string, the pattern kept once per action.
    lit = open(os.path.join(tmp, 'r.lit')).read() if not failures else ''
    hdr = open(os.path.join(tmp, 'r.h')).read() if not failures else ''
    for want in ('roots1a  B2  phone  "r aU t"  3', 'ROOTS1A_PATTERNS(X) X(roots1a, 3, 10)\n',
                 'ROOTS1A_DIALECT(X) X(roots1a, 1)\n',
                 'ROOTS1A_PLAIN(X) X(roots1a, 2) X(roots1a, 3) X(roots1a, 4)\n',
                 'roots1a  A4  phone  "I m p l x n t"  7', 'roots1a  A4_2  phone  "p l"  2',
                 'roots1a  B4  phone  "E n t"  3', 'ROOTS1A_PIECES3(X) X(roots1a, 4)\n',
                 'ROOTS1A_PIECES2(X) \n'):
        if not failures and want not in lit + hdr:
            failures.append('gen_dictionaries.py: good readings lack %r' % want)


def lines_with(lines, name, change):
    """The manifest with the columns of NAME's line changed."""
    out = []
    for line in lines:
        cols = line.split('\t')
        out.append('\t'.join(change(cols)) if cols[1] == name else line)
    return '\n'.join(out)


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
    # Data files of the dictionaries beside the good manifest: (file, text,
    # a phrase of the refusal, so that each file is refused for its own fault).
    # chi_words has no shape; compounds (280 entries, one action, keys of 4
    # to 12) and clitics (4 entries, 4 actions, keys of 2 or 3) have one.
    compounds = [(k, 1) for k in keys(280, 4)]
    clitics = [('ab', 1), ('abc', 2), ('ad', 3), ('ae', 4)]
    bad_data = {
        'character outside inp': ('air2.tsv', 'air\n\u4e2d\n', 'not an inp symbol'),
        'fault in a family\'s folder': ('english/air2.tsv', 'air\n\u4e2d\n', 'not an inp symbol'),
        'control character': ('air2.tsv', 'a\x01b\n', 'not an inp symbol'),
        'key beyond 254 symbols': ('air2.tsv', 'a' * 255 + '\n', 'longer than'),
        'split beyond its key': ('chi_words.tsv', 'air\t4\t-\t1\n', 'beyond the key'),
        'action number 0': ('chi_words.tsv', 'air\t-\t-\t0\n', 'outside 1..32767'),
        'missing action': ('chi_words.tsv', 'air\t1\t2\n', 'expected KEY'),
        'key listed twice': ('chi_words.tsv', 'air\t3\t-\t1\nair\t0\t1\t2\n', 'listed twice'),
        'key twice in a shaped file': ('clitics.tsv', action_file(clitics[:3] + [('ab', 4)]),
                                       'listed twice'),
        'entry short of the count': ('compounds.tsv', action_file(compounds[1:]), '279 entries'),
        'action number left unused': ('clitics.tsv', action_file(clitics[:3] + [('ae', 3)]),
                                      'action 4 unused'),
        'action beyond the count': ('clitics.tsv', action_file(clitics[:3] + [('ae', 5)]),
                                    'action 4 unused'),
        'key shorter than the range': ('compounds.tsv', action_file(compounds[1:] + [('zzz', 1)]),
                                       'outside 4..12'),
        'key longer than the range': ('clitics.tsv', action_file(clitics[:3] + [('abcd', 4)]),
                                      'outside 2..3'),
    }
    good_data = [('chi_words.tsv', 'air\t3\t-\t1\nairs\t0\t1\t2\n'),
                 ('compounds.tsv', action_file(compounds)),
                 ('clitics.tsv', action_file(clitics))]
    # The same in the families' folders, as data/rules/dictionaries holds them.
    family_data = [('chinese/' + good_data[0][0], good_data[0][1])]
    family_data += [('english/' + name, text) for name, text in good_data[1:]]
    # And in a family's layer folders.
    layer_data = [('chinese/lexicon/' + good_data[0][0], good_data[0][1])]
    layer_data += [('english/morphology/' + name, text) for name, text in good_data[1:]]
    bad_shapes = {
        'shape short of a column': lines_with(lines, 'clitics', lambda c: c[:-1]),
        'shape not numbers': lines_with(lines, 'clitics', lambda c: c[:-1] + ['x']),
        'key range reversed': lines_with(lines, 'clitics', lambda c: c[:-2] + ['3', '2']),
        'more actions than entries': lines_with(lines, 'clitics', lambda c: c[:5] + ['4', '5'] + c[7:]),
    }
    inp_chars = os.path.join(src, 'data', 'chart', 'inp_chars.tsv')
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        data_dir = os.path.join(tmp, 'dicts')
        os.mkdir(data_dir)
        out_h, out_cpp, lst = (os.path.join(tmp, n) for n in ('v.h', 'v.cpp', 'list.tsv'))
        ok = {'variables': (HEAD + 'x\tshort\t-\tcur,seg\nt\ttoken\tinp\tvoice\n', 'gen_rule_vars.py'),
              'manifest': (manifest, 'gen_dict_tables.py')}
        cases = [(k, v, 'gen_rule_vars.py', 1, '') for k, v in BAD_VARS.items()]
        cases += [(k, v, 'gen_dict_tables.py', 1, '') for k, v in bad_dicts.items()]
        cases += [(k, v, 'gen_dict_tables.py', 1, 'shape') for k, v in bad_shapes.items()]
        cases += [(k, v[0], v[1], 0, '') for k, v in ok.items()]
        cases += [(k, (manifest, [v[:2]]), 'gen_dict_tables.py', 1, v[2])
                  for k, v in bad_data.items()]
        cases += [('data files', (manifest, good_data), 'gen_dict_tables.py', 0, ''),
                  ('data files by family', (manifest, family_data), 'gen_dict_tables.py', 0, ''),
                  ('data files by layer', (manifest, layer_data), 'gen_dict_tables.py', 0, ''),
                  ('one dictionary in two layers',
                   (manifest, [('english/lexicon/air2.tsv', 'air\n'),
                               ('english/phrase_stress/air2.tsv', 'air\n')]),
                   'gen_dict_tables.py', 1, 'two places'),
                  ('one dictionary in two folders',
                   (manifest, [('universal/air2.tsv', 'air\n'), ('english/air2.tsv', 'air\n')]),
                   'gen_dict_tables.py', 1, 'two places')]
        for name, text, script, want, phrase in cases:
            shutil.rmtree(data_dir)
            os.mkdir(data_dir)
            if isinstance(text, tuple):
                text, files = text
                for data_name, data in files:
                    path = os.path.join(data_dir, data_name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(data)
            with open(lst, 'w') as f:
                f.write(text + '\n')
            args = ([lst, schema, out_h, out_cpp] if script == 'gen_rule_vars.py'
                    else [lst, data_dir, inp_chars, out_cpp])
            rc, err = run(os.path.join(here, script), args)
            if (rc == 0) != (want == 0):
                failures.append('%s: %s answered %d %s' % (script, name, rc, err.strip()))
            elif phrase not in err:
                failures.append('%s: %s refused for another fault: %s'
                                % (script, name, err.strip()))
        check_readings(src, tmp, failures)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))

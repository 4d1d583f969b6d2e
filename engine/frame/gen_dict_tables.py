#!/usr/bin/env python3
"""Generates the set and action dictionary descriptor tables.

Usage: gen_dict_tables.py [--fixture] DICTIONARIES_TSV DICT_DIR INP_CHARS_TSV OUT_CPP [PREFIX]
       gen_dict_tables.py --numbers DICTIONARIES_TSV OUT_H

Reads the manifest (number, name, kind, and for an action dictionary its
two generated words) and writes vsetdtbl_glob, vactdtbl_glob and the key
blobs, one per dictionary, named NAME_setentries / NAME_actentries. Numbers
must run from 0 without gaps in each kind and names must be unique. An
action dictionary may give its shape after the generated words: ENTRIES,
ACTIONS, KEY_MIN and KEY_MAX. A file of such a dictionary must hold exactly
ENTRIES keys, use every action number from 1 to ACTIONS and no other, and
keep every key's length in KEY_MIN..KEY_MAX symbols.

A dictionary's keys come from the file NAME.tsv anywhere under DICT_DIR
(a folder per rule family: universal/, chinese/, english/, and in english/
a folder per rule layer) when that file exists (one without a file has no
keys; one with a file in two places stops the build). Keys are written as characters, each one an inp symbol of
INP_CHARS_TSV:

  set:     KEY                                  one key per line
  action:  KEY<TAB>LEFT<TAB>RIGHT<TAB>ACTION    splits in key tokens or "-"

A line that is "#" alone or starts with "# " is a comment, and empty lines
are skipped: a "#" followed by anything else begins a key ("#<TAB>..." is
the key "#"). Keys are ordered by
their symbol codes taken as unsigned bytes, a prefix first. A character
outside the inp table, a key longer than a lookup reads, a split beyond
its key, an action number below 1 or a key listed twice in an action
dictionary (the search would reach only one of its entries) stops the
build, as does any fault of the manifest or of a shape. PREFIX is put
before every generated name (test tables). --fixture leaves keys listed
twice and the shapes unchecked: the lookup tests' fixtures need both.

With --numbers it writes the header of the dictionaries' numbers instead:
dict_no::set::NAME and dict_no::action::NAME, the number a rule names a
dictionary by, so that no rule file spells one by hand.
"""
import os
import re
import sys

IDENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
SET_COUNT = 515
ACT_COUNT = 28
KEY_MAX = 254  # symbols a lookup compares
NO_SPLIT = 255


class ManifestError(Exception):
    pass


def read_manifest(path):
    sets, acts, names = [], [], set()
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            where = '%s:%d' % (path, n)
            cols = line.split('\t')
            if len(cols) < 3:
                raise ManifestError(where + ': expected NUMBER<TAB>NAME<TAB>KIND')
            try:
                number = int(cols[0])
            except ValueError:
                raise ManifestError(where + ': bad number ' + repr(cols[0]))
            name, kind = cols[1], cols[2]
            if not IDENT.match(name):
                raise ManifestError(where + ': bad name ' + repr(name))
            if name in names:
                raise ManifestError(where + ': ' + name + ' listed twice')
            names.add(name)
            if kind == 'set':
                if len(cols) != 3:
                    raise ManifestError(where + ': a set dictionary has no generated words')
                target, entry = sets, name
            elif kind == 'action':
                if len(cols) not in (5, 9):
                    raise ManifestError(where + ': an action dictionary needs GEN_A and GEN_B'
                                        ' and, with a shape, ENTRIES ACTIONS KEY_MIN KEY_MAX')
                try:
                    gen = (int(cols[3]), int(cols[4]))
                except ValueError:
                    raise ManifestError(where + ': bad generated word')
                if not all(-32768 <= g <= 32767 for g in gen):
                    raise ManifestError(where + ': generated word out of 16-bit range')
                target, entry = acts, (name, gen, read_shape(cols[5:], where))
            else:
                raise ManifestError(where + ': unknown kind ' + repr(kind))
            if number != len(target):
                raise ManifestError(where + ': expected number %d' % len(target))
            target.append(entry)
    if len(sets) != SET_COUNT or len(acts) != ACT_COUNT:
        raise ManifestError(path + ': %d set and %d action dictionaries, expected %d and %d'
                            % (len(sets), len(acts), SET_COUNT, ACT_COUNT))
    return sets, acts


def read_shape(cols, where):
    """ENTRIES, ACTIONS, KEY_MIN, KEY_MAX, or None when the line gives none."""
    if not cols:
        return None
    if not all(c.isdigit() for c in cols):
        raise ManifestError(where + ': bad shape ' + repr(cols))
    entries, actions, key_min, key_max = (int(c) for c in cols)
    if not (1 <= actions <= entries and 1 <= key_min <= key_max <= KEY_MAX):
        raise ManifestError(where + ': shape %r out of range' % cols)
    return entries, actions, key_min, key_max


def check_shape(path, entries, shape):
    """A dictionary's file against its manifest shape."""
    count, actions, key_min, key_max = shape
    if len(entries) != count:
        raise ManifestError(path + ': %d entries, expected %d' % (len(entries), count))
    used = {e[3] for e in entries}
    missing = sorted(set(range(1, actions + 1)) - used)
    if missing:
        raise ManifestError(path + ': action %d unused' % missing[0])
    beyond = sorted(used - set(range(1, actions + 1)))
    if beyond:
        raise ManifestError(path + ': action %d beyond the %d actions' % (beyond[0], actions))
    for key, _, _, _, where in entries:
        if not key_min <= len(key) <= key_max:
            raise ManifestError(where + ': key of %d symbols outside %d..%d'
                                % (len(key), key_min, key_max))


def read_inp_codes(path):
    """Byte of the engine's code set -> inp symbol value."""
    codes = {}
    with open(path, encoding='utf-8') as f:
        for raw in f:
            cols = raw.rstrip('\n').split('\t')
            if len(cols) < 2 or not cols[0].isdigit() or not re.match(r'^[0-9A-F]{2}$', cols[1]):
                continue
            byte = int(cols[1], 16)
            # Keys hold printable characters, and the separator that stands
            # between two words in the chart.
            if byte >= 0x20 or byte == SEPARATOR:
                codes.setdefault(byte, int(cols[0]))
    if not codes:
        raise ManifestError(path + ': no inp characters')
    return codes


SEPARATOR = 0x1F  # the token separator of inp (data/chart/README.md)


def encode_key(text, codes, where):
    out = []
    for ch in text:
        try:
            byte = ch.encode('cp1252')[0]
        except UnicodeEncodeError:
            byte = None
        if byte is None or byte not in codes:
            raise ManifestError(where + ': character %r is not an inp symbol' % ch)
        out.append(codes[byte])
    if not out:
        raise ManifestError(where + ': empty key')
    if len(out) > KEY_MAX:
        raise ManifestError(where + ': key longer than %d symbols' % KEY_MAX)
    return bytes(out)


def is_comment(line):
    """A comment is "#" alone or "# ...": "#" itself can be a key."""
    return line == '#' or line.startswith('# ')


def data_lines(path):
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\r\n')
            if line and not is_comment(line):
                yield '%s:%d' % (path, n), line


def read_set(path, codes):
    # A blank in a set key is the gap between two words (new york): the
    # front end's separator.
    keys = {encode_key(line.replace(' ', chr(SEPARATOR)), codes, where)
            for where, line in data_lines(path)}
    return sorted(keys)


def read_actions(path, codes, loose=False):
    entries = []
    for where, line in data_lines(path):
        cols = line.split('\t')
        # Columns after the fourth belong to the rule family (an expansion).
        if len(cols) < 4:
            raise ManifestError(where + ': expected KEY<TAB>LEFT<TAB>RIGHT<TAB>ACTION')
        key = encode_key(cols[0], codes, where)
        splits = []
        for col in cols[1:3]:
            if col == '-':
                splits.append(NO_SPLIT)
                continue
            if not col.isdigit() or int(col) > len(key):
                raise ManifestError(where + ': split %r beyond the key' % col)
            splits.append(int(col))
        try:
            action = int(cols[3])
        except ValueError:
            raise ManifestError(where + ': bad action number ' + repr(cols[3]))
        if not 1 <= action <= 32767:
            raise ManifestError(where + ': action number %d outside 1..32767' % action)
        entries.append((key, splits[0], splits[1], action, where))
    # Stable: a key listed twice (fixtures only) keeps its order.
    entries.sort(key=lambda e: e[0])
    if not loose:
        for a, b in zip(entries, entries[1:]):
            if a[0] == b[0]:
                raise ManifestError(b[4] + ': key listed twice (first at %s)' % a[4])
    return entries


def data_files(dict_dir, names):
    """NAME -> its data file in dict_dir or any folder below it (a rule
    family's folder and its layers' folders), for the names that have one."""
    where = {}
    for folder, dirs, files in os.walk(dict_dir):
        dirs.sort()
        for f in sorted(files):
            if f.endswith('.tsv'):
                where.setdefault(f[:-4], []).append(os.path.join(folder, f))
    found = {}
    for name in names:
        paths = where.get(name, [])
        if len(paths) > 1:
            raise ManifestError('%s: the keys of %s in two places (also %s)'
                                % (paths[1], name, paths[0]))
        if paths:
            found[name] = paths[0]
    return found


def set_blob(keys):
    return b''.join(k + b'\0' for k in keys)


def action_blob(entries, where):
    area = b''
    offsets = []
    for key, left, right, action, _ in entries:
        offsets.append(len(area))
        area += key + b'\0' + bytes([left, right, action & 0xff, action >> 8])
    if offsets and offsets[-1] > 0xffff:
        raise ManifestError(where + ': entries beyond the 16-bit offsets')
    return b''.join(bytes([o & 0xff, o >> 8]) for o in offsets) + area


def c_bytes(data):
    rows = []
    for i in range(0, len(data), 16):
        rows.append('    ' + ', '.join('%d' % b for b in data[i:i + 16]) + ',')
    return rows


def generate(sets, acts, dict_dir, codes, out_cpp, prefix, loose=False):
    c = ['// Generated by gen_dict_tables.py from data/rules/dictionaries.tsv and the',
         '// dictionaries\' data files; do not edit.',
         '#include <mandarin/dict_tables.h>', '',
         '// Dictionaries without keys share one empty blob.',
         'static const unsigned char kEmptyBlob[1] = {0};', '']
    set_desc, act_desc = [], []
    offset = 0
    files = data_files(dict_dir, sets + [a[0] for a in acts])
    for name in sets:
        path = files.get(name)
        keys = read_set(path, codes) if path else []
        blob = set_blob(keys)
        ref = 'kEmptyBlob'
        if keys:
            ref = '%s%s_setentries' % (prefix, name)
            c.append('static const unsigned char %s[%d] = {' % (ref, len(blob)))
            c += c_bytes(blob) + ['};']
        set_desc.append((ref, len(keys), len(blob), offset))
        offset += len(blob)
    for name, gen, shape in acts:
        path = files.get(name)
        entries = read_actions(path, codes, loose) if path else []
        # A dictionary without a file stays empty until its data lands.
        if entries and shape and not loose:
            check_shape(path, entries, shape)
        blob = action_blob(entries, path)
        ref = 'kEmptyBlob'
        if entries:
            ref = '%s%s_actentries' % (prefix, name)
            c.append('static const unsigned char %s[%d] = {' % (ref, len(blob)))
            c += c_bytes(blob) + ['};']
        symbols = sum(len(e[0]) + 1 for e in entries)
        act_desc.append((ref, len(entries), symbols, offset, gen))
        offset += len(blob)
    c.append('')
    c.append('extern const unsigned char *const %skSetKeyBlobs[%d] = {' % (prefix, SET_COUNT))
    c += ['    %s,  // %s_setentries' % (d[0], n) for d, n in zip(set_desc, sets)]
    c.append('};')
    c.append('extern const unsigned char *const %skActEntryBlobs[%d] = {' % (prefix, ACT_COUNT))
    c += ['    %s,  // %s_actentries' % (d[0], a[0]) for d, a in zip(act_desc, acts)]
    c.append('};')
    c.append('extern const char *const %skSetDictNames[%d] = {' % (prefix, SET_COUNT))
    c += ['    "%s",' % s for s in sets]
    c.append('};')
    c.append('extern const char *const %skActDictNames[%d] = {' % (prefix, ACT_COUNT))
    c += ['    "%s",' % a[0] for a in acts]
    c.append('};')
    # name, words, stream (inp), count, length, data offset, width, blank key
    c.append('extern const SetDictStruct %svsetdtbl_glob[%d] = {' % (prefix, SET_COUNT))
    c += ['    {"", nullptr, 1, %d, %d, %d, 0, {}},' % d[1:] for d in set_desc]
    c.append('};')
    c.append('extern const ActDictStruct %svactdtbl_glob[%d] = {' % (prefix, ACT_COUNT))
    for _, count, symbols, off, (ga, gb) in act_desc:
        c.append('    {{"", nullptr, 1, %d, %d, %d, 0, {}}, %d, %d, 0},'
                 % (count, symbols, off, ga, gb))
    c += ['};', '']
    with open(out_cpp, 'w', encoding='utf-8') as f:
        f.write('\n'.join(c))


def write_numbers(sets, acts, out_h):
    h = ['// Generated by gen_dict_tables.py from data/rules/dictionaries.tsv; do not edit.',
         '// The number of each set and action dictionary, as rules name them.',
         '#ifndef MANDARIN_DICT_NUMBERS_H', '#define MANDARIN_DICT_NUMBERS_H', '',
         'namespace dict_no {', 'namespace set {']
    h += ['constexpr int %s = %d;' % (name, i) for i, name in enumerate(sets)]
    h += ['}  // namespace set', 'namespace action {']
    h += ['constexpr int %s = %d;' % (a[0], i) for i, a in enumerate(acts)]
    h += ['}  // namespace action', '}  // namespace dict_no', '', '#endif', '']
    with open(out_h, 'w', encoding='utf-8') as f:
        f.write('\n'.join(h))


def main(argv):
    if len(argv) == 4 and argv[1] == '--numbers':
        try:
            sets, acts = read_manifest(argv[2])
            write_numbers(sets, acts, argv[3])
        except (ManifestError, OSError) as e:
            sys.stderr.write('gen_dict_tables.py: %s\n' % e)
            return 1
        return 0
    loose = len(argv) > 1 and argv[1] == '--fixture'
    if loose:
        argv = argv[:1] + argv[2:]
    if len(argv) not in (5, 6):
        sys.stderr.write(__doc__)
        return 2
    prefix = argv[5] if len(argv) == 6 else ''
    if prefix and not IDENT.match(prefix):
        sys.stderr.write('gen_dict_tables.py: bad prefix %r\n' % prefix)
        return 2
    try:
        sets, acts = read_manifest(argv[1])
        generate(sets, acts, argv[2], read_inp_codes(argv[3]), argv[4], prefix, loose)
    except (ManifestError, OSError) as e:
        sys.stderr.write('gen_dict_tables.py: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

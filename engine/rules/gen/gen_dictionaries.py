#!/usr/bin/env python3
"""Turns the expansions and readings of the action dictionaries into literals.

Usage: gen_dictionaries.py [--shapes SHAPES.tsv] OUT_LIT OUT_H DICT.tsv[:SPECIAL,SPECIAL...] ...

Each DICT.tsv (data/rules/dictionaries/FAMILY/, in english/ a layer's
folder) has the action-dictionary lines
KEY<TAB>LEFT<TAB>RIGHT<TAB>ACTION<TAB>EXPANSION[<TAB>KIND]. An action with
an expansion inserts it; KIND (default "plain") names the group of actions
that do the same besides (for the abbreviations "title" and "state"). The actions listed
after the colon are the dictionary's special actions, written in its rule
procedure: their lines carry "-" as expansion. OUT_LIT gets one literal per
plain action (scope: the dictionary, label A<number>), which the literal
generator then checks; OUT_H gets an X-macro per dictionary listing its
action numbers of each kind (CHI_CHAR_NAME_PLAIN(X) X(2) X(3) ...).

An English dictionary's lines have one column more:
KEY<TAB>LEFT<TAB>RIGHT<TAB>ACTION<TAB>PHONES<TAB>KIND<TAB>PATTERN. PHONES
are phone names with blanks, a second (and a third) string after " | ", the first
string perhaps in two to four pieces (" + " between them); KIND names the
action's shape (plain, origin, dialect, ...); PATTERN is the stress
pattern's digits or "-". Each string is a phone literal (label A<number>,
the second B<number>, the third C<number>), OUT_H gets NAME_PATTERNS(X) X(name, action, pattern)
for the patterned actions and an X-macro per shape present (X(name, action)); a
first string in pieces is also a literal per piece (A<number>_1, A<number>_2, ...), and
NAME_PIECES2(X) .. NAME_PIECES4(X) list its actions by their count of pieces.

An English text dictionary (eng_abbr, eng_char_name, eng_tok_dict) has
the Chinese form; its EXPANSION may hold up to three parts after " | "
(labels A<number>, B<number>, C<number>: the pieces an action inserts in
turn or chooses between), and KIND names the action's shape. With
--text-shapes TEXT_SHAPES.tsv (NAME KIND ACTIONS LENGTHS [FIXED]) each
such dictionary's shapes are held to it: the count of actions of each
kind, each part's length in symbols (LENGTHS: MIN-MAX per part, joined by
"|"), and the actions FIXED to the kind (comma-separated, or "-"); a kind
"special" lists the actions written in the rule procedure (their lines
carry "-"). OUT_H gets NAME_KIND(X) X(action) ... per kind.

SHAPES.tsv gives per English dictionary (NAME PATTERNED FIXED [COUNTS]) the
count of patterned actions, the actions fixed to a shape (ACTION:KIND,
comma-separated, or "-") and, for a dictionary whose free actions are of
several shapes, how many of each (KIND=N, comma-separated); without COUNTS
every other action of a listed dictionary is plain.

Stops with FILE:LINE: what on a difference from SHAPES.tsv, a string of
no phone or more than 15, a pattern that is no digits or beyond 32 bits,
a file mixing both forms, two readings for one action, an expansion of a
special action, a plain action without one, two expansions for one
action, a character outside the engine's code set, an expansion beside
nothing, a special action that no key uses, or a chi_words expansion that
ends in a separator.
"""
import os
import re
import sys


KINDS = ('plain', 'title', 'state')
PHONES_MAX = 15
PATTERN_MAX = 2 ** 31 - 1


PIECES_MAX = 4


def phone_strings(text, where):
    """The one to three phone strings of an English reading; the first may be
    given in two to four pieces (" + " between them), which the action inserts in turn."""
    out = []
    for n, part in enumerate(text.split(' | ')):
        pieces = part.split(' + ')
        if len(pieces) > 1 and n:
            raise DictError(where + ': only the first string is given in pieces')
        if len(pieces) > PIECES_MAX:
            raise DictError(where + ': %d pieces (at most %d)' % (len(pieces), PIECES_MAX))
        if len(pieces) > 1 and not all(piece.split() for piece in pieces):
            raise DictError(where + ': an empty piece')
        names = part.replace(' + ', ' ').split()
        if not 1 <= len(names) <= PHONES_MAX:
            raise DictError(where + ': a phone string of %d phones (1 to %d)'
                            % (len(names), PHONES_MAX))
        out.append(' + '.join(' '.join(p.split()) for p in pieces))
    if len(out) > 3:
        raise DictError(where + ': more than three phone strings')
    return tuple(out)


def shape_rows(path):
    """(file:line, columns) of each line of a shape table, blanks and
    comments passed over."""
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\r\n')
            if line and not line.startswith('#'):
                yield '%s:%d' % (path, n), line.split('\t')


def read_shapes(path):
    shapes = {}
    for where, cols in shape_rows(path):
        if len(cols) not in (3, 4) or not cols[1].isdigit() or cols[0] in shapes:
            raise DictError(where + ': expected NAME PATTERNED FIXED [COUNTS], each name once')
        fixed, counts = {}, {}
        for item in ([] if cols[2] == '-' else cols[2].split(',')):
            action, _, kind = item.partition(':')
            if not action.isdigit() or not kind.isidentifier():
                raise DictError(where + ': bad fixed action ' + repr(item))
            fixed[int(action)] = kind
        for item in (cols[3].split(',') if len(cols) == 4 else []):
            kind, _, count = item.partition('=')
            if not kind.isidentifier() or not count.isdigit() or kind in counts:
                raise DictError(where + ': bad shape count ' + repr(item))
            counts[kind] = int(count)
        shapes[cols[0]] = (int(cols[1]), fixed, counts)
    return shapes


def check_shape(name, plain, special, shape, where):
    patterned, fixed, counts = shape
    have = sum(1 for e in plain.values() if e[2])
    if have != patterned:
        raise DictError(where + ': %d patterned actions, expected %d' % (have, patterned))
    free = {}
    for action, entry in sorted(plain.items()):
        want = fixed.get(action, 'plain')
        if action not in fixed and entry[1] in counts:
            want = entry[1]
            free[want] = free.get(want, 0) + 1
        if entry[1] != want:
            raise DictError(entry[3] + ': action %d is %s, expected %s' % (action, entry[1], want))
    for kind, count in sorted(counts.items()):
        if free.get(kind, 0) != count:
            raise DictError(where + ': %d %s actions, expected %d'
                            % (free.get(kind, 0), kind, count))
    missing = sorted(set(fixed) - set(plain) - special)
    if missing:
        raise DictError(where + ': fixed action %d used by no key' % missing[0])


def read_pattern(text, where):
    if text == '-':
        return 0
    if not text.isdigit() or int(text) == 0 or int(text) > PATTERN_MAX:
        raise DictError(where + ': bad stress pattern ' + repr(text))
    return int(text)


class DictError(Exception):
    pass


def read_text_shapes(path):
    """NAME -> KIND -> (count, [(min, max) per part], fixed actions)."""
    shapes = {}
    for where, cols in shape_rows(path):
        if len(cols) not in (4, 5) or not cols[1].isidentifier() or not cols[2].isdigit():
            raise DictError(where + ': expected NAME KIND ACTIONS LENGTHS [FIXED]')
        lengths = []
        for part in ([] if cols[3] == '-' else cols[3].split('|')):
            lo, _, hi = part.partition('-')
            if not lo.isdigit() or not hi.isdigit() or int(lo) > int(hi):
                raise DictError(where + ': bad length range ' + repr(part))
            lengths.append((int(lo), int(hi)))
        fixed = set()
        for a in ([] if len(cols) < 5 or cols[4] == '-' else cols[4].split(',')):
            if not a.isdigit():
                raise DictError(where + ': bad fixed action ' + repr(a))
            fixed.add(int(a))
        kinds = shapes.setdefault(cols[0], {})
        if cols[1] in kinds:
            raise DictError(where + ': kind %s twice' % cols[1])
        kinds[cols[1]] = (int(cols[2]), lengths, fixed)
    return shapes


def check_text_shape(plain, special, kinds, where):
    have = {}
    for action, (parts, kind, at) in sorted(plain.items()):
        if kind not in kinds or kind == 'special':
            raise DictError(at + ': action %d of unknown kind %s' % (action, kind))
        have.setdefault(kind, set()).add(action)
        lengths = kinds[kind][1]
        if len(parts) != len(lengths):
            raise DictError(at + ': action %d has %d parts, its kind %d'
                            % (action, len(parts), len(lengths)))
        for part, (lo, hi) in zip(parts, lengths):
            if not lo <= len(part) <= hi:
                raise DictError(at + ': action %d: %r is %d symbols, not %d to %d'
                                % (action, part, len(part), lo, hi))
    have['special'] = set(special)
    for kind, (count, _, fixed) in sorted(kinds.items()):
        got = have.get(kind, set())
        if len(got) != count:
            raise DictError(where + ': %d %s actions, expected %d' % (len(got), kind, count))
        if fixed and got != fixed:
            raise DictError(where + ': %s actions %s, expected %s'
                            % (kind, sorted(got), sorted(fixed)))


def lit_text(exp, where):
    out = ''
    for ch in exp:
        try:
            b = ch.encode('cp1252')[0]
        except UnicodeEncodeError:
            raise DictError(where + ': %r is not in the engine\'s code set' % ch)
        if ch == '"' or ch == '\\':
            out += '\\' + ch
        elif b < 0x20:
            out += '\\x%02x' % b
        else:
            out += ch
    return out


def read(path, special, text_dicts=()):
    name = os.path.splitext(os.path.basename(path))[0]
    plain, used, forms = {}, set(), set()
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\r\n')
            # As gen_dict_tables.py: "#" alone or "# ..." is a comment,
            # "#<TAB>..." the key "#".
            if not line or line == '#' or line.startswith('# '):
                continue
            where = '%s:%d' % (path, n)
            cols = line.split('\t')
            if len(cols) not in (5, 6, 7):
                raise DictError(where + ': expected KEY LEFT RIGHT ACTION EXPANSION [KIND]'
                                ' or KEY LEFT RIGHT ACTION PHONES KIND PATTERN')
            english = len(cols) == 7
            forms.add(english)
            if len(forms) > 1:
                raise DictError(where + ': readings and expansions in one file')
            kind = cols[5] if len(cols) >= 6 else 'plain'
            if not (kind.isidentifier() if english or name in text_dicts else kind in KINDS):
                raise DictError(where + ': unknown kind ' + repr(kind))
            try:
                action = int(cols[3])
            except ValueError:
                raise DictError(where + ': bad action ' + repr(cols[3]))
            exp = cols[4]
            used.add(action)
            if action in special:
                if exp != '-':
                    raise DictError(where + ': action %d is written in the rule' % action)
                continue
            if exp in ('', '-'):
                raise DictError(where + ': plain action %d without an expansion' % action)
            if english:
                entry = (phone_strings(exp, where), kind, read_pattern(cols[6], where))
                if action in plain and plain[action][:3] != entry:
                    raise DictError(where + ': action %d has two readings' % action)
                plain.setdefault(action, entry + (where,))
                continue
            # A backslash-x escape stands for one byte (the token separator).
            exp = exp.replace('\\x1f', '\x1f')
            # chi_words replaces a word already built: a separator at its
            # end would leave the word's last syllable short of the word's end.
            if name == 'chi_words' and exp.endswith('\x1f'):
                raise DictError(where + ': the separators that fill a chi_words expansion '
                                'go before the pinyin')
            if name in text_dicts:
                exp = tuple(exp.split(' | '))
                if len(exp) > 3 or '' in exp:
                    raise DictError(where + ': one to three parts of an expansion')
            if action in plain and plain[action][:2] != (exp, kind):
                raise DictError(where + ': action %d has two expansions' % action)
            plain.setdefault(action, (exp, kind, where))
    missing = sorted(special - used)
    if missing:
        raise DictError(path + ': special actions %s used by no key' % missing)
    return name, plain, True in forms


def write_readings(name, plain, special, lit, hdr):
    """An English dictionary: phone literals, its patterns, a macro per shape."""
    pieced = {}
    for action in sorted(plain):
        for label, phones in zip('ABC', plain[action][0]):
            whole = phones.replace(' + ', ' ')
            lit.append('%s  %s%d  phone  "%s"  %d'
                       % (name, label, action, whole, len(whole.split())))
            pieces = phones.split(' + ')
            if len(pieces) > 1:
                pieced[action] = len(pieces)
                for k, piece in enumerate(pieces, 1):
                    lit.append('%s  %s%d_%d  phone  "%s"  %d'
                               % (name, label, action, k, piece, len(piece.split())))
    hdr.append('#define %s_ACTIONS %d' % (name.upper(), max(list(plain) + list(special)) + 1))
    # The actions whose first string comes in pieces, by their count of pieces
    # (A<action>_1 .. A<action>_<count>).
    for count in range(2, PIECES_MAX + 1):
        macro = ' '.join('X(%s, %d)' % (name, a) for a in sorted(pieced) if pieced[a] == count)
        hdr.append('#define %s_PIECES%d(X) %s' % (name.upper(), count, macro))
    # The dictionary's name in every entry, so that one X serves them all.
    patterns = ' '.join('X(%s, %d, %d)' % (name, a, plain[a][2]) for a in sorted(plain)
                        if plain[a][2])
    hdr.append('#define %s_PATTERNS(X) %s' % (name.upper(), patterns))
    for kind in sorted({e[1] for e in plain.values()}):
        macro = ' '.join('X(%s, %d)' % (name, a) for a in sorted(plain) if plain[a][1] == kind)
        hdr.append('#define %s_%s(X) %s' % (name.upper(), kind.upper(), macro))


def source_name(path):
    """A data file by its path from the tree's data/ folder (else its name)."""
    parts = path.replace(os.sep, '/').split('/')
    if 'data' in parts:
        at = len(parts) - 1 - parts[::-1].index('data')
        return '/'.join(parts[at:])
    return os.path.basename(path)


def source_names(paths):
    """The data files as 'DIR/: a.tsv b.tsv' when they share a folder."""
    names = [source_name(p) for p in paths]
    dirs = {os.path.dirname(n) for n in names}
    if len(dirs) == 1 and dirs != {''}:
        return '%s/: %s' % (dirs.pop(), ' '.join(os.path.basename(n) for n in names))
    return ' '.join(names)


def main(argv):
    shapes_path = text_path = None
    while len(argv) > 2 and argv[1] in ('--shapes', '--text-shapes'):
        if argv[1] == '--shapes':
            shapes_path = argv[2]
        else:
            text_path = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    sources = source_names([spec.partition(':')[0] for spec in argv[3:]])
    lit = ['# Generated by engine/rules/gen/gen_dictionaries.py from %s; do not edit.' % sources]
    # The guard from the header's name: each family includes its own.
    guard = re.sub(r'\W', '_', os.path.basename(argv[2])).upper()
    hdr = ['// Generated by engine/rules/gen/gen_dictionaries.py from %s; do not edit.' % sources,
           '#ifndef ' + guard,
           '#define ' + guard]
    try:
        shapes = read_shapes(shapes_path) if shapes_path else {}
        text_shapes = read_text_shapes(text_path) if text_path else {}
        for spec in argv[3:]:
            path, _, sp = spec.partition(':')
            special = {int(x) for x in sp.split(',') if x}
            base = os.path.splitext(os.path.basename(path))[0]
            if base in text_shapes and not special:
                special = text_shapes[base].get('special', (0, [], set()))[2]
            name, plain, english = read(path, special, set(text_shapes))
            if name in text_shapes:
                check_text_shape(plain, special, text_shapes[name], path)
                for action in sorted(plain):
                    parts, _, where = plain[action]
                    for label, part in zip('ABC', parts):
                        lit.append('%s  %s%d  inp  "%s"  %d'
                                   % (name, label, action, lit_text(part, where), len(part)))
                hdr.append('#define %s_ACTIONS %d'
                           % (name.upper(), max(list(plain) + list(special)) + 1))
                for kind in sorted(text_shapes[name]):
                    macro = ' '.join('X(%d)' % a for a in sorted(plain) if plain[a][1] == kind)
                    hdr.append('#define %s_%s(X) %s' % (name.upper(), kind.upper(), macro))
                continue
            if english and name in shapes:
                check_shape(name, plain, special, shapes[name], path)
            if english:
                write_readings(name, plain, special, lit, hdr)
                continue
            for action in sorted(plain):
                exp, _, where = plain[action]
                lit.append('%s  A%d  inp  "%s"  %d' % (name, action, lit_text(exp, where), len(exp)))
            hdr.append('#define %s_ACTIONS %d' % (name.upper(), max(list(plain) + list(special)) + 1))
            for kind in KINDS:
                macro = ' '.join('X(%d)' % a for a in sorted(plain) if plain[a][1] == kind)
                hdr.append('#define %s_%s(X) %s' % (name.upper(), kind.upper(), macro))
    except (DictError, OSError, ValueError) as e:
        sys.stderr.write('gen_dictionaries.py: %s\n' % e)
        return 1
    hdr.append('#endif')
    with open(argv[1], 'w', encoding='utf-8') as f:
        f.write('\n'.join(lit) + '\n')
    with open(argv[2], 'w', encoding='utf-8') as f:
        f.write('\n'.join(hdr) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

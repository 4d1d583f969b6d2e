#!/usr/bin/python3
"""Generates the literal constants and first-match tables of one rule family.

usage: gen_literals.py CHART_DATA_DIR SOURCE OUT_HEADER NAMESPACE

SOURCE is the family's literal file (README.md of engine/runtime gives the
format).  The header holds, in namespace NAMESPACE, one constant per literal
(L::<scope>::<label>, an rk::Lit) and per first-match table
(F::<scope>::<name>, an rk::FirstMatch), over one encoded byte array.
Beside each numbered label (letters then digits, a letter may follow:
LT13, R16a) the header holds a readable alias that names the literal by
its text, a reference to the same constant (see alias_names). After the
literals' bytes come their names (scope, label, text), which a report
reaches from a literal to say which one decided.
Every line is checked: a stated length that differs from the text, a value
name the stream does not have, a number out of range, a repeated label or
table entry, an unknown literal in a table: the build stops with
FILE:LINE: LABEL: what.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'chart'))
import gen_chart_schema as schema  # noqa: E402

NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')
# Type bytes of a type-coded sequence (rulix_scan.h).
SYM8, SHORT = 199, 202
INT_STREAM = 'int'
# Text a rule writes to an output file: its characters as written, in the
# engine's single-byte code set, ended by a 0 byte in the table. The type
# byte 0 is no type of a sequence: such a literal is never matched or
# inserted.
TEXT_STREAM, TEXT_KIND, TEXT_NUMBER = 'text', 0, -2
# The name of one of the engine's logical files (the files rules open, read
# and print to), held as a text is.
FILE_STREAM, FILE_NUMBER = 'file', -3


class LitError(Exception):
    pass


def split_line(line, where):
    """Blank-separated words; one double-quoted word may hold blanks, with
    \\" \\\\ and \\xHH escapes."""
    words, i, quoted = [], 0, None
    while i < len(line):
        if line[i].isspace():
            i += 1
            continue
        if line[i] == '"':
            j, text = i + 1, ''
            while True:
                if j >= len(line):
                    raise LitError(where + 'unterminated quoted text')
                c = line[j]
                if c == '"':
                    break
                if c == '\\':
                    nxt = line[j + 1:j + 2]
                    if nxt in ('"', '\\'):
                        text += nxt
                        j += 2
                        continue
                    m = re.match(r'x([0-9A-Fa-f]{2})', line[j + 1:j + 4])
                    if not m:
                        raise LitError(where + 'unknown escape in quoted text')
                    text += chr(int(m.group(1), 16))
                    j += 4
                    continue
                text += c
                j += 1
            if quoted is not None:
                raise LitError(where + 'two quoted texts on one line')
            quoted = len(words)
            words.append(text)
            i = j + 1
            continue
        j = i
        while j < len(line) and not line[j].isspace():
            j += 1
        words.append(line[i:j])
        i = j
    return words, quoted


def display_text(text):
    """A literal's text as its file writes it inside the quotes: \\ and \"
    escaped, a control character as \\xHH."""
    out = ''
    for ch in text:
        if ch in '"\\':
            out += '\\' + ch
        elif ord(ch) < 0x20 or ord(ch) == 0x7f:
            out += '\\x%02X' % ord(ch)
        else:
            out += ch
    return out


def byte_string(data):
    """A C++ string literal of the bytes: printable ASCII but \\, " and ?
    as it is, every other byte a three-digit octal escape (which never runs
    on into a digit after it)."""
    return '"' + ''.join(chr(b) if 0x20 <= b < 0x7f and chr(b) not in '\\"?' else '\\%03o' % b
                         for b in data) + '"'


def by_scope(items):
    """The items grouped by scope, the scopes in the order they first come."""
    scopes = []
    for it in items:
        if it['scope'] not in scopes:
            scopes.append(it['scope'])
    return [(s, [it for it in items if it['scope'] == s]) for s in scopes]


def names_record(order, base):
    """The names of the literals, by scope: the scope's name 0-ended, then
    for each of its literals two bytes (little-endian) that go back from
    there to the scope's name, the label and the text as the file writes
    it (display_text), each 0-ended. Sets each literal's names_at, the
    distance from its type byte, whose place in the blob is its offset;
    base: where the record starts in the blob."""
    out = []
    for scope, lits in by_scope(order):
        at_scope = base + len(out)
        out.extend(scope.encode('utf-8') + b'\0')
        for lit in lits:
            at = base + len(out)
            back = at - at_scope
            if back > 0xffff:
                raise LitError('scope %s: its names take more than 64 KiB' % scope)
            lit['names_at'] = at - lit['offset']
            out.extend([back & 0xff, back >> 8])
            for part in (lit['label'], lit['display']):
                out.extend(part.encode('utf-8') + b'\0')
    return out


def check_name(word, what, where):
    if not NAME.match(word) or word in schema.CXX_WORDS:
        raise LitError(where + '"%s" is not a usable %s name' % (word, what))


def load_streams(data_dir):
    streams = schema.parse_schema(data_dir)
    schema.load_values(data_dir, streams)
    return {st['name']: (i, st) for i, st in enumerate(streams)}


def encode_literal(streams, stream, text, where):
    """(stream number or -1, type byte, values) of a literal's text."""
    if stream in (TEXT_STREAM, FILE_STREAM):
        try:
            raw = text.encode('cp1252')
        except UnicodeEncodeError:
            raise LitError(where + 'a character of "%s" is not in the output code set' % text)
        if 0 in raw:
            raise LitError(where + 'output text "%s" holds a 0 byte' % text)
        if stream == FILE_STREAM and not raw:
            raise LitError(where + 'a file name is not empty')
        return (TEXT_NUMBER if stream == TEXT_STREAM else FILE_NUMBER), TEXT_KIND, list(raw)
    if stream == INT_STREAM:
        number, kind = -1, 'short'
        key = None
    else:
        if stream not in streams:
            raise LitError(where + 'no stream "%s"' % stream)
        number, st = streams[stream]
        key = st['fields'][0]
        kind = key['kind']
        if kind not in ('sym8', 'short'):
            raise LitError(where + 'stream %s has %s tokens: no literals of it' % (stream, kind))
    if kind == 'short':
        values = []
        for w in text.split():
            if not re.match(r'-?[0-9]+$', w) or not -32767 <= int(w) <= 32767:
                raise LitError(where + '"%s" is not a 16-bit number' % w)
            values.append(int(w))
        return number, SHORT, values
    if stream == 'inp':
        # The characters themselves, in the engine's single-byte code set.
        try:
            raw = [bytes([b]) for b in text.encode('cp1252')]
        except UnicodeEncodeError:
            raise LitError(where + 'a character of "%s" is not in the input code set' % text)
    else:
        raw = [w.encode('latin-1', 'replace') for w in text.split()]
    values = []
    for r in raw:
        if r not in key['raw']:
            raise LitError(where + '"%s" names no value of %s' % (r.decode('latin-1'), stream))
        values.append(key['raw'].index(r))
    return number, SYM8, values


def sign_magnitude(v):
    m = abs(v) & 0x7fff
    return [(0x80 if v < 0 else 0) | (m >> 8), m & 0xff]


def parse(path, streams):
    base = path
    lits = {}    # (scope, label) -> literal
    order = []
    tables = {}  # (scope, name) -> table
    torder = []
    table = None
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for n, line in enumerate(lines, 1):
        at = '%s:%d: ' % (base, n)
        stripped = line.strip()
        if not stripped or stripped.startswith('#'):
            continue
        words, quoted = split_line(stripped, at)
        if table is not None:
            if words == ['end']:
                if not table['entries']:
                    raise LitError('%s:%d: %s: table without entries' % (base, table['line'],
                                                                          table['name']))
                table = None
                continue
            label = words[0]
            where = at + label + ': '
            if quoted is not None or len(words) != 2:
                raise LitError(where + 'a table entry is a literal label and a value')
            if not re.match(r'-?[0-9]+$', words[1]) or not -32767 <= int(words[1]) <= 32767:
                raise LitError(where + 'value "%s" is not a 16-bit number' % words[1])
            if any(e[0] == label for e in table['entries']):
                raise LitError(where + 'listed twice in table %s' % table['name'])
            table['entries'].append((label, int(words[1]), at))
            continue
        if words[0] == 'table':
            if quoted is not None or len(words) != 3:
                raise LitError(at + 'a table line is: table SCOPE NAME')
            scope, name = words[1], words[2]
            where = at + name + ': '
            check_name(scope, 'scope', where)
            check_name(name, 'table', where)
            if (scope, name) in tables:
                raise LitError(where + 'table defined twice in scope %s (first at line %d)'
                               % (scope, tables[(scope, name)]['line']))
            table = {'scope': scope, 'name': name, 'entries': [], 'line': n}
            tables[(scope, name)] = table
            torder.append(table)
            continue
        if len(words) != 5 or quoted != 3:
            raise LitError(at + 'a literal line is: SCOPE LABEL STREAM "TEXT" LENGTH')
        scope, label, stream, text, length = words
        where = at + label + ': '
        check_name(scope, 'scope', where)
        check_name(label, 'label', where)
        if (scope, label) in lits:
            raise LitError(where + 'label used twice in scope %s (first at line %d)'
                           % (scope, lits[(scope, label)]['line']))
        if not re.match(r'[0-9]+$', length):
            raise LitError(where + 'stated length "%s" is not a number' % length)
        number, kind, values = encode_literal(streams, stream, text, where)
        if len(values) != int(length):
            raise LitError(where + 'text holds %d values, stated length %s'
                           % (len(values), length))
        lit = {'scope': scope, 'label': label, 'stream': number, 'stream_name': stream,
               'kind': kind, 'values': values, 'line': n, 'display': display_text(text)}
        lits[(scope, label)] = lit
        order.append(lit)
    if table is not None:
        raise LitError('%s:%d: %s: table without end' % (base, table['line'], table['name']))
    for t in torder:
        streams_seen = set()
        for label, value, at in t['entries']:
            lit = lits.get((t['scope'], label))
            if lit is None:
                raise LitError(at + label + ': no literal %s in scope %s' % (label, t['scope']))
            if lit['stream'] < 0:
                raise LitError(at + label + ': a table entry needs the stream it is tested in, '
                               'not %s' % lit['stream_name'])
            streams_seen.add(lit['stream_name'])
        if len(streams_seen) > 1:
            raise LitError('%s:%d: %s: entries of more than one stream (%s)'
                           % (base, t['line'], t['name'], ', '.join(sorted(streams_seen))))
    return order, torder, lits


# A numbered label: the letters of its group, its number, a sub-letter.
NUMBERED = re.compile(r'([A-Z]+)[0-9]+[a-z]?$')
WORD_GAPS = ('\x1f', ' ')


def text_ident(text):
    """The identifier of a run of characters: ASCII letters and digits as
    they are, a word gap (0x1f or a blank) as _, any other character as
    xHH between _s; _ runs merged, none at the ends; d before a leading
    digit."""
    out = ''
    for ch in text:
        if ch.isascii() and ch.isalnum():
            out += ch
        elif ch in WORD_GAPS:
            out += '_'
        else:
            out += '_x%02X_' % ord(ch)
    out = re.sub('_+', '_', out).strip('_')
    if out[:1].isdigit():
        out = 'd' + out
    return out


def literal_ident(lit, streams):
    """The text part of a literal's alias. A letter (inp) literal is its
    characters (text_ident); one of another stream has the stream's name in
    front: phone_x_l (its value names joined by _, as the chart schema
    spells them), text_..., int_12 (m for a minus)."""
    st = lit['stream_name']
    if st == 'inp':
        key = streams['inp'][1]['fields'][0]
        body = text_ident(''.join(key['raw'][v].decode('latin-1') for v in lit['values']))
    elif st in (TEXT_STREAM, FILE_STREAM):
        body = text_ident(bytes(lit['values']).decode('cp1252'))
    elif lit['kind'] == SHORT:
        body = '_'.join(('m%d' % -v) if v < 0 else str(v) for v in lit['values'])
    else:
        key = streams[st][1]['fields'][0]
        body = '_'.join(key['idents'][v] for v in lit['values'])
    if st != 'inp':
        body = st + ('_' + body if body else '')
    return body or 'empty'


def alias_names(order, streams):
    """{(scope, label): alias} for the numbered labels.

    The alias is the literal's text as an identifier (literal_ident):
    o_rules P10 "ol" is o_rules::ol. Where that name is not the literal's
    alone in its scope (another numbered literal there gives the same
    text, or a label of the scope is that name, as letters::l is), the
    alias is <text>_<label>: letters LT13 "l" is letters::l_LT13, and its
    K3 "l" is l_K3. A C++ word takes a _ after it when bare (or_, but
    or_Z4). A literal added with the text of one that had the bare name
    renames that one: the build then stops at every use of the old name."""
    out = {}
    scopes = {}
    for lit in order:
        scopes.setdefault(lit['scope'], []).append(lit)
    for scope, items in scopes.items():
        labels = {lit['label'] for lit in items}
        numbered = [lit for lit in items if NUMBERED.match(lit['label'])]
        by_ident = {}
        for lit in numbered:
            by_ident.setdefault(literal_ident(lit, streams), []).append(lit)
        names = {}
        for ident, same in by_ident.items():
            bare = ident + '_' if ident in schema.CXX_WORDS else ident
            alone = len(same) == 1 and bare not in labels
            for lit in same:
                name = bare if alone else ident + '_' + lit['label']
                if name in labels or name in names:
                    raise LitError('%s: alias %s of %s clashes with %s' % (
                        scope, name, lit['label'], names.get(name, name)))
                names[name] = lit['label']
                out[(scope, lit['label'])] = name
    return out


def generate(data_dir, source, out_h, namespace):
    streams = load_streams(data_dir)
    order, torder, lits = parse(source, streams)
    for part in namespace.split('::'):
        check_name(part, 'namespace', os.path.basename(source) + ': ')
    blob = []
    for i, lit in enumerate(order):
        lit['index'] = i
        lit['offset'] = len(blob)
        blob.append(lit['kind'])
        for v in lit['values']:
            blob.extend([v] if lit['kind'] in (SYM8, TEXT_KIND) else sign_magnitude(v))
        if lit['kind'] == TEXT_KIND:
            blob.append(0)
    # The name table after the literals' bytes (names_record), which each
    # literal's names_at reaches from its own bytes: an offset, no
    # relocation.
    blob.extend(names_record(order, len(blob)))
    aliases = alias_names(order, streams)
    guard = 'RULIX_LITERALS_' + re.sub(r'[^A-Za-z0-9]', '_', namespace).upper() + '_H'
    h = ['// Generated by gen_literals.py from %s; do not edit.' % os.path.basename(source),
         '#ifndef ' + guard, '#define ' + guard, '', '#include <rulix/rulekit_lit.h>', '',
         'namespace %s {' % namespace, '', 'namespace lit_data {',
         '// As a string (one 0 byte more): quicker to read than a list of numbers.',
         'inline constexpr uint8_t kBytes[] =']
    for k in range(0, len(blob), 32):
        h.append('    ' + byte_string(blob[k:k + 32]))
    if not blob:
        h.append('    ""')
    h[-1] += ';'
    h.append('inline constexpr int kCount = %d;' % len(order))
    h.append('}  // namespace lit_data')
    h.append('')

    def lit_expr(lit):
        return 'rk::Lit{%d, %d, %d, lit_data::kBytes + %d, %d, %d}' % (
            lit['index'], lit['stream'], len(lit['values']), lit['offset'], lit['kind'],
            lit['names_at'])

    h.append('namespace L {')
    for scope, items in by_scope(order):
        h.append('namespace %s {' % scope)
        for lit in items:
            h.append('inline constexpr rk::Lit %s = %s;  // %s, line %d' % (
                lit['label'], lit_expr(lit), lit['stream_name'], lit['line']))
        for lit in items:
            alias = aliases.get((scope, lit['label']))
            if alias:
                h.append('inline constexpr const rk::Lit &%s = %s;' % (alias, lit['label']))
        h.append('}  // namespace %s' % scope)
    h.append('}  // namespace L')
    h.append('')
    h.append('namespace F {')
    for scope, items in by_scope(torder):
        h.append('namespace %s {' % scope)
        for t in items:
            entries = [lits[(scope, label)] for label, _, _ in t['entries']]
            h.append('inline constexpr rk::Lit %s_entries[] = {' % t['name'])
            for e in entries:
                h.append('    %s,' % lit_expr(e))
            h.append('};')
            h.append('inline constexpr int16_t %s_values[] = {%s};' % (
                t['name'], ', '.join(str(v) for _, v, _ in t['entries'])))
            h.append('inline constexpr rk::FirstMatch %s{%s_entries, %s_values, %d};' % (
                t['name'], t['name'], t['name'], len(entries)))
        h.append('}  // namespace %s' % scope)
    h.append('}  // namespace F')
    h.append('')
    h.append('}  // namespace %s' % namespace)
    h.append('')
    h.append('#endif')
    text = '\n'.join(h) + '\n'
    # Unchanged output keeps its time stamp: nothing recompiles.
    if os.path.exists(out_h):
        with open(out_h, encoding='utf-8') as f:
            if f.read() == text:
                return
    tmp = out_h + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, out_h)


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    try:
        generate(*sys.argv[1:5])
    except (LitError, schema.SchemaError) as e:
        sys.stderr.write('error: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
"""Generates the chart schema tables from the files in data/chart.

usage: gen_chart_schema.py DATA_DIR OUT_HEADER OUT_SOURCE

The header holds the one set of names that the run time and the rules use
for streams, fields and values; the source holds the stream table, field
descriptors, accessors, default field areas and feature rows.  Everything
is checked here so that a bad data file fails the build, not the engine.
"""
import os
import struct
import sys

KINDS = {'sym8': (-1, 1, '%d'), 'short': (-4, 2, '%d'), 'long': (-3, 4, '%d'),
         'double': (-5, 8, '%g')}

CXX_WORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch
char char16_t char32_t class compl const constexpr const_cast continue decltype default
delete do double dynamic_cast else enum explicit export extern false float for friend goto
if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq
private protected public register reinterpret_cast return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
kCount'''.split())

SYMBOL_WORDS = {'~': 'not_', '+': 'plus_', '?': '_qm', '!': '_x', '.': '_dot',
                ',': '_comma', ';': '_semi', '@': '_at', '#': '_hash'}


class SchemaError(Exception):
    pass


def ident(text):
    """A C++ identifier for a value name."""
    out = ''
    for ch in text:
        if ch.isalnum() or ch == '_':
            out += ch
        elif ch in SYMBOL_WORDS:
            out += SYMBOL_WORDS[ch]
        else:
            out += '_x%02X' % ord(ch)
    if out.startswith('_') or out[0].isdigit():
        out = 'u' + out
    if out in CXX_WORDS:
        out += '_'
    return out


def inp_ident(byte):
    ch = chr(byte)
    if byte < 0x80 and ch.isalpha():
        return ch
    if byte < 0x80 and ch.isdigit():
        return 'd' + ch
    return 'x%02X' % byte


def c_string(raw):
    """A C string literal for bytes (hex escapes outside plain ASCII)."""
    out = '"'
    for b in raw:
        ch = chr(b)
        if ch in '"\\':
            out += '\\' + ch
        elif 0x20 <= b < 0x7f and ch != '?':
            out += ch
        else:
            out += '\\x%02X""' % b
    out += '"'
    return out.replace('"""', '"')


def read_table(path):
    """Tab-separated rows after a header line; lines starting "# " are
    comments (a lone "#" in the first column is a name)."""
    header = None
    rows = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line == '#' or line.startswith('# '):
                continue
            cols = line.split('\t')
            if header is None:
                header = cols
                continue
            if len(cols) < len(header) - (1 if header[-1] == 'note' else 0):
                raise SchemaError('%s:%d: %d columns, %d expected' % (path, n, len(cols), len(header)))
            rows.append((n, dict(zip(header, cols))))
    return header, rows


def parse_schema(data_dir):
    streams = []
    with open(os.path.join(data_dir, 'schema.txt'), encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            where = 'schema.txt:%d' % n
            if ' values: ' in line:
                head, values = line.split(' values: ', 1)
                values = values.split()
            else:
                head, values = line, None
            words = head.split()
            if words[0] == 'stream':
                st = {'name': words[1], 'fields': [], 'features': None,
                      'rowsize': 0, 'copylen': 0, 'where': where}
                for w in words[2:]:
                    k, v = w.split('=', 1)
                    st[k] = v
                for k in ('size', 'rowsize', 'copylen', 'single', 'time'):
                    st[k] = int(st[k])
                if len(st['quote']) != 1:
                    raise SchemaError(where + ': quote must be one character')
                streams.append(st)
            elif words[0] == 'field':
                if not streams:
                    raise SchemaError(where + ': field before any stream')
                if words[2] not in KINDS:
                    raise SchemaError(where + ': unknown kind ' + words[2])
                fd = {'name': words[1], 'kind': words[2], 'offset': int(words[3]),
                      'key': False, 'default': None, 'values': values, 'where': where}
                for w in words[4:]:
                    if w == 'key':
                        fd['key'] = True
                    elif w.startswith('default='):
                        fd['default'] = w[8:]
                    else:
                        raise SchemaError(where + ': unknown word ' + w)
                streams[-1]['fields'].append(fd)
            else:
                raise SchemaError(where + ': unknown line')
    return streams


def load_values(data_dir, streams):
    inp_rows = phone_rows = None
    for st in streams:
        for fd in st['fields']:
            v = fd['values']
            if v == ['@inp']:
                header, inp_rows = read_table(os.path.join(data_dir, 'inp_chars.tsv'))
                names, raw = [], []
                for i, (n, row) in enumerate(inp_rows):
                    if int(row['value']) != i:
                        raise SchemaError('inp_chars.tsv:%d: value %s out of order' % (n, row['value']))
                    if row['name_hex'] == 'GAP':
                        if i != 0:
                            raise SchemaError('inp_chars.tsv:%d: GAP must be value 0' % n)
                        names.append('GAP')
                        raw.append(b'GAP')
                    else:
                        b = int(row['name_hex'], 16)
                        if b == 0:
                            raise SchemaError('inp_chars.tsv:%d: NUL cannot be a name' % n)
                        names.append(inp_ident(b))
                        raw.append(bytes([b]))
                if len(set(raw)) != len(raw):
                    raise SchemaError('inp_chars.tsv: a character is listed twice')
                fd['values'], fd['raw'], fd['idents'] = names, raw, names
                st['feature_rows'] = [r for _, r in inp_rows]
            elif v == ['@phone']:
                header, phone_rows = read_table(os.path.join(data_dir, 'phone_features.tsv'))
                names = [r['name'] for _, r in phone_rows]
                fd['values'] = names
                st['feature_rows'] = [r for _, r in phone_rows]
            if fd['values'] is not None and 'raw' not in fd:
                fd['raw'] = [x.encode('latin-1') for x in fd['values']]
                fd['idents'] = [ident(x) for x in fd['values']]
            if fd['values'] is not None:
                if fd['kind'] != 'sym8':
                    raise SchemaError(fd['where'] + ': value names on a number field')
                if len(fd['values']) > 255:
                    raise SchemaError(fd['where'] + ': too many values for an 8-bit symbol')
                if len(set(fd['idents'])) != len(fd['idents']):
                    raise SchemaError(fd['where'] + ': two value names give one identifier')
            elif fd['kind'] == 'sym8':
                raise SchemaError(fd['where'] + ': symbol field without values')


def check_layout(st):
    used = [None] * st['size']
    for i, fd in enumerate(st['fields']):
        if fd['key'] != (i == 0):
            raise SchemaError(fd['where'] + ': the key must be field 0, and only it')
        w = KINDS[fd['kind']][1]
        if fd['offset'] < 0 or fd['offset'] + w > st['size']:
            raise SchemaError(fd['where'] + ': field outside the field area')
        for b in range(fd['offset'], fd['offset'] + w):
            if used[b] is not None:
                raise SchemaError(fd['where'] + ': overlaps field ' + used[b])
            used[b] = fd['name']


def encode(fd, text, where):
    kind = fd['kind']
    if kind == 'sym8':
        if text not in fd['values']:
            raise SchemaError('%s: %s is not a value of %s' % (where, text, fd['name']))
        return bytes([fd['values'].index(text)])
    if kind == 'double':
        return struct.pack('<d', float(text))
    v = int(text)
    lo, hi = (-32768, 32767) if kind == 'short' else (-2**31, 2**31 - 1)
    if not lo <= v <= hi:
        raise SchemaError('%s: %d does not fit %s' % (where, v, fd['name']))
    return struct.pack('<h' if kind == 'short' else '<i', v)


def default_area(st):
    area = bytearray(st['size'])
    for fd in st['fields']:
        if fd['default'] is not None:
            b = encode(fd, fd['default'], fd['where'])
            area[fd['offset']:fd['offset'] + len(b)] = b
    return bytes(area)


def feature_rows(st):
    """Rows of the other fields' values in field-area order from offset 0."""
    rows = st.get('feature_rows')
    if not rows:
        return None
    key = st['fields'][0]
    if len(rows) != len(key['values']):
        raise SchemaError('%s: %d feature rows for %d names' % (st['where'], len(rows), len(key['values'])))
    if st['copylen'] > st['rowsize'] or key['offset'] < st['copylen']:
        raise SchemaError(st['where'] + ': the feature copy would overwrite the key')
    byname = {fd['name']: fd for fd in st['fields']}
    out = []
    for i, row in enumerate(rows):
        area = bytearray(st['rowsize'])
        if 'name' in row and row['name'] != key['values'][i]:
            raise SchemaError('%s feature row %d is %s, expected %s' % (st['name'], i, row['name'], key['values'][i]))
        for col, text in row.items():
            if col in ('value', 'name', 'name_hex', 'note'):
                continue
            fd = byname.get(col)
            if fd is None:
                raise SchemaError('%s feature column %s is no field' % (st['name'], col))
            w = KINDS[fd['kind']][1]
            if fd['offset'] + w > st['copylen']:
                raise SchemaError('%s feature column %s lies outside the copied bytes' % (st['name'], col))
            b = bytes([0] * w) if text == '-' else encode(fd, text, '%s row %d' % (st['name'], i))
            area[fd['offset']:fd['offset'] + w] = b
        out.append(bytes(area))
    return out


def c_bytes(data):
    return ', '.join('0x%02X' % b for b in data)


def generate(data_dir, out_h, out_cpp):
    streams = parse_schema(data_dir)
    load_values(data_dir, streams)
    for st in streams:
        check_layout(st)
        st['default_area'] = default_area(st)
        st['rows'] = feature_rows(st)
    inp = [s for s in streams if s['name'] == 'inp'][0]
    if len(inp['fields'][0]['values']) != 207 or inp['fields'][0]['values'][0] != 'GAP':
        raise SchemaError('inp.name must have 207 values, GAP first')
    roles = []
    with open(os.path.join(data_dir, 'inp_roles.txt'), encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            role, hexbyte = line.split()
            raw = bytes([int(hexbyte, 16)])
            if raw not in inp['fields'][0]['raw']:
                raise SchemaError('inp_roles.txt:%d: character %s is not in the table' % (n, hexbyte))
            roles.append((role, inp['fields'][0]['raw'].index(raw)))

    h = []
    h.append('// Generated by gen_chart_schema.py from data/chart; do not edit.')
    h.append('#ifndef RULIX_CHART_SCHEMA_GEN_H')
    h.append('#define RULIX_CHART_SCHEMA_GEN_H')
    h.append('')
    h.append('namespace stm {')
    h.append('enum : int {')
    for i, st in enumerate(streams):
        h.append('  %s = %d,' % (st['name'], i))
    h.append('  kCount = %d' % len(streams))
    h.append('};')
    h.append('}  // namespace stm')
    h.append('')
    h.append('namespace fld {')
    for st in streams:
        h.append('namespace %s {' % st['name'])
        h.append('enum : int { %s, kCount = %d };' % (
            ', '.join('%s = %d' % (ident(fd['name']), i) for i, fd in enumerate(st['fields'])),
            len(st['fields'])))
        h.append('}')
    h.append('}  // namespace fld')
    h.append('')
    h.append('namespace val {')
    for st in streams:
        for fd in st['fields']:
            if fd['values'] is None:
                continue
            h.append('namespace %s_%s {' % (st['name'], fd['name']))
            items = ['%s = %d' % (x, i) for i, x in enumerate(fd['idents'])]
            h.append('enum : int {')
            for k in range(0, len(items), 8):
                h.append('  ' + ', '.join(items[k:k + 8]) + ',')
            if st is inp and fd is inp['fields'][0]:
                for role, v in roles:
                    h.append('  %s = %d,' % (role, v))
            h.append('  kCount = %d' % len(fd['values']))
            h.append('};')
            h.append('}')
    h.append('}  // namespace val')
    h.append('')
    h.append('#endif')

    c = []
    c.append('// Generated by gen_chart_schema.py from data/chart; do not edit.')
    c.append('#include <rulix/chart_schema.h>')
    c.append('#include <cstring>')
    c.append('')
    c.append('namespace {')
    acc = 0
    for si, st in enumerate(streams):
        sid = '%04d' % si
        for fd in st['fields']:
            fd['acc'] = '%04d' % acc
            acc += 1
    for si, st in enumerate(streams):
        for fd in st['fields']:
            if fd['values'] is None:
                continue
            c.append('const char *const vsv_%s_%s[] = {' % (st['name'], fd['name']))
            for k in range(0, len(fd['raw']), 10):
                c.append('  ' + ', '.join(c_string(r) for r in fd['raw'][k:k + 10]) + ',')
            c.append('};')
    c.append('}  // namespace')
    c.append('')
    for st in streams:
        for fd in st['fields']:
            w = KINDS[fd['kind']][1]
            c.append('unsigned char *vfg%s(unsigned char *area) { return area + %d; }' % (fd['acc'], fd['offset']))
            c.append('unsigned char *vfp%s(unsigned char *area, const void *value) '
                     '{ std::memcpy(area + %d, value, %d); return area; }' % (fd['acc'], fd['offset'], w))
    c.append('')
    c.append('namespace {')
    for si, st in enumerate(streams):
        sid = '%04d' % si
        c.append('const FieldDescStruct vsa%s[] = {' % sid)
        for fd in st['fields']:
            kind, w, fmt = KINDS[fd['kind']]
            values = ('vsv_%s_%s' % (st['name'], fd['name'])) if fd['values'] is not None else 'nullptr'
            c.append('  {"%s", "%s", %s, nullptr, %d, %d, %d, %d, %d},' % (
                fd['name'], fmt, values, len(fd['values'] or []), kind, 1 if fd['key'] else 0,
                fd['offset'], w))
        c.append('};')
        c.append('const FieldGetFn vsg%s[] = {%s};' % (sid, ', '.join('vfg' + fd['acc'] for fd in st['fields'])))
        c.append('const FieldPutFn vsp%s[] = {%s};' % (sid, ', '.join('vfp' + fd['acc'] for fd in st['fields'])))
        c.append('const unsigned char vsd%s[] = {%s};' % (sid, c_bytes(st['default_area'])))
        if st['rows']:
            c.append('const unsigned char vsn%s[] = {' % sid)
            for r in st['rows']:
                c.append('  ' + c_bytes(r) + ',')
            c.append('};')
    c.append('}  // namespace')
    c.append('')
    c.append('const StreamTableStruct vstmtbl[%d] = {' % len(streams))
    for si, st in enumerate(streams):
        sid = '%04d' % si
        quote = c_string(st['quote'].encode('latin-1'))[1:-1]
        c.append('  {"%s", vsa%s, vsg%s, vsp%s, %s, vsd%s, 0, %d, %d, %d, %d, %d, \'%s\', \'%s\', %d, 0, 1, 0},' % (
            st['name'], sid, sid, sid, ('vsn' + sid) if st['rows'] else 'nullptr', sid,
            len(st['fields']), st['size'], st['rowsize'], st['copylen'], st['single'],
            "\\'" if quote == "'" else quote, "\\'" if quote == "'" else quote, st['time']))
    c.append('};')
    c.append('')

    for path, lines in ((out_h, h), (out_cpp, c)):
        text = '\n'.join(lines) + '\n'
        try:
            with open(path, encoding='utf-8') as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def main():
    if len(sys.argv) != 4:
        sys.stderr.write('usage: gen_chart_schema.py DATA_DIR OUT_HEADER OUT_SOURCE\n')
        return 2
    try:
        generate(*sys.argv[1:])
    except (SchemaError, OSError, ValueError, KeyError) as e:
        sys.stderr.write('gen_chart_schema: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

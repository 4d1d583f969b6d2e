// ulx.ini reader and writer.
//
// The syntax is deliberately minimal and is ported as it has always been
// accepted, with one allowance for files edited elsewhere: a leading UTF-8
// byte-order mark is dropped and CR LF reads as LF. Otherwise a section
// runs from its "[name]" line to the first empty line, a key matches only
// at a line beginning when followed by "=" or the line end, and there is
// no comment syntax. Tools and modules written against this behaviour rely
// on it, so it is not tidied up here.
#include <vukdev/inifile.h>

#include <vukdev/ulxlog.h>
#include <vukdev/vukstring.h>

#include "inirewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const unsigned char kEndMark = 0xFF;

inline bool isLineEnd(char c) {
    return c == '\n' || c == '\0';
}

// The first line end (LF or NUL) in text[pos, end), or end. Two library
// scans instead of a byte loop, both bounded by the line: the LF first,
// then a NUL before it (looking for the NUL first would read to the end of
// a text that has none, for every line).
inline long lineEnd(const char *text, long pos, long end) {
    const void *lf = memchr(text + pos, '\n', static_cast<size_t>(end - pos));
    const long stop = lf ? static_cast<const char *>(lf) - text : end;
    return pos + static_cast<long>(strnlen(text + pos, static_cast<size_t>(stop - pos)));
}

// The bytes the scans below passed over, for every reader of the process:
// what a lookup costs, counted (IniFileReader::bytesSearched).
std::atomic<unsigned long> g_bytesSearched{0};

inline long searched(long from, long to) {
    g_bytesSearched.fetch_add(static_cast<unsigned long>(to - from), std::memory_order_relaxed);
    return to;
}

// Scan line beginnings of text[start, end) for s. A complete match counts
// when followed by "=", LF or NUL, or always when s is "[". After a partial
// or refused match the scan resumes at the first byte that did not match
// (a new comparison when that byte is s[0], otherwise the next line).
// Returns the offset of the match, or end.
long searchText(const char *text, long start, long end, const char *s) {
    const char first = s[0];
    const bool anyHeader = (s[0] == '[' && s[1] == '\0');
    long pos = start;
    while (pos < end) {
        if (text[pos] == first) {
            long p = pos;
            long i = 0;
            while (s[i] != '\0' && p < end && text[p] == s[i]) {
                ++i;
                ++p;
            }
            if (s[i] == '\0') {
                if (anyHeader) return searched(start, pos);
                char after = text[p];  // p <= end, text[end] is readable
                if (after == '=' || isLineEnd(after)) return searched(start, pos);
            }
            pos = p;
            if (pos < end && text[pos] == first) continue;
        }
        pos = lineEnd(text, pos, end);
        ++pos;
    }
    return searched(start, end);
}

// "[" + section + "]" on the heap; null when out of memory.
char *makeHeader(const char *section) {
    size_t sl = strlen(section);
    char *h = static_cast<char *>(malloc(sl + 3));
    if (!h) return nullptr;
    h[0] = '[';
    memcpy(h + 1, section, sl);
    h[sl + 1] = ']';
    h[sl + 2] = '\0';
    return h;
}

// Offset of the header "[" + section + "]" in text[0, length) (length when
// the section is absent), -1 when out of memory; *headerLength gets the
// header's length.
long findHeader(const char *text, long length, const char *section, long *headerLength) {
    char *header = makeHeader(section);
    if (!header) return -1;
    *headerLength = static_cast<long>(strlen(header));
    long at = searchText(text, 0, length, header);
    free(header);
    return at;
}

char *joinPath(const char *dir, const char *name, bool slash) {
    size_t dl = strlen(dir), nl = strlen(name);
    char *p = static_cast<char *>(malloc(dl + nl + 2));
    if (!p) return nullptr;
    memcpy(p, dir, dl);
    size_t at = dl;
    if (slash) p[at++] = '/';
    memcpy(p + at, name, nl + 1);
    return p;
}

// Drops the UTF-8 byte-order marks at the start and every CR directly
// before a LF or the end of the text (all of them: CR CR LF too, and the CR
// a writer would later put a LF behind), in place, so that a text read in
// never changes again; *length shrinks accordingly. A CR anywhere else
// stays.
void normalizeText(char *text, long *length) {
    long n = *length, from = 0, to = 0;
    while (n - from >= 3 && memcmp(text + from, "\xEF\xBB\xBF", 3) == 0) from += 3;
    for (; from < n; ++from) {
        if (text[from] == '\n')
            while (to > 0 && text[to - 1] == '\r') --to;
        text[to++] = text[from];
    }
    while (to > 0 && text[to - 1] == '\r') --to;
    for (long p = to; p < n; ++p) text[p] = '\0';
    *length = to;
}

// A ./ulx.ini names modules that get loaded: it counts only when the file
// and its folder belong to this user and nobody else may write to them.
bool ownedAndPrivate(const struct stat &st) {
    return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool safeLocalFile(const char *dir, const char *path) {
    struct stat d, f;
    return stat(dir, &d) == 0 && ownedAndPrivate(d) && lstat(path, &f) == 0 && S_ISREG(f.st_mode) &&
           ownedAndPrivate(f);
}

}  // namespace

// Where each section header lies, built once at load so that a lookup does
// not rescan the file from the top. A header line "[name]" (the "]" followed
// by a line end or "=") is indexed by name, the first such line winning.
// Header lines holding a second "[" can match a name further in (the search
// restarts at a "[" that breaks a comparison); they are few, kept apart and
// searched as before. Names with "[" or a line feed take the plain search.
struct IniSectionIndex {
    std::unordered_map<std::string, long> first;
    std::vector<long> odd;  // starts of header lines indexed by search only

    void build(const char *text, long length) {
        const int kMaxNames = 8;
        for (long line = 0; line < length;) {
            const long end = lineEnd(text, line, length);
            if (text[line] == '[') {
                const void *inner =
                    memchr(text + line + 1, '[', static_cast<size_t>(end - line - 1));
                int names = 0;
                bool odd = inner != nullptr;
                for (long r = line + 1; !odd && r < end; ++r) {
                    if (text[r] != ']' || !(text[r + 1] == '=' || isLineEnd(text[r + 1]))) continue;
                    if (++names > kMaxNames) {
                        odd = true;
                        break;
                    }
                    first.emplace(std::string(text + line + 1, static_cast<size_t>(r - line - 1)),
                                  line);
                }
                if (odd) this->odd.push_back(line);
            }
            line = end + 1;
        }
    }

    // Offset of "[" + section + "]" as searchText finds it, or length.
    long find(const char *text, long length, const char *section, const char *header) const {
        auto it = first.find(section);
        long at = it == first.end() ? length : it->second;
        for (long line : odd) {
            if (line >= at) break;
            const long end = lineEnd(text, line, length);
            const long m = searchText(text, line, end, header);
            if (m < end) return m;
        }
        return at;
    }
};

// ---------------------------------------------------------------- reader

IniFileReader::IniFileReader()
    : m_text(nullptr),
      m_capacity(0),
      m_path(nullptr),
      m_cursor(0),
      m_length(0),
      m_endFrom(-1),
      m_endAt(-1),
      m_index(nullptr) {
    load(ULX_CONFIG_DIR);
}

IniFileReader::IniFileReader(const char *fallbackDirectory)
    : m_text(nullptr),
      m_capacity(0),
      m_path(nullptr),
      m_cursor(0),
      m_length(0),
      m_endFrom(-1),
      m_endAt(-1),
      m_index(nullptr) {
    load(fallbackDirectory ? fallbackDirectory : ULX_CONFIG_DIR);
}

IniFileReader::IniFileReader(IniFilePath file)
    : m_text(nullptr),
      m_capacity(0),
      m_path(nullptr),
      m_cursor(0),
      m_length(0),
      m_endFrom(-1),
      m_endAt(-1),
      m_index(nullptr) {
    if (!file.path) return;
    char *path = vukStrDup(file.path);
    if (!path) return;
    if (!loadFile(path)) {
        free(path);
        return;
    }
    m_path = path;
}

IniFileReader::~IniFileReader() {
    delete m_index;
    free(m_text);
    free(m_path);
}

void IniFileReader::load(const char *fallbackDirectory) {
    struct stat st;
    char *path = nullptr;
    // Not taken from the environment of a set-user-id program.
    const char *env = secure_getenv("ULXINI");
    if (env && stat(env, &st) == 0) {
        path = vukStrDup(env);
    } else {
        char *cwd = vukCurrentDir();
        if (!cwd) return;  // no current directory: no configuration at all
        path = joinPath(cwd, ULX_CONFIG_NAME, true);
        const bool safe = path && safeLocalFile(cwd, path);
        free(cwd);
        if (path && !safe) {
            free(path);
            size_t dl = strlen(fallbackDirectory);
            bool slash = dl == 0 || fallbackDirectory[dl - 1] != '/';
            path = joinPath(fallbackDirectory, ULX_CONFIG_NAME, slash);
        }
    }
    if (!path) return;
    if (!loadFile(path)) {
        free(path);
        return;
    }
    m_path = path;
}

bool IniFileReader::loadFile(const char *path) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the
    // open; only a regular file is read.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    if (st.st_size > kMaxBytes) {
        close(fd);
        ULX_LOG_ERROR("IniFileReader",
                      "%s: %lld bytes, more than a configuration file holds (%ld): not read",
                      path,
                      static_cast<long long>(st.st_size),
                      kMaxBytes);
        return false;
    }
    vukini::lockShared(fd);
    char *buf = nullptr;
    long cap = 0, len = 0;
    // One spare byte for the end mark.
    bool ok = vukini::readWhole(fd, &buf, &cap, &len, 1);
    close(fd);  // also drops the shared lock
    if (!ok) return false;
    if (len > kMaxBytes) {  // grown while it was read
        free(buf);
        return false;
    }
    // The first 0xFF byte ends the text.
    void *ff = memchr(buf, kEndMark, static_cast<size_t>(len));
    if (ff) len = static_cast<char *>(ff) - buf;
    normalizeText(buf, &len);
    buf[len] = static_cast<char>(kEndMark);
    IniSectionIndex *index = new (std::nothrow) IniSectionIndex;
    if (!index) {
        free(buf);
        return false;
    }
    try {
        index->build(buf, len);
    } catch (...) {
        delete index;
        free(buf);
        return false;
    }
    m_index = index;
    m_text = buf;
    m_capacity = cap;
    m_length = len;
    m_cursor = 0;
    return true;
}

long IniFileReader::findSection(const char *section, long *headerLength) const {
    if (strchr(section, '[') || strchr(section, '\n'))
        return findHeader(m_text, m_length, section, headerLength);
    char *header = makeHeader(section);
    if (!header) return -1;
    *headerLength = static_cast<long>(strlen(header));
    long at;
    try {
        at = m_index->find(m_text, m_length, section, header);  // may throw: the name's key
    } catch (...) {
        free(header);
        throw;
    }
    free(header);
    return at;
}

bool IniFileReader::hasSection(const char *section) const {
    if (!m_text || !section) return false;
    long hl;
    long at = findSection(section, &hl);
    return at >= 0 && at < m_length;
}

const char *IniFileReader::getPath() const {
    return m_path ? m_path : "";
}

long IniFileReader::lineOf(const char *text) const {
    if (!m_text || !text || text < m_text || text > m_text + m_length) return 0;
    long line = 1;
    // A line end the reader turned into NUL still ends its line.
    for (const char *p = m_text; p < text; ++p)
        if (*p == '\n' || *p == '\0') ++line;
    return line;
}

// End of the section the offset lies in: the byte after the first line end
// that is directly followed by LF or by the end mark; -1 when none.
// The last answer is kept: lookups in one section ask for it again and
// again. It cannot go stale: the reader only ever turns a line end that
// follows other text into NUL, which is a line end too and never the
// empty line this looks for.
long IniFileReader::sectionEnd(long from) const {
    if (from == m_endFrom) return m_endAt;
    long at = -1;
    for (long p = lineEnd(m_text, from, m_length); p < m_length;
         p = lineEnd(m_text, p + 1, m_length)) {
        if (m_text[p + 1] == '\n' || static_cast<unsigned char>(m_text[p + 1]) == kEndMark) {
            at = p + 1;
            break;
        }
    }
    searched(from, at < 0 ? m_length : at);
    m_endFrom = from;
    m_endAt = at;
    return at;
}

unsigned long IniFileReader::bytesSearched() {
    return g_bytesSearched.load(std::memory_order_relaxed);
}

// The header starting at `from` runs to the first "]" followed by a line
// end (possibly on a later line); that line end becomes NUL.
const char *IniFileReader::headerAt(long from) {
    for (long p = from; p < m_length; ++p) {
        if (m_text[p] == ']' && isLineEnd(m_text[p + 1])) {
            if (p + 1 >= m_length) return nullptr;  // never overwrite the end mark
            m_text[p + 1] = '\0';
            m_cursor = p + 1;
            return m_text + from;
        }
    }
    return nullptr;
}

const char *IniFileReader::getFirstSection() {
    if (!m_text) return nullptr;
    long at = searchText(m_text, 0, m_length, "[");
    if (at >= m_length) return nullptr;
    return headerAt(at);
}

const char *IniFileReader::getNextSection() {
    if (!m_text) return nullptr;
    long end = sectionEnd(m_cursor);
    if (end < 0 || end >= m_length) {
        if (end >= 0) m_cursor = end;
        return nullptr;
    }
    m_cursor = end;
    long at = searchText(m_text, end, m_length, "[");
    if (at >= m_length) return nullptr;
    return headerAt(at);
}

const char *IniFileReader::getString(const char *section, const char *key) {
    if (!m_text || !section || !key || key[0] == '\0') return nullptr;
    long hl;
    long at = findSection(section, &hl);
    if (at < 0 || at >= m_length) return nullptr;
    long end = sectionEnd(at);
    if (end < 0) return nullptr;
    long k = searchText(m_text, at + hl, end, key);
    if (k >= end) return nullptr;
    long q = k + static_cast<long>(strlen(key));
    m_cursor = q;
    // A key directly followed by its line end has no "=": it reads as an
    // empty value rather than borrowing the next "=" further on.
    if (q >= m_length || m_text[q] != '=') return nullptr;
    long v = q + 1;
    long e = v;
    while (e < m_length && !isLineEnd(m_text[e])) ++e;
    if (e >= m_length) return nullptr;
    // A value handed out earlier may be read on another thread while this
    // look-up runs: its terminator is written once, never again.
    if (m_text[e] != '\0') m_text[e] = '\0';
    m_cursor = e;
    if (e == v) return nullptr;
    return m_text + v;
}

// ---------------------------------------------------------------- writer

namespace {

// A line feed in an argument would forge lines or sections; a 0xFF byte
// ends the text for every reader, so what follows it could never be read
// back.
bool breaksText(const char *s) {
    return strchr(s, '\n') != nullptr || strchr(s, static_cast<char>(kEndMark)) != nullptr;
}

// A value is followed by its line feed: CRs at its end would read as part
// of the line end, and the value would not read back.
bool breaksValue(const char *s) {
    const size_t n = strlen(s);
    return breaksText(s) || (n > 0 && s[n - 1] == '\r');
}

// First LF at or after `from` that is directly followed by LF or by the end
// of the text; returns the byte after it, -1 when none.
long writerSectionEnd(const char *text, long length, long from) {
    for (long p = from; p < length; ++p) {
        if (text[p] == '\n' && (p + 1 == length || text[p + 1] == '\n')) return p + 1;
    }
    return -1;
}

// A text being edited: malloc'd, NUL-terminated.
struct Text {
    char *data = nullptr;
    long length = 0;
};

// Sets key=value in section of t[0, len), adding key or section where
// needed. False (nothing produced) where the file's layout forbids the
// change or memory runs out.
bool applyWrite(const char *t, long len, const char *section, const char *key, const char *value,
                Text *out) {
    long hl;
    const long at = findHeader(t, len, section, &hl);
    if (at < 0) return false;
    const long kl = static_cast<long>(strlen(key));
    const long vl = static_cast<long>(strlen(value));

    // The pieces of the new text: t[0, cutFrom), insert, t[resumeAt, len).
    long cutFrom, resumeAt;
    bool newSection = false, addEquals = false;
    if (at >= len) {
        newSection = true;
        cutFrom = resumeAt = len;
    } else {
        long end = writerSectionEnd(t, len, at);
        if (end < 0) return false;  // the section runs into an end without LF
        long k = searchText(t, at + hl, end, key);
        if (k >= end) {
            cutFrom = resumeAt = end;  // new key after the section's last line
        } else {
            long q = k + kl;
            if (t[q] == '=') {
                long e = q + 1;
                while (e < len && t[e] != '\n') ++e;
                if (e >= len) return false;
                cutFrom = q + 1;
                resumeAt = e + 1;
            } else {
                // Bare key line without "=": it becomes key=value.
                addEquals = true;
                cutFrom = q;
                resumeAt = q + 1;
            }
        }
    }

    long extra;
    if (newSection)
        extra = (len > 0 ? 1 : 0) + hl + 1 + kl + 1 + vl + 1;
    else if (cutFrom == resumeAt)
        extra = kl + 1 + vl + 1;
    else
        extra = (addEquals ? 1 : 0) + vl + 1;
    long total = cutFrom + extra + (len - resumeAt);
    char *o = static_cast<char *>(malloc(static_cast<size_t>(total) + 1));
    if (!o) return false;
    long n = cutFrom;
    memcpy(o, t, static_cast<size_t>(cutFrom));
    if (newSection) {
        if (len > 0) o[n++] = '\n';
        o[n++] = '[';
        memcpy(o + n, section, static_cast<size_t>(hl - 2));
        n += hl - 2;
        o[n++] = ']';
        o[n++] = '\n';
    }
    if (newSection || cutFrom == resumeAt) {
        memcpy(o + n, key, static_cast<size_t>(kl));
        n += kl;
        o[n++] = '=';
    } else if (addEquals) {
        o[n++] = '=';
    }
    memcpy(o + n, value, static_cast<size_t>(vl));
    n += vl;
    o[n++] = '\n';
    memcpy(o + n, t + resumeAt, static_cast<size_t>(len - resumeAt));
    n += len - resumeAt;
    o[n] = '\0';
    out->data = o;
    out->length = n;
    return true;
}

// Removes section from its header through the empty line that closes it.
// An absent section leaves out->data null and succeeds.
bool applyDeleteSection(const char *t, long len, const char *section, Text *out) {
    long hl;
    const long at = findHeader(t, len, section, &hl);
    if (at < 0) return false;
    if (at >= len) return true;  // nothing to remove
    long end = writerSectionEnd(t, len, at);
    if (end < 0) return false;
    if (end < len && t[end] == '\n') ++end;  // the empty line that closed the section goes too
    long total = len - (end - at);
    char *o = static_cast<char *>(malloc(static_cast<size_t>(total) + 1));
    if (!o) return false;
    memcpy(o, t, static_cast<size_t>(at));
    memcpy(o + at, t + end, static_cast<size_t>(len - end));
    o[total] = '\0';
    out->data = o;
    out->length = total;
    return true;
}

// Opens and locks the file for a change. A NUL byte in it would end the
// text: rewriting would silently drop everything after it, so such a file
// is left alone.
bool openForChange(const char *path, bool create, vukini::LockedFile *f) {
    if (!vukini::openLocked(path, create ? vukini::kOpenOrCreate : vukini::kOpenExisting, f))
        return false;
    if (memchr(f->text, '\0', static_cast<size_t>(f->length)) != nullptr) return false;
    // The rewrite keeps the text and gives it LF line ends.
    normalizeText(f->text, &f->length);
    return true;
}

}  // namespace

IniFileWriter::IniFileWriter(const char *directory)
    : m_path(nullptr), m_buffer(nullptr), m_cursor(0), m_capacity(0), m_length(0) {
    if (directory) m_path = joinPath(directory, ULX_CONFIG_NAME, true);
}

IniFileWriter::~IniFileWriter() {
    free(m_buffer);
    free(m_path);
}

// The new text becomes the writer's buffer, then the file's contents.
int IniFileWriter::keepAndCommit(vukini::LockedFile *file, char *text, long length) {
    free(m_buffer);
    m_buffer = text;
    m_length = length;
    m_capacity = length + 1;
    m_cursor = 0;
    return vukini::commitLocked(file, m_buffer, m_length) ? 1 : 0;
}

int IniFileWriter::writeString(const char *section, const char *key, const char *value) {
    if (!m_path || !section || !key || !value || key[0] == '\0') return 0;
    if (breaksText(section) || breaksText(key) || breaksValue(value)) return 0;
    vukini::LockedFile f;
    if (!openForChange(m_path, true, &f)) return 0;
    Text t;
    if (!applyWrite(f.text, f.length, section, key, value, &t)) return 0;
    return keepAndCommit(&f, t.data, t.length);
}

int IniFileWriter::deleteKeyFromSection(const char *section, const char *key) {
    return writeString(section, key, "");
}

int IniFileWriter::deleteSection(const char *section) {
    if (!m_path || !section || strchr(section, '\n')) return 0;
    vukini::LockedFile f;
    if (!openForChange(m_path, false, &f)) return 0;
    Text t;
    if (!applyDeleteSection(f.text, f.length, section, &t)) return 0;
    if (!t.data) return 1;  // nothing to remove, nothing written
    return keepAndCommit(&f, t.data, t.length);
}

// ---------------------------------------------------------------- batch

IniFileBatch::IniFileBatch(const char *directory) : m_path(), m_hasPath(directory != nullptr) {
    if (directory) m_path = std::string(directory) + "/" + ULX_CONFIG_NAME;
}

void IniFileBatch::add(Kind kind, const char *section, const char *key, const char *value) {
    Op op;
    op.kind = kind;
    op.refused = !section || (kind != kDeleteSection && (!key || key[0] == '\0')) ||
                 (kind == kWrite && !value);
    if (!op.refused) {
        op.section = section;
        if (key) op.key = key;
        if (value) op.value = value;
        op.refused = kind == kDeleteSection
                         ? strchr(section, '\n') != nullptr
                         : breaksText(section) || breaksText(key) || breaksValue(value);
    }
    m_ops.push_back(op);
}

void IniFileBatch::writeString(const char *section, const char *key, const char *value) {
    add(kWrite, section, key, value);
}

void IniFileBatch::deleteKeyFromSection(const char *section, const char *key) {
    add(kWrite, section, key, "");
}

void IniFileBatch::deleteSection(const char *section) {
    add(kDeleteSection, section, nullptr, nullptr);
}

int IniFileBatch::commit() {
    std::vector<Op> ops;
    ops.swap(m_ops);
    if (ops.empty()) return 1;
    if (!m_hasPath) return 0;
    bool creates = false;
    for (const Op &op : ops) {
        if (op.refused) return 0;
        if (op.kind == kWrite) creates = true;
    }
    vukini::LockedFile f;
    if (!openForChange(m_path.c_str(), creates, &f)) return 0;
    Text cur;  // null data: still the file's own text
    bool ok = true;
    for (const Op &op : ops) {
        const char *t = cur.data ? cur.data : f.text;
        long len = cur.data ? cur.length : f.length;
        Text next;
        if (op.kind == kWrite)
            ok = applyWrite(t, len, op.section.c_str(), op.key.c_str(), op.value.c_str(), &next);
        else
            ok = applyDeleteSection(t, len, op.section.c_str(), &next);
        if (!ok) break;
        if (next.data) {
            free(cur.data);
            cur = next;
        }
    }
    int result = 0;
    if (ok && !cur.data)
        result = 1;  // nothing changed: nothing to write
    else if (ok && cur.length == f.length && memcmp(cur.data, f.text, f.length) == 0)
        result = 1;
    else if (ok)
        result = vukini::commitLocked(&f, cur.data, cur.length) ? 1 : 0;
    free(cur.data);
    return result;
}

// ulx.ini reader and writer.
//
// The syntax is deliberately minimal and is ported as it has always been
// accepted: lines end in LF only (a CR stays part of the line), a section
// runs from its "[name]" line to the first empty line, a key matches only
// at a line beginning when followed by "=" or the line end, and there is
// no comment syntax. Tools and modules written against this behaviour rely
// on it, so it is not tidied up here.
#include <vukdev/inifile.h>

#include <vukdev/vukstring.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const unsigned char kEndMark = 0xFF;
const long kInitialCapacity = 512;

inline bool isLineEnd(char c) {
    return c == '\n' || c == '\0';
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
                if (anyHeader) return pos;
                char after = text[p];  // p <= end, text[end] is readable
                if (after == '=' || isLineEnd(after)) return pos;
            }
            pos = p;
            if (pos < end && text[pos] == first) continue;
        }
        while (pos < end && !isLineEnd(text[pos])) ++pos;
        ++pos;
    }
    return end;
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

// Readers take a shared lock so that they never see a writer's half-written
// file; a lock held for long (a stuck writer) must not hang a reader, so the
// wait is bounded and the file is then read regardless.
void lockShared(int fd) {
    for (int i = 0; i < 200; ++i) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        struct timespec ts = {0, 10 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
}

bool lockExclusive(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool writeAll(int fd, const char *data, long length, off_t offset) {
    long done = 0;
    while (done < length) {
        ssize_t n = pwrite(fd, data + done, static_cast<size_t>(length - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += n;
    }
    return true;
}

// Reads the whole of fd into a growing buffer (512 bytes, doubled). The
// buffer keeps at least `reserve` spare bytes after the data.
bool readWhole(int fd, char **out, long *capacity, long *length, long reserve) {
    long cap = kInitialCapacity;
    char *buf = static_cast<char *>(calloc(static_cast<size_t>(cap), 1));
    if (!buf) return false;
    long len = 0;
    for (;;) {
        if (cap - len <= reserve) {
            if (cap > (1L << 40)) {
                free(buf);
                return false;
            }
            char *grown = static_cast<char *>(realloc(buf, static_cast<size_t>(cap * 2)));
            if (!grown) {
                free(buf);
                return false;
            }
            memset(grown + cap, 0, static_cast<size_t>(cap));
            buf = grown;
            cap *= 2;
        }
        ssize_t n = read(fd, buf + len, static_cast<size_t>(cap - reserve - len));
        if (n < 0) {
            if (errno == EINTR) continue;
            free(buf);
            return false;
        }
        if (n == 0) break;
        len += n;
    }
    *out = buf;
    *capacity = cap;
    *length = len;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- reader

IniFileReader::IniFileReader()
    : m_text(nullptr), m_capacity(0), m_path(nullptr), m_cursor(0), m_length(0) {
    load(ULX_CONFIG_DIR);
}

IniFileReader::IniFileReader(const char *fallbackDirectory)
    : m_text(nullptr), m_capacity(0), m_path(nullptr), m_cursor(0), m_length(0) {
    load(fallbackDirectory ? fallbackDirectory : ULX_CONFIG_DIR);
}

IniFileReader::~IniFileReader() {
    free(m_text);
    free(m_path);
}

void IniFileReader::load(const char *fallbackDirectory) {
    struct stat st;
    char *path = nullptr;
    const char *env = getenv("ULXINI");
    if (env && stat(env, &st) == 0) {
        path = vukStrDup(env);
    } else {
        char *cwd = vukCurrentDir();
        if (!cwd) return;  // no current directory: no configuration at all
        path = joinPath(cwd, ULX_CONFIG_NAME, true);
        free(cwd);
        if (path && stat(path, &st) != 0) {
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
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    lockShared(fd);
    char *buf = nullptr;
    long cap = 0, len = 0;
    // One spare byte for the end mark.
    bool ok = readWhole(fd, &buf, &cap, &len, 1);
    close(fd);  // also drops the shared lock
    if (!ok) return false;
    // The first 0xFF byte ends the text.
    void *ff = memchr(buf, kEndMark, static_cast<size_t>(len));
    if (ff) len = static_cast<char *>(ff) - buf;
    buf[len] = static_cast<char>(kEndMark);
    m_text = buf;
    m_capacity = cap;
    m_length = len;
    m_cursor = 0;
    return true;
}

const char *IniFileReader::getPath() const {
    return m_path ? m_path : "";
}

// End of the section the offset lies in: the byte after the first line end
// that is directly followed by LF or by the end mark; -1 when none.
long IniFileReader::sectionEnd(long from) const {
    for (long p = from; p < m_length; ++p) {
        if (isLineEnd(m_text[p]) &&
            (m_text[p + 1] == '\n' || static_cast<unsigned char>(m_text[p + 1]) == kEndMark))
            return p + 1;
    }
    return -1;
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
    long at = findHeader(m_text, m_length, section, &hl);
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
    m_text[e] = '\0';
    m_cursor = e;
    if (e == v) return nullptr;
    return m_text + v;
}

// ---------------------------------------------------------------- writer

IniFileWriter::IniFileWriter(const char *directory)
    : m_path(nullptr), m_buffer(nullptr), m_cursor(0), m_capacity(0), m_length(0) {
    if (directory) m_path = joinPath(directory, ULX_CONFIG_NAME, true);
}

IniFileWriter::~IniFileWriter() {
    free(m_buffer);
    free(m_path);
}

namespace {

// The open, locked configuration file and its original text. Closing the
// descriptor releases the lock.
struct LockedFile {
    int fd = -1;
    char *text = nullptr;  // original bytes, NUL-terminated
    long length = 0;
    long capacity = 0;
    mode_t mode = 0644;
    bool writable = true;  // false: opened read-only, nothing may be written
    ~LockedFile() {
        if (fd >= 0) close(fd);
        free(text);
    }
};

// create: open for writing, creating a missing file. Otherwise the file
// must exist; it may be read-only when nothing will be written.
bool openLocked(const char *path, bool create, LockedFile *f) {
    f->fd = open(path, O_RDWR | O_CLOEXEC);
    if (f->fd < 0 && create) f->fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f->fd < 0 && !create && (errno == EACCES || errno == EROFS)) {
        f->fd = open(path, O_RDONLY | O_CLOEXEC);
        f->writable = false;
    }
    if (f->fd < 0) return false;
    if (!lockExclusive(f->fd)) return false;
    struct stat st;
    if (fstat(f->fd, &st) == 0) f->mode = st.st_mode & 07777;
    if (!readWhole(f->fd, &f->text, &f->capacity, &f->length, 1)) return false;
    f->text[f->length] = '\0';
    // A NUL byte would end the text: rewriting would silently drop
    // everything after it, so such a file is left alone.
    if (memchr(f->text, '\0', static_cast<size_t>(f->length))) return false;
    return true;
}

// Backup copy beside the file; null path on failure.
char *writeBackup(const char *path, const LockedFile &f) {
    char *bak = joinPath(path, ".bak", false);
    if (!bak) return nullptr;
    int fd = open(bak, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        free(bak);
        return nullptr;
    }
    bool ok = writeAll(fd, f.text, f.length, 0);
    if (ok && fchmod(fd, f.mode) != 0) ok = false;
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok) {
        unlink(bak);
        free(bak);
        return nullptr;
    }
    return bak;
}

bool rewriteInPlace(int fd, const char *data, long length) {
    // The new text goes over the old before the file is cut, so the old
    // text's blocks stay allocated until the new text is complete.
    if (!writeAll(fd, data, length, 0)) return false;
    if (ftruncate(fd, length) != 0) return false;
    return fsync(fd) == 0;
}

// Replaces the file's contents, keeping its identity (same inode: the
// log's cross-process lock key is derived from it).
int commit(const char *path, LockedFile *f, const char *data, long length) {
    // A read-only file cannot change: fail before a backup is left behind.
    if (!f->writable) return 0;
    char *bak = nullptr;
    if (f->length > 0) {
        bak = writeBackup(path, *f);
        if (!bak) return 0;
    }
    if (rewriteInPlace(f->fd, data, length)) {
        if (bak) {
            unlink(bak);
            free(bak);
        }
        return 1;
    }
    // Put the original back; the backup stays if even that fails.
    if (rewriteInPlace(f->fd, f->text, f->length) && bak) unlink(bak);
    free(bak);
    return 0;
}

// A line feed in an argument would forge lines or sections; a 0xFF byte
// ends the text for every reader, so what follows it could never be read
// back.
bool breaksText(const char *s) {
    return strchr(s, '\n') != nullptr || strchr(s, static_cast<char>(kEndMark)) != nullptr;
}

// First LF at or after `from` that is directly followed by LF or by the end
// of the text; returns the byte after it, -1 when none.
long writerSectionEnd(const char *text, long length, long from) {
    for (long p = from; p < length; ++p) {
        if (text[p] == '\n' && (p + 1 == length || text[p + 1] == '\n')) return p + 1;
    }
    return -1;
}

}  // namespace

int IniFileWriter::writeString(const char *section, const char *key, const char *value) {
    if (!m_path || !section || !key || !value || key[0] == '\0') return 0;
    if (breaksText(section) || breaksText(key) || breaksText(value)) return 0;
    LockedFile f;
    if (!openLocked(m_path, true, &f)) return 0;
    long hl;
    const long at = findHeader(f.text, f.length, section, &hl);
    if (at < 0) return 0;
    const long kl = static_cast<long>(strlen(key));
    const long vl = static_cast<long>(strlen(value));
    const char *t = f.text;
    const long len = f.length;

    // The pieces of the new text: t[0, cutFrom), insert, t[resumeAt, len).
    long cutFrom, resumeAt;
    bool newSection = false, addEquals = false;
    if (at >= len) {
        newSection = true;
        cutFrom = resumeAt = len;
    } else {
        long end = writerSectionEnd(t, len, at);
        if (end < 0) return 0;  // the section runs into an end without LF
        long k = searchText(t, at + hl, end, key);
        if (k >= end) {
            cutFrom = resumeAt = end;  // new key after the section's last line
        } else {
            long q = k + kl;
            if (t[q] == '=') {
                long e = q + 1;
                while (e < len && t[e] != '\n') ++e;
                if (e >= len) return 0;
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
    char *out = static_cast<char *>(malloc(static_cast<size_t>(total) + 1));
    if (!out) return 0;
    long o = 0;
    memcpy(out, t, static_cast<size_t>(cutFrom));
    o = cutFrom;
    if (newSection) {
        if (len > 0) out[o++] = '\n';
        out[o++] = '[';
        memcpy(out + o, section, static_cast<size_t>(hl - 2));
        o += hl - 2;
        out[o++] = ']';
        out[o++] = '\n';
    }
    if (newSection || cutFrom == resumeAt) {
        memcpy(out + o, key, static_cast<size_t>(kl));
        o += kl;
        out[o++] = '=';
    } else if (addEquals) {
        out[o++] = '=';
    }
    memcpy(out + o, value, static_cast<size_t>(vl));
    o += vl;
    out[o++] = '\n';
    memcpy(out + o, t + resumeAt, static_cast<size_t>(len - resumeAt));
    o += len - resumeAt;
    out[o] = '\0';

    free(m_buffer);
    m_buffer = out;
    m_capacity = total + 1;
    m_length = total;
    m_cursor = cutFrom;
    return commit(m_path, &f, m_buffer, m_length);
}

int IniFileWriter::deleteKeyFromSection(const char *section, const char *key) {
    return writeString(section, key, "");
}

int IniFileWriter::deleteSection(const char *section) {
    if (!m_path || !section || strchr(section, '\n')) return 0;
    LockedFile f;
    if (!openLocked(m_path, false, &f)) return 0;
    long hl;
    const long at = findHeader(f.text, f.length, section, &hl);
    if (at < 0) return 0;
    const char *t = f.text;
    const long len = f.length;
    if (at >= len) return 1;  // nothing to remove, nothing written
    long end = writerSectionEnd(t, len, at);
    if (end < 0) return 0;
    if (end < len && t[end] == '\n') ++end;  // the empty line that closed the section goes too
    long total = len - (end - at);
    char *out = static_cast<char *>(malloc(static_cast<size_t>(total) + 1));
    if (!out) return 0;
    memcpy(out, t, static_cast<size_t>(at));
    memcpy(out + at, t + end, static_cast<size_t>(len - end));
    out[total] = '\0';
    free(m_buffer);
    m_buffer = out;
    m_capacity = total + 1;
    m_length = total;
    m_cursor = at;
    return commit(m_path, &f, m_buffer, m_length);
}

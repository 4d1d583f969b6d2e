// Locked, in-place rewrite of the configuration file (see inirewrite.h).
// Only the C library is used here: prunecfg compiles this file on its own.
#include "inirewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vukini {

namespace {

const long kInitialCapacity = 512;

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

// Backup copy beside the file; null on failure.
char *writeBackup(const LockedFile &f) {
    size_t pl = strlen(f.path);
    char *bak = static_cast<char *>(malloc(pl + 5));
    if (!bak) return nullptr;
    memcpy(bak, f.path, pl);
    memcpy(bak + pl, ".bak", 5);
    int fd = open(bak, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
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

// Whether fd is still the file that path names (another writer may have
// removed a file it had created while this one waited for the lock).
bool stillNamed(int fd, const char *path) {
    struct stat a, b;
    if (fstat(fd, &a) != 0 || stat(path, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LockedFile::~LockedFile() {
    if (fd >= 0) {
        if (created && !committed && path) unlink(path);
        close(fd);
    }
    free(text);
}

bool openLocked(const char *path, OpenMode mode, LockedFile *f) {
    f->path = path;
    for (int attempt = 0; attempt < 16; ++attempt) {
        f->writable = true;
        f->created = false;
        f->fd = open(path, O_RDWR | O_CLOEXEC);
        if (f->fd < 0 && errno == ENOENT && mode == kOpenOrCreate) {
            f->fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (f->fd < 0 && errno == EEXIST) continue;  // someone else was quicker
            f->created = f->fd >= 0;
        }
        if (f->fd < 0 && mode == kOpenExisting && (errno == EACCES || errno == EROFS)) {
            f->fd = open(path, O_RDONLY | O_CLOEXEC);
            f->writable = false;
        }
        if (f->fd < 0) return false;
        if (!lockExclusive(f->fd)) return false;
        if (stillNamed(f->fd, path)) break;
        close(f->fd);
        f->fd = -1;
    }
    if (f->fd < 0) return false;
    struct stat st;
    if (fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    f->mode = st.st_mode & 07777;
    if (!readWhole(f->fd, &f->text, &f->capacity, &f->length, 1)) return false;
    f->text[f->length] = '\0';
    return true;
}

bool commitLocked(LockedFile *f, const char *data, long length) {
    // A read-only file cannot change: fail before a backup is left behind.
    if (f->fd < 0 || !f->writable) return false;
    char *bak = nullptr;
    if (f->length > 0) {
        bak = writeBackup(*f);
        if (!bak) return false;
    }
    if (rewriteInPlace(f->fd, data, length)) {
        if (bak) {
            unlink(bak);
            free(bak);
        }
        f->committed = true;
        return true;
    }
    // Put the original back; the backup stays if even that fails.
    if (rewriteInPlace(f->fd, f->text, f->length) && bak) unlink(bak);
    free(bak);
    return false;
}

void lockShared(int fd) {
    for (int i = 0; i < 200; ++i) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        struct timespec ts = {0, 10 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
}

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

}  // namespace vukini

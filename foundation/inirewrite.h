// Locked, in-place rewrite of the configuration file.
//
// The ini writer and prunecfg (which links no library of the system and
// compiles inirewrite.cpp itself) change ulx.ini the same way: the file is
// opened and locked with flock, read whole, and its new text written over
// the old one in place, with a backup copy that puts the old text back when
// the rewrite fails. The file keeps its inode, owner and mode, since the
// log's cross-process lock key is derived from the file (ftok).
#ifndef VUKDEV_INIREWRITE_H
#define VUKDEV_INIREWRITE_H

#include <sys/types.h>

namespace vukini {

struct LockedFile {
    int fd = -1;
    const char *path = nullptr;  // borrowed from the caller
    char *text = nullptr;        // original bytes, NUL-terminated
    long length = 0;
    long capacity = 0;
    mode_t mode = 0644;
    bool writable = true;    // false: opened read-only, nothing may be written
    bool created = false;    // this open created the (empty) file
    bool committed = false;  // a created file is kept only once written
    LockedFile() = default;
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    // Removes a file this open created and nothing was committed to, then
    // closes (which drops the lock).
    ~LockedFile();
};

enum OpenMode {
    kOpenExisting,  // the file must exist; it may be read-only
    kOpenOrCreate,  // a missing file is created; it must be writable
};

// Opens path, takes the exclusive lock and reads the whole file.
bool openLocked(const char *path, OpenMode mode, LockedFile *f);

// Replaces the locked file's contents by data[0, length): backup beside
// the file, rewrite in place, the original put back on failure. True on
// success; on failure the file holds its original text.
bool commitLocked(LockedFile *f, const char *data, long length);

// Shared lock for readers, bounded so that a stuck writer cannot hang one.
void lockShared(int fd);

// Reads all of fd into a malloc'd buffer (512 bytes, doubled) that keeps at
// least `reserve` spare bytes after the data.
bool readWhole(int fd, char **out, long *capacity, long *length, long reserve);

}  // namespace vukini

#endif

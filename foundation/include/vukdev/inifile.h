// The configuration file ulx.ini: a reader that loads the whole file once
// and answers lookups from memory, and a writer that changes one entry at
// a time by rewriting the whole file.
#ifndef VUKDEV_INIFILE_H
#define VUKDEV_INIFILE_H

#include <stddef.h>

#include <string>
#include <vector>

#include <vukdev/vukexport.h>

// Where the configuration lives when neither ULXINI nor the current
// directory supplies one (with its final "/"; the build setting
// ULX_CONFIG_DIR moves it), and the file's own name.
#ifndef ULX_CONFIG_DIR
#define ULX_CONFIG_DIR "/var/opt/NUV/vorlix/cfg/"
#endif
#define ULX_CONFIG_NAME "ulx.ini"

namespace vukini {
struct LockedFile;
}
struct IniSectionIndex;

// Names the one file a reader loads, without the search.
struct IniFilePath {
    const char *path;
};

class VUK_EXPORT IniFileReader {
public:
    // Locates the file (ULXINI, then ./ulx.ini, then ULX_CONFIG_DIR) and
    // reads it whole. ./ulx.ini counts only when it is a regular file (no
    // link) and it and the current directory belong to this user and are
    // writable by nobody else; ULXINI is ignored in set-user-id programs.
    // A leading byte-order mark is dropped and CR LF reads as LF. When
    // nothing can be read every query answers null.
    IniFileReader();
    // No configuration is larger: a bigger file (a log or an image named by
    // mistake) is not read, as if missing, with an error in the log.
    static constexpr long kMaxBytes = 16L << 20;
    // The same search with another last-resort directory (used by tests,
    // which cannot place a file in the system directory).
    explicit IniFileReader(const char *fallbackDirectory);
    // Exactly the named file; a missing or unreadable one reads as empty.
    explicit IniFileReader(IniFilePath file);
    ~IniFileReader();

    // Section headers are returned with their brackets. The strings point
    // into the reader's copy and live as long as the reader.
    const char *getFirstSection();
    const char *getNextSection();
    // Value of key in section (name without brackets); null when there is
    // no file, section or key, or the value is empty.
    const char *getString(const char *section, const char *key);

    // Whether a header "[section]" exists, as lookups find it.
    bool hasSection(const char *section) const;

    // Full name of the file that was loaded, "" when none was.
    const char *getPath() const;
    // The line (from 1) of the file on which a string this reader
    // returned lies, for messages; 0 for any other pointer.
    long lineOf(const char *text) const;

    // The bytes that the lookups of every reader in this process have
    // scanned so far: their work, counted (a lookup that rescanned the file
    // from the top would show in it).
    static unsigned long bytesSearched();

private:
    IniFileReader(const IniFileReader &) = delete;
    IniFileReader &operator=(const IniFileReader &) = delete;

    void load(const char *fallbackDirectory);
    bool loadFile(const char *path);
    long sectionEnd(long from) const;
    long findSection(const char *section, long *headerLength) const;
    const char *headerAt(long from);

    char *m_text;                     // file bytes + one 0xFF end mark; null without file
    long m_capacity;                  // size of m_text
    char *m_path;                     // heap copy of the loaded file's name, or null
    long m_cursor;                    // shared by all operations
    long m_length;                    // offset of the end mark
    mutable long m_endFrom, m_endAt;  // sectionEnd's last question and answer
    IniSectionIndex *m_index;         // where the headers lie; with m_text
};

class VUK_EXPORT IniFileWriter {
public:
    // Works on directory + "/" + "ulx.ini"; nothing is read yet. A null
    // directory gives a writer whose operations all answer 0.
    explicit IniFileWriter(const char *directory);
    ~IniFileWriter();

    // Sets key=value in section, adding key or section where needed, and
    // rewrites the file. 1 on success, 0 on failure.
    int writeString(const char *section, const char *key, const char *value);
    // writeString with an empty value: the line stays as "key=".
    int deleteKeyFromSection(const char *section, const char *key);
    // Removes the section through its closing empty line. 1 also when the
    // section is absent (the file is then not rewritten).
    int deleteSection(const char *section);

private:
    IniFileWriter(const IniFileWriter &) = delete;
    IniFileWriter &operator=(const IniFileWriter &) = delete;
    int keepAndCommit(vukini::LockedFile *file, char *text, long length);

    char *m_path;    // directory + "/ulx.ini", heap; null without one
    char *m_buffer;  // text of the last operation, NUL-terminated
    long m_cursor;
    long m_capacity;
    long m_length;  // offset of the terminating NUL
};

// Several changes to directory's ulx.ini made as one: commit applies them
// in order to the file's text, as IniFileWriter's operations of the same
// names would, and writes the result in one rewrite under the writer's
// lock, with its backup and restore. Either every change lands or the file
// stays as it was.
class VUK_EXPORT IniFileBatch {
public:
    // A null directory gives a batch whose commit fails.
    explicit IniFileBatch(const char *directory);

    // Queued, not yet applied. Arguments the writer would refuse (null,
    // an empty key, a line feed) make the whole commit fail.
    void writeString(const char *section, const char *key, const char *value);
    void deleteKeyFromSection(const char *section, const char *key);
    void deleteSection(const char *section);

    // 1 when every change was applied and written (or nothing changed and
    // nothing was written, an empty batch included), 0 when the file is
    // left as it was. The queue is emptied either way.
    int commit();

private:
    enum Kind { kWrite, kDeleteSection };
    struct Op {
        Kind kind;
        bool refused;
        std::string section, key, value;
    };
    void add(Kind kind, const char *section, const char *key, const char *value);

    std::string m_path;  // directory + "/ulx.ini"
    bool m_hasPath;
    std::vector<Op> m_ops;
};

#endif

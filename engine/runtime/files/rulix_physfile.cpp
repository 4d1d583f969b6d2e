// Physical file classes: disk file, growable text buffer, terminal,
// standard error and the null sink. Bytes pass unchanged.
#include <cstdio>
#include <cstring>

#include <rulix/rulix_logio.h>

namespace {

// Position -1 stands for the end of the text. Appending goes through the cursor, so it has to be
// moved here first.
void toEnd(DynaBuf *buf) {
    dynaBufMoveAbs(buf, -1);
}

// Appends a blank (unless there is one) and a line feed.
int endLine(DynaBuf *buf) {
    // The result is 0 if the buffer cannot grow. An empty line becomes a blank and a line feed;
    // "xy " gets only the line feed.
    toEnd(buf);
    int n = dynaBufLength(buf);
    if (n == 0 || dynaBufChar(buf, n - 1) != ' ') {
        if (!dynaBufAddChar(buf, ' ', 1)) return 0;
    }
    return dynaBufAddChar(buf, '\n', 1);
}

}  // namespace

// Answers 1 if the text ends in a line feed, which tells diskFileRead that the line is complete,
// and 0 if more has to be read. On the way "abc\n" becomes "abc \n", while "xy \n" stays as it is.
int addNLspace(DynaBuf *buf) {
    if (!buf) return 0;
    int n = dynaBufLength(buf);
    if (n == 0 || dynaBufChar(buf, n - 1) != '\n') return 0;
    // A lone line feed has no character before it, so the length is tested first to keep the index
    // from going below zero.
    if (n == 1 || dynaBufChar(buf, n - 2) != ' ') {
        // Puts the cursor before the line feed so that the blank goes in front of it, then back to
        // the end for the next append.
        dynaBufMoveAbs(buf, n - 1);
        dynaBufAddChar(buf, ' ', 1);
        toEnd(buf);
    }
    return 1;
}

void addSpace(DynaBuf *buf) {
    if (!buf) return;
    int n = dynaBufLength(buf);
    toEnd(buf);
    // An empty buffer gets a blank too; one already at the end is not doubled.
    if (n == 0 || dynaBufChar(buf, n - 1) != ' ') dynaBufAddChar(buf, ' ', 1);
}

// ---- disk ------------------------------------------------------------

int diskFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode) {
    cls->owner = owner;
    // An open handle is kept, whatever the mode. Logical files that share an output file rely on
    // this, since a second fopen with "w" would empty it.
    if (cls->handle) return 1;
    if (!cls->name || !cls->name[0]) return 0;
    // Any mode other than input and output appends.
    const char *m = mode == LF_MODE_INPUT ? "r" : mode == LF_MODE_OUTPUT ? "w" : "a";
    cls->handle = std::fopen(cls->name, m);
    return cls->handle ? 1 : 0;
}

int diskFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *) {
    FILE *fp = static_cast<FILE *>(cls->handle);
    if (!fp || std::feof(fp)) return 0;
    // fgets stores at most 63 characters and a terminator, so longer lines take several rounds.
    char piece[64];
    toEnd(buf);
    while (!std::feof(fp)) {
        if (!std::fgets(piece, sizeof piece, fp)) {
            // No data without end of file is a read error. At the end of file, what has been
            // gathered counts as the last line and stays without a line feed.
            if (!std::feof(fp)) return 0;
            break;
        }
        toEnd(buf);
        if (!dynaBufAddString(buf, piece, 1)) return 0;
        if (addNLspace(buf)) break;
    }
    return 1;
}

int diskFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush) {
    FILE *fp = static_cast<FILE *>(cls->handle);
    if (!fp) return 0;
    // fputs stops at the first zero byte and adds no line feed.
    if (std::fputs(text, fp) == EOF) return 0;
    if (flush && std::fflush(fp) != 0) return 0;
    return 1;
}

int diskFileEof(PhysicalFileClassStruct *cls) {
    Rulix_This_Struct *owner = cls->owner;
    // An interrupt is passed on as an end of file and cleared, so it ends one input loop and does
    // not affect the next test.
    if (owner && checkInterrupt(owner)) {
        setInterrupt(owner, 0);
        return 1;
    }
    FILE *fp = static_cast<FILE *>(cls->handle);
    if (!fp) return 1;
    // Looks one byte ahead and puts it back, because feof would only answer after a read has
    // already failed. The int keeps byte 0xFF apart from EOF.
    int c = std::fgetc(fp);
    if (c == EOF) return 1;
    std::ungetc(c, fp);
    return 0;
}

int diskFileClose(PhysicalFileClassStruct *cls) {
    FILE *fp = static_cast<FILE *>(cls->handle);
    // Cleared before closing, so the old pointer cannot be used again even if fclose fails.
    // Closing a file that is not open succeeds.
    cls->handle = nullptr;
    if (!fp) return 1;
    return std::fclose(fp) == 0 ? 1 : 0;
}

// ---- growable text buffer ----------------------------------------------

int dynaBufFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode) {
    cls->owner = owner;
    // The handle is the text buffer itself, supplied when the file is attached. Open creates none
    // and fails without it.
    DynaBuf *b = static_cast<DynaBuf *>(cls->handle);
    if (!b) return 0;
    // Output empties the buffer, input goes back to its start, and any other mode continues at its
    // end.
    if (mode == LF_MODE_OUTPUT)
        dynaBufReset(b);
    else if (mode == LF_MODE_INPUT)
        dynaBufMoveAbs(b, 0);
    else
        toEnd(b);
    return 1;
}

int dynaBufFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *) {
    DynaBuf *b = static_cast<DynaBuf *>(cls->handle);
    if (!b) return 0;
    toEnd(buf);
    while (b->cursor < b->length) {
        char c = b->text[b->cursor++];
        // The line feed or zero byte is passed over but not copied; endLine adds the line end, so
        // the last line gets one even if the text has none.
        if (c == '\n' || c == 0) break;
        if (!dynaBufAddChar(buf, c, 1)) return 0;
    }
    return endLine(buf);
}

// The text goes straight to memory, so the flush argument has no use.
int dynaBufFileWrite(PhysicalFileClassStruct *cls, const char *text, int) {
    DynaBuf *b = static_cast<DynaBuf *>(cls->handle);
    if (!b) return 0;
    return dynaBufAddString(b, text, 0);
}

// A closing line feed gives no extra empty line: after "a\n" has been read, the cursor is 2 and
// equals the length.
int dynaBufFileEof(PhysicalFileClassStruct *cls) {
    DynaBuf *b = static_cast<DynaBuf *>(cls->handle);
    return !b || b->cursor >= b->length ? 1 : 0;
}

// The handle stays set, so the text can be read after closing and the file can be opened again.
int dynaBufFileClose(PhysicalFileClassStruct *) {
    return 1;
}

// ---- terminal --------------------------------------------------------

int stdTermFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int) {
    cls->owner = owner;
    return 1;
}

int stdTermFileRead(PhysicalFileClassStruct *, DynaBuf *buf, const char *prompt) {
    if (prompt && prompt[0]) {
        std::fputs(prompt, stdout);
        // The prompt may lack a line feed, so it is flushed to appear before the wait for input.
        std::fflush(stdout);
    }
    toEnd(buf);
    int c;
    // End of input closes the line just as a line feed does; the int keeps it apart from byte
    // 0xFF.
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        if (!dynaBufAddChar(buf, static_cast<char>(c), 1)) return 0;
    return endLine(buf);
}

int stdTermFileWrite(PhysicalFileClassStruct *, const char *text, int flush) {
    if (std::fputs(text, stdout) == EOF) return 0;
    if (flush) std::fflush(stdout);
    return 1;
}

// Looking ahead as the disk class does could block until something is typed.
int stdTermFileEof(PhysicalFileClassStruct *) {
    return 0;
}
int stdTermFileClose(PhysicalFileClassStruct *) {
    return 1;
}

// ---- standard error ----------------------------------------------------

int stdErrorFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int) {
    cls->owner = owner;
    return 1;
}
// Answers success but leaves the buffer untouched.
int stdErrorFileRead(PhysicalFileClassStruct *, DynaBuf *, const char *) {
    return 1;
}
int stdErrorFileWrite(PhysicalFileClassStruct *, const char *text, int flush) {
    if (std::fputs(text, stderr) == EOF) return 0;
    if (flush) std::fflush(stderr);
    return 1;
}
int stdErrorFileEof(PhysicalFileClassStruct *) {
    return 0;
}
int stdErrorFileClose(PhysicalFileClassStruct *) {
    return 1;
}

// ---- null ------------------------------------------------------------

int nullFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int) {
    cls->owner = owner;
    return 1;
}
// Gives a bare line feed, without the blank that endLine would put before it.
int nullFileRead(PhysicalFileClassStruct *, DynaBuf *buf, const char *) {
    toEnd(buf);
    return dynaBufAddChar(buf, '\n', 1);
}
int nullFileWrite(PhysicalFileClassStruct *, const char *, int) {
    return 1;
}
// Input from this class has no end, so a reading loop needs some other way to stop.
int nullFileEof(PhysicalFileClassStruct *) {
    return 0;
}
int nullFileClose(PhysicalFileClassStruct *) {
    return 1;
}

// The functions stand in the order open, read, write, end of file, close. Opening writes owner and
// handle into the struct, so these constants serve as patterns and each attached file needs a copy
// of its own.
const PhysicalFileClassStruct diskFileClass_glob = {nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    diskFileOpen,
                                                    diskFileRead,
                                                    diskFileWrite,
                                                    diskFileEof,
                                                    diskFileClose};
// The handle is null here and must be set to a buffer on attaching, or open answers 0.
const PhysicalFileClassStruct dynaBufFileClass_glob = {nullptr,
                                                       nullptr,
                                                       nullptr,
                                                       dynaBufFileOpen,
                                                       dynaBufFileRead,
                                                       dynaBufFileWrite,
                                                       dynaBufFileEof,
                                                       dynaBufFileClose};
const PhysicalFileClassStruct stdTermFileClass_glob = {nullptr,
                                                       nullptr,
                                                       nullptr,
                                                       stdTermFileOpen,
                                                       stdTermFileRead,
                                                       stdTermFileWrite,
                                                       stdTermFileEof,
                                                       stdTermFileClose};
// Neither this class nor the two standard stream classes use a handle, so it can stay null.
const PhysicalFileClassStruct nullFileClass_glob = {nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullFileOpen,
                                                    nullFileRead,
                                                    nullFileWrite,
                                                    nullFileEof,
                                                    nullFileClose};
const PhysicalFileClassStruct stdErrorFileClass_glob = {nullptr,
                                                        nullptr,
                                                        nullptr,
                                                        stdErrorFileOpen,
                                                        stdErrorFileRead,
                                                        stdErrorFileWrite,
                                                        stdErrorFileEof,
                                                        stdErrorFileClose};

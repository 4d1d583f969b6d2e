// Logical files of the rule run time: named channels that the rule program
// reads and writes, each connected to physical files of some class (disk,
// text buffer, terminal, standard error, null, and the engine's own link
// classes). Every fault goes to one error callback of the instance.
#ifndef RULIX_RULIX_LOGIO_H
#define RULIX_RULIX_LOGIO_H

#include <cstdarg>
#include <cstdint>

#include <rulix/rulix.h>
#include <vukdev/dynabuf.h>

// ---- physical file classes ------------------------------------------

struct PhysicalFileClassStruct {
    Rulix_This_Struct *owner;  // set by open
    const char *name;          // the file record's own copy of the name
    void *handle;              // FILE*, DynaBuf*, an engine link, or null
    int (*open)(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
    int (*read)(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *prompt);
    int (*write)(PhysicalFileClassStruct *cls, const char *text, int flush);
    int (*eof)(PhysicalFileClassStruct *cls);
    int (*close)(PhysicalFileClassStruct *cls);
};

extern const PhysicalFileClassStruct diskFileClass_glob;
extern const PhysicalFileClassStruct dynaBufFileClass_glob;
extern const PhysicalFileClassStruct stdTermFileClass_glob;
extern const PhysicalFileClassStruct nullFileClass_glob;
extern const PhysicalFileClassStruct stdErrorFileClass_glob;

enum : int { PFC_DISK = 0, PFC_DYNABUF = 1, PFC_TERM = 2, PFC_NULL = 3, PFC_STDERR = 4 };

int diskFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int diskFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *prompt);
int diskFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int diskFileEof(PhysicalFileClassStruct *cls);
int diskFileClose(PhysicalFileClassStruct *cls);
int dynaBufFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int dynaBufFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *prompt);
int dynaBufFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int dynaBufFileEof(PhysicalFileClassStruct *cls);
int dynaBufFileClose(PhysicalFileClassStruct *cls);
int stdTermFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int stdTermFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *prompt);
int stdTermFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int stdTermFileEof(PhysicalFileClassStruct *cls);
int stdTermFileClose(PhysicalFileClassStruct *cls);
int stdErrorFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int stdErrorFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *prompt);
int stdErrorFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int stdErrorFileEof(PhysicalFileClassStruct *cls);
int stdErrorFileClose(PhysicalFileClassStruct *cls);
int nullFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode);
int nullFileRead(PhysicalFileClassStruct *cls, DynaBuf *buf, const char *prompt);
int nullFileWrite(PhysicalFileClassStruct *cls, const char *text, int flush);
int nullFileEof(PhysicalFileClassStruct *cls);
int nullFileClose(PhysicalFileClassStruct *cls);

// Line helpers: a complete line ends with a blank and a line feed.
int addNLspace(DynaBuf *buf);
void addSpace(DynaBuf *buf);

// ---- logical-I/O state -----------------------------------------------

// (instance, label, format, arguments); its result is what a failing
// operation answers where the operation says so.
typedef int (*LogioErrorFn)(Rulix_This_Struct *self, const char *label, const char *format, ...);
// The callback the engine installs: reports nothing, answers 0.
int logioErrorIgnore(Rulix_This_Struct *self, const char *label, const char *format, ...);

struct InputFileRecord {
    char *name;
    PhysicalFileClassStruct cls;
    InputFileRecord *next;
};

struct OutputFileRecord {
    char *name;
    int32_t open_count;     // open logical files writing to it
    int32_t element_count;  // logical files it is assigned to
    PhysicalFileClassStruct cls;
    OutputFileRecord *next;
};

struct OutputElementRecord {
    int32_t append;
    OutputFileRecord *file;
    OutputElementRecord *next;
};

enum : int32_t { LF_CLOSED = 0, LF_INPUT = 1, LF_OUTPUT = 2 };
enum : int { LF_MODE_INPUT = 0, LF_MODE_OUTPUT = 1, LF_MODE_APPEND = 2 };
constexpr int LF_NAME_SIZE = 20;

struct LogicalFileStruct {
    char name[LF_NAME_SIZE];  // empty: the slot is free
    int32_t state;
    InputFileRecord *inputs;
    InputFileRecord *current;
    OutputElementRecord *outputs;  // most recent first
    DynaBuf *buffer;               // the current input line
    int32_t not_open_reported;
    // A backslash read from this file escapes exactly the next byte (the
    // engine's input link); elsewhere it starts a C escape.
    int32_t literal_escapes;
};

enum : int { LIO_PGMIN = 0, LIO_CMDIN, LIO_PROMPT, LIO_PRMOUT, LIO_CMDOUT, LIO_PGMOUT };

struct LogicalIOState {
    uint8_t builtin[6];  // pgmin, cmdin, prompt, prmout, cmdout, pgmout; 255 undefined
    LogicalFileStruct *table;
    int32_t size;
    int32_t builtin_count;
    OutputFileRecord *outputs;
    LogioErrorFn error;
    // The interrupt request is the instance's atomic flag (ccode->interrupt),
    // since the engine sets it from another thread.
    PhysicalFileClassStruct classes[5];
};

inline LogicalIOState *rxLogio(Rulix_This_Struct *self) {
    return self ? self->logio : nullptr;
}

int logio_new(Rulix_This_Struct *self);
void logio_delete(Rulix_This_Struct *self);
int logicalIOInit(Rulix_This_Struct *self, int size, LogioErrorFn error);
void logicalIOCleanup(Rulix_This_Struct *self);
int addLogicalFile(Rulix_This_Struct *self, const char *name);
int8_t vfdef_lf(Rulix_This_Struct *self, const char *name);
void vfundef_lf(Rulix_This_Struct *self, int lf);
int vffind_lf(Rulix_This_Struct *self, const char *name);
const char *logicalFileName(Rulix_This_Struct *self, int lf);
int builtInLogicalFiles(Rulix_This_Struct *self);
// Index of a built-in logical file (LIO_*), or -1.
int rulixBuiltinLF(Rulix_This_Struct *self, int which);

int logicalFileOpen(Rulix_This_Struct *self, const char *name, int mode);
void vfclose_lf(Rulix_This_Struct *self, int lf);
int vf_eof(Rulix_This_Struct *self, int lf);

int logicalFileAddPhysical(Rulix_This_Struct *self, int lf, const char *name,
                           const PhysicalFileClassStruct *cls, void *link, int mode);
int assignInputFile(Rulix_This_Struct *self, const char *name, int lf,
                    const PhysicalFileClassStruct *cls, void *link);
int assignOutputFile(Rulix_This_Struct *self, const char *name, int lf,
                     const PhysicalFileClassStruct *cls, void *link, int append);
int logicalFileRemovePhysical(Rulix_This_Struct *self, int lf, const char *name, int input);
void logicalFileRemoveAllPhysical(Rulix_This_Struct *self, const char *name);
int logicalFileFindPhysical(Rulix_This_Struct *self, int lf, const char *name, int input,
                            int current);
InputFileRecord *allocateInputFile(const char *name, const PhysicalFileClassStruct *cls,
                                   void *link);
OutputFileRecord *allocateOutputFile(const char *name, const PhysicalFileClassStruct *cls,
                                     void *link);
int removeInputFile(Rulix_This_Struct *self, InputFileRecord *rec, int lf);
void removeAllInputFiles(Rulix_This_Struct *self, int lf);
int openInputFile(Rulix_This_Struct *self, InputFileRecord *rec, int lf);
int closeInputFile(InputFileRecord *rec);
void closeAllInputFiles(Rulix_This_Struct *self, int lf);
InputFileRecord *findInputFile(Rulix_This_Struct *self, const char *name, int lf);
InputFileRecord *findLastInputFile(Rulix_This_Struct *self, int lf);
void removeOutputFile(Rulix_This_Struct *self, OutputFileRecord *rec);
int openOutputFile(Rulix_This_Struct *self, OutputFileRecord *rec, int append);
int closeOutputFile(OutputFileRecord *rec);
OutputFileRecord *findOutputFile(Rulix_This_Struct *self, const char *name);
int addOutputElement(Rulix_This_Struct *self, int lf, OutputFileRecord *file, int append);
int removeOutputElement(Rulix_This_Struct *self, OutputElementRecord *el, int lf);
void removeAllOutputElements(Rulix_This_Struct *self, int lf);
void closeOutputElement(Rulix_This_Struct *self, OutputElementRecord *el);
void closeAllOutputElements(Rulix_This_Struct *self, int lf);
OutputElementRecord *findOutputElement(Rulix_This_Struct *self, int lf, OutputFileRecord *file);

int vf_gets(Rulix_This_Struct *self, int lf, const char *prompt);
// The next byte of the input line as 0..255, reading a new line when the
// buffer is used up; -1 only at the end of input.
int vf_getc(Rulix_This_Struct *self, int lf);
int vf_ungetc(Rulix_This_Struct *self, int lf);
// The next byte of the current line without consuming it, -1 when the
// line is used up (never reads a new line).
int rulixPeekc(Rulix_This_Struct *self, int lf);
void vf_clrbuf(Rulix_This_Struct *self, int lf);
DynaBuf *logicalFileInputBuffer(Rulix_This_Struct *self, int lf);
int vf_puts(Rulix_This_Struct *self, int lf, const char *text, int flush);
void vfset_literal_escapes(Rulix_This_Struct *self, int lf, int on);
int vf_literal_escapes(Rulix_This_Struct *self, int lf);
int vf_printf(Rulix_This_Struct *self, int lf, int flush, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
void setInterrupt(Rulix_This_Struct *self, int value);
int checkInterrupt(Rulix_This_Struct *self);
int vfstat(Rulix_This_Struct *self, int lf, int out);
void vfstatall(Rulix_This_Struct *self, int out);

// The names of the logical files every rule program declares, the six
// built-in ones first.
constexpr int kRulixProgramFileCount = 12;
extern const char *const kRulixProgramFiles[kRulixProgramFileCount];

// The program's logical files after the built-in ones (wordsin ... errorout),
// with null-class files on the built-in ones and these opened, as the
// instance's start-up does. 1, or 0 on failure.
int rulixLogioStart(Rulix_This_Struct *self, const char *const *names, int count, int extra);

#endif

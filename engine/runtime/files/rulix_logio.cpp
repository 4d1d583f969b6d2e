// Logical files: table, opening and closing, assignment of physical files,
// line and character input, string and formatted output, status listing.
#include <rulix/rulix_logio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <rulix/chart.h>

// The first six names stand in the order in which logicalIOInit defines its built-in files.
// rulixLogioStart skips that many entries of the list it is given, so a name moved across this
// border would be left undefined or defined twice.
const char *const kRulixProgramFiles[kRulixProgramFileCount] = {"pgmin",
                                                                "pgmout",
                                                                "cmdin",
                                                                "cmdout",
                                                                "prompt",
                                                                "prmout",
                                                                "wordsin",
                                                                "cmdfile",
                                                                "sprout",
                                                                "consprout",
                                                                "execfile",
                                                                "errorout"};

namespace {

// Turns a file number into its table entry, or null when there is no table, the number is out of
// range or the slot is free. An empty name is what marks a slot as free, so the functions below
// stop finding a file as soon as its name is cleared.
LogicalFileStruct *slot(Rulix_This_Struct *self, int lf) {
    LogicalIOState *st = rxLogio(self);
    if (!st || !st->table || lf < 0 || lf >= st->size) return nullptr;
    LogicalFileStruct *f = &st->table[lf];
    return f->name[0] ? f : nullptr;
}

// Allocates with malloc because the records that own these names release them with free. Gives
// null when memory runs out.
char *copyName(const char *name) {
    size_t n = std::strlen(name);
    char *c = static_cast<char *>(std::malloc(n + 1));
    if (c) std::memcpy(c, name, n + 1);
    return c;
}

// The chart writes "The rulix is correct." and the like to cmdout.
void chartCmdout(Rulix_This_Struct *self, const char *text) {
    // Without a defined cmdout the number is -1 and the text is dropped.
    int lf = rulixBuiltinLF(self, LIO_CMDOUT);
    if (lf >= 0) vf_puts(self, lf, text, 1);
}

}  // namespace

// Stands in when no error handler is given. Many callers return the handler's result as their own,
// so 0 here means failure to them, and a handler that replaces this one has to return 0 as well.
int logioErrorIgnore(Rulix_This_Struct *, const char *, const char *, ...) {
    return 0;
}

// Creates the state without a file table, which logicalIOInit adds later. Gives -2 when memory
// runs out and 0 otherwise, also for a null instance.
int logio_new(Rulix_This_Struct *self) {
    if (!self) return 0;
    LogicalIOState *st = new (std::nothrow) LogicalIOState();
    if (!st) return -2;
    // 255 in each entry means that the built-in file is not defined; rulixBuiltinLF turns it into
    // -1.
    std::memset(st->builtin, 255, sizeof st->builtin);
    st->error = logioErrorIgnore;
    // The classes are held by value and serve as patterns: each physical file record takes its own
    // copy.
    st->classes[PFC_DISK] = diskFileClass_glob;
    st->classes[PFC_DYNABUF] = dynaBufFileClass_glob;
    st->classes[PFC_TERM] = stdTermFileClass_glob;
    st->classes[PFC_NULL] = nullFileClass_glob;
    st->classes[PFC_STDERR] = stdErrorFileClass_glob;
    self->logio = st;
    return 0;
}

void logio_delete(Rulix_This_Struct *self) {
    if (!self || !self->logio) return;
    // The cleanup reaches the state through the instance, so it has to run while self->logio is
    // still set.
    logicalIOCleanup(self);
    LogicalIOState *st = rxLogio(self);
    *st = LogicalIOState();
    delete st;
    self->logio = nullptr;
}

int rulixBuiltinLF(Rulix_This_Struct *self, int which) {
    LogicalIOState *st = rxLogio(self);
    if (!st || which < 0 || which > 5 || st->builtin[which] == 255) return -1;
    return st->builtin[which];
}

// Makes a fresh table and defines the six built-in files in it. Needs the state from logio_new and
// room for at least six files; gives 1 on success and 0 on failure. Calling it again first closes
// and drops the files of the earlier table.
int logicalIOInit(Rulix_This_Struct *self, int size, LogioErrorFn error) {
    LogicalIOState *st = rxLogio(self);
    if (!st || size < 6) return 0;
    if (st->table) logicalIOCleanup(self);
    // Zeroed memory gives each slot an empty name, which makes it free.
    st->table = static_cast<LogicalFileStruct *>(std::calloc(size, sizeof(LogicalFileStruct)));
    if (!st->table) return 0;
    st->size = size;
    st->error = error ? error : logioErrorIgnore;
    static const char *const names[6] = {"pgmin", "pgmout", "cmdin", "cmdout", "prompt", "prmout"};
    static const int which[6] = {
        LIO_PGMIN, LIO_PGMOUT, LIO_CMDIN, LIO_CMDOUT, LIO_PROMPT, LIO_PRMOUT};
    // The table is empty, so the six names take slots 0 to 5 in this order. The number is stored
    // under the LIO_ index, which callers use instead of relying on the slot.
    for (int i = 0; i < 6; i++) {
        int lf = addLogicalFile(self, names[i]);
        if (lf < 0) return 0;
        st->builtin[which[i]] = static_cast<uint8_t>(lf);
    }
    // prmout is defined last and lands in slot 5, so the count is 6.
    st->builtin_count = st->builtin[LIO_PRMOUT] + 1;
    if (self->chart) self->chart->cmdout = chartCmdout;
    return 1;
}

// Undoes logicalIOInit but keeps the state itself, its classes and its error handler, so that a
// new table can be made afterwards.
void logicalIOCleanup(Rulix_This_Struct *self) {
    LogicalIOState *st = rxLogio(self);
    if (!st) return;
    // The hook is taken out only if it is the one set here; one installed by other code stays.
    if (self->chart && self->chart->cmdout == chartCmdout) self->chart->cmdout = nullptr;
    if (st->table) {
        for (int i = 0; i < st->size; i++) {
            if (st->table[i].name[0]) vfundef_lf(self, i);
            // vfundef_lf has already released the buffer of a named slot and set it to null. This
            // catches a free slot that still has one, as after addLogicalFile turned down an empty
            // name.
            if (st->table[i].buffer) dynaBufDelete(st->table[i].buffer);
            st->table[i].buffer = nullptr;
        }
    }
    // Output files left without elements (never assigned) go too.
    while (st->outputs) removeOutputFile(self, st->outputs);
    std::free(st->table);
    // With a null table slot() refuses all numbers, so a late call finds no file instead of freed
    // memory.
    st->table = nullptr;
    st->size = 0;
    std::memset(st->builtin, 255, sizeof st->builtin);
    st->builtin_count = 0;
}

// Defines a closed logical file with no physical files and gives its number, or -1 on failure. The
// lowest free slot is taken, so the number of an undefined file can come back for another name.
int addLogicalFile(Rulix_This_Struct *self, const char *name) {
    LogicalIOState *st = rxLogio(self);
    if (!st || !name) return -1;
    if (vffind_lf(self, name) >= 0) {
        st->error(self, "LFILE", "%s is already defined", name);
        return -1;
    }
    int i = 0;
    while (i < st->size && st->table[i].name[0]) i++;
    if (i >= st->size) {
        st->error(self,
                  "LOGIO",
                  "There are too many interactive lfiles; use a bigger -lfiles argument on the "
                  "RulixTools "
                  "command line");
        return -1;
    }
    LogicalFileStruct *f = &st->table[i];
    // A slot may still hold a buffer from an earlier attempt, which is emptied and used again.
    if (f->buffer) {
        dynaBufReset(f->buffer);
    } else {
        f->buffer = dynaBufNew(80);
        if (!f->buffer) return -1;
    }
    std::strncpy(f->name, name, LF_NAME_SIZE - 1);
    // strncpy writes no terminator when the name fills the space, so it is set by hand; longer
    // names are cut to LF_NAME_SIZE - 1 characters.
    f->name[LF_NAME_SIZE - 1] = 0;
    if (!f->name[0]) return -1;  // an empty name cannot name a slot
    f->state = LF_CLOSED;
    f->inputs = nullptr;
    f->current = nullptr;
    f->outputs = nullptr;
    // Lets the first write to the closed file be reported; vf_puts and vf_printf set the mark once
    // they have done so.
    f->not_open_reported = 0;
    f->literal_escapes = 0;
    return i;
}

int8_t vfdef_lf(Rulix_This_Struct *self, const char *name) {
    return static_cast<int8_t>(addLogicalFile(self, name));
}

// Frees the slot for another name. The removals come first because they need the file as it was:
// slot() needs the name, and removeOutputElement gives back a share in the physical file only
// while the state is not closed.
void vfundef_lf(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return;
    // Removing an element of an open file also gives up its share of the
    // physical file (closed with the last one).
    removeAllOutputElements(self, lf);
    removeAllInputFiles(self, lf);
    f->name[0] = 0;
    f->state = LF_CLOSED;
    if (f->buffer) dynaBufDelete(f->buffer);
    f->buffer = nullptr;
}

// Compares exactly, with case, and gives the slot number or -1. A null or empty name matches
// nothing.
int vffind_lf(Rulix_This_Struct *self, const char *name) {
    LogicalIOState *st = rxLogio(self);
    if (!st || !name || !name[0]) return -1;
    for (int i = 0; i < st->size; i++)
        if (st->table[i].name[0] && std::strcmp(st->table[i].name, name) == 0) return i;
    return -1;
}

// Unlike slot() this gives a free slot's empty name and not null, so a caller has to test for
// both, as openLF does.
const char *logicalFileName(Rulix_This_Struct *self, int lf) {
    LogicalIOState *st = rxLogio(self);
    if (!st || lf < 0 || lf >= st->size) return nullptr;
    return st->table[lf].name;
}

int builtInLogicalFiles(Rulix_This_Struct *self) {
    LogicalIOState *st = rxLogio(self);
    return st ? st->builtin_count : 0;
}

// ---- opening and closing ---------------------------------------------

int logicalFileOpen(Rulix_This_Struct *self, const char *name, int mode) {
    // Opens a logical file by name and gives 1 on success. The state changes at the very end, so a
    // failure on the way leaves the file marked closed.
    LogicalIOState *st = rxLogio(self);
    if (!st || !name) return 0;
    int lf = vffind_lf(self, name);
    // An unknown name is defined on the spot, so opening needs no earlier definition.
    if (lf < 0) {
        lf = addLogicalFile(self, name);
        if (lf < 0) return 0;
    }
    LogicalFileStruct *f = &st->table[lf];
    // Each attempt to open arms the not-open message again.
    f->not_open_reported = 0;
    // Opening a file again in the direction it already has succeeds and changes nothing: no
    // physical file is reopened and the buffer keeps its place.
    if (f->state != LF_CLOSED) {
        if (mode == LF_MODE_INPUT && f->state == LF_OUTPUT)
            return st->error(
                self, "LFILE OPEN", "The file %s is currently opened for OUTPUT", f->name);
        if (mode != LF_MODE_INPUT && f->state == LF_INPUT && mode == LF_MODE_OUTPUT)
            return st->error(
                self, "LFILE OPEN", "The file %s is currently opened for INPUT", f->name);
        return 1;
    }
    // With nothing assigned for output, a disk file of the same name is used. The state is still
    // closed at this point, so the assignment does not open it; the loop over the elements below
    // does.
    if (mode != LF_MODE_INPUT && !f->outputs) {
        if (!assignOutputFile(
                self, f->name, lf, &st->classes[PFC_DISK], nullptr, mode == LF_MODE_APPEND))
            return st->error(self,
                             "LFILE OPEN",
                             "Can't open logical file %s with physical file %s",
                             f->name,
                             f->name);
    }
    if (mode == LF_MODE_INPUT) {
        if (!f->inputs) {
            // Tries the disk first, so that a missing file is reported before an input record for
            // it is added to the list.
            FILE *probe = std::fopen(f->name, "r");
            if (!probe)
                return st->error(
                    self, "LFILE OPEN", "Opening file %s with no input file attached", f->name);
            std::fclose(probe);
            if (!assignInputFile(self, f->name, lf, &st->classes[PFC_DISK], nullptr)) return 0;
        }
        // Opens just the first input; vf_gets moves on to the next one when this one ends.
        if (!f->current && !openInputFile(self, f->inputs, lf)) return 0;
    }
    // Runs for input as well, because output elements of an input file receive the echo of what
    // vf_gets reads. Opening for append overrides the setting of the element.
    for (OutputElementRecord *el = f->outputs; el; el = el->next) {
        if (!openOutputFile(self, el->file, mode == LF_MODE_APPEND ? 1 : el->append)) return 0;
    }
    if (mode == LF_MODE_INPUT) {
        f->state = LF_INPUT;
        // Drops what is left of an earlier line, so that vf_getc begins with a fresh read.
        if (f->buffer) dynaBufReset(f->buffer);
    } else {
        f->state = LF_OUTPUT;
    }
    return 1;
}

// Closes the physical files but leaves them assigned, so the logical file can be opened again.
void vfclose_lf(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return;
    // An element holds a share in its physical file only while the logical file is open; giving it
    // back twice would close a file that others still write to.
    if (f->state != LF_CLOSED) closeAllOutputElements(self, lf);
    closeAllInputFiles(self, lf);
    f->state = LF_CLOSED;
    // With no current input, the next open starts again at the first file of the list.
    f->current = nullptr;
}

// Gives 1 at the end of input and 0 for a file not open for input. No current file counts as the
// end, since vf_gets clears it after the last input is used up.
int vf_eof(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || f->state != LF_INPUT) return 0;
    if (!f->current) return 1;
    return f->current->cls.eof(&f->current->cls) ? 1 : 0;
}

// ---- physical files ---------------------------------------------------

int logicalFileAddPhysical(Rulix_This_Struct *self, int lf, const char *name,
                           const PhysicalFileClassStruct *cls, void *link, int mode) {
    // Modes other than input go to an output file, and of those each one but LF_MODE_OUTPUT means
    // append.
    if (mode == LF_MODE_INPUT) return assignInputFile(self, name, lf, cls, link);
    return assignOutputFile(self, name, lf, cls, link, mode != LF_MODE_OUTPUT);
}

// Input and output records share their head: a copy of the name and the class.
template <class Record>
static Record *allocateFileRecord(const char *name, const PhysicalFileClassStruct *cls,
                                  void *link) {
    // Gives null for a missing name or class, or when memory runs out, with nothing left
    // allocated.
    if (!name || !cls) return nullptr;
    // Zeroed memory also sets the link to the next record and, in output records, the counts of
    // elements and openings.
    Record *r = static_cast<Record *>(std::calloc(1, sizeof(Record)));
    if (!r) return nullptr;
    r->name = copyName(name);
    if (!r->name) {
        std::free(r);
        return nullptr;
    }
    // Each record has its own copy of the class, so the handle of one open file does not disturb
    // another of the same class. The name in the copy is borrowed from the record and must not be
    // freed separately.
    r->cls = *cls;
    r->cls.name = r->name;
    // The caller's link becomes the handle that the class functions find in their argument.
    r->cls.handle = link;
    return r;
}

InputFileRecord *allocateInputFile(const char *name, const PhysicalFileClassStruct *cls,
                                   void *link) {
    return allocateFileRecord<InputFileRecord>(name, cls, link);
}

OutputFileRecord *allocateOutputFile(const char *name, const PhysicalFileClassStruct *cls,
                                     void *link) {
    return allocateFileRecord<OutputFileRecord>(name, cls, link);
}

int assignInputFile(Rulix_This_Struct *self, const char *name, int lf,
                    const PhysicalFileClassStruct *cls, void *link) {
    // Adds the file at the end of the list, so inputs are read in the order they were assigned.
    // The same name may be added more than once.
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return 0;
    InputFileRecord *r = allocateInputFile(name, cls, link);
    if (!r) return 0;
    InputFileRecord **p = &f->inputs;
    while (*p) p = &(*p)->next;
    *p = r;
    // The logical file is open but has run out of input. Opening the new file here lets reading go
    // on without another open.
    if (f->state == LF_INPUT && !f->current) {
        if (!openInputFile(self, r, lf))
            return rxLogio(self)->error(
                self, "LFILE ASSIGN", "Can't open assigned input file %s", name);
    }
    return 1;
}

int assignOutputFile(Rulix_This_Struct *self, const char *name, int lf,
                     const PhysicalFileClassStruct *cls, void *link, int append) {
    // Attaches a physical file for output. Output records are shared by name across the logical
    // files, so two of them writing to one name use the same record and the same open handle.
    LogicalIOState *st = rxLogio(self);
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !name) return 0;
    // When the name is known already, its record is used as it is, and the class and link passed
    // in are ignored.
    OutputFileRecord *file = findOutputFile(self, name);
    if (!file) {
        file = allocateOutputFile(name, cls, link);
        if (!file) return 0;
        file->next = st->outputs;
        st->outputs = file;
    }
    // Assigning the same file twice succeeds without a second element, which would write the text
    // twice. The first append setting stays.
    if (findOutputElement(self, lf, file)) return 1;
    if (!addOutputElement(self, lf, file, append)) {
        // A record made just now has no elements and would be of no use, so it goes; one used by
        // others has a count above 0 and stays.
        if (file->element_count == 0) removeOutputFile(self, file);
        return 0;
    }
    // On a logical file already open the new element takes its share at once, which keeps the open
    // count in step with removeOutputElement.
    if (f->state != LF_CLOSED) return openOutputFile(self, file, append);
    return 1;
}

int logicalFileRemovePhysical(Rulix_This_Struct *self, int lf, const char *name, int input) {
    // Takes one physical file off one logical file, as input or as output. A name that is not
    // assigned is reported through the error handler.
    LogicalIOState *st = rxLogio(self);
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !name) return 0;
    if (input) {
        InputFileRecord *r = findInputFile(self, name, lf);
        if (!r)
            return st->error(
                self, "LFILE REMOVE", "The input file %s is not assigned to %s", name, f->name);
        return removeInputFile(self, r, lf);
    }
    OutputFileRecord *file = findOutputFile(self, name);
    if (!file)
        return st->error(self, "LFILE REMOVE", "The output physical file %s is not defined", name);
    OutputElementRecord *el = findOutputElement(self, lf, file);
    if (!el)
        return st->error(
            self, "LFILE REMOVE", "The output file %s is not assigned to %s", name, f->name);
    return removeOutputElement(self, el, lf);
}

// Detaches the name from each logical file, both as input and as output.
void logicalFileRemoveAllPhysical(Rulix_This_Struct *self, const char *name) {
    LogicalIOState *st = rxLogio(self);
    if (!st || !name) return;
    for (int i = 0; i < st->size; i++) {
        if (!st->table[i].name[0]) continue;
        if (InputFileRecord *r = findInputFile(self, name, i)) removeInputFile(self, r, i);
        // Looked up afresh for each logical file, because removing the last element frees the
        // output record and a pointer kept from the round before would then be stale.
        OutputFileRecord *file = findOutputFile(self, name);
        if (file) {
            if (OutputElementRecord *el = findOutputElement(self, i, file))
                removeOutputElement(self, el, i);
        }
    }
}

int logicalFileFindPhysical(Rulix_This_Struct *self, int lf, const char *name, int input,
                            int current) {
    // The current flag counts for input only: with it set, the file must be the one being read and
    // not merely assigned.
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !name || !name[0]) return 0;
    if (input) {
        InputFileRecord *r = findInputFile(self, name, lf);
        if (!r) return 0;
        return current ? (r == f->current) : 1;
    }
    OutputFileRecord *file = findOutputFile(self, name);
    return file && findOutputElement(self, lf, file) ? 1 : 0;
}

// Unlinks and frees an input record. If it was the one being read, reading goes on with the next
// in the list; if that cannot be opened, the record is still gone but the error handler's result
// is returned.
int removeInputFile(Rulix_This_Struct *self, InputFileRecord *rec, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !rec) return 0;
    InputFileRecord **p = &f->inputs;
    while (*p && *p != rec) p = &(*p)->next;
    if (!*p) return 0;
    *p = rec->next;
    int result = 1;
    if (f->current == rec) {
        closeInputFile(rec);
        f->current = nullptr;
        // rec is unlinked but not yet freed, so its next pointer can still be followed.
        if (rec->next && !openInputFile(self, rec->next, lf))
            result = rxLogio(self)->error(self,
                                          "LFILE REMOVE",
                                          "Can't open the next input file %s for logical file %s",
                                          rec->next->name,
                                          f->name);
    }
    std::free(rec->name);
    std::free(rec);
    return result;
}

// Drops the inputs without opening a following one, unlike removeInputFile called in a loop, which
// would open each next file just to close it.
void removeAllInputFiles(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return;
    while (f->inputs) {
        InputFileRecord *r = f->inputs;
        // The list moves on before the record is freed.
        f->inputs = r->next;
        closeInputFile(r);
        std::free(r->name);
        std::free(r);
    }
    f->current = nullptr;
}

// Makes the record current only if its class opens it. The file read before is not closed here;
// the callers see to that first.
int openInputFile(Rulix_This_Struct *self, InputFileRecord *rec, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !rec) return 0;
    if (!rec->cls.open(self, &rec->cls, LF_MODE_INPUT)) return 0;
    f->current = rec;
    return 1;
}

int closeInputFile(InputFileRecord *rec) {
    return rec ? rec->cls.close(&rec->cls) : 0;
}

// Goes through the assigned inputs whether or not they were opened, so the close function of a
// class has to accept a file that is not open.
void closeAllInputFiles(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return;
    for (InputFileRecord *r = f->inputs; r; r = r->next) closeInputFile(r);
}

// With the same name assigned twice, the first one is found.
InputFileRecord *findInputFile(Rulix_This_Struct *self, const char *name, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !name) return nullptr;
    for (InputFileRecord *r = f->inputs; r; r = r->next)
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

InputFileRecord *findLastInputFile(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return nullptr;
    InputFileRecord *r = f->inputs;
    while (r && r->next) r = r->next;
    return r;
}

// Unlinks and frees the record but does not close the file. It is meant for a record that no
// element points to any more, since an element left behind would hold a freed pointer.
void removeOutputFile(Rulix_This_Struct *self, OutputFileRecord *rec) {
    LogicalIOState *st = rxLogio(self);
    if (!st || !rec) return;
    OutputFileRecord **p = &st->outputs;
    while (*p && *p != rec) p = &(*p)->next;
    if (*p) *p = rec->next;
    std::free(rec->name);
    std::free(rec);
}

// Takes one share in the file. With two logical files on it, the count goes to 1 and the file
// opens, then to 2; closing brings it to 1 and then 0, where the file is closed.
int openOutputFile(Rulix_This_Struct *self, OutputFileRecord *rec, int append) {
    if (!rec) return 0;
    // A file shared by several logical files is opened by the first of them
    // only (opening a text buffer for output empties it).
    if (rec->open_count == 0 &&
        !rec->cls.open(self, &rec->cls, append ? LF_MODE_APPEND : LF_MODE_OUTPUT))
        return rxLogio(self)->error(self, "LFILE OPEN", "Can't open %s for output", rec->name);
    // Counted after the open has worked, so a failed one leaves no share behind.
    rec->open_count++;
    return 1;
}

int closeOutputFile(OutputFileRecord *rec) {
    return rec ? rec->cls.close(&rec->cls) : 0;
}

OutputFileRecord *findOutputFile(Rulix_This_Struct *self, const char *name) {
    LogicalIOState *st = rxLogio(self);
    if (!st || !name) return nullptr;
    for (OutputFileRecord *r = st->outputs; r; r = r->next)
        if (std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

// Links a logical file to an output record and counts the link. New elements go to the front, so
// after assigning A and then B, a write reaches B first.
int addOutputElement(Rulix_This_Struct *self, int lf, OutputFileRecord *file, int append) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !file) return 0;
    OutputElementRecord *el =
        static_cast<OutputElementRecord *>(std::calloc(1, sizeof(OutputElementRecord)));
    if (!el) return 0;
    el->append = append;
    el->file = file;
    el->next = f->outputs;
    f->outputs = el;
    file->element_count++;
    return 1;
}

// Takes an element off the logical file, gives back its share if the file is open, and frees the
// physical record with its last element.
int removeOutputElement(Rulix_This_Struct *self, OutputElementRecord *el, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !el) return 0;
    OutputElementRecord **p = &f->outputs;
    while (*p && *p != el) p = &(*p)->next;
    if (!*p)
        return rxLogio(self)->error(self,
                                    "LFILE REMOVE",
                                    "The output file %s is not assigned to the logical file %s",
                                    el->file ? el->file->name : "",
                                    f->name);
    *p = el->next;
    // Kept aside, as it is needed after the element is freed.
    OutputFileRecord *file = el->file;
    if (f->state != LF_CLOSED && file->open_count > 0) {
        file->open_count--;
        // Closing has to come before the count of elements below can free the record.
        if (file->open_count == 0) closeOutputFile(file);
    }
    std::free(el);
    if (--file->element_count <= 0) removeOutputFile(self, file);
    return 1;
}

void removeAllOutputElements(Rulix_This_Struct *self, int lf) {
    // Each removal takes the head off the list, so the loop in the end finds it empty.
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return;
    while (f->outputs) removeOutputElement(self, f->outputs, lf);
}

// Gives back a share but leaves the element in place, so a later open finds the assignment again.
// The physical file closes with the last share.
void closeOutputElement(Rulix_This_Struct *, OutputElementRecord *el) {
    if (!el || !el->file || el->file->open_count <= 0) return;
    if (--el->file->open_count == 0) closeOutputFile(el->file);
}

void closeAllOutputElements(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return;
    for (OutputElementRecord *el = f->outputs; el; el = el->next) closeOutputElement(self, el);
}

// Comparing pointers is enough, because assignOutputFile keeps one record for each name.
OutputElementRecord *findOutputElement(Rulix_This_Struct *self, int lf, OutputFileRecord *file) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return nullptr;
    for (OutputElementRecord *el = f->outputs; el; el = el->next)
        if (el->file == file) return el;
    return nullptr;
}

// ---- input -----------------------------------------------------------

int vf_gets(Rulix_This_Struct *self, int lf, const char *prompt) {
    // Reads the next piece of input into the file's buffer and gives 1, or 0 when there is none.
    // The buffer is filled afresh each time, so what was left in it is lost.
    LogicalIOState *st = rxLogio(self);
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return 0;
    if (f->state != LF_INPUT)
        return st->error(self, "LOGIO", "Logical file %s is not open for input", f->name);
    if (!f->inputs)
        return st->error(self, "LOGIO", "No input files are assigned to logical file %s", f->name);
    if (!f->current)
        return st->error(self, "LOGIO", "No input file is open for logical file %s", f->name);
    dynaBufReset(f->buffer);
    // Goes round again only when one input has ended and the next has been opened, so the end of
    // one physical file does not show to the caller.
    while (dynaBufLength(f->buffer) == 0) {
        InputFileRecord *cur = f->current;
        if (cur->cls.eof(&cur->cls)) {
            closeInputFile(cur);
            // Cleared before looking for a next file, so that vf_eof answers 1 once the last input
            // has ended.
            f->current = nullptr;
            if (!cur->next) return 0;
            if (!openInputFile(self, cur->next, lf)) return 0;
            continue;
        }
        if (!cur->cls.read(&cur->cls, f->buffer, prompt)) return 0;
        // A class that succeeds without giving anything (standard error) would
        // make this loop spin for ever.
        if (dynaBufLength(f->buffer) == 0) return 0;
    }
    // Puts the cursor at the start, where vf_getc and rulixPeekc take the first character.
    dynaBufMoveAbs(f->buffer, 0);
    if (f->outputs) {
        // Echo straight to the elements: the file is open for input, so the
        // not-open check of vf_puts does not apply.
        for (OutputElementRecord *el = f->outputs; el; el = el->next) {
            // A failed echo is reported and ends the echoing, but the line read still counts as
            // good.
            if (!el->file->cls.write(&el->file->cls, dynaBufContents(f->buffer), 1)) {
                st->error(self, "LOGIO", "Can't echo input to file %s", el->file->name);
                break;
            }
        }
    }
    return 1;
}

// Hands out the buffer one character at a time and calls vf_gets when the cursor has reached the
// end. Gives -1 at the end of input or on an error.
int vf_getc(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !f->buffer) return -1;
    DynaBuf *b = f->buffer;
    if (b->cursor >= b->length) {
        if (vf_gets(self, lf, "") != 1) return -1;
        dynaBufMoveAbs(b, 0);
        if (b->length == 0) return -1;
    }
    // Bytes above 127 come back as themselves, so that -1 means only the end.
    return static_cast<unsigned char>(b->text[b->cursor++]);
}

// Looks at the next character without moving. It does not read more input, so -1 means the end of
// the buffer and not of the file.
int rulixPeekc(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !f->buffer || f->buffer->cursor >= f->buffer->length) return -1;
    return static_cast<unsigned char>(f->buffer->text[f->buffer->cursor]);
}

// Steps back one character inside the buffer. At its start this gives 0, since the text before it
// has been replaced.
int vf_ungetc(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !f->buffer || f->buffer->cursor == 0) return 0;
    f->buffer->cursor--;
    return 1;
}

// Only stores the mark for vf_literal_escapes to report; reading is not changed here. A newly
// defined file has it off.
void vfset_literal_escapes(Rulix_This_Struct *self, int lf, int on) {
    if (LogicalFileStruct *f = slot(self, lf)) f->literal_escapes = on ? 1 : 0;
}

int vf_literal_escapes(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    return f && f->literal_escapes ? 1 : 0;
}

// Throws away the rest of the current line, so the next vf_getc reads a new one.
void vf_clrbuf(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    if (f && f->buffer) dynaBufReset(f->buffer);
}

// The buffer still belongs to the logical file and is freed when the file is undefined, so the
// pointer must not be kept beyond that.
DynaBuf *logicalFileInputBuffer(Rulix_This_Struct *self, int lf) {
    LogicalFileStruct *f = slot(self, lf);
    return f ? f->buffer : nullptr;
}

// ---- output ----------------------------------------------------------

int vf_puts(Rulix_This_Struct *self, int lf, const char *text, int flush) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f || !text) return 0;
    // The mark holds the message to one for each file until it is opened again, so a program
    // printing in a loop does not flood the error handler.
    if (f->state == LF_CLOSED && !f->not_open_reported) {
        rxLogio(self)->error(self, "LOGIO", "Logical file %s is not open for output", f->name);
        f->not_open_reported = 1;
        return 0;
    }
    // Stops at the first element that cannot be written. An open file without elements gives 1,
    // the text going nowhere.
    for (OutputElementRecord *el = f->outputs; el; el = el->next)
        if (!el->file->cls.write(&el->file->cls, text, flush)) return 0;
    return 1;
}

int vf_printf(Rulix_This_Struct *self, int lf, int flush, const char *format, ...) {
    LogicalIOState *st = rxLogio(self);
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return 0;
    if (f->state == LF_CLOSED && !f->not_open_reported) {
        f->not_open_reported = 1;
        return st->error(self, "LFILE", "Logical file %s is not open for output", f->name);
    }
    if (!format) return 1;
    char *text = static_cast<char *>(std::malloc(512));
    if (!text) return st->error(self, "Logical I/O", "Out of memory (LOGIO:1)", lf);
    va_list ap;
    va_start(ap, format);
    // The result is cut to 511 characters plus the terminator.
    std::vsnprintf(text, 512, format, ap);
    va_end(ap);
    int result = 1;
    for (OutputElementRecord *el = f->outputs; el; el = el->next)
        if (!el->file->cls.write(&el->file->cls, text, flush)) {
            // Leaves the loop instead of returning, so that the text is freed below.
            result = 0;
            break;
        }
    std::free(text);
    return result;
}

// Stores 1 for any value but 0. The flag stays up until this is called with 0, as checkInterrupt
// only reads it.
void setInterrupt(Rulix_This_Struct *self, int value) {
    if (self && self->ccode) self->ccode->interrupt.store(value ? 1 : 0);
}

int checkInterrupt(Rulix_This_Struct *self) {
    return self && self->ccode ? self->ccode->interrupt.load() : 0;
}

// Lists the state and the physical files of lf into the logical file out. Gives 0 as soon as a
// write fails, which also ends the listing in vfstatall.
int vfstat(Rulix_This_Struct *self, int lf, int out) {
    LogicalFileStruct *f = slot(self, lf);
    if (!f) return 0;
    static const char *const states[3] = {"closed", "input", "output"};
    // A state outside the three names is shown as closed instead of indexing past the array.
    int s = f->state >= 0 && f->state <= 2 ? f->state : 0;
    if (!vf_printf(self, out, 1, "  %.70s (%s)\n", f->name, states[s])) return 0;
    if (f->inputs) {
        if (!vf_puts(self, out, "    input files:\n", 1)) return 0;
        for (InputFileRecord *r = f->inputs; r; r = r->next)
            if (!vf_printf(self, out, 1, "      %.70s\n", r->name)) return 0;
    }
    if (f->outputs) {
        if (!vf_puts(self, out, "    output files:\n", 1)) return 0;
        for (OutputElementRecord *el = f->outputs; el; el = el->next) {
            if (!vf_printf(self, out, 1, "      %.70s", el->file->name)) return 0;
            // The mark (+) stands for an element that appends.
            if (el->append && !vf_puts(self, out, " (+)", 1)) return 0;
            if (!vf_puts(self, out, "\n", 1)) return 0;
        }
    }
    if (!f->inputs && !f->outputs && !vf_puts(self, out, "    no files assigned\n", 1)) return 0;
    return 1;
}

void vfstatall(Rulix_This_Struct *self, int out) {
    LogicalIOState *st = rxLogio(self);
    if (!st) return;
    if (!vf_puts(self, out, "logical files:\n", 1)) return;
    for (int i = 0; i < st->size; i++) {
        // Asked before each file, so a long listing can be broken off between two entries.
        if (checkInterrupt(self)) return;
        if (!st->table[i].name[0]) continue;
        if (!vfstat(self, i, out)) return;
    }
}

int rulixLogioStart(Rulix_This_Struct *self, const char *const *names, int count, int extra) {
    // Prepares the logical files for a program: makes the table, defines the names beyond the
    // built-in ones, then attaches and opens five of the built-in files. Gives 1 on success and 0
    // at the first failure.
    LogicalIOState *st = rxLogio(self);
    if (!st) return 0;
    // The table is the program's count plus the extra slots (0 here).
    if (!logicalIOInit(self, count + extra, logioErrorIgnore)) return 0;
    // The first names are passed over because logicalIOInit has defined them. With 12 names and 6
    // built in, names 6 to 11 are added here.
    for (int i = st->builtin_count; i < count; i++)
        if (vfdef_lf(self, names[i]) < 0) return 0;
    // These files start on the null class; other physical files can be assigned to them later.
    // prmout is defined but neither attached nor opened.
    const PhysicalFileClassStruct *null_cls = &st->classes[PFC_NULL];
    struct {
        int which;
        int mode;
    } const att[5] = {{LIO_PGMIN, LF_MODE_INPUT},
                      {LIO_PGMOUT, LF_MODE_OUTPUT},
                      {LIO_CMDIN, LF_MODE_INPUT},
                      {LIO_CMDOUT, LF_MODE_OUTPUT},
                      {LIO_PROMPT, LF_MODE_OUTPUT}};
    // Attaching comes before opening, because logicalFileOpen would otherwise look for disk files
    // called pgmin, pgmout and so on.
    for (const auto &a : att)
        if (!logicalFileAddPhysical(self, st->builtin[a.which], "", null_cls, nullptr, a.mode))
            return 0;
    for (const auto &a : att)
        if (logicalFileOpen(self, st->table[st->builtin[a.which]].name, a.mode) != 1) return 0;
    return 1;
}

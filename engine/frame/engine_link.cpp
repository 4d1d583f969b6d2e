// Links between the host and the rule program, the link and dialog file
// classes, and the binding of the engine's logical files.
#include <cstdio>
#include <cstring>
#include <new>

#include <mandarin/engine_link.h>
#include <rulix/chart.h>

namespace {

DynaBuf *inputOf(PhysicalFileClassStruct *cls) {
    auto *link = static_cast<UlxLink *>(cls->handle);
    return link ? link->input : nullptr;
}

void deleteLink(UlxLink *&link) {
    if (link) link = ulxLinkDelete(link);
}

}  // namespace

const PhysicalFileClassStruct ulxLinkFileClass_glob = {nullptr,
                                                       nullptr,
                                                       nullptr,
                                                       ulxLinkFileOpen,
                                                       ulxLinkFileRead,
                                                       ulxLinkFileWrite,
                                                       ulxLinkFileEof,
                                                       ulxLinkFileClose};
const PhysicalFileClassStruct dialogFileClass_glob = {nullptr,
                                                      nullptr,
                                                      nullptr,
                                                      dialogFileOpen,
                                                      dialogFileRead,
                                                      dialogFileWrite,
                                                      dialogFileEof,
                                                      dialogFileClose};

UlxLink *ulxLinkNew() {
    UlxLink *link = new (std::nothrow) UlxLink{dynaBufNew(0), dynaBufNew(0)};
    if (link && link->input && link->output) return link;
    if (link) ulxLinkDelete(link);
    return nullptr;
}

UlxLink *ulxLinkDelete(UlxLink *link) {
    if (!link) return nullptr;
    if (link->input) dynaBufDelete(link->input);
    if (link->output) dynaBufDelete(link->output);
    delete link;
    return nullptr;
}

int ulxLinkDataFromULX(UlxLink *link, const char *text) {
    if (!link || !text || !link->input) return 1;
    // The rule program may have left lines unread: the new text follows
    // them, and reading goes on where it stopped.
    DynaBuf *in = link->input;
    unsigned int readPos = in->cursor;
    dynaBufMoveAbs(in, -1);
    int ok = dynaBufAddString(in, text, 1);
    dynaBufMoveAbs(in, static_cast<int>(readPos));
    return ok;
}

int ulxLinkDataToULX(UlxLink *link, char *buffer, int size, int *count) {
    if (!link || !link->output) return 0;
    DynaBuf *out = link->output;
    int n = 0;
    // A full read of size characters means more may wait: readers go on
    // until a read comes back short, so the read must not keep one back.
    // The room is the host's: nothing is written past it, the zero only
    // where it fits (the count carries the length).
    if (buffer && size >= 0) {
        n = dynaBufLength(out);
        if (n > size) n = size;
        std::memcpy(buffer, dynaBufContents(out), n);
        if (n < size) buffer[n] = 0;
        dynaBufMoveAbs(out, 0);
        dynaBufDeleteChars(out, n);
    }
    dynaBufMoveAbs(out, -1);
    if (count) *count = n;
    return 1;
}

// ---- link file class --------------------------------------------------

int ulxLinkFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int mode) {
    cls->owner = owner;
    auto *link = static_cast<UlxLink *>(cls->handle);
    if (!link) return 0;
    dynaBufReset(mode == LF_MODE_INPUT ? link->input : link->output);
    return 1;
}

int ulxLinkFileRead(PhysicalFileClassStruct *cls, DynaBuf *line, const char *) {
    DynaBuf *in = inputOf(cls);
    if (!in || dynaBufAtEnd(in)) return 0;
    unsigned int from = in->cursor;
    const char *text = dynaBufContents(in);
    const char *nl = static_cast<const char *>(std::memchr(text + from, '\n', in->length - from));
    unsigned int end = nl ? static_cast<unsigned int>(nl - text) : in->length;
    for (unsigned int i = from; i < end; i++)
        if (!dynaBufAddChar(line, text[i], 1)) return 0;
    addSpace(line);
    if (!dynaBufAddChar(line, '\n', 1)) return 0;
    if (!nl) {
        dynaBufReset(in);
    } else {
        dynaBufMoveAbs(in, 0);
        dynaBufDeleteChars(in, static_cast<int>(end + 1));
    }
    return 1;
}

int ulxLinkFileWrite(PhysicalFileClassStruct *cls, const char *text, int) {
    if (!text || !*text) return 1;
    auto *link = static_cast<UlxLink *>(cls->handle);
    if (!link || !link->output) return 0;
    dynaBufMoveAbs(link->output, -1);
    return dynaBufAddString(link->output, text, 1);
}

int ulxLinkFileEof(PhysicalFileClassStruct *cls) {
    DynaBuf *in = inputOf(cls);
    return !in || dynaBufAtEnd(in) ? 1 : 0;
}

int ulxLinkFileClose(PhysicalFileClassStruct *) {
    return 1;
}

// ---- dialog file class: lines are taken and dropped -------------------

int dialogFileOpen(Rulix_This_Struct *owner, PhysicalFileClassStruct *cls, int) {
    cls->owner = owner;
    // A reopened file keeps one buffer, not one per open.
    if (cls->handle) dynaBufDelete(static_cast<DynaBuf *>(cls->handle));
    cls->handle = dynaBufNew(0);
    return cls->handle ? 1 : 0;
}

int dialogFileRead(PhysicalFileClassStruct *cls, DynaBuf *line, const char *) {
    if (!cls->handle) return 0;
    return dynaBufAddChar(line, '\n', 1);
}

int dialogFileWrite(PhysicalFileClassStruct *cls, const char *text, int) {
    auto *buf = static_cast<DynaBuf *>(cls->handle);
    if (!buf || !text) return 0;
    dynaBufMoveAbs(buf, -1);
    if (!dynaBufAddString(buf, text, 1)) return 0;
    int n = dynaBufLength(buf);
    if (n > 0 && dynaBufChar(buf, n - 1) == '\n') dynaBufReset(buf);
    return 1;
}

int dialogFileEof(PhysicalFileClassStruct *cls) {
    return cls->handle ? 0 : 1;
}

int dialogFileClose(PhysicalFileClassStruct *cls) {
    // The buffer is the file's own: release it here, or nothing would.
    if (cls->handle) dynaBufDelete(static_cast<DynaBuf *>(cls->handle));
    cls->handle = nullptr;
    return 1;
}

// ---- set-up and tear-down ----------------------------------------------

void ulxlink_new(Rulix_This_Struct *self) {
    if (!self || !self->link) return;
    self->link->link_class = ulxLinkFileClass_glob;
    self->link->dialog_class = dialogFileClass_glob;
}

void ulxlink_delete(Rulix_This_Struct *) {}

void initDllLink() {}

int showDialogs() {
    FILE *f = std::fopen("debug", "r");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

int initializeIO(Rulix_This_Struct *self) {
    EngineLinkState *st = self ? self->link : nullptr;
    if (!st || !self->chart || !self->ccode) return 1;
    bool ok = true;
    bool firstTime = !st->io_set_up;
    auto bind = [&](const char *lf,
                    const char *name,
                    const PhysicalFileClassStruct *cls,
                    void *handle,
                    int mode) {
        if (!ok) return;
        int n = vffind_lf(self, lf);
        ok = n >= 0 && logicalFileAddPhysical(self, n, name, cls, handle, mode) != 0;
    };
    if (firstTime) {
        initDllLink();
        const PhysicalFileClassStruct *debug =
            showDialogs() ? &st->dialog_class : &nullFileClass_glob;
        bind("cmdout", "Vellacord output", debug, nullptr, LF_MODE_OUTPUT);
        bind("pgmout", "Vellacord program output", debug, nullptr, LF_MODE_OUTPUT);
        if (ok) {
            // A link that cannot be made fails the start; the process goes on.
            st->con_link = ulxLinkNew();
            st->main_link = ulxLinkNew();
            st->error_link = ulxLinkNew();
            ok = st->con_link && st->main_link && st->error_link;
            if (!ok) ulxLinkCleanup(self);
        }
        bind(
            "consprout", "Concatenative ULX Output", &st->link_class, st->con_link, LF_MODE_OUTPUT);
        bind("wordsin", "ULXinput", &st->link_class, st->main_link, LF_MODE_INPUT);
        bind("sprout", "ULXoutput", &st->link_class, st->main_link, LF_MODE_OUTPUT);
        // Output files are shared by name: the error link needs a name of its
        // own, or error text would land in the phonetic output.
        bind("errorout", "ULXerroroutput", &st->link_class, st->error_link, LF_MODE_OUTPUT);
        const struct {
            const char *name;
            int mode;
        } opens[] = {{"wordsin", LF_MODE_INPUT},
                     {"sprout", LF_MODE_OUTPUT},
                     {"errorout", LF_MODE_OUTPUT},
                     {"consprout", LF_MODE_OUTPUT}};
        for (const auto &o : opens)
            if (ok) ok = logicalFileOpen(self, o.name, o.mode) != 0;
    }
    if (ok) {
        if (!self->chart->left_boundary) {
            ok = false;
        } else {
            const int streams[] = {stm::char_count, stm::inp};
            rulixSetNonSequential(self, 2, streams);
            self->chart->seqcheck_mode = 0;
            self->ccode->nonseq_mode = 1;
        }
    }
    st->io_set_up = 1;
    return ok ? 0 : 1;
}

int closeIO(Rulix_This_Struct *self) {
    ulxLinkCleanup(self);
    return 0;
}

void ulxLinkCleanup(Rulix_This_Struct *self) {
    if (!self || !self->link) return;
    deleteLink(self->link->main_link);
    deleteLink(self->link->con_link);
    deleteLink(self->link->error_link);
}

// Binary image of the chart: saved pass by pass (the spine, then every
// stream), restored by relinking the passes. A restore trusts nothing in
// the file: every reference, link and value is checked, and a refused image
// leaves an empty, reinitialised chart.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <rulix/chart_text.h>
#include <rulix/rulix_heap.h>
#include <rulix/unaligned.h>
#include <vukdev/hash.h>

namespace {

// Saves the chart to a file and rebuilds it from one. saveImage writes a header, the schema of
// each stream, then the spine pass and one pass per stream, walking from the left boundary to the
// right. A sync gets its flags where it is defined and is named by its number elsewhere;
// restoreImage reads in the same order and keeps a table from number to sync, so later passes link
// the object already allocated. Nothing in the image tells a reader how much to skip, so writer
// and reader must change together.
constexpr int kDefinedHere = -99;
// Serves both as the number of the spine pass and, inside a sync record, as the mark for a sync
// defined there. It must stay negative so that it cannot be mistaken for a stream index.
constexpr int kInSpinePass = -2;
// The reader fails on a hundredth character, so the stream and field names that are written have
// to fit within this.
constexpr int kMaxText = 99;

// ---- writing ------------------------------------------------------------

struct ImageOut {
    FILE *fp;
    // Once a write fails nothing more is written, so callers can write a whole record and look at
    // this once afterwards.
    bool ok = true;
    // Only the low byte is kept, so -99 goes out as 157; s8() on the reading side turns it back
    // into -99.
    void u8(int v) {
        if (ok && std::fputc(v & 0xFF, fp) == EOF) ok = false;
    }
    // The high byte goes first whatever the host's byte order, so the file does not depend on the
    // machine.
    void i16(int v) {
        u8((v >> 8) & 0xFF);
        u8(v & 0xFF);
    }
    void i32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        u8(u >> 24);
        u8(u >> 16);
        u8(u >> 8);
        u8(u);
    }
    void text(const char *s) {
        if (ok && std::fputs(s, fp) == EOF) ok = false;
        u8(0);
    }
};

// ---- reading ------------------------------------------------------------

struct ImageIn {
    FILE *fp;
    // After a failed read every further read gives 0, so several values can be fetched in a row
    // and checked once, but none may be relied on before that check.
    bool ok = true;
    int u8() {
        int c = ok ? std::fgetc(fp) : EOF;
        if (c == EOF) {
            ok = false;
            return 0;
        }
        return c;
    }
    int s8() { return static_cast<int8_t>(u8()); }
    // The two bytes are read in separate statements because C++ does not fix the order of calls
    // within one expression. The cast restores the sign: 0xFF, 0xFE gives -2.
    int i16() {
        int hi = u8();
        int lo = u8();
        return static_cast<int16_t>((hi << 8) | lo);
    }
    int32_t i32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v = (v << 8) | static_cast<uint32_t>(u8());
        return static_cast<int32_t>(v);
    }
    // A text of at most 99 characters before its NUL.
    std::string text() {
        std::string s;
        for (;;) {
            int c = u8();
            if (!ok) return s;
            if (c == 0) return s;
            if (s.size() >= kMaxText) {
                ok = false;
                return s;
            }
            s += static_cast<char>(c);
        }
    }
};

struct FileCloser {
    FILE *fp;
    ~FileCloser() {
        if (fp) std::fclose(fp);
    }
};

struct HashCloser {
    Hash *h;
    ~HashCloser() { hashDelete(h, 0, 0); }
};

void emptyChart(Rulix_This_Struct *self) {
    std::vector<int> all(rxN(self));
    for (int s = 0; s < rxN(self); s++) all[s] = s;
    initrulix(self, rxN(self), all.data());
}

bool writeSync(Rulix_This_Struct *self, ImageOut &out, RObj x, int pass, Hash *onSpine) {
    // The number is the identity of the sync in the image and is stored in sixteen bits, so one
    // outside 0 to 32767 stops the save.
    int num = absoluteSyncNum(self, x);
    if (num < 0 || num > 32767) return false;  // not representable in the image
    out.u8('|');
    out.i16(num);
    int def = kDefinedHere;
    if (pass == kInSpinePass) {
        def = kDefinedHere;
    } else if (self->ccode->nonseq_mode) {
        def = kInSpinePass;
    } else if (hashLookupInt(onSpine, num)) {
        def = kInSpinePass;
    } else {
        for (int s = 0; s < pass; s++)
            if (rxMember(self, x, s)) {
                def = s;
                break;
            }
    }
    out.u8(def);
    // The flags go only with the definition; restoreImage reads these three bytes, in this order,
    // for that case alone.
    if (def == kDefinedHere) {
        out.u8(NONSEQ(x) ? 1 : 0);
        out.u8(ONESTM(x) ? 1 : 0);
        out.u8(ALLNSQ(x) ? 1 : 0);
        // Local pointer variables are named by descriptions no variable has
        // yet, so no "v" record is written.
    }
    return out.ok;
}

// Fields follow in table order with no kind or length beside them. The reader takes both from its
// own stream table, which is why the schema is compared before any token is read.
void writeToken(Rulix_This_Struct *, ImageOut &out, int s, RObj tok) {
    const StreamTableStruct &st = vstmtbl[s];
    const unsigned char *area = TFLDS(tok);
    out.u8('{');
    for (int f = 0; f < st.field_count; f++) {
        const FieldDescStruct &fd = st.fields[f];
        const unsigned char *p = area + fd.offset;
        switch (fd.kind) {
        case VK_DOUBLE: {
            double d = rulix::load<double>(p);
            char text[40];
            // Full precision, so that a restored chart holds the same reals.
            std::snprintf(text, sizeof text, "%.17g", d);
            out.text(text);
            break;
        }
        case VK_SHORT:
        case VK_SYM16: {
            uint16_t v = rulix::load<uint16_t>(p);
            out.i16(v);
            break;
        }
        case VK_LONG: {
            int32_t v = rulix::load<int32_t>(p);
            out.i32(v);
            break;
        }
        case VK_SYM8:
            out.u8(*p);
            break;
        }
    }
}

// Links x after prev in the link pair of the pass, with the right boundary
// after it.
void linkAfter(Rulix_This_Struct *self, int pass, RObj prev, RObj x) {
    // The right boundary is relinked behind x each time, so the chain is complete after every step
    // and a pass can end anywhere without a closing action.
    RObj rb = self->chart->right_boundary;
    // The spine has its own pair of links, apart from those a sync has for each stream.
    if (pass == kInSpinePass) {
        SETSPINER(self, prev, x);
        SETSPINEL(x, prev);
        SETSPINER(self, x, rb);
        SETSPINEL(rb, x);
        return;
    }
    rxSetLink(rxRightWord(self, prev, pass), x);
    rxSetLink(rxLeftWord(self, x, pass), prev);
    rxSetLink(rxRightWord(self, x, pass), rb);
    rxSetLink(rxLeftWord(self, rb, pass), x);
}

}  // namespace

static int saveImage(Rulix_This_Struct *self, const char *path) {
    RulixChartState *cs = self->chart;
    if (!cs || !cs->sync_size || !cs->left_boundary || !path) return 0;
    // Opening for writing empties any file already at this path, so the checks on chart and path
    // come first.
    FILE *fp = std::fopen(path, "wb");
    if (!fp) return 0;
    FileCloser closer{fp};
    Hash *onSpine = hashNew(347, 0, 1);
    if (!onSpine) return 0;
    HashCloser hc{onSpine};
    ImageOut out{fp};
    int n = rxN(self);
    // restoreImage compares these values one by one and refuses an image in which any differs, so
    // a change here needs the same change there.
    out.text("");
    out.i16(0);
    out.i16(1);
    out.i16(0);
    out.i16(self->ccode->nonseq_mode ? 1 : 0);
    for (int s = 0; s < n; s++) {
        const StreamTableStruct &st = vstmtbl[s];
        out.text(st.name);
        out.i16(st.field_count);
        out.u8(rxStreamNonseq(self, s) ? 1 : 0);
        for (int f = 0; f < st.field_count; f++) {
            out.text(st.fields[f].name);
            out.i16(st.fields[f].kind);
            out.i16(st.fields[f].nvalues);
            out.i16(st.fields[f].key);
        }
    }
    RObj lb = cs->left_boundary, rb = cs->right_boundary;
    // Every pass opens with this mark, the first included. For the reader it is also what ends the
    // pass before.
    out.u8('}');
    out.i16(kInSpinePass);
    for (RObj x = SPINER(self, lb); x && x != rb; x = SPINER(self, x)) {
        if (!writeSync(self, out, x, kInSpinePass, onSpine)) return 0;
        // Later passes look a sync up by this number to learn that the spine pass has defined it.
        hashInsertInt(onSpine, absoluteSyncNum(self, x), x);
    }
    for (int s = 0; s < n; s++) {
        out.u8('}');
        out.i16(s);
        // One walk meets both syncs and tokens in chart order, and the reader depends on that
        // order, since each item is linked behind the previous one.
        for (RObj o = rxRightOf(self, lb, s); o && o != rb; o = rxRightOf(self, o, s)) {
            if (rxIsSync(o)) {
                if (!writeSync(self, out, o, s, onSpine)) return 0;
            } else {
                writeToken(self, out, s, o);
            }
        }
    }
    // Pointer variables holding the boundaries are named by descriptions
    // that no variable has yet; the image ends.
    out.u8('y');
    // Buffered bytes may fail only when they reach the file. Flushing here brings that into the
    // result, as the closing call in FileCloser reports nothing.
    if (std::fflush(fp) != 0) out.ok = false;
    vclrctxt(self);
    return out.ok ? 1 : 0;
}

static int restoreImage(Rulix_This_Struct *self, const char *path) {
    RulixChartState *cs = self->chart;
    if (!cs || !cs->left_boundary || !path) return 0;
    FILE *fp = std::fopen(path, "rb");
    if (!fp) return 0;
    FileCloser closer{fp};
    ImageIn in{fp};
    int n = rxN(self);

    // A wrong header leaves the chart as it is; from the schema on, a
    // refused image leaves an empty chart.
    std::string empty = in.text();
    int h0 = in.i16(), h1 = in.i16(), h2 = in.i16(), mode = in.i16();
    if (!in.ok || !empty.empty() || h0 != 0 || h1 != 1 || h2 != 0 ||
        mode != (self->ccode->nonseq_mode ? 1 : 0))
        return 0;
    // Held aside until the chart has been emptied and reinitialised; only then are the flags
    // copied into it.
    std::vector<uint8_t> nonseq(n);
    for (int s = 0; s < n; s++) {
        const StreamTableStruct &st = vstmtbl[s];
        // Names are read just to get past them. Streams and fields are matched by position, field
        // count, kind, number of values and key.
        in.text();
        int fields = in.i16();
        int ns = in.u8();
        if (!in.ok || fields != st.field_count || ns > 1) {
            emptyChart(self);
            return 0;
        }
        nonseq[s] = static_cast<uint8_t>(ns);
        for (int f = 0; f < st.field_count; f++) {
            in.text();
            int kind = in.i16(), nvalues = in.i16(), key = in.i16();
            if (!in.ok || kind != st.fields[f].kind || nvalues != st.fields[f].nvalues ||
                key != st.fields[f].key) {
                emptyChart(self);
                return 0;
            }
        }
    }

    // Made before the chart is emptied, so running out of memory here leaves the old chart in
    // place.
    Hash *syncs = hashNew(347, 0, 1);
    if (!syncs) return 0;
    HashCloser hc{syncs};
    emptyChart(self);
    if (self->init) self->init->chart_changed = 1;
    RObj lb = cs->left_boundary, rb = cs->right_boundary;
    // The other pointer variables may still refer to syncs of the chart just discarded, so they
    // are set to 0.
    for (int i = 0; i < self->n_pointer_vars; i++) {
        if (i == 1 || i == 2) continue;  // the boundary variables keep their values
        if (self->pointer_vars && self->pointer_vars[i]) self->pointer_vars[i]->value.p = 0;
    }
    clearnonseqIndex(self);
    for (int s = 0; s < n; s++) {
        cs->nonseq_flags[s] = nonseq[s];
        if (nonseq[s]) setnonseqIndex(self, s);
    }

    // For every refusal from here on, since the chart is already partly rebuilt and must not be
    // left that way.
    auto fail = [&]() {
        emptyChart(self);
        return 0;
    };

    bool done = false;
    if (in.u8() != '}' || !in.ok) return fail();
    std::vector<unsigned char> area;
    // The passes run -2, 0, 1 and so on to n - 1; a plain increment from the spine pass would give
    // -1, which is no pass.
    for (int pass = kInSpinePass; pass < n && !done; pass = pass == kInSpinePass ? 0 : pass + 1) {
        // The pass number in the file must be the one expected, so passes can be neither skipped
        // nor reordered.
        if (in.i16() != pass || !in.ok) return fail();
        RObj prev = lb;
        const bool spine = pass == kInSpinePass;
        for (;;) {
            int c = in.u8();
            if (!in.ok) return fail();
            if (c == '|') {
                int num = in.i16();
                int def = in.s8();
                if (!in.ok) return fail();
                RObj x;
                // A definition allocates the sync and enters it under its number; a number already
                // in the table is refused, since later references could not tell the two apart.
                if (def == kDefinedHere) {
                    int f1 = in.u8(), f2 = in.u8(), f3 = in.u8();
                    if (!in.ok || f1 > 1 || f2 > 1 || f3 > 1 || hashLookupInt(syncs, num))
                        return fail();
                    x = alloc_sync(self);
                    if (!x || !hashInsertInt(syncs, num, x)) return fail();
                    if (f1)
                        SETNONSEQ(x);
                    else
                        CLRNONSEQ(x);
                    if (f2)
                        SETONESTM(x);
                    else
                        CLRONESTM(x);
                    if (f3)
                        SETALLNSQ(x);
                    else
                        CLRALLNSQ(x);
                } else {
                    // A reference finds its sync by number, so it must come after the definition.
                    // The byte itself need only be the spine mark or a valid stream index.
                    if (def != kInSpinePass && (def < 0 || def >= n)) return fail();
                    x = static_cast<RObj>(hashLookupInt(syncs, num));
                    if (!x) return fail();
                }
                if (spine) {
                    if (SPINEL(x) || SPINER(self, x)) return fail();  // on the spine twice
                } else {
                    // Linking a sync a second time in one pass would bend the chain back on
                    // itself, so membership is tested before it is set.
                    if (rxMember(self, x, pass)) return fail();  // linked twice in this pass
                    rxSetMember(self, x, pass);
                }
                linkAfter(self, pass, prev, x);
                prev = x;
            } else if (c == '{') {
                // Tokens need a sync on their left. The first may follow the left boundary
                // directly, because prev starts there and that is a sync.
                if (spine || !rxIsSync(prev))
                    return fail();  // a token in the spine pass or after a token
                const StreamTableStruct &st = vstmtbl[pass];
                // The fields are gathered in this zeroed buffer and a token is allocated only when
                // all of them have been accepted.
                area.assign(st.token_size, 0);
                unsigned char key[8] = {0};
                for (int f = 0; f < st.field_count; f++) {
                    const FieldDescStruct &fd = st.fields[f];
                    unsigned char v[8] = {0};
                    switch (fd.kind) {
                    case VK_DOUBLE: {
                        std::string t = in.text();
                        double d = 0;
                        char *end = nullptr;
                        d = std::strtod(t.c_str(), &end);
                        // The whole text must convert: "1.5x" stops at the x and is refused. Empty
                        // text needs its own test, because strtod then stops on the closing NUL as
                        // if it had read everything.
                        if (!end || *end || t.empty()) return fail();
                        std::memcpy(v, &d, 8);
                        break;
                    }
                    case VK_SHORT:
                    case VK_SYM16: {
                        // i16() gives a signed number; the cast brings 65535 back from -1 so that
                        // the range check compares the real index.
                        uint16_t x = static_cast<uint16_t>(in.i16());
                        if (fd.kind == VK_SYM16 && x >= fd.nvalues) return fail();
                        std::memcpy(v, &x, 2);
                        break;
                    }
                    case VK_LONG: {
                        int32_t x = in.i32();
                        std::memcpy(v, &x, 4);
                        break;
                    }
                    case VK_SYM8: {
                        v[0] = static_cast<uint8_t>(in.u8());
                        if (v[0] >= fd.nvalues) return fail();  // a symbol outside its list
                        break;
                    }
                    }
                    if (!in.ok) return fail();
                    // The key must come first: vinitflds sets up the area from it, and the
                    // remaining fields are then stored over what it left there.
                    if (f == 0) {
                        std::memcpy(key, v, 8);
                        vinitflds(self, pass, area.data(), key);
                    } else {
                        st.put[f](area.data(), v);
                    }
                }
                RObj tok = alloc_tok(self, &st);
                if (!tok) return fail();
                std::memcpy(TFLDS(tok), area.data(), st.token_size);
                // A token belongs to one stream and holds its neighbours in its first two words,
                // left then right, so it is linked here and not by linkAfter.
                rxSetLink(rxRightWord(self, prev, pass), tok);
                tok[0] = rxAddr(prev);
                tok[1] = rxAddr(rb);
                rxSetLink(rxLeftWord(self, rb, pass), tok);
                prev = tok;
            } else if (c == 'v' || c == 'z' || c == 'u' || c == 'x' || c == 't' || c == 'w') {
                // Names of pointer variables; no variable is known by name yet, so
                // the names are read and passed over.
                for (;;) {
                    // An empty name ends the list, so even a record without names needs one NUL.
                    std::string name = in.text();
                    if (!in.ok) return fail();
                    if (name.empty()) break;
                }
            } else if (c == 'y') {
                // This leaves the inner loop, and done stops the loop over passes; bytes after
                // this mark are not read.
                done = true;
                break;
            } else if (c == '}') {
                if (pass == n - 1) return fail();  // no pass follows the last stream
                break;
            } else {
                return fail();
            }
        }
    }
    if (!done) return fail();
    // The spine pass linked the spine directly.
    rulixSpineRenumber(self);
    // Whatever the file said, the chart must be sound.
    if (!chart_check(self, nullptr, 0)) return fail();
    cs->untouched = 0;
    return 1;
}

// The work lists of the image code can run out of memory; that is a failed
// save or restore, never an exception into the rules.
int vsv2rulix(Rulix_This_Struct *self, const char *path) {
    // If memory runs out midway, unwinding still closes the file and frees the table through their
    // closer objects.
    try {
        return saveImage(self, path);
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

int vrsrulix2(Rulix_This_Struct *self, const char *path) {
    try {
        return restoreImage(self, path);
    } catch (const std::bad_alloc &) {
        // The exception can come from any point of the rebuilding, so the chart is emptied as for
        // a refused image.
        emptyChart(self);
        return 0;
    }
}

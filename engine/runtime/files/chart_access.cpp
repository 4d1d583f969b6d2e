// Chart access interface for native code and the display.
#include <rulix/chart_access.h>
#include <rulix/rulix_proc.h>
#include <rulix/unaligned.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Gives native code and the display checked access to the chart. Stream and field numbers are
// tested against the chart and vstmtbl before use, and unusable arguments mostly come back as 0,
// null or a fixed text. Editing calls find the neighbouring sync themselves and hand the work to
// the chart's own v-functions. Field values pass between text and stored form according to the
// field's kind, with textToValue reading and field_text writing. Stream lists and value
// enumerations keep their cursor in the caller's struct, so a first call must come before the next
// ones.
bool validStream(Rulix_This_Struct *self, int s) {
    return s >= 0 && s < (self ? rxN(self) : stm::kCount);
}
bool validField(int s, int f) {
    return s >= 0 && s < stm::kCount && f >= 0 && f < vstmtbl[s].field_count;
}
bool isSymbol(int16_t k) {
    return k == VK_SYM8 || k == VK_SYM16;
}

void markChanged(Rulix_This_Struct *self) {
    if (self->init) self->init->chart_changed = 1;
}

// Empty or null text does not count as dashes, unlike in allchrs, which accepts both.
bool allDashes(const char *t) {
    if (!t || !*t) return false;
    for (; *t; t++)
        if (*t != '-') return false;
    return true;
}

int undefinedIndex(const FieldDescStruct &fd) {
    for (int i = 0; i < fd.nvalues; i++)
        if (fd.values && fd.values[i] && std::strcmp(fd.values[i], "undefined") == 0) return i;
    return -1;
}

// The index takes one byte for VK_SYM8 and two otherwise. The copy goes through memcpy because out
// need not be aligned for a 16-bit store.
void storeIndex(const FieldDescStruct &fd, int index, void *out) {
    if (!out) return;
    if (fd.kind == VK_SYM8)
        *static_cast<uint8_t *>(out) = static_cast<uint8_t>(index);
    else {
        uint16_t v = static_cast<uint16_t>(index);
        std::memcpy(out, &v, 2);
    }
}

// Common part of unique_value and non_unique_value.
int textToValue(int s, int f, const char *text, const char **out_text, void *out_value,
                bool unique) {
    // Numbers must be complete, while symbols may be shortened to a prefix. With the names "stop"
    // and "stress", "sto" gives one match, but "st" gives two: it is refused when unique is set
    // and otherwise takes the first. Both out pointers may be null.
    if (!text || !*text || !validField(s, f)) return 0;
    const FieldDescStruct &fd = vstmtbl[s].fields[f];
    switch (fd.kind) {
    case VK_DOUBLE: {
        double d;
        if (!legal_double(text, &d)) return 0;
        if (out_value) std::memcpy(out_value, &d, 8);
        // For numbers the result text is the caller's own pointer, so it lives only as long as the
        // text passed in.
        if (out_text) *out_text = text;
        return 1;
    }
    case VK_SHORT:
    case VK_LONG: {
        int32_t v;
        if (!(fd.kind == VK_SHORT ? legal_int(text, &v) : legal_long(text, &v))) return 0;
        if (out_value) {
            if (fd.kind == VK_SHORT) {
                int16_t x = static_cast<int16_t>(v);
                std::memcpy(out_value, &x, 2);
            } else {
                std::memcpy(out_value, &v, 4);
            }
        }
        if (out_text) *out_text = text;
        return 1;
    }
    case VK_SYM8:
    case VK_SYM16:
        break;
    default:
        return 0;
    }
    // Text made only of dashes stands for the value named "undefined", if the field has one. It
    // then counts as a match beside any names that really begin with those dashes, and it is
    // preferred when one is picked.
    int undef = allDashes(text) ? undefinedIndex(fd) : -1;
    int first = -1, matches = 0;
    size_t n = std::strlen(text);
    for (int i = 0; i < fd.nvalues; i++) {
        const char *name = fd.values ? fd.values[i] : nullptr;
        if (!name) continue;
        if (i == undef || std::strncmp(name, text, n) == 0) {
            matches++;
            if (first < 0) first = i;
        }
    }
    if (matches == 0 || (unique && matches > 1)) return 0;
    int pick = undef >= 0 ? undef : first;
    if (out_text) *out_text = pick == undef ? "---" : fd.values[pick];
    storeIndex(fd, pick, out_value);
    return 1;
}

}  // namespace

int num_streams(Rulix_This_Struct *self) {
    return self ? rxN(self) : stm::kCount;
}
int num_fields_in_stream(int s) {
    // Testing field 0 checks the stream number as well, and a stream without fields reports 0
    // either way.
    return validField(s, 0) ? vstmtbl[s].field_count : 0;
}
const char *stream_name(int s) {
    return streamName(s);
}
int single_letter_stream(int s) {
    return validField(s, 0) ? vstmtbl[s].single_letter : 0;
}
int time_stream(int s) {
    return validField(s, 0) ? vstmtbl[s].time_stream : 0;
}
int enum_field(int s, int f) {
    return validField(s, f) && isSymbol(vstmtbl[s].fields[f].kind) ? 1 : 0;
}
const char *field_name(int s, int f) {
    return validField(s, f) ? vstmtbl[s].fields[f].name : "";
}

int num_fields(const StreamList *list) {
    int n = 0;
    if (list)
        for (int i = 0; i < list->count; i++) n += list->entries[i].nfields;
    return n;
}

int first_field(Rulix_This_Struct *self, StreamList *list, int *s, int *f) {
    if (!list || list->count <= 0 || list->entries[0].nfields <= 0) return 0;
    list->cur_entry = 0;
    // The cursor starts just before the first field because next_field advances before it reads.
    list->cur_field = -1;
    return next_field(self, list, s, f);
}

// Moves the cursor kept in the list, stepping over entries without fields, so one list carries one
// walk at a time. Either output pointer may be null.
int next_field(Rulix_This_Struct *, StreamList *list, int *s, int *f) {
    if (!list) return 0;
    while (list->cur_entry < list->count) {
        StreamListEntry &e = list->entries[list->cur_entry];
        if (++list->cur_field < e.nfields) {
            if (s) *s = e.stream;
            if (f) *f = e.fields[list->cur_field];
            return 1;
        }
        list->cur_entry++;
        list->cur_field = -1;
    }
    return 0;
}

// Releases what the list owns but not the StreamList itself. With entries cleared and the count at
// zero, a second call finds nothing to free.
void free_stream_list(StreamList *list) {
    if (!list) return;
    for (int i = 0; i < list->count; i++) std::free(list->entries[i].fields);
    std::free(list->entries);
    list->entries = nullptr;
    list->count = 0;
}

// A first byte of 0 selects every stream with all its fields. Otherwise it is the number of
// entries, each a stream number, a field count and that many field numbers. The key, field 0, is
// put first without being named: the bytes 1, 2, 3, 1, 0, 4 select fields 0, 1 and 4 of stream 2,
// provided it has them. On success the caller must release the list with free_stream_list.
int fill_stream_list(Rulix_This_Struct *self, StreamList *list, const unsigned char *spec) {
    if (!list || !spec) return 0;
    *list = StreamList();
    int n = rxN(self);
    int count = spec[0] ? spec[0] : n;
    list->entries = static_cast<StreamListEntry *>(std::calloc(count, sizeof(StreamListEntry)));
    if (!list->entries) return 0;
    const unsigned char *p = spec + 1;
    for (int i = 0; i < count; i++) {
        StreamListEntry &e = list->entries[i];
        // The count covers this entry before its fields are allocated, so that free_stream_list
        // reaches all earlier entries if the allocation fails.
        list->count = i + 1;
        if (spec[0] == 0) {
            e.stream = i;
            e.nfields = vstmtbl[i].field_count;
            e.fields = static_cast<int *>(std::calloc(e.nfields, sizeof(int)));
            if (!e.fields) {
                free_stream_list(list);
                return 0;
            }
            for (int k = 0; k < e.nfields; k++) e.fields[k] = k;
            continue;
        }
        int s = *p++;
        int c = *p++;
        if (s >= n) {  // a stream this chart does not have
            const unsigned char *skip = p + c;
            p = skip;
            free_stream_list(list);
            return 0;
        }
        e.stream = s;
        // One more than the listed count, to leave room for the key.
        e.fields = static_cast<int *>(std::calloc(c + 1, sizeof(int)));
        if (!e.fields) {
            free_stream_list(list);
            return 0;
        }
        e.fields[e.nfields++] = 0;
        for (int k = 0; k < c; k++, p++)
            if (*p && *p < vstmtbl[s].field_count) e.fields[e.nfields++] = *p;
    }
    return 1;
}

SyncMark left_rulix(Rulix_This_Struct *self) {
    return self->chart->left_boundary;
}
SyncMark right_rulix(Rulix_This_Struct *self) {
    return self->chart->right_boundary;
}

// For a sync outside the stream there is no right neighbour to follow, so the pointer held in its
// own word for that stream is returned.
SyncMark sync_to_right(Rulix_This_Struct *self, int s, SyncMark x) {
    if (!x || !validStream(self, s)) return nullptr;
    return rxMember(self, x, s) ? VRSYNC(self, x, s) : rxPtr(x[W_RIGHT(self, s)]);
}
SyncMark sync_to_left(Rulix_This_Struct *self, int s, SyncMark x) {
    if (!x || !validStream(self, s)) return nullptr;
    return rxMember(self, x, s) ? VLSYNC(self, x, s) : rxPtr(x[W_LEFT(s)]);
}
// The answer is 0 only when the right neighbour is a sync. A null x, a bad stream number or a
// missing neighbour all give 1.
int is_token_next(Rulix_This_Struct *self, int s, SyncMark x) {
    RObj o = x && validStream(self, s) ? rxRightOf(self, x, s) : nullptr;
    return o && rxIsSync(o) ? 0 : 1;
}
int is_token_prev(Rulix_This_Struct *self, int s, SyncMark x) {
    RObj o = x && validStream(self, s) ? rxLeftOf(self, x, s) : nullptr;
    return o && rxIsSync(o) ? 0 : 1;
}
// Returns the direct neighbour whatever it is, which may be a sync; is_token_next tells the two
// apart.
RObj next_token(Rulix_This_Struct *self, int s, SyncMark x) {
    return x && validStream(self, s) ? rxRightOf(self, x, s) : nullptr;
}
RObj prev_token(Rulix_This_Struct *self, int s, SyncMark x) {
    return x && validStream(self, s) ? rxLeftOf(self, x, s) : nullptr;
}
// A sync that belongs to the stream is its own context on both sides. Only for the others is
// vgetsc asked, with 1 for the left side and 0 for the right.
SyncMark left_context(Rulix_This_Struct *self, int s, SyncMark x) {
    if (!x || !validStream(self, s)) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, 1, 0, x, s);
}
SyncMark right_context(Rulix_This_Struct *self, int s, SyncMark x) {
    if (!x || !validStream(self, s)) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, 0, 0, x, s);
}
int sync_in_stm(Rulix_This_Struct *self, int s, SyncMark x) {
    return x && validStream(self, s) && rxMember(self, x, s) ? 1 : 0;
}
int syncmark_equ(SyncMark a, SyncMark b) {
    return a == b ? 1 : 0;
}
int syncmark_order(Rulix_This_Struct *self, SyncMark a, SyncMark b) {
    return a && b ? visleft(self, a, b) : 0;
}

// Walks right from a for as long as sync follows sync, so b is reached only if no token of the
// stream lies between them. If a is null or not in the stream, there is nothing to compare and the
// answer is 1.
int allow_left_ctxt(Rulix_This_Struct *self, SyncMark a, int s, SyncMark b) {
    if (a == b) return 1;
    if (!a || !validStream(self, s) || !rxMember(self, a, s)) return 1;
    for (RObj o = rxRightOf(self, a, s); o && rxIsSync(o); o = rxRightOf(self, o, s))
        if (o == b) return 1;
    return 0;
}
int allow_right_ctxt(Rulix_This_Struct *self, SyncMark a, int s, SyncMark b) {
    return allow_left_ctxt(self, a, s, b);
}

// The new sync goes between x and its direct neighbour in the stream, which may be a token or a
// sync. The result is then read from x again, as the sync now next to it on that side.
SyncMark ins_sync(Rulix_This_Struct *self, int s, SyncMark x, int left) {
    if (!x || !validStream(self, s) || !rxMember(self, x, s)) return nullptr;
    if (left) {
        RObj l = rxLeftOf(self, x, s);
        if (l) vins_sync(self, s, l, x);
        return VLSYNC(self, x, s);
    }
    RObj r = rxRightOf(self, x, s);
    if (r) vins_sync(self, s, x, r);
    return VRSYNC(self, x, s);
}

// The token fills the span from the sync before b up to b. The value is taken in the stored form
// of the stream's type, and the name argument is ignored.
int ins_tok_named(Rulix_This_Struct *self, int s, const void *value, const char *, SyncMark b) {
    if (!b || !value || !validStream(self, s) || !rxMember(self, b, s)) return 0;
    RObj l = VLSYNC(self, b, s);
    if (!l) return 0;
    TokenValue tv{value, STMTYP(s), 1};
    return vins_tok(self, s, l, b, &tv);
}

// Like ins_tok_named, this addresses a span by the sync at its right end. The value must already
// be in the stored form of field f, as unique_value writes it.
int set_fld_value(Rulix_This_Struct *self, int s, int f, const void *value, const char *,
                  SyncMark b) {
    if (!b || !value || !validField(s, f) || !rxMember(self, b, s)) return 0;
    RObj l = VLSYNC(self, b, s);
    if (!l) return 0;
    vmark(self, s, f, l, b, value);
    return 1;
}

int init_stream(Rulix_This_Struct *self, int s) {
    return validStream(self, s) ? vinit_stm(self, s) : 0;
}

// A result of 1 means the arguments were accepted and the deletion was requested; vdel_2pt reports
// nothing back here. The same holds for del_sync.
int del_two_point(Rulix_This_Struct *self, int s, SyncMark a, SyncMark b) {
    if (!a || !b || !validStream(self, s)) return 0;
    vdel_2pt(self, s, a, b);
    return 1;
}

int del_sync(Rulix_This_Struct *self, int s, SyncMark x) {
    if (!x || !validStream(self, s)) return 0;
    vdel_1pt(self, s, x);
    return 1;
}

int project_sync(Rulix_This_Struct *self, SyncMark p, int s, SyncMark x, int left) {
    if (!p || !x || !validStream(self, s)) return 0;
    if (left)
        vproj_l(self, p, x, s);
    else
        vproj_r(self, p, x, s);
    return 1;
}

// Tells whether a and b could become one sync without breaking the order in any stream. The two
// chart boundaries may never meet, and every stream must agree, so the first objection ends the
// test.
int safe_mergable(Rulix_This_Struct *self, SyncMark a, SyncMark b) {
    if (a == b) return 1;
    RulixChartState *cs = self->chart;
    if ((a == cs->left_boundary && b == cs->right_boundary) ||
        (b == cs->left_boundary && a == cs->right_boundary))
        return 0;
    // Both ends count as inside. With stream syncs 1, 2, 3, 4 and contexts 2 and 3, a sync at 2 or
    // 3 passes, while 1 or 4 fails. A missing context fails too.
    auto between = [&](RObj x, RObj l, RObj r) {
        bool after_l = x == l || (l && visleft(self, l, x));
        bool before_r = x == r || (r && visleft(self, x, r));
        return after_l && before_r;
    };
    for (int s = 0; s < rxN(self); s++) {
        bool ma = rxMember(self, a, s), mb = rxMember(self, b, s);
        if (ma && mb) {
            // When both are in the stream they must be direct neighbours, since a token or another
            // sync between them would have nowhere to go.
            if (rxRightOf(self, a, s) != b && rxLeftOf(self, a, s) != b) return 0;
        } else if (ma) {
            if (!between(a, vgetsc(self, 1, 0, b, s), vgetsc(self, 0, 0, b, s))) return 0;
        } else if (mb) {
            if (!between(b, vgetsc(self, 1, 0, a, s), vgetsc(self, 0, 0, a, s))) return 0;
        } else {
            // With neither sync in the stream, their context ranges must overlap or touch. Ranges
            // 1 to 2 and 3 to 4 are refused because 2 lies left of 3; 1 to 2 and 2 to 3 pass.
            RObj ar = vgetsc(self, 0, 0, a, s), al = vgetsc(self, 1, 0, a, s);
            RObj bl = vgetsc(self, 1, 0, b, s), br = vgetsc(self, 0, 0, b, s);
            if (ar && bl && ar != bl && visleft(self, ar, bl)) return 0;
            if (al && br && al != br && visleft(self, br, al)) return 0;
        }
    }
    return 1;
}

int merge_sync(Rulix_This_Struct *self, SyncMark a, int s, SyncMark b) {
    if (!a || !b || !validStream(self, s) || !rxMember(self, b, s)) return 0;
    // The projection into s is made before the test, so safe_mergable judges the chart with a
    // already placed there.
    vproj_r(self, a, b, s);
    if (!safe_mergable(self, a, b)) return 0;
    return vmerge(self, b, a);
}

int divide_time(Rulix_This_Struct *self, int t, SyncMark x, int32_t offset) {
    if (!x || !validStream(self, t)) return 0;
    return vsplit_time(self, t, x, static_cast<int16_t>(offset)) ? 1 : 0;
}

namespace {

// The field's print format when it suits the field's kind (a floating
// conversion for a real, an integer one for the others), else the kind's own.
const char *printFormat(const FieldDescStruct &fd) {
    const bool real = fd.kind == VK_DOUBLE;
    const char *f = fd.format;
    size_t n = f ? std::strlen(f) : 0;
    // The conversion letter has to be the last character, because a format that does not fit the
    // argument's type is undefined behaviour in snprintf. "%5.2f" is used for a real, whereas "%d"
    // is replaced by "%g".
    bool floating = n > 1 && f[0] == '%' && std::strchr("eEfFgGaA", f[n - 1]);
    bool integral = n > 1 && f[0] == '%' && std::strchr("di", f[n - 1]);
    if (real ? floating : integral) return f;
    return real ? "%g" : "%d";
}

}  // namespace

char *field_text(int s, const unsigned char *area, int f, char *buf, int size, FieldTextMode mode) {
    if (!buf || size <= 0) return buf;
    if (!area || !validField(s, f)) {
        std::snprintf(buf, size, "???");
        return buf;
    }
    const FieldDescStruct &fd = vstmtbl[s].fields[f];
    const unsigned char *p = area + fd.offset;
    const bool display = mode == FieldTextMode::Display;
    const bool gap = display && fd.key;  // a key's undefined value shows as a gap
    switch (fd.kind) {
    case VK_DOUBLE: {
        double d = rulix::load<double>(p);
        if (gap && d == RULIX_UNDEF_DOUBLE)
            std::snprintf(buf, size, "GAP");
        else
            std::snprintf(buf, size, printFormat(fd), d);
        return buf;
    }
    case VK_SHORT:
    case VK_LONG: {
        int32_t v = fd.kind == VK_SHORT ? rulix::load<int16_t>(p) : rulix::load<int32_t>(p);
        if (gap && v == (fd.kind == VK_SHORT ? RULIX_UNDEF_SHORT : RULIX_UNDEF_LONG))
            std::snprintf(buf, size, "GAP");
        else
            std::snprintf(buf, size, printFormat(fd), static_cast<int>(v));
        return buf;
    }
    case VK_SYM8:
    case VK_SYM16: {
        int index = *p;
        if (fd.kind == VK_SYM16) {
            uint16_t v = rulix::load<uint16_t>(p);
            index = v;
        }
        // An index without a name prints as a number. An undefined value prints as dashes in both
        // modes, which textToValue can read back, while a name consisting of one blank is quoted
        // only for display.
        const char *name = index < fd.nvalues && fd.values ? fd.values[index] : nullptr;
        if (!name)
            std::snprintf(buf, size, printFormat(fd), index);
        else if (std::strcmp(name, "undefined") == 0)
            std::snprintf(buf, size, "---");
        else if (display && std::strcmp(name, " ") == 0)
            std::snprintf(buf, size, "' '");
        else
            std::snprintf(buf, size, "%s", name);
        return buf;
    }
    }
    std::snprintf(buf, size, "???");
    return buf;
}

char *field_value(int s, const unsigned char *area, int f, char *buf, int size) {
    return field_text(s, area, f, buf, size, FieldTextMode::Display);
}

// Gives -1 for a null token, for a stream that is not a time stream and for a key that is not an
// integer.
int32_t time_field_value(int s, RObj token) {
    if (!token || !validField(s, 0) || !vstmtbl[s].time_stream) return -1;
    int16_t k = vstmtbl[s].fields[0].kind;
    if (k != VK_SHORT && k != VK_LONG) return -1;
    return rulixGetField(s, 0, TFLDS(token));
}

// The whole text must be one number in the 32-bit range. Base 0 lets the prefix choose the
// notation, so "0x1F" is 31 and "010" is 8. A leading blank or tab is refused here because strtoll
// would skip it.
int legal_long(const char *text, int32_t *out) {
    if (!text || !*text || *text == ' ' || *text == '\t') return 0;
    // The library sets errno on overflow but does not clear it on success, so an old value would
    // be taken for a failure.
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(text, &end, 0);
    if (errno || !end || *end || end == text || v < INT32_MIN || v > INT32_MAX) return 0;
    if (out) *out = static_cast<int32_t>(v);
    return 1;
}

int legal_int(const char *text, int32_t *out) {
    return legal_long(text, out);
}

int legal_double(const char *text, double *out) {
    if (!text || !*text || *text == ' ' || *text == '\t') return 0;
    errno = 0;
    char *end = nullptr;
    double d = std::strtod(text, &end);
    // Text such as "inf" or "nan" is read by strtod without an error, so it is turned away by the
    // finiteness test.
    if (errno || !end || *end || end == text || !std::isfinite(d)) return 0;
    if (out) *out = d;
    return 1;
}

int allchrs(const char *text, int c) {
    if (!text) return 1;
    for (; *text; text++)
        if (static_cast<unsigned char>(*text) != static_cast<unsigned char>(c)) return 0;
    return 1;
}

// Here text is the prefix and name the longer string; an empty text is a prefix of any name.
int strprefix(const char *name, const char *text) {
    if (!name || !text) return 0;
    return std::strncmp(name, text, std::strlen(text)) == 0 ? 1 : 0;
}

// Symbol fields accept the beginning of any of their names, or dashes if they have an undefined
// value. Numeric fields accept only a complete number.
int valid_prefix(int s, int f, const char *text) {
    if (!validField(s, f) || !text) return 0;
    const FieldDescStruct &fd = vstmtbl[s].fields[f];
    switch (fd.kind) {
    case VK_DOUBLE:
        return legal_double(text, nullptr);
    case VK_SHORT:
        return legal_int(text, nullptr);
    case VK_LONG:
        return legal_long(text, nullptr);
    case VK_SYM8:
    case VK_SYM16:
        if (allDashes(text) && undefinedIndex(fd) >= 0) return 1;
        for (int i = 0; i < fd.nvalues; i++)
            if (fd.values && fd.values[i] && strprefix(fd.values[i], text)) return 1;
        return 0;
    }
    return 0;
}

int valid_prefix_char(int s, int f, int c) {
    if (!validField(s, f)) return 0;
    const FieldDescStruct &fd = vstmtbl[s].fields[f];
    switch (fd.kind) {
    case VK_DOUBLE:
        return c == '-' || c == '.' || (c >= '0' && c <= '9');
    case VK_SHORT:
    case VK_LONG:
        return c == '-' || (c >= '0' && c <= '9');
    case VK_SYM8:
    case VK_SYM16:
        if (c == '-' && undefinedIndex(fd) >= 0) return 1;
        // The final test on c keeps a 0 from matching the terminator of an empty name.
        for (int i = 0; i < fd.nvalues; i++)
            if (fd.values && fd.values[i] && static_cast<unsigned char>(fd.values[i][0]) == c && c)
                return 1;
        return 0;
    }
    return 0;
}

int unique_value(Rulix_This_Struct *, int s, int f, const char *text, const char **out_text,
                 void *out_value) {
    return textToValue(s, f, text, out_text, out_value, true);
}
int non_unique_value(Rulix_This_Struct *, int s, int f, const char *text, const char **out_text,
                     void *out_value) {
    return textToValue(s, f, text, out_text, out_value, false);
}

const char *first_fieldval(Rulix_This_Struct *self, FieldValEnum *e, int s, int f,
                           const char *prefix) {
    if (!e || !validField(s, f)) return nullptr;
    e->stream = s;
    e->field = f;
    // The prefix is copied, so the caller's text may change between calls. It is cut to the
    // array's size, and the dash test looks at the cut copy.
    std::snprintf(e->prefix, sizeof e->prefix, "%s", prefix ? prefix : "");
    e->index = -1;
    e->all_dashes = allDashes(e->prefix);
    return next_fieldval(self, e);
}

const char *next_fieldval(Rulix_This_Struct *, FieldValEnum *e) {
    if (!e || !validField(e->stream, e->field)) return nullptr;
    const FieldDescStruct &fd = vstmtbl[e->stream].fields[e->field];
    // The index moves on before each look, which is why it starts at -1. An empty prefix yields
    // every named value, and dashes also yield "undefined".
    while (++e->index < fd.nvalues) {
        const char *name = fd.values ? fd.values[e->index] : nullptr;
        if (!name) continue;
        if (!e->prefix[0] || strprefix(name, e->prefix)) return name;
        if (e->all_dashes && std::strcmp(name, "undefined") == 0) return name;
    }
    return nullptr;
}

// Counts the key plus the nonzero field numbers after the count at pos: 3, 1, 0, 4 gives 3. Unlike
// fill_stream_list, it does not compare the numbers with the stream's field count.
int fields_listed(const unsigned char *spec, int pos) {
    if (!spec) return 0;
    int c = spec[pos];
    int n = 1;
    for (int k = 1; k <= c; k++)
        if (spec[pos + k]) n++;
    return n;
}

// The list opens with its length in bytes, high byte first, and each entry takes two bytes, so a
// start of 0, 6 means three entries.
int pvlist_size(const unsigned char *list) {
    if (!list) return 0;
    return ((list[0] << 8) | list[1]) / 2;
}

VarStruct *varloc(Rulix_This_Struct *self, unsigned char b0, unsigned char b1, void *frame) {
    // The low six bits of b0 and all of b1 form the index, and the top bit of b0 chooses the
    // table: 0x81, 0x02 is entry 258 of pointer_vars.
    int index = ((b0 & 0x3F) << 8) | b1;
    if (b0 & 0x80) {
        if (!self->pointer_vars || index >= self->n_pointer_vars) return nullptr;
        return self->pointer_vars[index];
    }
    RulixCcodeState *cc = self->ccode;
    if (!cc) return nullptr;
    // Every entered frame has one run of the pointer stack, entered with
    // it: walk the frames' chain and the runs' chain together, from the
    // current one out to the frame asked for.
    int32_t first = cc->active_record, end = cc->ptr_count;
    auto *at = cc->current_frame;
    if (frame) {
        while (at != frame) {
            // The walk gives up at a missing record, at one that is not a frame, or when no outer
            // run is left.
            if (!at || *at != RSK_FRAME || first <= 0) return nullptr;
            auto *proc = static_cast<const ProcFrameStruct *>(
                reinterpret_cast<const RulixFrameRec *>(at)->frame);
            at = static_cast<unsigned char *>(proc->prev_frame);
            // The slot just below a run holds the start of the next outer run. If the current run
            // starts at 10 and slot 9 holds 4, the outer run covers slots 4 to 8, so its end is 9.
            end = first - 1;
            first = static_cast<int32_t>(cc->ptr_stack[end]);
            if (first < 0 || first > end) return nullptr;
        }
        if (*at != RSK_FRAME) return nullptr;
    }
    // The index counts from the start of the run found, and a slot at or past its end belongs to
    // something else, so it gives null.
    const int32_t i = first + index;
    if (i < first || i >= end) return nullptr;
    return reinterpret_cast<VarStruct *>(cc->ptr_stack[i]);
}

// No rule variable carries a name or description yet.
const char *vardesc(Rulix_This_Struct *, unsigned char, unsigned char, void *) {
    return "";
}
const char *pvlist_name(Rulix_This_Struct *, const unsigned char *, int) {
    return "";
}

// Entry i sits at bytes 2 + 2 * i and the one after. It is looked up in the current frame, and
// anything but a pointer variable gives null.
SyncMark pvlist_val(Rulix_This_Struct *self, const unsigned char *list, int i) {
    if (!list || i < 0 || i >= pvlist_size(list)) return nullptr;
    VarStruct *v = varloc(self, list[2 + 2 * i], list[3 + 2 * i], nullptr);
    if (!v || v->kind != VK_POINTER) return nullptr;
    return reinterpret_cast<RObj>(v->value.p);
}

// Joins the display text of the key of each token between a and b, where a must lie left of b.
// Text that does not fit is cut at n - 1 characters, leaving room for the NUL.
char *extract_string(Rulix_This_Struct *self, int s, SyncMark a, SyncMark b, char *buf, int n) {
    if (!buf || n <= 0 || !a || !b || !validStream(self, s) || !visleft(self, a, b)) return nullptr;
    int pos = 0;
    RObj cur = a;
    char text[RULIX_VALUE_TEXT];
    while (cur && cur != b && pos < n - 1) {
        RObj o = rxRightOf(self, cur, s);
        if (!o) break;
        if (!rxIsSync(o)) {
            field_value(s, TFLDS(o), 0, text, sizeof text);
            for (const char *t = text; *t && pos < n - 1; t++) buf[pos++] = *t;
            // Past a token, the walk goes on to its right neighbour; two syncs side by side add no
            // text.
            o = rxRightOf(self, o, s);
        }
        cur = o;
    }
    buf[pos] = 0;
    return buf;
}

int insert_string(Rulix_This_Struct *self, int s, SyncMark b, const char *text) {
    if (!b || !text || !validStream(self, s) || !rxMember(self, b, s)) return 0;
    const StreamTableStruct &st = vstmtbl[s];
    const FieldDescStruct &key = st.fields[0];
    if (!isSymbol(key.kind) || !st.single_letter) return 0;
    RObj l = rxLeftOf(self, b, s);
    // With a token directly before b, a new sync opens an empty span there, so the first letter
    // does not land on that token. If a sync is already there, its span is used.
    if (l && !rxIsSync(l) && !vins_sync(self, s, l, b)) return 0;
    for (const char *c = text; *c; c++) {
        int index = -1;
        // Only a name of exactly one character can stand for a letter; longer names starting with
        // it are passed over.
        for (int i = 0; i < key.nvalues; i++)
            if (key.values && key.values[i] && key.values[i][0] == *c && key.values[i][1] == 0) {
                index = i;
                break;
            }
        if (index < 0) return 0;
        unsigned char value[2];
        if (key.kind == VK_SYM8)
            value[0] = static_cast<uint8_t>(index);
        else {
            uint16_t v = static_cast<uint16_t>(index);
            std::memcpy(value, &v, 2);
        }
        // The sync before b is looked up anew for each letter because the previous round may have
        // added one.
        RObj ls = VLSYNC(self, b, s);
        TokenValue tv{value, key.kind, 1};
        if (!ls || !vins_tok(self, s, ls, b, &tv)) return 0;
        // Opens the span for the next letter, but not after the last one. For "ab", the first
        // letter goes between L and b, a sync M follows it, and the second letter goes between M
        // and b.
        if (c[1] && !vins_sync(self, s, rxLeftOf(self, b, s), b)) return 0;
    }
    markChanged(self);
    return 1;
}

int can_del_sync(Rulix_This_Struct *self, int s, SyncMark x) {
    RulixChartState *cs = self->chart;
    if (!x || !validStream(self, s) || x == cs->left_boundary || x == cs->right_boundary) return 0;
    RObj t1 = rxLeftOf(self, x, s), t2 = rxRightOf(self, x, s);
    // Unless there are tokens on both sides, removing the sync joins nothing, so no values need
    // comparing.
    if (!t1 || !t2 || rxIsSync(t1) || rxIsSync(t2)) return 1;
    const StreamTableStruct &st = vstmtbl[s];
    // Outside time streams both keys must display as "GAP", since two real tokens cannot become
    // one. In a time stream the keys are not compared.
    if (!st.time_stream) {
        char a[RULIX_VALUE_TEXT], b[RULIX_VALUE_TEXT];
        if (std::strcmp(field_value(s, TFLDS(t1), 0, a, sizeof a), "GAP") != 0 ||
            std::strcmp(field_value(s, TFLDS(t2), 0, b, sizeof b), "GAP") != 0)
            return 0;
    }
    // Starts at 1 because the key was dealt with above. The other fields must match byte for byte,
    // as only one set of them can remain after the join.
    for (int f = 1; f < st.field_count; f++) {
        const FieldDescStruct &fd = st.fields[f];
        if (std::memcmp(TFLDS(t1) + fd.offset, TFLDS(t2) + fd.offset, fd.width) != 0) return 0;
    }
    return 1;
}

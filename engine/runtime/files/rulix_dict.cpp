// Set and action dictionary search. Keys are built from the chart in a
// fixed buffer; the data blocks are read byte-wise (the 16-bit offsets and
// action numbers are little-endian and unaligned) and never past their
// stated length.
#include <rulix/rulix_dict.h>

#include <cstring>

#include <rulix/chart.h>

namespace {

// Low byte first: bytes 2 and 1 give 2 + 256 = 258. The result lies in 0..65535, so a caller that
// wants a signed number has to cast it.
inline int rd16le(const unsigned char *p) {
    return p[0] | (p[1] << 8);
}

// The key kind's width and undefined value.
void keyKind(int16_t kind, int32_t *width, unsigned char *blank) {
    // Clearing all 8 bytes first leaves 0 after a narrow value, and leaves the whole blank at 0
    // for the kinds below that copy no value in.
    std::memset(blank, 0, 8);
    switch (kind) {
    case VK_DOUBLE: {
        double d = RULIX_UNDEF_DOUBLE;
        std::memcpy(blank, &d, 8);
        *width = 8;
        break;
    }
    case VK_SHORT: {
        int16_t v = RULIX_UNDEF_SHORT;
        std::memcpy(blank, &v, 2);
        *width = 2;
        break;
    }
    case VK_LONG: {
        int32_t v = RULIX_UNDEF_LONG;
        std::memcpy(blank, &v, 4);
        *width = 4;
        break;
    }
    case VK_SYM16:
        *width = 2;
        break;
    case VK_SYM8:
        *width = 1;
        break;
    default:
        *width = 0;
        break;  // a token kind
    }
}

bool eightBitKey(Rulix_This_Struct *self, int s) {
    return s >= 0 && s < rxN(self) && vstmtbl[s].fields[0].kind == VK_SYM8;
}

// Compares the key with a word that must end within `end`; a word running
// off its block sorts above every key (so the search moves left).
int scompBounded(const unsigned char *key, const unsigned char *w, const unsigned char *end) {
    for (;; key++, w++) {
        // The bound is tested before the byte is read, so a word without its closing 0 is never
        // read past the block.
        if (w >= end) return -1;
        // A word that ends first sorts below the key: "dogs" against "dog" gives 1, "dog" against
        // "dog" gives 0.
        if (*w == 0) return *key == 0 ? 0 : 1;
        if (*key == 0 || *key < *w) return -1;
        if (*key > *w) return 1;
    }
}

// The sync reached from a after `count` tokens of s (syncs are stepped onto
// without counting).
RObj walkTokens(Rulix_This_Struct *self, RObj a, int s, int count) {
    // cur moves only to syncs, so when the stream ends before count tokens the answer is the last
    // sync reached, not null. A count of 0 gives a itself.
    RObj cur = a;
    int n = 0;
    while (cur && n < count) {
        RObj o = rxRightOf(self, cur, s);
        if (!o) break;
        if (rxIsSync(o)) {
            cur = o;
            continue;
        }
        RObj next = rxRightOf(self, o, s);
        if (!next) break;
        cur = next;
        n++;
    }
    return cur;
}

}  // namespace

int16_t rulixMatchedAction(Rulix_This_Struct *self) {
    return self && self->ccode ? self->ccode->matched_action : 0;
}

static void setMatchedAction(Rulix_This_Struct *self, int16_t a) {
    if (self->ccode) self->ccode->matched_action = a;
}

int dictinit(Rulix_This_Struct *self, SetDictStruct *d, int action, int number) {
    int16_t kind =
        (d->stream >= 0 && d->stream < rxN(self)) ? vstmtbl[d->stream].fields[0].kind : 0;
    keyKind(kind, &d->width, d->blank_key);
    const unsigned char *const *list = action ? self->act_dict_list : self->set_dict_list;
    // Only the pointer is taken, so the listed block must stay alive as long as the dictionary is
    // used.
    d->words = list ? list[number] : nullptr;
    return 1;
}

int vdictinit(Rulix_This_Struct *self) {
    if (self->set_dict_count <= 0 && self->act_dict_count <= 0) return 1;
    SetDictStruct *sets = rxSetDicts(self);
    ActDictStruct *acts = rxActDicts(self);
    // A dictionary count without its table answers 0 before any entry is set up; no dictionaries
    // at all is a success.
    if ((self->set_dict_count > 0 && !sets) || (self->act_dict_count > 0 && !acts)) return 0;
    for (int i = 0; i < self->set_dict_count; i++) dictinit(self, &sets[i], 0, i);
    for (int i = 0; i < self->act_dict_count; i++) dictinit(self, &acts[i], 1, i);
    return 1;
}

int extract(Rulix_This_Struct *self, RObj a, RObj b, int s, unsigned char *key, int limit,
            int width) {
    // Builds the key from field 0 of the tokens of s between a and b, closed by a 0 byte. The
    // buffer needs limit + 1 bytes. Both ends must be members of s, otherwise the answer is 0 and
    // the key is not written.
    if (!a || !b || s < 0 || s >= rxN(self) || !rxMember(self, a, s) || !rxMember(self, b, s))
        return 0;
    int pos = 0;
    RObj rb = self->chart->right_boundary;
    // An empty range, or one starting at the right boundary, still succeeds and leaves the empty
    // key.
    if (width > 0 && a != rb && a != b) {
        // A step takes one token or one further sync, so syncs use up steps too. With limit 8 and
        // width 2 there are at most 4 steps, which also ends the walk if b is never met.
        int max_steps = limit / width;
        RObj cur = a;
        for (int steps = 0; steps < max_steps; steps++) {
            RObj o = rxRightOf(self, cur, s);
            if (!o) break;
            if (rxIsSync(o)) {
                cur = o;
            } else {
                const unsigned char *f = rxFieldAt(s, 0, TFLDS(o));
                if (pos + width <= limit) {
                    std::memcpy(key + pos, f, width);
                    pos += width;
                }
                cur = rxRightOf(self, o, s);
                if (!cur) break;
            }
            if (cur == b || cur == rb) break;
        }
    }
    key[pos] = 0;
    return 1;
}

int scomp(const unsigned char *key, const unsigned char *word) {
    for (;; key++, word++) {
        if (*word == 0) return *key == 0 ? 0 : 1;
        if (*key == 0 || *key < *word) return -1;
        if (*key > *word) return 1;
    }
}

// Binary search by byte position over sorted words laid end to end, each closed by a 0; n counts
// bytes, not words. For "ab", 0, "cd", 0 (n = 6) and the key "cd", mid 2 backs up to start 0, the
// key is greater, lo becomes 3, mid 4 backs up to 3 and the word matches.
int bs(const unsigned char *block, int32_t n, const unsigned char *key) {
    if (!block || n <= 0) return 0;
    const unsigned char *end = block + n;
    int32_t lo = 0, hi = n - 1, last = -1;
    while (hi >= lo) {
        int32_t mid = (lo + hi) / 2;
        int32_t start = mid;
        while (start > 0 && block[start - 1] != 0) start--;
        if (start == last) return 0;
        int c = scompBounded(key, block + start, end);
        if (c == 0) return 1;
        if (c > 0) {
            int32_t z = start;
            while (z < n && block[z] != 0) z++;
            // z is the word's closing 0, so z + 1 is where the next word starts.
            lo = z + 1;
        } else {
            // start - 1 is the closing 0 of the word before; backing up from there finds that
            // word's start.
            hi = start - 1;
        }
        last = start;
    }
    return 0;
}

// The entry area is bounded by the caller through `end`; see actdlookup.
static int bs2Bounded(const unsigned char *index, const unsigned char *entries,
                      const unsigned char *end, int32_t count, const unsigned char *key,
                      const unsigned char **payload) {
    int32_t lo = 0, hi = count - 1;
    while (hi >= lo) {
        int32_t mid = (lo + hi) / 2;
        // The index holds one 2-byte offset per entry in key order, counted from the start of the
        // entry area and not from the block.
        const unsigned char *e = entries + rd16le(index + 2 * mid);
        if (e >= end) return 0;
        int c = scompBounded(key, e, end);
        if (c == 0) {
            // The match has already met the closing 0 before end, so this loop stops inside the
            // block.
            const unsigned char *z = e;
            while (*z) z++;
            // The payload is the four bytes z + 1 to z + 4: two split counts, then the action
            // number, low byte first.
            if (z + 5 > end) return 0;  // splits and action must lie inside
            *payload = z + 1;
            return 1;
        }
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

int bs2(const unsigned char *index, const unsigned char *entries, int32_t count,
        const unsigned char *key, const unsigned char **payload) {
    if (!index || !entries || count <= 0) return 0;
    // Without a stated length the offsets are trusted up to 64 KiB.
    return bs2Bounded(index, entries, entries + 65536 + 256, count, key, payload);
}

int setdlookup(Rulix_This_Struct *self, RObj a, RObj b, const SetDictStruct *d, int s) {
    // Keys are built with one byte per token, so both the dictionary's stream and the searched
    // stream must have a one-byte first field.
    if (!d || !d->words || !eightBitKey(self, d->stream) || !eightBitKey(self, s)) return 0;
    unsigned char key[RULIX_DICT_KEY_MAX + 1];
    if (!extract(self, a, b, s, key, RULIX_DICT_KEY_MAX, 1)) return 0;
    return bs(d->words, d->width * d->length, key);
}

const unsigned char *actdlookup(Rulix_This_Struct *self, RObj a, RObj b, const ActDictStruct *d) {
    if (!d || !d->words || d->count <= 0 || !eightBitKey(self, d->stream)) return nullptr;
    unsigned char key[RULIX_DICT_KEY_MAX + 1];
    if (!extract(self, a, b, d->stream, key, RULIX_DICT_KEY_MAX, 1)) return nullptr;
    return actdlookupKey(self, d, key);
}

const unsigned char *actdlookupKey(Rulix_This_Struct *self, const ActDictStruct *d,
                                   const unsigned char *key) {
    if (!d || !d->words || d->count <= 0 || !eightBitKey(self, d->stream) || !key) return nullptr;
    const unsigned char *index = d->words;
    // The entries follow the index directly: a count of 2 puts them 4 bytes into the block.
    const unsigned char *entries = index + 2 * d->count;
    const unsigned char *end = d->words + actDictBytes(d);
    const unsigned char *payload = nullptr;
    if (!bs2Bounded(index, entries, end, d->count, key, &payload)) return nullptr;
    return payload;
}

namespace {
// Kept per thread, so a probe sees only the lookups made on the thread that set it.
thread_local RulixSetProbe tProbe = nullptr;
thread_local void *tProbeContext = nullptr;
}  // namespace

void rulixSetProbe(RulixSetProbe probe, void *context) {
    tProbe = probe;
    tProbeContext = context;
}

int setd_lookup(Rulix_This_Struct *self, int16_t s, int n) {
    if (!self->lpta.sync || !self->rpta.sync) return 1;
    // This comes before the lookup because the syncs used below are read from the registers after
    // the call.
    if (!vprt_range(self, &self->lpta, &self->rpta))
        rulixRaiseError(self, "set lookup: registers cannot be trimmed");
    SetDictStruct *sets = rxSetDicts(self);
    if (!sets || n < 0 || n >= self->set_dict_count) return 1;
    const bool found = setdlookup(self, self->lpta.sync, self->rpta.sync, &sets[n], s);
    // The probe hears of hits and misses alike, but not of calls that returned above for an empty
    // register or a bad set number.
    if (tProbe) tProbe(tProbeContext, self, n, self->lpta.sync, self->rpta.sync, found);
    // The sense is turned round for the rules: 0 is a match, 1 is none.
    return found ? 0 : 1;
}

int actd_lookup(Rulix_This_Struct *self, int n, VarStruct *p, VarStruct *q) {
    if (!vprt_range(self, &self->lpta, &self->rpta))
        rulixRaiseError(self, "action lookup: registers cannot be trimmed");
    ActDictStruct *acts = rxActDicts(self);
    if (!acts || n < 0 || n >= self->act_dict_count) return 1;
    const ActDictStruct *d = &acts[n];
    const unsigned char *payload = actdlookup(self, self->lpta.sync, self->rpta.sync, d);
    if (!payload) return 1;
    // Stored only on a match, so after a failed lookup rulixMatchedAction still gives the earlier
    // number.
    setMatchedAction(self, static_cast<int16_t>(rd16le(payload + 2)));
    VarStruct *vars[2] = {p, q};
    for (int i = 0; i < 2; i++) {
        // A split counts tokens from the left register: 2 puts the sync after the second token
        // into the variable. 255 marks no split and leaves the variable as it was. Only the
        // pointer is written, not the kind.
        int count = payload[i];
        if (count == 255 || !vars[i]) continue;
        RObj at = walkTokens(self, self->lpta.sync, d->stream, count);
        vars[i]->value.p = reinterpret_cast<uintptr_t>(at);
    }
    return 0;
}

int actd_goto(Rulix_This_Struct *self) {
    // The action number serves as the label number, so this must follow a successful actd_lookup;
    // action 7 goes to label 7.
    self->pending_label = rulixMatchedAction(self);
    return 2;
}

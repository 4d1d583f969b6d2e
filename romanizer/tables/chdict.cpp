/*
 * Finds Chinese characters and words in sorted constant tables and turns the entries into pinyin,
 * category codes and stress patterns. A look-up measures the first character, pads it to a
 * fixed-size key and searches by bisection; the character's index entry then leads to the lists of
 * longer words that begin with it. All instances share one set of special-rule records and one
 * table header, counted under a lock, while the look-ups themselves read without it. Pointers to
 * those records are therefore good only while some instance lives. Separate helpers simplify text
 * in place, give surname readings and fit stress patterns to joined words.
 */
#include <romtables/chdict.h>

#include <string.h>

#include <mutex>

#include <vukdev/vukthread.h>

#include "tables_data.h"

using namespace romtables;

namespace {

// Process-wide: the special-rule records and the table header, made by the
// first CHDict and freed by the last, always under m_protectTBs.  The lock is
// built before any code runs (constant initialisation) and needs no
// destructor: a lock with one would add an exit handler at every load of
// the module, which the C library keeps after the module is unloaded (the
// process grew with every first instance made after the last was deleted).
std::mutex m_protectTBs;
int m_TBCounter = 0;
// Null before the first instance and again after the last, which is why getFixedReading tests its
// record before use.
CHSpecDictStruct *m_spec[ChiSpecTableCount] = {};
CHDictData m_data;

// Row n - 1 is the default pattern for n syllables and has exactly n digits, at least one of them
// '3', the strongest.
const char *const DefStressTable[8] = {
    "3", "23", "323", "3223", "32323", "212123", "2121213", "21212123"};

// A name is two letters and a NUL, so firstName can hand it out as a string.
struct GrammarRow {
    char name[3];
    uint8_t code;
};

// Searched in this order; a code with two names prints as the first.
const GrammarRow GrammarTable[] = {
    {"Au", 1},   {"Az", 1},   {"Aa", 2},   {"As", 3},   {"Du", 4},   {"Dz", 4},   {"Dd", 5},
    {"Dt", 6},   {"Dr", 7},   {"Dn", 9},   {"Dm", 14},  {"Uu", 8},   {"Uz", 8},   {"Uv", 15},
    {"Ua", 16},  {"Ub", 17},  {"Uc", 19},  {"Ud", 18},  {"Cu", 20},  {"Cz", 20},  {"Iu", 101},
    {"Iz", 101}, {"In", 102}, {"Iv", 103}, {"Ia", 104}, {"Ii", 105}, {"Ib", 106}, {"Ip", 107},
    {"Yu", 82},  {"Yz", 82},  {"Yi", 83},  {"Ye", 84},  {"Nu", 65},  {"Nz", 65},  {"Na", 66},
    {"Nb", 67},  {"Nc", 68},  {"Nh", 69},  {"Nv", 70},  {"Nm", 71},  {"Ny", 72},  {"Nx", 73},
    {"Nn", 74},  {"Ng", 75},  {"Nl", 76},  {"Nt", 77},  {"Nf", 78},  {"Nd", 79},  {"Nr", 80},
    {"Np", 81},  {"Ne", 119}, {"Mu", 21},  {"Mz", 21},  {"Mm", 22},  {"Mq", 23},  {"Ou", 116},
    {"Oz", 116}, {"Pu", 108}, {"Pz", 108}, {"Ru", 85},  {"Rz", 85},  {"Rh", 86},  {"Rr", 87},
    {"Ri", 88},  {"Qu", 97},  {"Qz", 97},  {"Qn", 98},  {"Qv", 99},  {"Qt", 100}, {"Vu", 109},
    {"Vz", 109}, {"Vx", 110}, {"Va", 111}, {"Vb", 112}, {"Vn", 113}, {"Vd", 114}, {"Vl", 115},
    {"Vc", 118}, {"Fu", 117}, {"Fz", 117}, {"Xu", 120}, {"Xz", 120}};
const int GrammarRows = sizeof(GrammarTable) / sizeof(GrammarTable[0]);

// The code of "Xu", used where a character or an empty name has no category.
const uint8_t CAT_XU = 120;
// An index entry holds a 4-byte key, the reading codes at 5 and 6, category at 7, stress at 8 and
// the offset of the character's word block at 12 to 15.
const int INDEX_ENTRY = 16;
const int SYMBOL_ENTRY = 17;
// Seven 16-bit counts, one for each word length from 2 to 8 characters.
const int COUNT_BLOCK = 14;
// Marks a character whose index entry leads to no word block.
const uint32_t NO_BLOCK = 0xFFFFFFFFu;

const char *firstName(uint8_t code) {
    for (int i = 0; i < GrammarRows; ++i)
        if (GrammarTable[i].code == code) return GrammarTable[i].name;
    return nullptr;
}

// Copies up to max bytes of text into key (zeroed first), stopping at a NUL:
// the table comparisons then never read past the caller's string.
void copyKey(uint8_t *key, const char *text, int max) {
    memset(key, 0, max);
    for (int i = 0; i < max && text[i]; ++i) key[i] = static_cast<uint8_t>(text[i]);
}

// Built from single bytes, so neither the alignment of the entry nor the byte order of the machine
// matters.
uint16_t le16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Byte-wise comparison of NUL-terminated GB18030 character keys.
int compareKey(const char *a, const char *b) {
    // strcmp compares bytes as unsigned, so those from 0x80 up sort above ASCII even where char is
    // signed. The pair tables must be sorted the same way.
    return strcmp(a, b);
}

// Bisects the half-open range lo to hi; the table must be sorted by key. The result points into
// the table and is not the caller's to free.
const CharPair *findPair(const CharPair *table, uint32_t count, const char *key) {
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        int c = compareKey(table[mid].key, key);
        if (c == 0) return &table[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

}  // namespace

// --- special-rule records -----------------------------------------------------

const uint8_t *CHSpecDictStruct::entryAt(int i) const {
    if (i < 0 || i >= m_nWords) return nullptr;
    return m_pWords + static_cast<size_t>(i) * m_nEntrySize;
}

// The last two bytes of an entry, after the key, are a little-endian offset into the rule text.
// Tables with another entry layout, and offsets past the text, give null; so does a null entry,
// which lets the result of find be passed straight in.
const char *CHSpecDictStruct::getRule(const uint8_t *entry) const {
    if (!entry || m_nEntrySize != m_nKeySize + 2) return nullptr;
    uint16_t off = le16(entry + m_nKeySize);
    if (off >= m_nRuleSize) return nullptr;
    return m_pRules + off;
}

// The key must supply m_nKeySize bytes, padded as in the table, since all of them are compared.
const uint8_t *CHSpecDictStruct::find(const void *key) const {
    return CHDict::binaryLookupWord(key, m_pWords, m_nKeySize, m_nWords, m_nEntrySize);
}

// --- pinyin codes -------------------------------------------------------------

const char *const PinYin::consonantTB[24] = {".", "zh", "ch", "sh", "b", "p", "m", "f",
                                             "d", "t",  "n",  "l",  "z", "c", "s", "r",
                                             "j", "q",  "x",  "g",  "k", "h", "y", "w"};
// Indexed by the final code modulo 50. Row 0 is only a placeholder, which Code2Pinyin refuses.
const char *const PinYin::vowelTB[36] = {
    ".",   "iang", "iong", "uang", "ang", "eng", "ing", "iao", "ian", "ong", "uan", "uai",
    "uei", "uue",  "ai",   "ao",   "an",  "er",  "ei",  "en",  "ia",  "ie",  "in",  "iu",
    "ou",  "ua",   "uo",   "ui",   "uu",  "un",  "ue",  "a",   "e",   "i",   "o",   "u"};

// Each syllable is two bytes: the initial, with 255 for none, and the final plus 50 times the
// tone. Codes 1 and 154 give "zh", row 4 "ang" and tone 3: "zhang3". With n == 0 the codes must
// end in a zero initial. Allow 7 bytes of output for each syllable and one for the NUL.
int PinYin::Code2Pinyin(const uint8_t *codes, char *out, int n) {
    int len = 0;
    if (!out) return 0;
    out[0] = 0;
    if (!codes) return 0;
    for (int s = 0; (n == 0 || s < n) && codes[0] != 0; ++s, codes += 2) {
        uint8_t ini = codes[0], fin = codes[1];
        // A code outside the tables ends the conversion; the syllables before it stay in the
        // output.
        if ((ini != 255 && ini >= 24) || fin % 50 >= 36 || fin / 50 > 4 || fin % 50 == 0) break;
        if (ini != 255)
            for (const char *p = consonantTB[ini]; *p; ++p) out[len++] = *p;
        for (const char *p = vowelTB[fin % 50]; *p; ++p) out[len++] = *p;
        out[len++] = static_cast<char>('0' + fin / 50);
    }
    out[len] = 0;
    return len;
}

// Returns the position of the tone digit, not the tone: 2 for "ma3". Of two closing digits the
// first is meant, so "ma32" also gives 2. Text without a digit gives its last position, so a
// caller has to test the character found there.
int PinYin::getToneFromPinyin(const char *syllable) {
    if (!syllable || !*syllable) return -1;
    int last = static_cast<int>(strlen(syllable)) - 1;
    if (last > 0 && syllable[last - 1] >= '0' && syllable[last - 1] <= '9') return last - 1;
    return last;
}

// --- set-up and tear-down -----------------------------------------------------

CHDict::CHDict(RomInstParam *param, int) : m_param(param) {
    std::lock_guard<std::mutex> hold(m_protectTBs);
    // Only the first instance fills the shared state; later ones just raise the count.
    if (m_TBCounter == 0) {
        for (int i = 0; i < ChiSpecTableCount; ++i) {
            const SpecSource &s = SpecTables[i];
            CHSpecDictStruct *r = new CHSpecDictStruct;
            // The record borrows the constant tables and copies nothing, so deleting it later
            // frees only the record itself.
            r->m_pWords = s.words;
            r->m_pRules = reinterpret_cast<const char *>(s.rules);
            r->m_nWords = s.count;
            r->m_nRuleSize = s.ruleSize;
            r->m_nKeySize = s.keySize;
            r->m_nEntrySize = s.entrySize;
            m_spec[i] = r;
        }
        m_data.indexKeySize = 4;
        m_data.indexCount = static_cast<int>(Idx_count);
        m_data.indexEntrySize = INDEX_ENTRY;
        m_data.lexSize = Lex_size;
        m_data.lexCountBlockSize = COUNT_BLOCK;
        m_data.symbolCount = static_cast<int>(Sym_count);
        m_data.symbolEntrySize = SYMBOL_ENTRY;
        // One homograph table for each word length from 2 to 8.
        for (int i = 0; i < 7; ++i) {
            m_data.homoEntrySize[i] = HomoSize[i];
            m_data.homoCount[i] = HomoCount[i];
        }
    }
    ++m_TBCounter;
}

CHDict::~CHDict() {
    std::lock_guard<std::mutex> hold(m_protectTBs);
    // The count and the deletion share one hold of the lock, so no new instance can start to use
    // records that are being freed.
    if (--m_TBCounter == 0) {
        for (int i = 0; i < ChiSpecTableCount; ++i) {
            delete m_spec[i];
            m_spec[i] = nullptr;
        }
    }
}

int CHDict::instanceCount() {
    std::lock_guard<std::mutex> hold(m_protectTBs);
    return m_TBCounter;
}

const CHSpecDictStruct *CHDict::spec(ChiSpecTable table) const {
    if (table < 0 || table >= ChiSpecTableCount) return nullptr;
    return m_spec[table];
}

// Looks up a whole word of 1 to 12 bytes. The 13-byte key thus always ends in a zero, and because
// the padding is compared too, only a word of the same length matches, not one that merely starts
// with the text.
const char *CHDict::getFixedReading(const char *text, int bytes) const {
    const CHSpecDictStruct *s = m_spec[ChiSpec81];
    if (!s || !text || bytes < 1 || bytes > 12 || s->m_nKeySize != 13) return nullptr;
    uint8_t key[13] = {0};
    copyKey(key, text, bytes);
    return s->getRule(s->find(key));
}

const char *CHDict::specName(ChiSpecTable table) {
    if (table < 0 || table >= ChiSpecTableCount) return nullptr;
    return SpecTables[table].name;
}

const CHDictData &CHDict::data() const {
    return m_data;
}

// --- look-ups -----------------------------------------------------------------

int CHDict::charBytes(const char *text) {
    // Returns the size of the GB18030 character at text, and 0 at its end. A second byte of 0x30
    // to 0x39 marks a four-byte character. One cut short counts only the bytes present, so a
    // caller that steps by the result never jumps over the NUL.
    if (!text || !text[0]) return 0;
    uint8_t b0 = static_cast<uint8_t>(text[0]);
    if (b0 < 0x81 || b0 == 0xFF || !text[1]) return 1;
    uint8_t b1 = static_cast<uint8_t>(text[1]);
    if (b1 >= 0x30 && b1 <= 0x39) {
        if (!text[2]) return 2;
        return text[3] ? 4 : 3;
    }
    return 2;
}

const uint8_t *CHDict::binaryLookupWord(const void *key, const uint8_t *table, int keyBytes,
                                        int count, int entrySize) {
    // Entries start with their key and must be sorted by it as unsigned bytes, the order of
    // memcmp.
    if (!key || !table || keyBytes <= 0 || count <= 0 || entrySize <= 0 || keyBytes > entrySize)
        return nullptr;
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        const uint8_t *e = table + static_cast<size_t>(mid) * entrySize;
        int c = memcmp(e, key, keyBytes);
        if (c == 0) return e;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

const uint8_t *CHDict::getIndexEntryFromKey(const char *text) const {
    int n = charBytes(text);
    // Single bytes and four-byte characters cut to three have no index entry.
    if (n != 2 && n != 4) return nullptr;
    uint8_t key[4];
    copyKey(key, text, n);
    // copyKey clears only the n bytes it was given, so the second half of a two-byte key must be
    // zeroed here.
    if (n == 2) key[2] = key[3] = 0;
    return binaryLookupWord(key, Idx_pIndexTB, 4, static_cast<int>(Idx_count), INDEX_ENTRY);
}

int CHDict::getPinyinFromKey(const char *text, char *out) const {
    const uint8_t *e = getIndexEntryFromKey(text);
    // out is not written on this path, so test the returned length before reading it.
    if (!e || !out || (e[5] == 0 && e[7] == 0)) return 0;
    return PinYin::Code2Pinyin(e + 5, out, 1);
}

// n counts characters, not bytes. The layout of the entry returned depends on the type, and in the
// lexicon also on n: one character gives its index entry, a longer word an entry from the word
// lists.
const uint8_t *CHDict::wordLookup(int type, const char *text, int n) const {
    if (!text || n < 1) return nullptr;
    switch (type) {
    case CHIDICT_LEXICON: {
        const uint8_t *idx = getIndexEntryFromKey(text);
        if (!idx || n == 1) return idx;
        // The word lists are reached only through a two-byte first character.
        if (n > 8 || charBytes(text) != 2) return nullptr;
        uint32_t off = le32(idx + 12);
        // NO_BLOCK must be tested first: adding 14 to it wraps round to 13 and would pass the size
        // test.
        if (off == NO_BLOCK || off + COUNT_BLOCK > Lex_size) return nullptr;
        const uint8_t *block = Lex_pLexTB + off;
        const uint8_t *list = block + COUNT_BLOCK;
        // The lists lie one after another by word length. An entry leaves out the first character
        // and adds category and stress, so for n = 4 this skips count[0] entries of 4 bytes and
        // count[1] of 6.
        for (int len = 2; len < n; ++len)
            list += static_cast<size_t>(le16(block + 2 * (len - 2))) * (2 * (len - 1) + 2);
        int count = le16(block + 2 * (n - 2));
        int rest = 2 * (n - 1);
        uint8_t key[14];
        copyKey(key, text + 2, rest);
        // Each list is sorted without duplicates: the binary search finds the
        // same entry as a scan from the start.
        return binaryLookupWord(key, list, rest, count, rest + 2);
    }
    case CHIDICT_HOMOGRAPH: {
        // Outside 2 to 8 there is no table, and the key buffer holds at most 8 characters of two
        // bytes.
        if (n < 2 || n > 8) return nullptr;
        uint8_t key[16];
        copyKey(key, text, 2 * n);
        return binaryLookupWord(key, HomoTB[n - 2], 2 * n, HomoCount[n - 2], HomoSize[n - 2]);
    }
    // Only the first two bytes matter here; n is not used beyond the test at the top.
    case CHIDICT_SYMBOL: {
        uint8_t key[2];
        copyKey(key, text, 2);
        return binaryLookupWord(key, Sym_pSymbTB, 2, static_cast<int>(Sym_count), SYMBOL_ENTRY);
    }
    default:
        return nullptr;
    }
}

// Returns 0 when the word is not in the lexicon, and then leaves *stress untouched.
uint8_t CHDict::getWordGcat(const char *text, int n, uint8_t *stress) const {
    const uint8_t *e = wordLookup(CHIDICT_LEXICON, text, n);
    if (!e) return 0;
    uint8_t cat, st;
    if (n == 1) {
        cat = e[7];
        st = e[8];
        // A character listed without a category is treated as "Xu" with the default stress of one
        // syllable, so that 0 keeps meaning not found.
        if (cat == 0) {
            cat = CAT_XU;
            st = static_cast<uint8_t>(getStress(nullptr, 1));
        }
    } else {
        // Category and stress follow the remaining characters: bytes 2 and 3 for a two-character
        // word, 4 and 5 for three.
        cat = e[2 * (n - 1)];
        st = e[2 * (n - 1) + 1];
    }
    if (stress) *stress = st;
    return cat;
}

// --- categories -----------------------------------------------------------------

uint8_t CHDict::getGCat(const char *name) {
    // An empty name means "Xu", while an unknown one or one not two letters long gives 0.
    if (!name || !name[0]) return CAT_XU;
    if (!name[1] || name[2]) return 0;
    for (int i = 0; i < GrammarRows; ++i)
        if (GrammarTable[i].name[0] == name[0] && GrammarTable[i].name[1] == name[1])
            return GrammarTable[i].code;
    return 0;
}

// Needs room for 3 bytes. Where two names share a code the first comes back, so "Az" becomes 1 and
// then "Au"; an unknown code gives an empty string.
void CHDict::recoverGCat(char *out, uint8_t code) {
    if (!out) return;
    const char *n = firstName(code);
    if (n) {
        out[0] = n[0];
        out[1] = n[1];
        out[2] = 0;
    } else {
        out[0] = 0;
    }
}

// True when both codes have names with the same first letter, as with 65 "Nu" and 80 "Nr"; the
// order of the two does not matter.
bool CHDict::IsChildGC(uint8_t a, uint8_t b) {
    const char *na = firstName(a), *nb = firstName(b);
    return na && nb && na[0] == nb[0];
}

// Two equal codes of 1, 4 or 109 keep their category; every other pair becomes 101, "Iu". Thus 109
// with 109 stays 109, but 65 with 65 gives 101.
uint8_t CHDict::GetCombinedGCat(uint8_t c1, uint8_t c2, uint8_t, uint8_t) {
    if (c1 == c2 && (c1 == 1 || c1 == 109 || c1 == 4)) return c1;
    return 101;
}

// --- stress ---------------------------------------------------------------------

const char *CHDict::defaultStress(int n) {
    return n >= 1 && n <= 8 ? DefStressTable[n - 1] : nullptr;
}

int CHDict::stressTableSize() {
    return StressCount;
}

const char *CHDict::stressPattern(int code) {
    if (code < 0 || code >= StressCount) return nullptr;
    return StressTable[code];
}

// A stress code is a row number in StressTable. With no pattern given, the default for n syllables
// is looked up instead. StressCount, one past the last row, means not found.
int CHDict::getStress(const char *pattern, int n) {
    if (!pattern || !pattern[0]) {
        if (n < 1 || n > 8) return StressCount;
        pattern = DefStressTable[n - 1];
    }
    // The search starts at 2, so codes 0 and 1 are never returned; recoverStress likewise takes no
    // pattern from those rows.
    for (int i = 2; i < StressCount; ++i)
        if (strcmp(StressTable[i], pattern) == 0) return i;
    return StressCount;
}

void CHDict::recoverStress(char *out, int code, int n) {
    if (!out) return;
    const char *p = "";
    if (code >= 2 && code < StressCount) {
        p = StressTable[code];
        // Only the eight default rows exist: a longer reading (erhua, joined
        // nodes) keeps the table pattern.
        if (n >= 1 && n <= 8 && strlen(p) != static_cast<size_t>(n)) p = DefStressTable[n - 1];
    } else if (n >= 1 && n <= 7) {
        p = DefStressTable[n - 1];
    }
    strcpy(out, p);
}

// Fits a word's stress pattern to a reading that may have gained syllables; tones has one digit
// for each syllable. With own pattern "23" and tones "200", the joined neutral syllable gives
// "230", the neutral second one makes it "200", and the strongest digit left is raised: "300".
void CHDict::groupStress(char *out, int code, const char *tones) {
    if (!out) return;
    *out = 0;
    size_t n = tones ? strlen(tones) : 0;
    if (n < 1 || n > 8) {
        recoverStress(out, code, static_cast<int>(n));
        return;
    }
    const char *own = code >= 2 && code < StressCount ? StressTable[code] : "";
    size_t m = strlen(own);
    // The word has gained no syllables or has no pattern of its own, so there is nothing to
    // extend.
    if (m == 0 || m >= n) {
        recoverStress(out, code, static_cast<int>(n));
        return;
    }
    // If every added syllable is neutral the word keeps its own pattern and gets zeros behind it.
    // Otherwise the default row for the full length replaces it: "23" with tones "304" starts from
    // "323" and ends as "303".
    bool joinedNeutral = true;
    for (size_t i = m; joinedNeutral && i < n; ++i) joinedNeutral = tones[i] == '0';
    if (joinedNeutral) {
        memcpy(out, own, m);
        memset(out + m, '0', n - m);
    } else {
        memcpy(out, DefStressTable[n - 1], n);
    }
    out[n] = 0;
    bool quietened = false;
    for (size_t i = 0; i < n; ++i)
        if (tones[i] == '0' && out[i] != '0') out[i] = '0', quietened = true;
    // A pattern is repaired only if silencing neutral syllables took away its last '3'.
    if (!quietened || strchr(out, '3')) return;
    size_t strongest = n;
    // The strict comparison lets the earliest of equal digits win. If all are '0', strongest stays
    // n and nothing is raised.
    for (size_t i = 0; i < n; ++i)
        if (out[i] != '0' && (strongest == n || out[i] > out[strongest])) strongest = i;
    if (strongest < n) out[strongest] = '3';
}

// --- map, surnames and names ------------------------------------------------------

int CHDict::FanJianConvert(char *text) {
    // Works in place on NUL-terminated text and returns the number of characters replaced.
    if (!text) return 0;
    int replaced = 0;
    size_t len = strlen(text);
    char *p = text;
    while (*p) {
        int n = charBytes(p);
        if (n == 2 || n == 4) {
            // Five zeroed bytes leave a NUL after even a four-byte character, as the string
            // comparison in findPair needs.
            char key[5] = {0};
            memcpy(key, p, n);
            const CharPair *m = findPair(FanJianMap, FanJianCount, key);
            if (m) {
                size_t sn = strlen(m->value);
                // Simplified forms are never longer (checked by the build).
                memcpy(p, m->value, sn);
                if (sn < static_cast<size_t>(n)) {
                    // Closes the gap and moves the NUL along. With len 10 and a four-byte
                    // character at 4, two bytes follow, so three are moved; a two-byte form then
                    // leaves len at 8.
                    size_t after = len - (p - text) - n;
                    memmove(p + sn, p + n, after + 1);
                    len -= n - sn;
                }
                ++replaced;
                // Steps over the new form, so it is not looked up again.
                p += sn;
                continue;
            }
        }
        p += n;
    }
    return replaced;
}

const char *CHDict::GetSurNamePY(const char *text, int bytes) {
    // Only surnames of a single two-byte character are covered; others give null.
    if (!text || bytes != 2 || charBytes(text) != 2) return nullptr;
    // The caller's text may run on after the surname, so the key is cut out and ended here.
    char key[3] = {text[0], text[1], 0};
    const CharPair *m = findPair(pSurNamePY, SurNameCount, key);
    return m ? m->value : nullptr;
}

const char *CHDict::nameList(ChiNameList which) {
    if (which < 0 || which >= NameListCount) return nullptr;
    return NameLists[which];
}

int CHDict::surnameCount() {
    return static_cast<int>(SurNameCount);
}
int CHDict::fanJianCount() {
    return static_cast<int>(FanJianCount);
}
int CHDict::lexiconWordCount() {
    return static_cast<int>(Lex_words);
}

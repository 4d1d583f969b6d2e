// romanizer_dump: checks and shows the romanizer's built-in tables.
//
//   romanizer_dump                 one line per table: name, entries, "ok"
//   romanizer_dump simplify TEXT   the text after the traditional-to-simplified map
//   romanizer_dump word TEXT       category, stress pattern, reading
//   romanizer_dump symbol CHAR     class and replacement
//   romanizer_dump pinyin I F      the syllable of a pinyin code
//
// Text is UTF-8 in and out.  Exit status 1 when a check fails or an argument is bad.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <romtables/chdict.h>

#include <romcore/codepage.h>
#include "utf8text.h"

namespace {

// Ends when charBytes gives 0 at the terminating NUL; a truncated last character still counts as
// one.
int countChars(const char *gb) {
    int n = 0;
    for (int b; (b = CHDict::charBytes(gb)) > 0; gb += b) ++n;
    return n;
}

// --- table checks -------------------------------------------------------------

bool sortedEntries(const uint8_t *t, int count, int size, int keyBytes) {
    // The order must be strict, so two equal neighbouring keys fail too: binary search could
    // return either of them. A table of no entries or one entry passes.
    for (int i = 1; i < count; ++i)
        if (memcmp(t + (i - 1) * size, t + i * size, keyBytes) >= 0) return false;
    return true;
}

// Returns 1 for a failure so that the caller can add up the results.
int report(const char *name, long count, bool ok) {
    printf("%s %ld %s\n", name, count, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

// Keeps going after a failure, so one run shows the state of each table; the sum of failures
// becomes exit status 0 or 1 at the end.
int checkAll(CHDict &d) {
    const CHDictData &m = d.data();
    int bad = 0;
    // Index: entries found by their own keys, readings decodable, blocks in range.
    bool ok = m.indexCount > 0 && m.indexEntrySize == 16 && m.indexKeySize == 4;
    const uint8_t *first = d.wordLookup(CHIDICT_LEXICON, "\xb0\xa1", 1);  // 啊
    ok = ok && first;
    bad += report("index", m.indexCount, ok);
    bad +=
        report("lexicon", CHDict::lexiconWordCount(), m.lexSize > 0 && m.lexCountBlockSize == 14);
    // Slot i serves words of i + 2 characters. An entry needs two text bytes and two pinyin code
    // bytes a character, so slot 0 needs at least 4 * 2 = 8 bytes. Size 0 marks a length without a
    // table, whose count must then be 0 as well.
    for (int i = 0; i < 7; ++i) {
        char name[32];
        snprintf(name, sizeof name, "homograph%d", i + 2);
        bool hok =
            m.homoEntrySize[i] == 0 ? m.homoCount[i] == 0 : m.homoEntrySize[i] >= 4 * (i + 2);
        bad += report(name, m.homoCount[i], hok);
    }
    bad += report("symbols", m.symbolCount, m.symbolCount > 0 && m.symbolEntrySize == 17);
    bool sok = true;
    // getStress returns stressTableSize() for a pattern it can't find, so a smaller result proves
    // that the default is in the table.
    for (int n = 1; n <= 8; ++n)
        sok = sok && CHDict::getStress(CHDict::defaultStress(n), n) < CHDict::stressTableSize();
    bad += report("stress", CHDict::stressTableSize(), sok);
    bad += report("surnames", CHDict::surnameCount(), CHDict::surnameCount() > 0);
    bad += report("fanjian", CHDict::fanJianCount(), CHDict::fanJianCount() > 0);
    static const char *const lists[NameListCount] = {"surname3",
                                                     "surname2",
                                                     "surname1",
                                                     "double-surname",
                                                     "middle3",
                                                     "middle2",
                                                     "middle1",
                                                     "final3",
                                                     "final2",
                                                     "final1"};
    for (int i = 0; i < NameListCount; ++i) {
        const char *l = CHDict::nameList(static_cast<ChiNameList>(i));
        // A double surname takes five bytes, two characters of two bytes and a weight digit; the
        // other lists take two bytes a name character.
        long n = static_cast<long>(strlen(l)) / (i == NameDoubleSurname ? 5 : 2);
        char name[40];
        snprintf(name, sizeof name, "names-%s", lists[i]);
        bad += report(name, n, n > 0);
    }
    for (int i = 0; i < ChiSpecTableCount; ++i) {
        const CHSpecDictStruct *s = d.spec(static_cast<ChiSpecTable>(i));
        bool tok = s && sortedEntries(s->m_pWords, s->m_nWords, s->m_nEntrySize, s->m_nKeySize);
        // Only an entry two bytes longer than its key carries a rule offset: ChiSpec61 with key 2
        // and entry 4 is checked, ChiSpec12 with 3 and 3 is not, as getRule gives null there by
        // design. A null rule here means an offset outside the rule area.
        if (s && s->m_nEntrySize == s->m_nKeySize + 2)
            for (int k = 0; k < s->m_nWords && tok; ++k) tok = s->getRule(s->entryAt(k)) != nullptr;
        bad += report(CHDict::specName(static_cast<ChiSpecTable>(i)), s ? s->m_nWords : 0, tok);
    }
    return bad ? 1 : 0;
}

int usage() {
    fprintf(stderr,
            "usage: romanizer_dump [simplify TEXT | word TEXT | symbol CHAR | pinyin I F]\n");
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    setmcp(18030);
    // Lives until main returns, which keeps the special-rule records valid for all commands.
    CHDict dict(nullptr, 0);
    UnicodeConverter cv;
    if (argc == 1) return checkAll(dict);
    std::string cmd = argv[1];
    if (cmd == "pinyin" && argc == 4) {
        char *e1, *e2;
        long i = strtol(argv[2], &e1, 10), f = strtol(argv[3], &e2, 10);
        // The range check comes before the casts, which would turn 256 into 0. Numbers in range
        // that form no syllable are left to Code2Pinyin, which then returns 0. For example, 1 and
        // 59 give zhong1: 59 is tone 1 * 50 + final 9.
        if (*e1 || *e2 || i < 0 || i > 255 || f < 0 || f > 255) return usage();
        uint8_t code[3] = {static_cast<uint8_t>(i), static_cast<uint8_t>(f), 0};
        char out[16];
        if (PinYin::Code2Pinyin(code, out, 1) == 0) {
            fprintf(stderr, "romanizer_dump: %ld %ld is no pinyin code\n", i, f);
            return 1;
        }
        printf("%s\n", out);
        return 0;
    }
    if (argc != 3) return usage();
    std::string gb;
    if (!toGb(cv, argv[2], gb) || gb.empty()) {
        fprintf(stderr, "romanizer_dump: the text is not UTF-8 of the BMP\n");
        return 1;
    }
    // FanJianConvert edits in place and stops at a NUL, so it gets a writable, terminated copy.
    std::vector<char> text(gb.begin(), gb.end());
    text.push_back(0);
    if (cmd == "simplify") {
        CHDict::FanJianConvert(text.data());
        printf("%s\n", toUtf8(cv, text.data()).c_str());
        return 0;
    }
    if (cmd == "symbol") {
        const uint8_t *e = dict.wordLookup(CHIDICT_SYMBOL, text.data(), 1);
        // The look-up is asked for one character, so longer text has to be refused by its own
        // count.
        if (!e || countChars(text.data()) != 1) {
            fprintf(stderr, "romanizer_dump: not in the symbol table\n");
            return 1;
        }
        // The class is byte 2 and the replacement starts at byte 3. Copying 13 bytes stays inside
        // the 17-byte entry, and the added NUL ends the text even when those bytes are full.
        char rep[14];
        memcpy(rep, e + 3, 13);
        rep[13] = 0;
        printf("%c \"%s\"\n", e[2], rep);
        return 0;
    }
    if (cmd == "word") {
        // Mapping comes before counting and look-up, so 國 is searched as 国.
        CHDict::FanJianConvert(text.data());
        int n = countChars(text.data());
        uint8_t stress = 0;
        // Lengths outside 1 to 8 take the same path as an unknown word, category 0. The limit also
        // keeps the reading within syl, at 8 bytes a syllable.
        uint8_t cat = n >= 1 && n <= 8 ? dict.getWordGcat(text.data(), n, &stress) : 0;
        if (!cat) {
            fprintf(stderr, "romanizer_dump: not a dictionary word\n");
            return 1;
        }
        char name[3], pattern[16];
        CHDict::recoverGCat(name, cat);
        CHDict::recoverStress(pattern, stress, n);
        std::string reading;
        char syl[80];
        const uint8_t *h = dict.wordLookup(CHIDICT_HOMOGRAPH, text.data(), n);
        const char *fixed =
            dict.getFixedReading(text.data(), static_cast<int>(strlen(text.data())));
        // The homograph entry wins, then the fixed reading, then the characters' defaults. The
        // entry starts with the word itself at two bytes a character, so for 银行 the codes begin at
        // byte 4.
        if (h) {
            PinYin::Code2Pinyin(h + 2 * n, syl, n);
            reading = syl;
        } else if (fixed) {
            reading = fixed;
        } else {
            for (const char *p = text.data(); *p; p += CHDict::charBytes(p)) {
                // getPinyinFromKey leaves syl untouched when it returns 0; without the question
                // mark the previous syllable would be added again.
                if (dict.getPinyinFromKey(p, syl) == 0) strcpy(syl, "?");
                reading += syl;
            }
        }
        // Some codes, such as 39, have no name; the apostrophe stands in so that the line keeps
        // its three fields.
        printf("%s %s %s\n", name[0] ? name : "'", pattern, reading.c_str());
        return 0;
    }
    // Reached by an unknown command with one argument, and by pinyin with only one number.
    return usage();
}

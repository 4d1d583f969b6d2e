// ulx.ini from any bytes through what libulx builds from it without
// loading modules: the engine table (its size against the sections, range
// checks, stored entries and their callback flags), the Corpora,
// Concatenative, Path and CallbackFlag reads (against the C library's
// reading of the same texts), and the phoneme tables (count, order, every
// record found, the language word, absent names not found, each entry
// parsed as the C library parses it).
#include <ulxsynth/enginearray.h>
#include <ulxsynth/phonemes.h>

#include <ulxfuzz.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Feeds arbitrary bytes as the configuration file and compares the library's readings with simpler
// ones made here. Each input is written to a scratch file that ULXINI names, and walk() lists its
// language sections on its own. checkEngineTable and checkPhonemes then build the library's tables
// from the same file and hold them against that list, the raw keys and sscanf. A difference goes
// to fail(). No engine is ever requested, so a Path taken from the input is read but not opened.
const size_t kMaxInput = 16 * 1024;

// The checks rely on this not returning: checkPhonemes, for one, uses a table right after
// reporting that it is null.
void fail(const char *what) {
    ulxfuzz::fail("engineconfig_fuzz", what);
}

// The language sections as the table walk sees them: from the first one
// whose name starts with a digit, every section after it.
struct Walked {
    std::string text;  // identifier text: the name, at most 12 characters
    uint32_t packed;
};

// Repeats the steps of getFirstLanguage and getNextLanguage with a reader of its own: the digit is
// required of the first section only, and names are cut to 12 characters.
std::vector<Walked> walk(size_t bound) {
    std::vector<Walked> out;
    IniFileReader r;
    const char *h = r.getFirstSection();
    while (h && !(h[1] >= '0' && h[1] <= '9')) h = r.getNextSection();
    for (; h; h = r.getNextSection()) {
        // A section takes at least one byte of the file, so more sections than bytes means that
        // the reader does not come to an end.
        if (out.size() > bound) fail("more sections than bytes");
        size_t n = strlen(h);
        std::string name = n >= 2 ? std::string(h + 1, n - 2) : std::string();
        if (name.size() > 12) name.resize(12);
        LangIdentifier id;
        id.setLanguage(name.c_str());
        out.push_back({name, id.getPackedInt()});
    }
    return out;
}

uint32_t referenceFlag(const char *text) {
    if (!text) return kDefaultCallbackFlag;
    unsigned v = 0;
    // Zero conversions and end of input both count as unreadable and give all bits, as in
    // callbackFlagFromText.
    return sscanf(text, "%10x", &v) == 1 ? v : 0xffffffffu;
}

uint32_t referenceCorpora(const char *text) {
    if (!text) return 0;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The conversion count is not needed: parts that sscanf does not reach keep their 0, as in
    // corporaFromText.
    sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d);
    return a << 24 | b << 16 | c << 8 | d;
}

// Fifteen numbers, any tail of which may be missing. Both sides start from zeros, so missing
// fields compare equal.
void checkRecordParse(const char *text) {
    int name[4] = {0, 0, 0, 0};
    short values[3] = {0, 0, 0};
    long attributes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    sscanf(text,
           "%d %d %d %d %hd %hd %hd %ld %ld %ld %ld %ld %ld %ld %ld",
           &name[0],
           &name[1],
           &name[2],
           &name[3],
           &values[0],
           &values[1],
           &values[2],
           &attributes[0],
           &attributes[1],
           &attributes[2],
           &attributes[3],
           &attributes[4],
           &attributes[5],
           &attributes[6],
           &attributes[7]);
    PhonemeRecord r;
    memset(&r, 0, sizeof r);
    PhonemeData::parseRecord(text, &r);
    // Names are read as int and cut to a char before comparing, so 300 counts as 44.
    for (int i = 0; i < 4; ++i)
        if (r.name[i] != static_cast<char>(name[i])) fail("phoneme name parsed differently");
    for (int i = 0; i < 3; ++i)
        if (r.values[i] != values[i]) fail("phoneme value parsed differently");
    // Read as long for %ld, then cut to the 32 bits that the record keeps.
    for (int i = 0; i < 8; ++i)
        if (r.attributes[i] != static_cast<int32_t>(attributes[i]))
            fail("phoneme attribute parsed differently");
}

void checkEngineTable(const std::vector<Walked> &sections) {
    unsigned maxLanguage = 0, maxDialect = 0;
    for (const Walked &w : sections) {
        // Language in bits 16 to 23, dialect in bits 0 to 7; the two maxima may come from
        // different sections.
        if (((w.packed >> 16) & 0xff) > maxLanguage) maxLanguage = (w.packed >> 16) & 0xff;
        if ((w.packed & 0xff) > maxDialect) maxDialect = w.packed & 0xff;
    }
    IniFileReader keys;
    EngineList list;
    if (list.getMaxLanguage() != maxLanguage) fail("maxLanguage differs from the sections");
    // Without a language above 0 no table is allocated and the dialect count stays 0, whatever
    // dialects were seen.
    if (list.getDialects() != (maxLanguage ? maxDialect + 1 : 0)) fail("dialects differ");
    for (const Walked &w : sections) {
        LangIdentifier id;
        id.setLanguage(w.text.c_str());
        // A section whose name gives language 0 is listed but has no slot.
        const int inRange = (w.packed >> 16) != 0;
        if (list.rangeCheck(&id) != inRange) fail("a configured language out of range");
        EngineListData *data = new EngineListData;
        // On success the list owns data, and a later section with the same language and dialect
        // deletes it. On refusal it is still ours to delete.
        if (list.setData(&id, data) != inRange) fail("setData against the range");
        if (!inRange) {
            delete data;
            continue;
        }
        if (list.getData(&id) != data) fail("stored entry not found");
        const char *flag = keys.getString(w.text.c_str(), "CallbackFlag");
        // Checked twice: through the list's own configuration reader, and by parsing the text
        // fetched here.
        if (data->getCallbackFlag() != referenceFlag(flag)) fail("CallbackFlag read differently");
        if (EngineList::callbackFlagFromText(flag) != referenceFlag(flag))
            fail("CallbackFlag text read differently");
    }
    // Ranges just outside the table.
    LangIdentifier above(static_cast<ULXLanguageDialect>(maxLanguage + 1) << 16);
    LangIdentifier zero(0u);
    // With language 255 configured, the next one is 256, which does not fit the eight bits of the
    // language, so that probe is left out.
    if (list.rangeCheck(&zero) || (maxLanguage < 255 && list.rangeCheck(&above)))
        fail("range check accepts a language outside the table");

    EngineArray engines;
    // Only key reads here: getEngineData would load whatever module the input names.
    for (const Walked &w : sections) {
        LangIdentifier id;
        id.setLanguage(w.text.c_str());
        const char *corpora = keys.getString(w.text.c_str(), "Corpora");
        if (engines.getCorporaVersion(&id) != referenceCorpora(corpora))
            fail("Corpora read differently");
        const char *path = engines.getLibraryName(&id);
        const char *expected = keys.getString(w.text.c_str(), "Path");
        if ((path == nullptr) != (expected == nullptr) || (path && strcmp(path, expected)))
            fail("Path read differently");
        const char *concatenative = engines.getConcatenativeVersion(&id);
        expected = keys.getString(w.text.c_str(), "Concatenative");
        if ((concatenative == nullptr) != (expected == nullptr) ||
            (concatenative && strcmp(concatenative, expected)))
            fail("Concatenative read differently");
        // Nothing is loaded: no record, the default flag.
        if (engines.getCallbackFnFlag(&id) != kDefaultCallbackFlag) fail("a record appeared");
    }
}

void checkPhonemes(const std::vector<Walked> &sections, const uint8_t *data, size_t size) {
    // The table a slot ends with is the one of its last section.
    std::map<uint32_t, std::string> last;
    // Clearing the code set makes sections that differ only in it share a slot, and the later one
    // overwrites the earlier. Language 0 has no slot.
    for (const Walked &w : sections)
        if (w.packed >> 16) last[w.packed & 0xff00ffu] = w.text;

    IniFileReader keys;
    Phonemes phonemes;
    for (const auto &slot : last) {
        LangIdentifier id(slot.first);
        const PhonemeData *table = static_cast<const PhonemeData *>(phonemes.getData(&id));
        if (!table) fail("a configured language has no phoneme table");
        unsigned expected = 0;
        // Counts Phoneme0, Phoneme1 and so on up to the first gap or kMaxRecords; keys after a gap
        // are not expected in the table.
        for (;; ++expected) {
            const char *value =
                keys.getString(slot.second.c_str(), ("Phoneme" + std::to_string(expected)).c_str());
            if (!value || expected >= PhonemeData::kMaxRecords) break;
            checkRecordParse(value);
        }
        if (table->getCount() != expected) fail("phoneme count differs from the keys");
        for (unsigned i = 0; i < table->getCount(); ++i) {
            const PhonemeRecord *r = table->getRecord(i);
            if (i > 0 && table->getRecord(i - 1)->key() > r->key()) fail("phonemes not sorted");
            if (r->language != static_cast<int32_t>(slot.first)) fail("wrong language word");
            // Compared by key and not by address, because two records may carry the same key.
            const PhonemeRecord *found = phonemes.getPhoneme(&id, r->key());
            if (!found || found->key() != r->key()) fail("a phoneme is not found");
        }
        // Names taken from the input: found exactly when a record has them.
        for (size_t at = 0; at + 4 <= size && at < 64; at += 4) {
            int32_t name;
            memcpy(&name, data + at, 4);
            bool present = false;
            for (unsigned i = 0; i < table->getCount(); ++i)
                present = present || table->getRecord(i)->key() == name;
            if ((phonemes.getPhoneme(&id, name) != nullptr) != present)
                fail("phoneme search disagrees with the table");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    // One scratch file per process, rewritten for each input.
    static const std::string file = ulxfuzz::scratchFile("ulx.ini");
    if (!ulxfuzz::writeFile(file, data, size)) fail("cannot write the input");
    // Set before walk() and the checks, since they construct the readers that look for the file.
    setenv("ULXINI", file.c_str(), 1);

    const std::vector<Walked> sections = walk(size);
    checkEngineTable(sections);
    checkPhonemes(sections, data, size);
    return 0;
}

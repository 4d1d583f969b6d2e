// A user dictionary file: loaded, walked, looked up, used for conversion,
// updated, saved and loaded again with the same entries.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include <ulxfuzz.h>

#include "rominstance.h"
#include "rommodule.h"

namespace {

const char kTarget[] = "rom_userdict_fuzz";

// Every expectation in this target goes through here, so a broken one is reported under the
// target's name with its own message.
void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

// Key bytes, translation bytes and part of speech, copied into owned strings so that two walks can
// be compared with == whatever happens to the dictionaries afterwards.
typedef std::tuple<std::string, std::string, int> Entry;

std::vector<Entry> walk(RomInstance *rom, void *dict) {
    std::vector<Entry> all;
    void *key = nullptr, *tr = nullptr;
    int32_t keyLength = 0, trLength = 0;
    ULXPartOfSpeech pos = 0;
    // Result 5 ends the walk; anything else must be 0 with usable pointers. Each step sets the
    // same variables again, so an entry is copied, by its length and not up to a NUL, before the
    // next call.
    for (int rc = rom->findFirstDictEntryExt(dict, 3, &key, &keyLength, &tr, &trLength, &pos, 0);
         rc != 5;
         rc = rom->findNextDictEntryExt(dict, 3, &key, &keyLength, &tr, &trLength, &pos, 0)) {
        check(rc == 0 && key && tr && keyLength >= 0 && trLength >= 0, "bad walk result");
        all.emplace_back(std::string(static_cast<char *>(key), keyLength),
                         std::string(static_cast<char *>(tr), trLength),
                         pos);
    }
    check(!tr && !trLength && !pos, "walk end leaves outputs set");
    return all;
}

// Keys compare byte-wise over the shorter length, then by length.
bool before(const std::string &a, const std::string &b) {
    // memcmp compares unsigned bytes, so a key with a lead byte such as 0xD6 sorts after ASCII.
    // "ab" against "abc" is equal over two bytes, then 2 < 3 puts "ab" first. Equal keys give
    // false both ways.
    int c = memcmp(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
    return c < 0 || (c == 0 && a.size() < b.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One instance serves all inputs, so whatever a run selects or allocates in it has to be
    // undone before the run returns.
    static RomInstance *rom = [] {
        RomInstance *r = nullptr;
        check(romGetObject(2, &r, nullptr, nullptr) == 1, "no instance");
        return r;
    }();
    static const std::string in = ulxfuzz::scratchFile("in.dic");
    static const std::string out = ulxfuzz::scratchFile("out.dic");
    check(ulxfuzz::writeFile(in, data, size), "cannot write the input file");

    void *dict = rom->newDict();
    int rc = rom->loadDict(dict, 3, in.c_str());
    // Walked before the result is looked at, because even a refused load must leave a dictionary
    // that can be walked.
    std::vector<Entry> entries = walk(rom, dict);
    if (rc != 0) {
        // A refused file leaves the dictionary empty.
        check((rc == -1 || rc == -2 || rc == -3) && entries.empty(),
              "a refused file left entries or an unknown result");
        check(size != 0 || rc == -3, "an empty file is not -3");
    } else {
        // The order is strict, so two equal neighbouring keys fail here as well.
        for (size_t i = 1; i < entries.size(); ++i)
            check(before(std::get<0>(entries[i - 1]), std::get<0>(entries[i])),
                  "entries out of key order");
        for (const Entry &e : entries) {
            const std::string &key = std::get<0>(e);
            // A file can hold an empty key or one with a NUL inside; such keys are walked but not
            // looked up.
            if (key.empty() || key.find('\0') != std::string::npos) continue;
            void *tr = nullptr;
            int32_t trLength = 0;
            ULXPartOfSpeech pos = 0;
            check(rom->lookupDictExt(dict,
                                     3,
                                     const_cast<char *>(key.data()),
                                     (int32_t)key.size(),
                                     &tr,
                                     &trLength,
                                     &pos,
                                     0x60000) == 0 &&
                      std::string(static_cast<char *>(tr), trLength) == std::get<1>(e) &&
                      pos == std::get<2>(e),
                  "lookup disagrees with the walk");
        }
        // Conversion with the dictionary selected: a text holding its keys
        // ends, every call consuming input.
        std::string text = "\xCE\xD2\xC3\xC7";  // a fixed start, then the keys
        // The limit is tested before a key is added, so the text can pass 4096 bytes by one key
        // and its separator. Each key is cut at its first NUL and followed by a full-width comma.
        for (const Entry &e : entries) {
            const std::string &key = std::get<0>(e);
            if (text.size() > 4096) break;
            text += key.substr(0, key.find('\0'));
            text += "\xA3\xAC";
        }
        rom->setDict(dict);
        check(rom->setParam(3, 1) >= 0, "dictionary switch refused");
        check(rom->addText(text.data(), static_cast<int>(text.size()), 0) == 1, "text refused");
        // The call count is bounded by the text length plus 2, which turns a conversion that stops
        // consuming input into a failure instead of an endless loop.
        size_t calls = 0;
        for (;;) {
            char *sentence = nullptr;
            int rc2 = rom->processSentence(&sentence, 1);
            if (rc2 == 0) break;
            check(rc2 == 2 && sentence, "conversion failed");
            check(++calls <= text.size() + 2, "conversion does not advance");
        }
        rom->setDict(nullptr);
        // An update, then the saved file holds exactly the same entries.
        std::string key = "\xFE\xFE" + std::to_string(size);
        // The key is two 0xFE bytes and the input size in decimal, so 12 input bytes give FE FE
        // "12".
        check(
            rom->updateDictExt(
                dict, 3, &key[0], (int32_t)key.size(), const_cast<char *>("fu4"), 3, 7, 0x60000) ==
                0,
            "update failed");
        // Taken after the update, so it is the right reference whether the key was added or
        // replaced one from the file.
        std::vector<Entry> updated = walk(rom, dict);
        check(rom->saveDict(dict, 3, out.c_str()) == 0, "save failed");
        void *fresh = rom->newDict();
        check(rom->loadDict(fresh, 3, out.c_str()) == 0 && walk(rom, fresh) == updated,
              "saved entries do not load back the same");
        rom->deleteDict(fresh);
    }
    rom->deleteDict(dict);
    return 0;
}

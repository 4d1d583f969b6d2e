// A user dictionary file: loaded, walked, looked up, updated, saved and
// loaded again with the same entries.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "rominstance.h"
#include "rommodule.h"

namespace {

typedef std::tuple<std::string, std::string, int> Entry;

std::vector<Entry> walk(RomInstance *rom, void *dict) {
    std::vector<Entry> all;
    void *key = nullptr, *tr = nullptr;
    int32_t keyLength = 0, trLength = 0;
    ULXPartOfSpeech pos = 0;
    for (int rc = rom->findFirstDictEntryExt(dict, 3, &key, &keyLength, &tr, &trLength, &pos, 0);
         rc != 5;
         rc = rom->findNextDictEntryExt(dict, 3, &key, &keyLength, &tr, &trLength, &pos, 0)) {
        if (rc != 0 || !key || !tr || keyLength < 0 || trLength < 0) abort();
        all.emplace_back(std::string(static_cast<char *>(key), keyLength),
                         std::string(static_cast<char *>(tr), trLength), pos);
    }
    if (tr || trLength || pos) abort();
    return all;
}

// Keys compare byte-wise over the shorter length, then by length.
bool before(const std::string &a, const std::string &b) {
    int c = memcmp(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
    return c < 0 || (c == 0 && a.size() < b.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static RomInstance *rom = [] {
        RomInstance *r = nullptr;
        if (romGetObject(2, &r, nullptr, nullptr) != 1) abort();
        return r;
    }();
    // In memory where the machine has it: the target writes two files a run.
    static const std::string base =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/rom_userdict_fuzz_" +
        std::to_string(getpid());
    static const std::string in = base + ".in", out = base + ".out";

    FILE *f = fopen(in.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);

    void *dict = rom->newDict();
    int rc = rom->loadDict(dict, 3, in.c_str());
    std::vector<Entry> entries = walk(rom, dict);
    if (rc != 0) {
        // A refused file leaves the dictionary empty.
        if ((rc != -1 && rc != -2 && rc != -3) || !entries.empty()) abort();
        if (size == 0 && rc != -3) abort();
    } else {
        for (size_t i = 1; i < entries.size(); ++i)
            if (!before(std::get<0>(entries[i - 1]), std::get<0>(entries[i]))) abort();
        for (const Entry &e : entries) {
            const std::string &key = std::get<0>(e);
            if (key.empty() || key.find('\0') != std::string::npos) continue;
            void *tr = nullptr;
            int32_t trLength = 0;
            ULXPartOfSpeech pos = 0;
            if (rom->lookupDictExt(dict, 3, const_cast<char *>(key.data()), (int32_t)key.size(),
                                   &tr, &trLength, &pos, 0x60000) != 0 ||
                std::string(static_cast<char *>(tr), trLength) != std::get<1>(e) ||
                pos != std::get<2>(e))
                abort();
        }
        // An update, then the saved file holds exactly the same entries.
        std::string key = "\xFE\xFE" + std::to_string(size);
        if (rom->updateDictExt(dict, 3, &key[0], (int32_t)key.size(), const_cast<char *>("fu4"), 3,
                               7, 0x60000) != 0)
            abort();
        std::vector<Entry> updated = walk(rom, dict);
        if (rom->saveDict(dict, 3, out.c_str()) != 0) abort();
        void *fresh = rom->newDict();
        if (rom->loadDict(fresh, 3, out.c_str()) != 0 || walk(rom, fresh) != updated) abort();
        rom->deleteDict(fresh);
    }
    rom->deleteDict(dict);
    return 0;
}

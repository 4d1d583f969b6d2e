// User-dictionary files: any input loads without harm (or is refused, as
// not text, when its first block holds a zero byte), every entry kept obeys
// the limits and the character table, and a saved volume reloads to the
// same lookups.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <ulxfuzz.h>

#include <mandarin/engsyn.h>
#include <mandarin/user_dict.h>

#include "engsyn_test_util.h"

namespace {

// Writes the input to a scratch file, loads it as volume 0 of a new set, saves that volume to a
// second file and loads this into another set. The entries walked out of the first set serve
// twice: as the subject of the limit checks and as the keys looked up in both sets. The engine is
// built once and kept for later inputs, while both sets are made and deleted for each input.
const char kTarget[] = "userdict_fuzz";

struct Entry {
    std::string key, translation;
};

// Walks volume 0 until a call returns non-zero. Each pair is copied into strings, so the list does
// not depend on what k and t point at after the next step.
std::vector<Entry> entries(DictionarySet *set) {
    std::vector<Entry> out;
    const char *k, *t;
    for (int r = set->findFirst(0, &k, &t); r == 0; r = set->findNext(0, &k, &t))
        out.push_back({k, t});
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static engsyn_test::Engine *engine = [] {
        auto *e = new engsyn_test::Engine();
        VarStruct a{}, b{}, c{};
        init_user_dicts(e->rx, &a, &b, &c);
        return e;
    }();
    Rulix_This_Struct *rx = engine->rx;
    std::string file = ulxfuzz::scratchDir() + "/dict.txt";
    std::string saved = ulxfuzz::scratchDir() + "/saved.txt";
    ulxfuzz::writeFile(file, data, size);

    DictionarySet *set = engsynNewDict(rx);
    if (!set) ulxfuzz::fail(kTarget, "no set");
    // A short file is judged by the bytes it has. With no bytes, memchr is not called at all and
    // the empty file counts as text, so it must load.
    const size_t head = size < kUserDictHeaderBytes ? size : kUserDictHeaderBytes;
    const bool text = head == 0 || !std::memchr(data, 0, head);
    if (engsynLoadDict(rx, set, 0, file.c_str()) != (text ? 0 : 1))
        ulxfuzz::fail(kTarget, text ? "load failed" : "a first block with a zero byte loaded");
    std::vector<Entry> loaded = entries(set);
    for (const Entry &e : loaded) {
        if (e.key.empty() || e.key.size() > 128 || e.translation.size() > 512)
            ulxfuzz::fail(kTarget, "entry beyond the limits");
        // A carriage return inside a key passes here, but not as its last character, which isspace
        // catches below.
        if (e.key.find_first_of("\t\n") != std::string::npos ||
            e.translation.find_first_of("\t\r\n") != std::string::npos)
            ulxfuzz::fail(kTarget, "white space kept where it must not be");
        if (std::isspace(static_cast<unsigned char>(e.key.back())) ||
            (!e.translation.empty() && e.translation.back() == ' '))
            ulxfuzz::fail(kTarget, "trailing white space kept");
    }
    if (engsynSaveDict(set, 0, saved.c_str()) != 0) ulxfuzz::fail(kTarget, "save failed");
    DictionarySet *again = engsynNewDict(rx);
    if (!again || engsynLoadDict(rx, again, 0, saved.c_str()) != 0)
        ulxfuzz::fail(kTarget, "reload failed");
    // The lookups below would not notice surplus entries in the reloaded set; the count does.
    if (entries(again).size() != loaded.size()) ulxfuzz::fail(kTarget, "reload lost entries");
    for (const Entry &e : loaded) {
        const char *a = engsynDictLookup(set, 0, e.key.c_str());
        const char *b = engsynDictLookup(again, 0, e.key.c_str());
        if (!a || !b || std::strcmp(a, b) != 0)
            ulxfuzz::fail(kTarget, "reload finds another translation");
    }
    engsynDeleteDict(again);
    engsynDeleteDict(set);
    return 0;
}

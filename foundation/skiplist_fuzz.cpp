// Skip-list store files from any bytes: a file is refused (the list then
// empty) or loads into an ordered list whose every key is found again; a
// loaded list saved and loaded again has the same entries, and still takes
// inserts and removals.
#include <vukdev/skiplist.h>

#include <ulxfuzz.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

const size_t kMaxInput = 64 * 1024;

void fail(const char *what) {
    ulxfuzz::fail("skiplist_fuzz", what);
}

struct Entry {
    std::string key, first, second, third;
    int partOfSpeech;
    int valid;
    bool operator==(const Entry &o) const {
        return std::tie(key, first, second, third, partOfSpeech, valid) ==
               std::tie(o.key, o.first, o.second, o.third, o.partOfSpeech, o.valid);
    }
};

std::string text(const char *s, int n) {
    if (n < 0) fail("negative length");
    if (!s) {
        if (n != 0) fail("length without text");
        return std::string();
    }
    return std::string(s, static_cast<size_t>(n));
}

// The entries in walk order; checks the order and that search finds each.
std::vector<Entry> entries(SkipList &list) {
    std::vector<Entry> out;
    Key *k = nullptr;
    Translation *t = nullptr;
    const Key *previous = nullptr;
    for (int more = list.getFirst(&k, &t); more; more = list.getNext(&k, &t)) {
        if (!k || !t) fail("walk gave no entry");
        if (previous && !previous->lessthan(k, 0)) fail("keys out of order");
        previous = k;
        out.push_back({text(k->bytes, k->length),
                       text(t->first, t->firstLength),
                       text(t->second, t->secondLength),
                       text(t->third, t->thirdLength),
                       t->partOfSpeech,
                       t->valid});
        if (out.size() > kMaxInput) fail("walk does not end");
    }
    if (static_cast<int>(out.size()) != list.getCount() - 1) fail("count does not match walk");
    for (const Entry &e : out) {
        Key key(const_cast<char *>(e.key.data()), static_cast<int>(e.key.size()));
        Translation *found = list.search(&key);
        if (!found || text(found->first, found->firstLength) != e.first)
            fail("loaded key not found");
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxInput) return 0;
    const std::string in = ulxfuzz::scratchFile("in.dat");
    const std::string again = ulxfuzz::scratchFile("again.dat");
    if (!ulxfuzz::writeFile(in, data, size)) fail("cannot write the input");

    SkipList list;
    int loaded = list.load(in.c_str());
    std::vector<Entry> first = entries(list);
    if (loaded < 0) {
        if (!first.empty() || list.getCount() != 1) fail("refused file left entries");
        return 0;
    }
    if (loaded != (first.empty() ? 0 : list.getCount())) fail("load answered a wrong count");

    if (list.save(again.c_str()) < 0) fail("loaded list does not save");
    SkipList copy;
    if (copy.load(again.c_str()) < 0) fail("saved list does not load");
    if (entries(copy) != first) fail("entries changed by save and load");

    // The loaded structure takes changes: insert a key that sorts last and
    // remove the first entry, then save and load once more.
    std::string last = first.empty() ? std::string("k") : first.back().key + "~";
    Key key(const_cast<char *>(last.data()), static_cast<int>(last.size()));
    Translation t("a", 1, "b", "c", 2);
    if (copy.insert(&key, &t) != 0) fail("insert into a loaded list failed");
    if (!first.empty()) {
        Key gone(const_cast<char *>(first.front().key.data()),
                 static_cast<int>(first.front().key.size()));
        if (copy.remove(&gone) != -1) fail("loaded entry cannot be removed");
    }
    std::vector<Entry> changed = entries(copy);
    if (copy.save(again.c_str()) < 0) fail("changed list does not save");
    SkipList third;
    if (third.load(again.c_str()) < 0 || entries(third) != changed)
        fail("changed list does not read back");
    return 0;
}

// The sentence's word nodes: a category looked up before the current node,
// from it on, or anywhere, among Chinese words only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordlist.h"

namespace {

struct Node {
    char gcat;
    int type;
};

// The nodes added in order (the last one current), then the look-up.
bool lookup(const std::vector<Node> &nodes, char code, char where) {
    WordsPropertyList list;
    for (const Node &n : nodes) {
        WordProperty *w = list.newNode();
        if (!w) return false;
        w->m_cGCat = static_cast<uint8_t>(n.gcat);
        w->m_eType = n.type;
        w->m_nChars = w->m_nUnits = w->m_nBytes = 1;
    }
    return list.lookupGcat(static_cast<uint8_t>(code), where);
}

TEST(RomWordList, CategoryLookupBeforeFromOrAnywhere) {
    const std::vector<Node> nv = {{'N', CT_CHICHAR}, {'V', CT_CHICHAR}};  // V current
    const std::vector<Node> nvLetter = {{'N', CT_CHICHAR}, {'V', CT_CHICHAR}, {'A', CT_LETTER}};
    const struct {
        const char *what;
        const std::vector<Node> &nodes;
        char code, where;
        bool found;
    } rows[] = {
        {"before the current", nv, 'N', '1', true},
        {"the current is not before itself", nv, 'V', '1', false},
        {"from the current on", nv, 'V', '2', true},
        {"the one before is not from the current on", nv, 'N', '2', false},
        {"anywhere, the first", nv, 'N', '0', true},
        {"anywhere, the last", nv, 'V', ' ', true},
        {"a category no node has", nv, 'A', '0', false},
        {"a letter word's category is not a Chinese word's", nvLetter, 'A', '2', false},
        {"nor anywhere", nvLetter, 'A', '0', false},
    };
    for (const auto &r : rows) EXPECT_EQ(lookup(r.nodes, r.code, r.where), r.found) << r.what;
    // An empty sentence has none, wherever looked.
    for (char where : {'1', '2', '0'}) EXPECT_FALSE(lookup({}, 'N', where)) << where;
}

}  // namespace

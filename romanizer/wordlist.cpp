/*
 * Holds a sentence as a fixed array of word nodes with one shared pool for their readings, and
 * picks the next word to cut from a table of candidate cuts. Nodes are taken in order by newNode,
 * removed from the end by clearLastEntries and walked through neighbour lookups that give null
 * past either end. The table is filled depth first through addValue; matchPattern and getWord then
 * read a zero first or second length as the word carried down from a row above.
 */
#include "wordlist.h"

#include <string.h>

#include <new>

WordsPropertyList::WordsPropertyList() {
    setNewList();
}

void WordsPropertyList::setNewList() {
    memset(m_nodes, 0, sizeof m_nodes);
    // Offset 0 would count as a reading, so zeroed memory alone cannot mean "none".
    for (auto &n : m_nodes) n.m_pinyin = -1;
    m_current = m_nodes;
    m_currentIndex = -1;
    m_lastIndex = 0;
    m_count = 0;
    m_pool.clear();
}

void WordsPropertyList::setAtFirst() {
    if (m_lastIndex == 0) m_lastIndex = m_count - 1;
    m_current = m_nodes;
    m_currentIndex = 0;
}

WordProperty *WordsPropertyList::newNode() {
    if (m_count >= MaxNodes) return nullptr;
    WordProperty *n = &m_nodes[m_count];
    memset(n, 0, sizeof *n);
    n->m_pinyin = -1;
    m_currentIndex = m_count++;
    m_current = n;
    return n;
}

WordProperty *WordsPropertyList::getLast() {
    // A node taken but not yet filled has no bytes and is passed over.
    for (int i = m_count - 1; i >= 0; --i)
        if (m_nodes[i].m_nBytes != 0) return &m_nodes[i];
    return nullptr;
}

WordProperty *WordsPropertyList::getPrev(WordProperty *node) {
    int i = indexOf(node);
    // The bound includes m_count, so the slot just past the last node leads back to that node.
    return i > 0 && i <= m_count ? &m_nodes[i - 1] : nullptr;
}

WordProperty *WordsPropertyList::getNext(WordProperty *node) {
    int i = indexOf(node) + 1;
    return i < m_count && m_nodes[i].m_nUnits != 0 ? &m_nodes[i] : nullptr;
}

WordProperty *WordsPropertyList::getPrevNoSpace(WordProperty *node) {
    for (WordProperty *p = getPrev(node); p; p = getPrev(p))
        if (p->m_eType != CT_SPACE) return p;
    return nullptr;
}

WordProperty *WordsPropertyList::getNextNoSpace(WordProperty *node) {
    for (WordProperty *p = getNext(node); p; p = getNext(p))
        if (p->m_eType != CT_SPACE) return p;
    return nullptr;
}

bool WordsPropertyList::setPinyin(WordProperty *node, const char *text) {
    // The old string stays in the pool, unreferenced, until setNewList.
    node->m_pinyin = -1;
    return addPinyin(node, text);
}

// A first reading is stored behind a NUL, a later one replaces the closing NUL: "ab" then "cd" on
// an empty pool give offset 1 and the string "abcd". Extending works only for the node whose
// string ends the pool. Growth may move the pool, so pointers from pinyin() must be fetched again
// afterwards.
bool WordsPropertyList::addPinyin(WordProperty *node, const char *text) {
    size_t n = strlen(text);
    try {
        if (node->m_pinyin < 0) {
            m_pool.push_back(0);
            node->m_pinyin = static_cast<int>(m_pool.size());
        } else if (!m_pool.empty()) {
            m_pool.pop_back();  // the last string's NUL
        }
        m_pool.insert(m_pool.end(), text, text + n);
        m_pool.push_back(0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void WordsPropertyList::clearLastEntries(int n) {
    while (n-- > 0 && m_count > 0) {
        WordProperty *p = &m_nodes[--m_count];
        memset(p, 0, sizeof *p);
        p->m_pinyin = -1;
        if (m_lastIndex > 0) --m_lastIndex;
    }
    // When the current node was removed, the last one left takes its place; an emptied list goes
    // back to index -1.
    if (m_currentIndex >= m_count) {
        m_currentIndex = m_count - 1;
        m_current = m_count > 0 ? &m_nodes[m_count - 1] : m_nodes;
    }
}

bool WordsPropertyList::lookupGcat(uint8_t code, char where) {
    // Without a current node, '1' searches nothing and '2' the whole list.
    int cur = m_currentIndex < 0 ? 0 : m_currentIndex;
    int from = where == '2' ? cur : 0;
    int to = where == '1' ? cur : m_count;
    for (int i = from; i < to; ++i)
        if (m_nodes[i].m_cGCat == code && m_nodes[i].m_eType == CT_CHICHAR) return true;
    return false;
}

void ThreeWordPropertyList::setNewList() {
    memset(m_rows, 0, sizeof m_rows);
    m_row = -1;
    m_level = 0;
    m_best = 0;
    m_empty = true;
}

void ThreeWordPropertyList::addValue(uint8_t gcat, uint8_t stress, int length, int level) {
    if (level < 0 || level > 2) return;
    // A level no deeper than the last opens a row: levels 0, 1, 2, 2, 1 fill three rows, the
    // second holding only a third word, the last only a second.
    if (m_row < 0 || level <= m_level) {
        // Every candidate fits the 64 rows; one more would be dropped.
        if (m_row + 1 >= Rows) return;
        ++m_row;
    }
    m_rows[m_row][level] = {static_cast<uint8_t>(length), gcat, stress};
    m_level = level;
    m_empty = false;
}

bool ThreeWordPropertyList::matchPattern(int n, int a, int b) const {
    int r = 0;
    while (r <= m_row && m_rows[r][0].length != n) ++r;
    if (r > m_row) return false;
    int second = 0;
    for (int i = r; i <= m_row; ++i) {
        if (i > r && m_rows[i][0].length != 0) break;
        if (m_rows[i][1].length) second = m_rows[i][1].length;
        // With rows (2,1,1) and (0,0,2), the pattern 2, 1, 2 matches at the second row through the
        // carried 1.
        if (second >= a && second > 0 && m_rows[i][2].length >= b) return true;
    }
    return false;
}

bool ThreeWordPropertyList::getWord(OneWordProperty *out) {
    if (m_empty || m_row < 0) return false;
    OneWordProperty first = {0, 0, 0};
    OneWordProperty second = {0, 0, 0};
    int bestRow = -1, bestTotal = -1, bestWords = 0, bestSpread = 0;
    OneWordProperty bestFirst = {0, 0, 0};
    for (int r = 0; r <= m_row; ++r) {
        // A row that starts a new first word takes no second word of an
        // earlier row: that word follows another first word and starts
        // elsewhere in the text, so it would add characters this cut does
        // not have (a first word at the text's end, or before a character
        // that starts no word, has no second word).
        if (m_rows[r][0].length) {
            first = m_rows[r][0];
            second = {0, 0, 0};
        }
        if (m_rows[r][1].length) second = m_rows[r][1];
        const OneWordProperty &third = m_rows[r][2];
        int w1 = first.length, w2 = second.length, w3 = third.length;
        int total = w1 + w2 + w3;
        int words = 1 + (w2 > 0) + (w3 > 0);
        // Lengths are scaled by 100 to keep fractions in integers. For 3+2+1 the mean is 200 and
        // the spread 200; for 2+2+2 it is 0, so the even cut wins.
        int mean = total * 100 / 3;
        int spread = (w1 * 100 > mean ? w1 * 100 - mean : mean - w1 * 100) +
                     (w2 * 100 > mean ? w2 * 100 - mean : mean - w2 * 100) +
                     (w3 * 100 > mean ? w3 * 100 - mean : mean - w3 * 100);
        // The longest total wins, then two words over three, then the smaller spread; on a full
        // tie the earlier row stays.
        bool better;
        if (bestRow < 0 || total > bestTotal)
            better = true;
        else if (total < bestTotal)
            better = false;
        else if (words == 3 && bestWords == 2)
            better = false;
        else if (words == 2 && bestWords == 3)
            better = true;
        else
            better = spread < bestSpread;
        if (better) {
            bestRow = r;
            bestTotal = total;
            bestWords = words;
            bestSpread = spread;
            bestFirst = first;
        }
    }
    m_best = bestTotal;
    *out = bestFirst;
    return bestFirst.length > 0;
}

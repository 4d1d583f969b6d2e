// The sentence as a list of word nodes, and the candidate table of the
// three-word look-ahead that cuts Chinese text into words.
#ifndef ROM_WORDLIST_H
#define ROM_WORDLIST_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Node and character classes.
enum CharType {
    CT_NUL = 0,
    CT_ANNOTATION = 1,
    CT_SPACE = 2,
    CT_LETTER = 3,
    CT_DIGIT = 4,
    CT_PUNCT = 5,
    CT_HIGH = 8,
    CT_INCOMPLETE = 9,
    CT_CHISYMB = 61,
    CT_CHICHAR = 62,
};

// One word node. Byte and unit counts are int: a Chinese word's bytes
// include the white space between its characters, which can be long.
struct WordProperty {
    uint8_t m_nChars;
    uint8_t m_cGCat;  // category code, or the class letter of a symbol node
    uint8_t m_cStress;
    bool m_bPhone;  // a number read digit by digit as a telephone number: 1 is yao1
    int m_nBytes;
    int m_nUnits;
    int m_nChiBytes;
    int m_eType;
    int m_nLink;
    const char *m_pSrc;  // sentence text (Chinese words) or input text
    int m_pinyin;        // offset of the reading in the pool, -1 for none
};

class WordsPropertyList {
public:
    enum { Slots = 128, MaxNodes = 127 };

    WordsPropertyList();
    void setNewList();
    void reset() { setNewList(); }
    void setAtFirst();

    // The next free node, or null when 127 exist.
    WordProperty *newNode();
    WordProperty *current() { return m_current; }
    int count() const { return m_count; }
    WordProperty *at(int i) { return i >= 0 && i < m_count ? &m_nodes[i] : nullptr; }
    int indexOf(const WordProperty *node) const { return static_cast<int>(node - m_nodes); }

    WordProperty *getFirst() { return at(0); }
    WordProperty *getLast();
    WordProperty *getPrev(WordProperty *node);
    WordProperty *getNext(WordProperty *node);
    WordProperty *getPrevNoSpace(WordProperty *node);
    WordProperty *getNextNoSpace(WordProperty *node);

    // The pool grows as needed and nodes keep offsets into it, so that a
    // sentence's readings never overrun it. False when memory ran out.
    bool addPinyin(WordProperty *node, const char *text);
    bool setPinyin(WordProperty *node, const char *text);
    const char *pinyin(const WordProperty *node) const {
        return node->m_pinyin >= 0 ? &m_pool[static_cast<size_t>(node->m_pinyin)] : nullptr;
    }
    void clearLastEntries(int n);
    // Category among the nodes before the current one ('1'), from the
    // current one on ('2'), or anywhere.
    bool lookupGcat(uint8_t code, char where);

private:
    WordProperty m_nodes[Slots];
    WordProperty *m_current;
    int m_currentIndex;
    int m_lastIndex;
    int m_count;
    std::vector<char> m_pool;
};

// One candidate word.
struct OneWordProperty {
    uint8_t length;  // characters
    uint8_t gcat;
    uint8_t stress;
};

// Rows of up to three words of one segmentation candidate. A first word
// of up to 8 characters opens one row for each of its up to 8 second
// words: 64 rows cover every candidate.
class ThreeWordPropertyList {
public:
    enum { Rows = 64 };

    ThreeWordPropertyList() { setNewList(); }
    void setNewList();
    void reset() { setNewList(); }
    void addValue(uint8_t gcat, uint8_t stress, int length, int level);
    bool matchPattern(int n, int a, int b) const;
    // The first word of the best row; false when the table is empty.
    bool getWord(OneWordProperty *out);
    bool empty() const { return m_empty; }
    int rows() const { return m_row + 1; }

private:
    OneWordProperty m_rows[Rows][3];
    int m_row;
    int m_level;
    int m_best;
    bool m_empty;
};

#endif

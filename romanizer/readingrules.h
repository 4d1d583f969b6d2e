// The special rules: the interpreter of the rule texts in the special-rule
// tables, and the reading steps built on it (polyphones, pauses, the
// particle 啊, single characters in context, tone sandhi, outcome writing).
// One per converter; it only reads the tables, the word list and the
// sentence text, and writes the output it is given.
#ifndef ROM_READINGRULES_H
#define ROM_READINGRULES_H

#include <stdint.h>

#include <romtables/chdict.h>

#include "outputbuffer.h"
#include "rominstparam.h"
#include "wordlist.h"

class CHSpecDict {
public:
    enum { WorkBytes = 100 };

    CHSpecDict(CHDict *dict, RomInstParam *param, WordsPropertyList *words);

    // The built-in tables by default; a test gives fixture tables (null
    // restores the built-in ones). The array has ChiSpecTableCount entries.
    void setTables(const CHSpecDictStruct *const *tables) { m_tables = tables; }
    const CHSpecDictStruct *table(ChiSpecTable t) const;
    // The sentence text the Chinese word nodes point into.
    void setSentence(const char *text, const int *bytes) {
        m_sentence = text;
        m_sentenceBytes = bytes;
    }
    // The first category of the output group being written.
    void setGroupGCat(uint8_t c) { m_groupGCat = c; }
    // Where the annotation of the group being written starts in the output:
    // rules rewrite no annotation before it.
    void setAnnotationFrom(size_t at) { m_annotationFrom = at; }

    // The rule of a table entry and its length up to its NUL, never past the
    // rule area; null when the entry has none.
    const char *ruleOf(const CHSpecDictStruct *t, const uint8_t *entry, int *length) const;
    // The entry of the word's bytes in a table keyed by them, or null.
    const uint8_t *findWord(ChiSpecTable t, const char *text, int bytes) const;

    // A chosen outcome: its text from its first letter or digit, up to the
    // end of the chosen part.
    struct Outcome {
        const char *text;
        int length;
    };
    // Evaluates a conditional rule; false (error 16 where the rule is at
    // fault) when it gives no outcome.
    bool processRule(WordProperty *word, const char *rule, int length, Outcome *out);
    bool processCondition(WordProperty *word, const char *text, int length);
    bool processBaseCond(WordProperty *word, const char *text, int length);

    // Reading steps: each appends to out and returns true when it wrote.
    bool processChiSpec6(WordProperty *word, OutputBuffer &out);
    bool processChiSpec5(OutputBuffer &out, WordProperty *word);
    bool processChiSpecA(WordProperty *word, OutputBuffer &out);
    bool processChiSpec9(WordProperty *word, OutputBuffer &out);
    bool processChiSpec81(WordProperty *word, OutputBuffer &out);
    // The i-th character of the word at c under tone sandhi.
    bool processToneSandhi(WordProperty *word, int i, const char *c, OutputBuffer &out);
    // Writes the words of an outcome as the word's reading.
    bool outputPinyin(WordProperty *word, const Outcome &outcome, OutputBuffer &out);

    // Category of a node as the rules see it: a number is a numeral string.
    static uint8_t ruleGCat(const WordProperty *w);
    static char majorClass(uint8_t code);
    static bool isChineseOrNumber(const WordProperty *w);
    static bool isNumber(const WordProperty *w);
    // The [.] and [^] tests.
    bool endsSentence(WordProperty *word);
    bool isFirstChinese(WordProperty *word);

private:
    CHSpecDict(const CHSpecDict &) = delete;
    CHSpecDict &operator=(const CHSpecDict &) = delete;

    bool condition(WordProperty *word, const char *text, int length, int depth);
    bool rule(WordProperty *word, const char *text, int length, Outcome *out, int depth);
    bool literal(WordProperty *word, const char *lit, int n, char where);
    bool inSentence(const WordProperty *w) const;
    const char *sentenceEnd() const;
    WordProperty *typedPrev(WordProperty *word, char type);
    bool caretTest(WordProperty *word, char type);
    int defaultReading(const char *c, char *buf) const;
    // The polyphone rule of a word of 1 to 3 characters; listed tells
    // whether the word has an entry (its rule may still be missing).
    const char *polyphoneRule(const WordProperty *word, bool *listed, int *length) const;
    // The ChiSpec81 reading of the word, or null.
    const char *fixedReading(const WordProperty *word, int *length) const;
    // The first syllable the word will be read with (Chinese words only) and
    // the category that reading gives it; nothing is written.
    bool firstSpokenSyllable(WordProperty *w, char *buf, size_t size, uint8_t *code);
    bool rewriteAnnotationCode(OutputBuffer &out, uint8_t code);
    // Lowers the count of the group's annotation, written before the given
    // output length, by the given characters.
    bool lowerAnnotationCount(OutputBuffer &out, size_t before, int by);
    // A rule problem: error 16, and the rule being evaluated gives nothing.
    void fault();

    CHDict *m_dict;
    RomInstParam *m_param;
    WordsPropertyList *m_words;
    const CHSpecDictStruct *const *m_tables;
    const char *m_sentence;
    const int *m_sentenceBytes;
    uint8_t m_groupGCat;
    bool m_fault;
    size_t m_annotationFrom;
    char m_work[WorkBytes];
};

#endif

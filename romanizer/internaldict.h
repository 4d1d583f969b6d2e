// The Chinese-word steps of the post-segmentation pass: brand names with
// numbers, attachment rules, surnames after titles and before place
// words, measure words, numbers read digit by digit, personal names, and
// the endings of attached words. Reads only the word list, the sentence
// text and the tables.
#ifndef ROM_INTERNALDICT_H
#define ROM_INTERNALDICT_H

#include <romtables/chdict.h>

#include "outputbuffer.h"
#include "readingrules.h"
#include "rominstparam.h"
#include "wordlist.h"

class InternalDict {
public:
    InternalDict(CHDict *dict, CHSpecDict *spec, RomInstParam *param, WordsPropertyList *words);

    // Brand names read with their numbers: true when the word is one and the
    // number after it is now read digit by digit.
    bool processInternalDict(WordProperty *node);
    // Attachment, surnames and measure words of one Chinese word.
    void processChineseWord(WordProperty *node);
    // Attachment rules of a word of 1 or 2 characters, and by category code:
    // true when the table gave an outcome.
    bool processChiSpec7(WordProperty *node);
    bool processChiSpec70(WordProperty *node);
    // A two-digit number of 10 or more before a listed measure word.
    bool processChiSpec31(WordProperty *number);
    // A year before 年 or a telephone number (after a telephone word, or in
    // a form that needs none): true when it is now read digit by digit.
    bool processDigitByDigit(WordProperty *number);
    // The surname reading (capitalised) and the other characters' defaults.
    bool ChangeSurName(WordProperty *node);
    int IsSurName(const char *text, int bytes) const;
    int IsMidName(const char *text, int bytes) const;
    int IsTailName(const char *text, int bytes) const;
    void processName();
    // Neutral last tone or erhua syllable of an attached word after its reading.
    // from: where the word's reading starts in out.
    bool attachChiWordPinyin(OutputBuffer &out, WordProperty *node, size_t from);

private:
    InternalDict(const InternalDict &) = delete;
    InternalDict &operator=(const InternalDict &) = delete;

    bool attachBy(ChiSpecTable which, const char *key, int bytes, WordProperty *node);
    bool applyAttachment(WordProperty *node, const CHSpecDict::Outcome &o, bool reading);
    bool surnameTest(WordProperty *node);
    bool afterPhoneWord(WordProperty *number);
    bool bracketedPhone(WordProperty *number);
    bool processChName(WordProperty *node);
    int weight(const char *text, int bytes, ChiNameList first) const;

    CHDict *m_dict;
    CHSpecDict *m_spec;
    RomInstParam *m_param;
    WordsPropertyList *m_words;
    char m_work[CHSpecDict::WorkBytes];
};

#endif

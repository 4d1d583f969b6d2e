// The converter behind a romanizer instance: takes the queued text piece by
// piece and returns one sentence of engine text per processSentence.
#ifndef ROM_ROMANIZER_H
#define ROM_ROMANIZER_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "converter.h"
#include "outputbuffer.h"
#include "stages.h"

class Romanizer : public ConverterInterface {
public:
    enum { MaxPassthroughBytes = 4095 };

    explicit Romanizer(RomInstParam *param);
    ~Romanizer() override;

    // The special rules (tests give them fixture tables).
    CHSpecDict *specDict() { return m_specDict; }
    InternalDict *internalDict() { return m_internalDict; }

    // Whether construction left every part in place.
    bool isWhole() const;

    // 2 a sentence (or only marks) is in *out, 0 nothing is queued,
    // 3 stopped, -1 the piece could not be taken (error 1).
    int processSentence(char **out, int flush) override;
    int getOffset() override;
    void ResetBuffer() override;
    void resetMemory();

    // Appends n bytes of text with the engine's special characters escaped.
    bool processSpecialChar(OutputBuffer &out, const char *text, size_t n);

    // Character classes (bytes below 0x80 by the POSIX classes).
    static int getCharType(const char *p, int n);
    static int getAnsiCharType(const char *p);
    static bool isChiSymb(const char *p);
    static bool isChiDigit(const char *p, int n);
    static int isReturn(const char *p, int n);
    static int isSentSeptor(const char *p, int n);
    // Syllables after a "~": their byte length, or 0 when they are no valid list.
    static int IsValidSyllable(const char *p, int n);
    // A translation made only of syllables with tone digits, written as an
    // override ("`[+zhong1.guo2]"); false for any other text.
    static bool syllablesAsOverride(const char *text, std::string *out);

private:
    Romanizer(const Romanizer &) = delete;
    Romanizer &operator=(const Romanizer &) = delete;

    int processCHText(char **out, int flush);
    int convertSentence(char **out, int flush);
    int finishSentence(char **out, int flush, int consumed, int segmentLeft);
    // Whether the output ends with a sentence's mark, closing marks after it aside.
    static bool endsWithSentenceMark(const char *text, size_t n);
    // Whether its last byte is a closing mark, a comma or a colon.
    static bool endsWithQuietMark(const char *text, size_t n);
    // The next override or dictionary match in the n bytes at p: false when
    // none; else the bytes before it, the bytes it covers and its text.
    bool findOverride(const char *p, int n, int *before, int *skip, std::string *replacement);
    int LongestSearch(const char *p, int n, int *before, std::string *replacement);
    void indexUserDict();
    // Reads n bytes with the run readers up to a sentence end or a full list;
    // returns the bytes consumed, -3 when stopped.
    int readText(const char *p, int n, bool clearFlags, int *consumed);
    bool copyOverrideGroups(const std::string &replacement);

    // Input runs.
    int processAsciiText(const char *p, int n);
    static bool afterWordOrNumber(const char *p, int i, const WordProperty *cur);
    static bool endsWithNumeral(const WordProperty *node);
    int processChineseText(const char *p, int n);
    bool isChiSentence(const char *p, int remaining);
    bool isCaption(const char *p, int n);
    int whiteSpaceRun(const char *p, int n, bool merge);
    WordProperty *getNewProp(const char *p, int n);
    WordProperty *getNewSymbProp(const char *p, char cls, const char *replacement);
    static void addAnsiCharToProp(WordProperty *node, int type);
    int pickupInternet(const char *p, int n);
    int pickupLatinWord(const char *p, int n);
    int pickupLatinLetters(const char *p, int n);
    bool startsLatinWord(const char *p, int n) const;
    bool isTitleBefore(const char *p) const;
    int sentenceSpan(const char *p, int n) const;
    std::vector<std::pair<int, bool>> sentenceLanguages(const char *text, int n);
    void decideLanguages();
    bool normaliseBySentence();
    int pickupULXAnnotation(const char *p, int n);
    int pickupAnsiDigit(const char *p, int max);
    int pickupChiDigit(const char *p, const uint8_t *entry, int max);
    int processChiSymb(const char *p, int remaining);
    int pickupChiCharacters(const char *p, int n);
    int checkRemainingText(const char *p, int n);
    bool listFull();

    // Segmentation.
    int wordSegmentation(const char *text, int chars, WordProperty *node);
    int findFirstWord(const char *text, int chars, int bytes, OneWordProperty *out);
    void findSecondWord(const char *text, int chars, int bytes);
    void findThirdWord(const char *text, int chars, int bytes);
    bool processChiSpec4(const char *text, int chars, int length);
    bool yiEndsNumber(const char *text, const WordProperty *node, uint8_t gcat);
    uint8_t charGcat(const char *text) const;
    char majorClass(uint8_t code) const;
    std::string defaultReading(const char *text) const;

    // Post-segmentation pass and output.
    int compressList();
    int SentenceToPinyin();
    bool fractionSign(const WordProperty *node) const;
    int lookupProp(int first, WordProperty *group);
    bool wordToPinyin(const WordProperty &group, int first, int count);
    bool appendAnnotation(const WordProperty &group, int first, int count);
    bool ChiWordToPinyin(WordProperty *node, OutputBuffer &out);
    bool processSpecialDigit(const WordProperty *node, std::string *out);
    bool expandGCatandStress();
    static int nodeClass(const WordProperty *node);
    bool takePiece(const char *text, unsigned long length);
    int passThrough(char **out);

    FrontEndToolKit *m_toolKit;
    TextProcess *m_normaliser;
    char *m_normalised;
    size_t m_normalisedCapacity;
    CHDict *m_chDict;
    CHSpecDict *m_specDict;
    InternalDict *m_internalDict;

    // The current piece: a copy of what the input manager handed out, so
    // that the caller may free its text once it was taken.
    char *m_piece;
    size_t m_pieceCapacity;
    int m_pieceLength;
    ULXLanguageDialect m_pieceCodeSet;
    const char *m_inputPos;
    const char *m_sentenceStart;
    int m_remaining;
    int m_sentenceEnd;
    int m_caption;
    int m_listFull;
    char m_digitText[256];
    char m_sentenceText[512];
    int m_sentenceBytes;    // used of m_sentenceText
    int m_pending;          // input characters of groups without annotation
    bool m_normalisedDone;  // the current piece went through the normaliser
    bool m_latinChecked;    // the current piece's sentences have their languages
    // The current piece is an all-Latin sentence (the normaliser's
    // pure-English pass): its numbers are the engine's English to read, so
    // digit groups are foreign words and a currency sign stays before its
    // amount.
    bool m_latinPiece;
    bool m_openSentence;  // the last English sentence handed over has no end yet
    // Where each run of sentences of one language starts in the current
    // piece (normalised, with annotations in text on) and whether it is
    // English.
    std::vector<std::pair<int, bool>> m_englishSpans;
    int m_runBytes;        // bytes read in the current ASCII run
    const char *m_nextAt;  // next "@" of the text being read
    const char *m_atFrom;  // where that search started
    const char *m_atEnd;   // and where it ended
    unsigned m_pieceId;
    // The selected user dictionary, indexed by the first byte of its keys.
    struct DictKey {
        std::string key;
        std::string translation;
    };
    std::vector<DictKey> m_dictKeys;
    std::vector<int> m_dictByFirst[256];
    const void *m_dictIndexed;
    unsigned m_dictGeneration;
    bool m_dictIndexValid;
    // The last "~" scan: from where, what it found (null none), which piece.
    const char *m_tildeFrom;
    const char *m_tildeAt;
    unsigned m_tildePiece;
    std::string m_replacement;  // a dictionary translation being read
    OutputBuffer m_output;
    WordsPropertyList m_words;
    ThreeWordPropertyList m_candidates;
};

#endif

// The converter behind a romanizer instance: takes the queued text piece by
// piece and returns one sentence of engine text per processSentence.
#ifndef ROM_ROMANIZER_H
#define ROM_ROMANIZER_H

#include <stddef.h>

#include "converter.h"
#include "outputbuffer.h"
#include "stages.h"

class Romanizer : public ConverterInterface {
public:
    enum { MaxPassthroughBytes = 4095 };

    explicit Romanizer(RomInstParam *param);
    ~Romanizer() override;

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

private:
    Romanizer(const Romanizer &) = delete;
    Romanizer &operator=(const Romanizer &) = delete;

    int processCHText(char **out, int flush);
    bool takePiece(const char *text, unsigned long length);
    int passThrough(char **out);

    RomToolKit *m_toolKit;
    TextProcess *m_normaliser;
    char *m_normalised;
    [[maybe_unused]] size_t m_normalisedCapacity;  // read by the sentence road
    CHDict *m_chDict;
    CHSpecDict *m_specDict;
    InternalDict *m_internalDict;

    // The current piece: a copy of what the input manager handed out, so
    // that the caller may free its text once it was taken.
    char *m_piece;
    size_t m_pieceCapacity;
    ULXLanguageDialect m_pieceCodeSet;
    const char *m_inputPos;
    const char *m_sentenceStart;
    int m_remaining;
    int m_sentenceEnd;
    [[maybe_unused]] int m_caption;  // read by the sentence road
    int m_listFull;
    char m_digitText[256];
    char m_sentenceText[512];
    OutputBuffer m_output;
    WordsPropertyList m_words;
    ThreeWordPropertyList m_candidates;
};

#endif

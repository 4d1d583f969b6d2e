#include "romanizer.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "codepage.h"
#include "romtrace.h"

Romanizer::Romanizer(RomInstParam *param)
    : m_toolKit(nullptr),
      m_normaliser(nullptr),
      m_normalised(nullptr),
      m_normalisedCapacity(0),
      m_chDict(nullptr),
      m_specDict(nullptr),
      m_internalDict(nullptr),
      m_piece(nullptr),
      m_pieceCapacity(0),
      m_pieceCodeSet(RomCodeSetGb),
      m_inputPos(nullptr),
      m_sentenceStart(nullptr),
      m_remaining(0),
      m_sentenceEnd(0),
      m_caption(0),
      m_listFull(0) {
    setmcp(18030);
    initBase(param);
    m_chDict = new (std::nothrow) CHDict();
    m_specDict = new (std::nothrow) CHSpecDict();
    m_internalDict = new (std::nothrow) InternalDict();
    if (!m_chDict && !m_specDict && !m_internalDict) param->setError(RomErrDictNotFound);
    m_userDict = new (std::nothrow) RomUserDict();
    m_toolKit = new (std::nothrow) RomToolKit();
    m_normaliser = new (std::nothrow) TextProcess(param->getCodeSet());
    if (!m_output.ok() || !m_userDict || !m_toolKit || !m_normaliser) param->setError(RomErrMemory);
    resetMemory();
}

Romanizer::~Romanizer() {
    free(m_normalised);
    delete m_normaliser;
    delete m_toolKit;
    delete m_chDict;
    delete m_specDict;
    delete m_internalDict;
    delete m_userDict;
    m_userDict = nullptr;
    free(m_piece);
    closeBase();
}

bool Romanizer::isWhole() const {
    return m_input && m_input->ok() && m_userDict && m_toolKit && m_normaliser && m_output.ok() &&
           (m_chDict || m_specDict || m_internalDict);
}

int Romanizer::getOffset() {
    return m_remaining;
}

void Romanizer::resetMemory() {
    m_words.reset();
    m_candidates.reset();
    memset(m_sentenceText, 0, sizeof m_sentenceText);
    memset(m_digitText, 0, sizeof m_digitText);
}

void Romanizer::ResetBuffer() {
    romTrace("Romanizer::ResetBuffer, remaining = %d", m_remaining);
    if (m_input) m_input->remove();
    m_inputPos = nullptr;
    m_sentenceStart = nullptr;
    m_remaining = 0;
    m_sentenceEnd = 0;
    m_listFull = 0;
    resetMemory();
}

int Romanizer::processSentence(char **out, int flush) {
    if (!out) return -1;
    *out = nullptr;
    int rc = processCHText(out, flush);
    romTrace("Romanizer::processSentence, rc = %d, data = %s", rc, *out ? *out : "");
    return rc;
}

bool Romanizer::takePiece(const char *text, unsigned long length) {
    if (length > static_cast<unsigned long>(INT_MAX)) return false;
    if (!m_piece || m_pieceCapacity < length + 1) {
        char *piece = static_cast<char *>(malloc(length + 1));
        if (!piece) return false;
        free(m_piece);
        m_piece = piece;
        m_pieceCapacity = length + 1;
    }
    memcpy(m_piece, text, length);
    m_piece[length] = 0;
    m_pieceCodeSet = m_param->getCodeSet();
    m_inputPos = m_piece;
    m_sentenceStart = m_piece;
    m_remaining = static_cast<int>(length);
    return true;
}

int Romanizer::processCHText(char **out, int flush) {
    (void)flush;
    if (isStopped()) return 3;
    if (!m_input) return -1;
    if (m_remaining == 0) {
        char *text = nullptr;
        unsigned long length = 0;
        if (m_input->getText(&text, &length, nullptr, 0) < 0) return -1;
        if (!text || length == 0) {
            if (!m_input->hasMoreElement()) return 0;
            // No text follows the queued marks: every one of them is due,
            // also one queued while a piece was still held.
            m_output.clear();
            if (outputIndexOrParam(m_output, INT_MAX) < 0) return -1;
            *out = m_output.text();
            return 2;
        }
        if (!takePiece(text, length)) {
            m_param->setError(RomErrMemory);
            return -1;
        }
    }
    if (isStopped()) return 3;
    // Pinyin input is passed through; the sentence road for Chinese text
    // (normalising, segmentation, readings) is built over this same frame
    // and, until it is, takes the same path.
    return passThrough(out);
}

int Romanizer::passThrough(char **out) {
    m_output.clear();
    if (outputIndexOrParam(m_output, 0) < 0) return -1;
    size_t take = m_remaining < MaxPassthroughBytes ? static_cast<size_t>(m_remaining)
                                                    : static_cast<size_t>(MaxPassthroughBytes);
    if (!m_output.append(" ", 1) || !processSpecialChar(m_output, m_inputPos, take)) {
        m_param->setError(RomErrMemory);
        return -1;
    }
    m_inputPos += take;
    m_remaining -= static_cast<int>(take);
    *out = m_output.text();
    return 2;
}

bool Romanizer::processSpecialChar(OutputBuffer &out, const char *text, size_t n) {
    // A byte becomes at most nine: room for all of them first.
    if (n > SIZE_MAX / 9 || !out.reserve(9 * n)) return false;
    bool annotations = m_param->isAnnotationsInText() != 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        size_t left = n - i;
        switch (c) {
        case '\0':
            break;  // would end the engine text early
        case '|':
            out.append(" \\|", 3);
            break;
        case '^':
            out.append(" \\\\^", 4);
            break;
        case '\\':
            out.append(" \\\\\\\\ ", 6);
            if (left > 1 && text[i + 1] == '`') out.append(" \\\\", 3);
            break;
        case '`': {
            bool own = (left > 1 && (text[i + 1] == 'g' || text[i + 1] == 'i')) ||
                       (left > 2 && text[i + 1] == 'u' && text[i + 2] == 'i');
            if (annotations && !own)
                out.append("`", 1);
            else
                out.append(" \\\\`", 4);
            break;
        }
        default:
            out.append(&c, 1);
            break;
        }
    }
    return true;
}

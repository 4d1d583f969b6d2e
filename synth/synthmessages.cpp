// The request messages: private copies of what they carry, and the call of
// the matching run method.
#include <ulxsynth/synthmessages.h>

#include <string.h>

namespace {
// Copies length bytes, zeros among them included, and adds a terminator, so the copy serves both
// as counted bytes and as a C string. The length is widened before the 1 is added: in 32 bits
// 0xffffffff would wrap to 0 and ask for an empty block. With length 0 the text is not read and
// may be null. Gives null when memory runs out; the result is released with free.
char *copyBytes(const char *text, uint32_t length) {
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (copy == nullptr) return nullptr;
    if (length != 0) memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}
}  // namespace

VUKmsgCopiedText::VUKmsgCopiedText(uint32_t type, SynthThread *thread, const char *text,
                                   uint32_t length, int32_t number)
    : VUKmessage(type),
      m_thread(thread),
      m_text(copyBytes(text, length)),
      m_length(length),
      m_number(number) {}

VUKmsgCopiedText::~VUKmsgCopiedText() {
    free(m_text);
    m_text = nullptr;
}

// The text is only lent to the run method: the destructor frees it, so whatever must outlive the
// message has to be copied there.
int32_t VUKmsgAddText::run() {
    m_thread->addTextRun(m_text, m_length, m_number, m_annotations);
    return 0;
}

int32_t VUKmsgAddParam::run() {
    m_thread->requests().addParamRun(m_text, m_length, m_number);
    return 0;
}

// Just the packed number is kept, so the caller's language object may go before the message runs.
VUKmsgChangeLanguage::VUKmsgChangeLanguage(SynthThread *thread, const LangIdentifier *language,
                                           int32_t number)
    : VUKmessage(VUKMSG_CHANGE_LANGUAGE),
      m_thread(thread),
      m_language(language->getPackedInt()),
      m_number(number) {}

int32_t VUKmsgChangeLanguage::run() {
    m_thread->changeLanguageRun(&m_language, m_number);
    return 0;
}

// The kind becomes the message type, by which run later tells an audio index from a string index.
// A null text stays null, since strdup must not be given one.
VUKmsgInsertStringIndex::VUKmsgInsertStringIndex(SynthThread *thread, const char *text,
                                                 int32_t number, uint32_t kind)
    : VUKmessage(kind),
      m_thread(thread),
      m_text(text != nullptr ? strdup(text) : nullptr),
      m_number(number) {}

// A request dropped unrun frees its string; one that ran handed it on.
VUKmsgInsertStringIndex::~VUKmsgInsertStringIndex() {
    free(m_text);
}

int32_t VUKmsgInsertStringIndex::run() {
    // The member is cleared before the call, so the destructor finds null and does not free a
    // string that the run method now owns.
    char *text = m_text;
    m_text = nullptr;
    // A kind other than the audio index is run as a string index.
    if (getMessageType() == VUKMSG_INSERT_AUDIO_INDEX)
        m_thread->requests().insertAudioIndexRun(text, m_number);
    else
        m_thread->requests().insertStringIndexRun(text, m_number);
    return 0;
}

VUKmsgBlock::VUKmsgBlock(SynthThread *thread) : VUKmessage(VUKMSG_BLOCK), m_thread(thread) {}

int32_t VUKmsgBlock::run() {
    m_thread->requests().blockRun();
    return 0;
}

VUKmsgSynthesize::VUKmsgSynthesize(SynthThread *thread, int32_t number)
    : VUKmessage(VUKMSG_SYNTHESIZE), m_thread(thread), m_number(number) {}

int32_t VUKmsgSynthesize::run() {
    m_thread->synthesizeRun(m_number);
    return 0;
}

VUKmsgChangeRomParam::VUKmsgChangeRomParam(SynthThread *thread, int32_t param, int32_t value,
                                           int32_t number)
    : VUKmessage(VUKMSG_CHANGE_ROM_PARAM),
      m_thread(thread),
      m_param(param),
      m_value(value),
      m_number(number) {}

int32_t VUKmsgChangeRomParam::run() {
    m_thread->parameters().changeRomParamRun(m_param, m_value, m_number);
    return 0;
}

// The unnamed second argument is accepted but not kept, so it does not reach changeFilterRun.
VUKmsgChangeFilter::VUKmsgChangeFilter(SynthThread *thread, uint32_t, uint32_t filter, uint32_t on,
                                       int32_t number, bool languageIndependent)
    : VUKmessage(VUKMSG_CHANGE_FILTER),
      m_thread(thread),
      m_filter(filter),
      m_on(on),
      m_number(number),
      m_languageIndependent(languageIndependent) {}

int32_t VUKmsgChangeFilter::run() {
    m_thread->parameters().changeFilterRun(m_filter, m_on, m_number, m_languageIndependent);
    return 0;
}

VUKmsgChangeEmphasis::VUKmsgChangeEmphasis(SynthThread *thread, int32_t number)
    : VUKmessage(VUKMSG_CHANGE_EMPHASIS), m_thread(thread), m_number(number) {}

int32_t VUKmsgChangeEmphasis::run() {
    m_thread->parameters().changeEmphasisRun(m_number);
    return 0;
}

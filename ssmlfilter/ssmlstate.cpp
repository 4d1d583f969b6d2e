// The filter state: filtered text, counters, flags and stack access.
#include <ssmlcore/ssmlstate.h>

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <type_traits>

#include <vukdev/ulxlog.h>

namespace {

// Holds what the filter knows while it works: the output text, the counters and error flags, and
// the stacks of voices, languages, volumes and prosody strings. Text enters through
// addToFilteredText, which takes nothing once an error is set or while the language on top is
// marked unavailable. Stack access goes through one check that turns a missing, invalid or empty
// stack into an error flag. A reset rebuilds the stacks and seeds voice, language and volume from
// the environment if there is one, else from the defaults here.
const size_t kInitialTextCapacity = 1024;
const ULXLanguageDialect kDefaultLanguage = 0x10000;  // English, US
const int kDefaultVoice = 1;
const int kDefaultVolume = 92;

}  // namespace

SSMLState::SSMLState()
    : m_text(nullptr),
      m_blockText(0),
      m_spellOut(0),
      m_sayAsDate(0),
      m_sayAsNumber(0),
      m_sayAsBoolean(0),
      m_sayAsVXMLdate(0),
      m_sayAsVXMLcurrency(0),
      m_errSyntax(false),
      m_errPhoneme(false),
      m_errMalloc(false),
      m_endStruct(false),
      m_spellAddSpace(false),
      m_textLength(0),
      m_textCapacity(0),
      m_textLimit(kNoTextLimit),
      m_voiceNumbers(nullptr),
      m_volumes(nullptr),
      m_pitches(nullptr),
      m_ranges(nullptr),
      m_speeds(nullptr),
      m_langs(nullptr),
      m_audio(nullptr),
      m_env(nullptr),
      m_languages(nullptr),
      m_languageCount(0),
      m_languagesRead(false),
      m_repairs(),
      m_tokenAt(0) {
    // Both resets free what they replace, so the initializers above must already have set the
    // pointers to null. m_env is null too, so the first reset seeds the defaults.
    resetFilterText();
    resetFilterState();
}

SSMLState::~SSMLState() {
    free(m_text);
    free(m_languages);
    deleteStacks();
}

bool SSMLState::isLanguageAvailable(const LanguageId &language) {
    if (!m_languagesRead) {
        // Each reading opens and locks the file: once per call is enough.
        m_languagesRead = true;
        int count = 0;
        // The first call, with a null array, asks only for the count, and the second fills the
        // array. A result of 128 from either is treated as an error: it is logged and the list
        // counts as empty.
        const int asked = ulxGetAvailableLanguages2(nullptr, &count);
        if (asked != 128 && count > 0) {
            m_languages = static_cast<ULXLanguageDialect *>(malloc(sizeof *m_languages * count));
            // m_languagesRead is already set and the count is still 0, so after a failed
            // allocation each language is reported as unavailable until resetFilterState.
            if (!m_languages) return false;
            // asked still holds the first call's result, so a negative count carries the second
            // call's failure to the check below.
            if (ulxGetAvailableLanguages2(m_languages, &count) == 128) count = -1;
        }
        if (asked == 128 || count < 0) {
            if (ulxLog.isEnabled(UlxLog::LOG_WARNING))
                ulxLog.log(UlxLog::LOG_WARNING,
                           "ssmlfilter",
                           "ssmlprocessor::isLanguageAvailable",
                           __FILE__,
                           __LINE__,
                           1,
                           "Error getting the languages installed");
            count = 0;
        }
        m_languageCount = count;
    }
    for (int i = 0; i < m_languageCount; ++i)
        if (m_languages[i] == language.getPackedInt()) return true;
    return false;
}

// The old text is gone even if the new buffer cannot be allocated. m_textCapacity leaves out the
// NUL, hence the extra byte here and when the buffer grows.
const char *SSMLState::resetFilterText() {
    free(m_text);
    m_textCapacity = kInitialTextCapacity;
    m_textLength = 0;
    m_text = static_cast<char *>(malloc(m_textCapacity + 1));
    if (!m_text) {
        m_errMalloc = true;
        return nullptr;
    }
    m_text[0] = '\0';
    return m_text;
}

void SSMLState::deleteStacks() {
    if (m_voiceNumbers) m_voiceNumbers->deleteSSMLIntStack();
    if (m_langs) m_langs->deleteSSMLLangStack();
    if (m_pitches) m_pitches->deleteSSMLStrStack();
    if (m_ranges) m_ranges->deleteSSMLStrStack();
    if (m_speeds) m_speeds->deleteSSMLStrStack();
    if (m_volumes) m_volumes->deleteSSMLIntStack();
    if (m_audio) m_audio->deleteSSMLStrStack();
    // Clearing the pointers lets a later call, from a reset or the destructor, find nothing to
    // delete twice.
    m_voiceNumbers = m_volumes = nullptr;
    m_pitches = m_ranges = m_speeds = m_audio = nullptr;
    m_langs = nullptr;
}

// A stack that could not be made, or got no arrays, stays null: its
// accesses then raise the memory flag.
bool SSMLState::createStacks() {
    auto make = [](auto *&stack) {
        using S = std::remove_reference_t<decltype(*stack)>;
        stack = new (std::nothrow) S();
        // A stack object can exist without its arrays, so both the object and its storage are
        // checked before it is kept.
        if (stack && !stack->allocated()) {
            delete stack;
            stack = nullptr;
        }
        return stack != nullptr;
    };
    bool ok = make(m_voiceNumbers);
    // make stands before ok so that it runs even after an earlier failure; the other way round,
    // one failed stack would leave the rest uncreated.
    ok = make(m_langs) && ok;
    ok = make(m_pitches) && ok;
    ok = make(m_ranges) && ok;
    ok = make(m_speeds) && ok;
    ok = make(m_volumes) && ok;
    ok = make(m_audio) && ok;
    return ok;
}

// True means that the values came from the environment, false that the defaults were used; neither
// tells of an error. The filtered text is left alone.
bool SSMLState::resetFilterState() {
    m_blockText = m_spellOut = 0;
    m_sayAsDate = m_sayAsNumber = m_sayAsBoolean = m_sayAsVXMLdate = m_sayAsVXMLcurrency = 0;
    // The flags must be cleared before the stacks are made, because creating and seeding them can
    // set m_errMalloc again.
    m_errSyntax = m_errPhoneme = m_errMalloc = m_endStruct = m_spellAddSpace = false;
    free(m_languages);
    m_languages = nullptr;
    m_languageCount = 0;
    // Forgetting the list makes the next isLanguageAvailable call ask for the installed languages
    // again.
    m_languagesRead = false;
    m_repairs.reset();
    m_tokenAt = 0;
    deleteStacks();
    if (!createStacks()) m_errMalloc = true;
    if (m_env) return setFilterEnv();
    pushVoiceNumber(kDefaultVoice);
    LanguageId language(kDefaultLanguage);
    // canAddText needs the language on top to be marked available, so the default is marked
    // without consulting the installed list.
    language.setIsLanguageAvailable(1);
    pushLang(language);
    pushVoiceVolume(kDefaultVolume);
    return false;
}

// Replaces the contents of the language, voice and volume stacks with one value each. The pitch,
// range, speed and audio stacks are not touched.
bool SSMLState::setFilterEnv() {
    if (!m_env) return false;
    setEnvironmentLang(static_cast<ULXLanguageDialect>(m_env->getParam(ulxLanguageDialect)));
    setEnvironmentVoice(m_env->getParam(ulxActiveVoiceNumber));
    setEnvironmentVolume(m_env->getVoiceParam(ulxVolume));
    return true;
}

void SSMLState::setEnvironmentLang(ULXLanguageDialect value) {
    LanguageId language(value);
    language.setIsLanguageAvailable(1);
    // Emptied directly rather than through popLang, which would raise the syntax flag on an empty
    // stack.
    if (m_langs)
        while (!m_langs->isEmpty()) m_langs->pop();
    pushLang(language);
}

void SSMLState::setEnvironmentVoice(int voice) {
    if (m_voiceNumbers)
        while (!m_voiceNumbers->isEmpty()) m_voiceNumbers->pop();
    pushVoiceNumber(voice);
}

void SSMLState::setEnvironmentVolume(int volume) {
    if (m_volumes)
        while (!m_volumes->isEmpty()) m_volumes->pop();
    pushVoiceVolume(volume);
}

// Returns the number of bytes taken from text, without the space that may be put in front. Zero
// can mean a refusal or simply empty text.
int SSMLState::addToFilteredText(const char *text, int length) {
    if (getErrorSet() || !canAddText() || !text) return 0;
    if (!m_text) {
        m_errMalloc = true;
        return 0;
    }
    // Only the bytes before the text's NUL are appended, and only those
    // are counted: the length always matches what the buffer holds.
    const size_t n = length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0;
    // Empty escapes (a dropped byte) restore to nothing: the digit after
    // them, in this text or a later one, follows the pause all the same.
    size_t first = 0;
    while (first + 1 < n && text[first] == '\a' && text[first + 1] == '\a') first += 2;
    // The space goes in front of the escapes, not between them and the digit: "\a\a5" is stored as
    // " \a\a5".
    const bool space = m_spellAddSpace && first < n && text[first] >= '0' && text[first] <= '9';
    // Text made only of empty escapes leaves the request pending for the next call. Other text
    // settles it, with or without a space, and so does an empty text.
    if (first < n || n == 0) m_spellAddSpace = false;
    const size_t adding = n + (space ? 1 : 0);
    // Subtracting from the limit avoids an overflow in the sum, and testing adding first keeps the
    // subtraction from wrapping. With a limit of 10 and a length of 8, adding 3 is refused because
    // 8 is above 7.
    if (adding > m_textLimit || m_textLength > m_textLimit - adding) {
        m_errMalloc = true;
        return 0;
    }
    // The extra 1 keeps room for the space whether or not it is needed. With capacity 1024, length
    // 1000 and 23 new bytes, 1024 <= 1024 holds and the buffer grows to 2 * (23 + 1024) = 2094.
    if (m_textCapacity <= m_textLength + n + 1) {
        // Twice (length + old capacity): geometric, so appending stays linear.
        if (n > SIZE_MAX / 4 || m_textCapacity > SIZE_MAX / 4) {
            m_errMalloc = true;
            return 0;
        }
        const size_t capacity = 2 * (n + m_textCapacity);
        // Kept in a separate pointer because a failed realloc leaves the old block allocated, and
        // m_text must go on owning it.
        char *grown = static_cast<char *>(realloc(m_text, capacity + 1));
        if (!grown) {
            m_errMalloc = true;
            return 0;
        }
        m_text = grown;
        m_textCapacity = capacity;
    }
    if (space) m_text[m_textLength++] = ' ';
    memcpy(m_text + m_textLength, text, n);
    m_textLength += n;
    m_text[m_textLength] = '\0';
    return static_cast<int>(n);
}

// Once an error is set the partial text is withheld, so callers must expect null.
const char *SSMLState::getFilteredText() const {
    return getErrorSet() ? nullptr : m_text;
}

// A counter at INT_MAX is reported as a syntax error and stays as it is instead of overflowing.
void SSMLState::countUp(int &counter) {
    if (counter < 0 || counter == INT_MAX)
        m_errSyntax = true;
    else
        ++counter;
}

// Counting down from 0, as with a close that had no open, raises the syntax flag and leaves the
// counter at 0.
void SSMLState::countDown(int &counter) {
    if (counter <= 0)
        m_errSyntax = true;
    else
        --counter;
}

// This is more than a query: with the language stack missing or empty, peekLang raises an error
// flag. The stack is looked at only if canAddTextBlock lets text through.
bool SSMLState::canAddText() {
    return canAddTextBlock() && peekLang().getIsLanguageAvailable();
}

// Whether a stack can serve the call: a missing stack raises the memory
// flag, an invalid one (or an empty one when a value is wanted) the syntax
// flag.
template <typename S>
bool SSMLState::usable(const S *stack, bool needValue) {
    if (!stack) {
        m_errMalloc = true;
        return false;
    }
    // Pushes pass needValue as false, since an empty stack is fine for them; pops and peeks pass
    // true.
    if (!stack->isValid() || (needValue && stack->isEmpty())) {
        m_errSyntax = true;
        return false;
    }
    return true;
}

void SSMLState::pushVoiceNumber(int voice) {
    if (usable(m_voiceNumbers, false) && !m_voiceNumbers->push(voice)) m_errMalloc = true;
}

// A refusal gives -1 and also sets an error flag.
int SSMLState::popVoiceNumber() {
    return usable(m_voiceNumbers, true) ? m_voiceNumbers->pop() : -1;
}

int SSMLState::peekVoiceNumber() {
    return usable(m_voiceNumbers, true) ? m_voiceNumbers->peek() : -1;
}

// Unlike the accessors, this check and the isEmpty ones raise no flag; a missing stack counts as
// invalid and as empty.
bool SSMLState::validVoiceNumber() const {
    return m_voiceNumbers && m_voiceNumbers->isValid();
}

bool SSMLState::isEmptyVoiceNumber() const {
    return !m_voiceNumbers || m_voiceNumbers->isEmpty();
}

void SSMLState::pushVoiceVolume(int volume) {
    if (usable(m_volumes, false) && !m_volumes->push(volume)) m_errMalloc = true;
}

int SSMLState::popVoiceVolume() {
    return usable(m_volumes, true) ? m_volumes->pop() : -1;
}

int SSMLState::peekVoiceVolume() {
    return usable(m_volumes, true) ? m_volumes->peek() : -1;
}

bool SSMLState::validVoiceVolume() const {
    return m_volumes && m_volumes->isValid();
}

bool SSMLState::isEmptyVoiceVolume() const {
    return !m_volumes || m_volumes->isEmpty();
}

// Counts the volumes pushed, including equal neighbours that share a run.
int SSMLState::sizeVoiceVolume() const {
    return m_volumes ? m_volumes->stackSize() : 0;
}

void SSMLState::pushLang(LanguageId language) {
    if (usable(m_langs, false) && !m_langs->push(language)) m_errMalloc = true;
}

LanguageId SSMLState::popLang() {
    return usable(m_langs, true) ? m_langs->pop() : LanguageId();
}

LanguageId SSMLState::peekLang() {
    return usable(m_langs, true) ? m_langs->peek() : LanguageId();
}

bool SSMLState::validLang() const {
    return m_langs && m_langs->isValid();
}

bool SSMLState::isEmptyLang() const {
    return !m_langs || m_langs->isEmpty();
}

void SSMLState::pushStr(SSMLStrStack *stack, const char *s) {
    if (usable(stack, false) && stack->push(s) < 0) m_errMalloc = true;
}

// The caller must free() the string.
char *SSMLState::popStr(SSMLStrStack *stack) {
    return usable(stack, true) ? stack->pop() : nullptr;
}

// The string still belongs to the stack and must not be freed by the caller.
char *SSMLState::peekStr(SSMLStrStack *stack) {
    return usable(stack, true) ? stack->peek() : nullptr;
}

void SSMLRepairs::vnote(size_t at, const char *format, va_list args) {
    ++count;
    // Each repair is counted, but only the one nearest the start keeps its text. After a note at
    // byte 40, one at 12 replaces it, and another at 12 only adds to the count.
    if (at >= firstAt) return;
    firstAt = at;
    vsnprintf(first, sizeof first, format, args);
}

void SSMLRepairs::note(size_t at, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vnote(at, format, args);
    va_end(args);
}

// The position printed is the caller's at, not the stored firstAt. Without repairs the result is
// an empty string, and a message too long for size is cut.
void SSMLRepairMessage(const SSMLRepairs &repairs, size_t at, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (repairs.count > 0) snprintf(out, size, "SSML: %s at byte %zu", repairs.first, at);
}

// The working state of one SSML filter object: the filtered text being
// built, the counters and flags the element handlers raise and lower, and
// the stacks that follow the nesting of the markup. Reset at the start of
// every filtering call; used under the filter's lock only.
#ifndef SSMLCORE_SSMLSTATE_H
#define SSMLCORE_SSMLSTATE_H

#include <stddef.h>
#include <stdint.h>

#include <ssmlcore/ssmlrepair.h>
#include <ulxmodule.h>
#include <vukdev/langid.h>

// A run-length stack: pushing the value already on top only counts it
// again. T is int or LanguageId (languages equal apart from the code set
// share a run, which keeps the record pushed first).
template <typename T>
class SSMLRunStack {
public:
    SSMLRunStack();
    ~SSMLRunStack();
    SSMLRunStack(const SSMLRunStack &) = delete;
    SSMLRunStack &operator=(const SSMLRunStack &) = delete;

    // false when the arrays could not grow (nothing pushed).
    bool push(const T &value);
    // The refused value (int: -1, language: an empty LanguageId) on an
    // invalid or empty stack.
    T pop();
    T peek() const;
    bool isValid() const { return m_top >= 0 && m_top < m_capacity; }
    bool isEmpty() const { return m_size == 0; }
    int stackSize() const { return m_size; }
    // The initial arrays were allocated.
    bool allocated() const { return m_values != nullptr; }

private:
    bool grow();

    int m_top;       // index of the top run (0 when empty)
    int m_capacity;  // runs the arrays hold
    int m_size;      // values on the stack (the sum of the counts)
    T *m_values;     // the value of each run
    int *m_counts;   // how many times each run's value stands on the stack
};

extern template class SSMLRunStack<int>;
extern template class SSMLRunStack<LanguageId>;

class SSMLIntStack : public SSMLRunStack<int> {
public:
    void deleteSSMLIntStack() { delete this; }
};

class SSMLLangStack : public SSMLRunStack<LanguageId> {
public:
    void deleteSSMLLangStack() { delete this; }
};

// A stack of owned string copies.
class SSMLStrStack {
public:
    SSMLStrStack();
    ~SSMLStrStack();
    SSMLStrStack(const SSMLStrStack &) = delete;
    SSMLStrStack &operator=(const SSMLStrStack &) = delete;
    void deleteSSMLStrStack() { delete this; }

    // Pushes a copy (a null text as the empty text); the new count, or -1
    // when out of memory (nothing pushed).
    int push(const char *s);
    // The top string, which the caller then owns and frees with free();
    // null on an invalid or empty stack.
    char *pop();
    // The top string, still owned by the stack; null when there is none.
    char *peek() const;
    // The string at index, 1 being the bottom; null outside 1..count.
    char *peek(int index) const;
    bool isValid() const { return m_count >= 0 && m_count <= m_capacity; }
    bool isEmpty() const { return m_count == 0; }
    int stackSize() const { return m_count; }
    bool allocated() const { return m_items != nullptr; }

private:
    int m_count;
    int m_capacity;
    char **m_items;  // bottom first
};

class SSMLState {
public:
    // No limit on the filtered text's length.
    static constexpr size_t kNoTextLimit = SIZE_MAX;

    SSMLState();
    ~SSMLState();
    SSMLState(const SSMLState &) = delete;
    SSMLState &operator=(const SSMLState &) = delete;
    void deleteSSMLState() { delete this; }

    // Empties the filtered text (capacity 1024); null and the memory flag
    // when it cannot be allocated.
    const char *resetFilterText();
    // Clears counters and flags, recreates the stacks and fills them from
    // the environment; without one pushes the defaults (voice 1, US English
    // available, volume 92) and returns false.
    bool resetFilterState();

    void setEnvironment(ULXEnvironment *env) { m_env = env; }
    bool setFilterEnv();
    void setEnvironmentLang(ULXLanguageDialect value);
    void setEnvironmentVoice(int voice);
    void setEnvironmentVolume(int volume);

    // Appends the bytes of text up to its first NUL, at most length, and
    // returns how many it appended; 0 when nothing was added (an error flag
    // raised, text not to be added, the limit passed, memory exhausted).
    int addToFilteredText(const char *text, int length);
    // Null while the syntax or the memory flag is set.
    const char *getFilteredText() const;
    size_t getFilteredTextLength() const { return m_textLength; }
    size_t getFilteredTextCapacity() const { return m_textCapacity; }
    // Ceiling on the filtered text's length: an append that would pass it
    // adds nothing and raises the memory flag. Kept across resets.
    void setTextLimit(size_t limit) { m_textLimit = limit; }
    size_t getTextLimit() const { return m_textLimit; }

    void setErrorSyntax() { m_errSyntax = true; }
    void setErrorPhoneme() { m_errPhoneme = true; }
    void setErrorMalloc() { m_errMalloc = true; }
    bool getErrorSyntax() const { return m_errSyntax; }
    bool getErrorPhoneme() const { return m_errPhoneme; }
    bool getErrorMalloc() const { return m_errMalloc; }
    // Syntax or memory error (the phoneme flag does not stop filtering).
    bool getErrorSet() const { return m_errSyntax || m_errMalloc; }

    void setEndStruct() { m_endStruct = true; }
    void relEndStruct() { m_endStruct = false; }
    bool getEndStruct() const { return m_endStruct; }

    void setSpellAddSpace(bool on) { m_spellAddSpace = on; }
    bool isSpellAddSpace() const { return m_spellAddSpace; }

    // Counters: set raises the syntax flag on a negative counter, release
    // on a counter that is not above 0.
    void setBlockAddText() { countUp(m_blockText); }
    void relBlockAddText() { countDown(m_blockText); }
    bool canAddTextBlock() const { return m_blockText == 0; }
    void setSpellOut() { countUp(m_spellOut); }
    void relSpellOut() { countDown(m_spellOut); }
    bool isSpellOut() const { return m_spellOut > 0; }
    void setSayAsDate() { countUp(m_sayAsDate); }
    void relSayAsDate() { countDown(m_sayAsDate); }
    bool isSayAsDate() const { return m_sayAsDate > 0; }
    void setSayAsNumber() { countUp(m_sayAsNumber); }
    void relSayAsNumber() { countDown(m_sayAsNumber); }
    bool isSayAsNumber() const { return m_sayAsNumber > 0; }
    void setSayAsBoolean() { countUp(m_sayAsBoolean); }
    void relSayAsBoolean() { countDown(m_sayAsBoolean); }
    bool isSayAsBoolean() const { return m_sayAsBoolean > 0; }
    void setSayAsVXMLdate() { countUp(m_sayAsVXMLdate); }
    void relSayAsVXMLdate() { countDown(m_sayAsVXMLdate); }
    bool isSayAsVXMLdate() const { return m_sayAsVXMLdate > 0; }
    void setSayAsVXMLcurrency() { countUp(m_sayAsVXMLcurrency); }
    void relSayAsVXMLcurrency() { countDown(m_sayAsVXMLcurrency); }
    bool isSayAsVXMLcurrency() const { return m_sayAsVXMLcurrency > 0; }

    // Repairs of the running call, at escaped-text positions; the token
    // loop keeps tokenAt() at the start of the token being handled.
    SSMLRepairs &repairs() { return m_repairs; }
    void setTokenAt(size_t at) { m_tokenAt = at; }
    size_t tokenAt() const { return m_tokenAt; }

    // Whether ulx.ini has a section for the language (whole packed value).
    // The list is read once per reset, when first asked.
    bool isLanguageAvailable(const LanguageId &language);

    // Text not blocked and the top language available (peekLang, which
    // raises the syntax flag on an empty language stack).
    bool canAddText();

    // Stack access: a push on an invalid stack raises the syntax flag; a
    // pop or peek on an invalid or empty one raises it and gives the
    // refused value (-1, an empty LanguageId, null). A push that runs out
    // of memory raises the memory flag. Popped strings are the caller's
    // (free()). The indexed peeks (1 the bottom) raise nothing.
    void pushVoiceNumber(int voice);
    int popVoiceNumber();
    int peekVoiceNumber();
    bool validVoiceNumber() const;
    bool isEmptyVoiceNumber() const;
    int sizeVoiceNumber() const { return m_voiceNumbers ? m_voiceNumbers->stackSize() : 0; }

    void pushVoiceVolume(int volume);
    int popVoiceVolume();
    int peekVoiceVolume();
    bool validVoiceVolume() const;
    bool isEmptyVoiceVolume() const;
    int sizeVoiceVolume() const;

    void pushLang(LanguageId language);
    LanguageId popLang();
    LanguageId peekLang();
    bool validLang() const;
    bool isEmptyLang() const;
    int sizeLang() const { return m_langs ? m_langs->stackSize() : 0; }

    void pushVoicePitch(const char *pitch) { pushStr(m_pitches, pitch); }
    char *popVoicePitch() { return popStr(m_pitches); }
    char *peekVoicePitch() { return peekStr(m_pitches); }
    char *peekVoicePitch(int index) const { return m_pitches ? m_pitches->peek(index) : nullptr; }
    bool validVoicePitch() const { return m_pitches && m_pitches->isValid(); }
    bool isEmptyVoicePitch() const { return !m_pitches || m_pitches->isEmpty(); }
    int sizeVoicePitch() const { return m_pitches ? m_pitches->stackSize() : 0; }

    void pushVoiceRange(const char *range) { pushStr(m_ranges, range); }
    char *popVoiceRange() { return popStr(m_ranges); }
    char *peekVoiceRange() { return peekStr(m_ranges); }
    char *peekVoiceRange(int index) const { return m_ranges ? m_ranges->peek(index) : nullptr; }
    bool validVoiceRange() const { return m_ranges && m_ranges->isValid(); }
    bool isEmptyVoiceRange() const { return !m_ranges || m_ranges->isEmpty(); }
    int sizeVoiceRange() const { return m_ranges ? m_ranges->stackSize() : 0; }

    void pushVoiceSpeed(const char *speed) { pushStr(m_speeds, speed); }
    char *popVoiceSpeed() { return popStr(m_speeds); }
    char *peekVoiceSpeed() { return peekStr(m_speeds); }
    char *peekVoiceSpeed(int index) const { return m_speeds ? m_speeds->peek(index) : nullptr; }
    bool validVoiceSpeed() const { return m_speeds && m_speeds->isValid(); }
    bool isEmptyVoiceSpeed() const { return !m_speeds || m_speeds->isEmpty(); }
    int sizeVoiceSpeed() const { return m_speeds ? m_speeds->stackSize() : 0; }

    void pushAudio(const char *source) { pushStr(m_audio, source); }
    char *popAudio() { return popStr(m_audio); }
    char *peekAudio() { return peekStr(m_audio); }
    bool validAudio() const { return m_audio && m_audio->isValid(); }
    bool isEmptyAudio() const { return !m_audio || m_audio->isEmpty(); }
    int sizeAudio() const { return m_audio ? m_audio->stackSize() : 0; }

private:
    void countUp(int &counter);
    void countDown(int &counter);
    template <typename S>
    bool usable(const S *stack, bool needValue);
    void pushStr(SSMLStrStack *stack, const char *s);
    char *popStr(SSMLStrStack *stack);
    char *peekStr(SSMLStrStack *stack);
    void deleteStacks();
    bool createStacks();

    char *m_text;  // NUL-terminated; owned
    int m_blockText;
    int m_spellOut;
    int m_sayAsDate;
    int m_sayAsNumber;
    int m_sayAsBoolean;
    int m_sayAsVXMLdate;
    int m_sayAsVXMLcurrency;
    bool m_errSyntax;
    bool m_errPhoneme;
    bool m_errMalloc;
    bool m_endStruct;
    bool m_spellAddSpace;
    size_t m_textLength;    // bytes in m_text before its NUL
    size_t m_textCapacity;  // counted capacity; the buffer holds one byte more
    size_t m_textLimit;
    SSMLIntStack *m_voiceNumbers;
    SSMLIntStack *m_volumes;
    SSMLStrStack *m_pitches;
    SSMLStrStack *m_ranges;
    SSMLStrStack *m_speeds;
    SSMLLangStack *m_langs;
    SSMLStrStack *m_audio;
    ULXEnvironment *m_env;            // not owned
    ULXLanguageDialect *m_languages;  // ulx.ini's languages; owned
    int m_languageCount;
    bool m_languagesRead;
    SSMLRepairs m_repairs;
    size_t m_tokenAt;
};

#endif

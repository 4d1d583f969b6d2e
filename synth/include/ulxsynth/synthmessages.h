// The request messages by which application threads reach a synthesis
// thread (types 2000-2016).  Each carries everything its run method needs,
// texts as private copies; run calls the matching run method.  A text
// request frees its copy in its destructor; a request that carries a text
// on to its run method (index strings, the text forms of speed, pitch and
// fluctuation) frees it only when it was never run.
#ifndef ULXSYNTH_SYNTHMESSAGES_H
#define ULXSYNTH_SYNTHMESSAGES_H

#include <stdint.h>

#include <stdlib.h>

#include <ulxsynth/langidentifier.h>
#include <ulxsynth/synththread.h>
#include <ulxsynth/vukmessage.h>

enum {
    VUKMSG_ADD_TEXT = 2000,
    VUKMSG_CHANGE_LANGUAGE = 2001,
    VUKMSG_INSERT_INDEX = 2002,
    VUKMSG_SET_PHONEME_INDICES = 2003,
    VUKMSG_CHANGE_VOICE = 2003,
    VUKMSG_BLOCK = 2004,
    VUKMSG_SYNTHESIZE = 2005,
    VUKMSG_ADD_PARAM = 2006,
    VUKMSG_CHANGE_ROM_PARAM = 2007,
    VUKMSG_CHANGE_FILTER = 2008,
    VUKMSG_CHANGE_VOLUME = 2009,
    VUKMSG_CHANGE_SPEED = 2011,
    VUKMSG_CHANGE_PITCH = 2012,
    VUKMSG_CHANGE_FLUCTUATION = 2013,
    VUKMSG_CHANGE_EMPHASIS = 2014,
    VUKMSG_INSERT_STRING_INDEX = 2015,
    VUKMSG_INSERT_AUDIO_INDEX = 2016
};

// A request with a copy of length bytes and a NUL, freed with it.
class VUKmsgCopiedText : public VUKmessage {
public:
    ~VUKmsgCopiedText() override;
    int isOk() const { return m_text != nullptr; }

protected:
    VUKmsgCopiedText(uint32_t type, SynthThread *thread, const char *text, uint32_t length,
                     int32_t number);

    SynthThread *m_thread;
    char *m_text;
    uint32_t m_length;
    int32_t m_number;
};

// Text and annotation requests.
class VUKmsgAddText : public VUKmsgCopiedText {
public:
    VUKmsgAddText(SynthThread *thread, const char *text, uint32_t length, int32_t number,
                  int annotations)
        : VUKmsgCopiedText(VUKMSG_ADD_TEXT, thread, text, length, number),
          m_annotations(annotations) {}
    int32_t run() override;

private:
    int m_annotations;
};

class VUKmsgAddParam : public VUKmsgCopiedText {
public:
    VUKmsgAddParam(SynthThread *thread, const char *text, uint32_t length, int32_t number)
        : VUKmsgCopiedText(VUKMSG_ADD_PARAM, thread, text, length, number) {}
    int32_t run() override;
};

class VUKmsgChangeLanguage : public VUKmessage {
public:
    VUKmsgChangeLanguage(SynthThread *thread, const LangIdentifier *language, int32_t number);
    int32_t run() override;

private:
    SynthThread *m_thread;
    LangIdentifier m_language;
    int32_t m_number;
};

// The part of the synthesis thread whose run method a request calls.
inline SynthThread &runnerOf(SynthThread *thread, SynthThread *) {
    return *thread;
}
inline SynthParameters &runnerOf(SynthThread *thread, SynthParameters *) {
    return thread->parameters();
}
inline SynthRequests &runnerOf(SynthThread *thread, SynthRequests *) {
    return thread->requests();
}

// The requests that carry one value and the number; Run names the run
// method (a member of Owner, the thread or a part of it, taking (value,
// number)).
template <int Type, class Owner, void (Owner::*Run)(int32_t, int32_t)>
class VUKmsgValue : public VUKmessage {
public:
    VUKmsgValue(SynthThread *thread, int32_t value, int32_t number)
        : VUKmessage(Type), m_thread(thread), m_value(value), m_number(number) {}
    int32_t run() override {
        (runnerOf(m_thread, static_cast<Owner *>(nullptr)).*Run)(m_value, m_number);
        return 0;
    }

private:
    SynthThread *m_thread;
    int32_t m_value;
    int32_t m_number;
};

// A request carrying a malloc'd text that its run method takes over.
template <int Type, class Owner, void (Owner::*Run)(intptr_t, int32_t)>
class VUKmsgOwnedText : public VUKmessage {
public:
    VUKmsgOwnedText(SynthThread *thread, intptr_t text, int32_t number)
        : VUKmessage(Type), m_thread(thread), m_text(text), m_number(number) {}
    ~VUKmsgOwnedText() override { free(reinterpret_cast<void *>(m_text)); }
    int32_t run() override {
        intptr_t text = m_text;
        m_text = 0;
        (runnerOf(m_thread, static_cast<Owner *>(nullptr)).*Run)(text, m_number);
        return 0;
    }

private:
    SynthThread *m_thread;
    intptr_t m_text;
    int32_t m_number;
};

typedef VUKmsgValue<VUKMSG_INSERT_INDEX, SynthRequests, &SynthRequests::insertIndexRun>
    VUKmsgInsertIndex;
typedef VUKmsgValue<VUKMSG_SET_PHONEME_INDICES, SynthParameters,
                    &SynthParameters::setPhonemeIndiciesRun>
    VUKmsgSetPhonemeIndicies;
typedef VUKmsgValue<VUKMSG_CHANGE_VOICE, SynthParameters, &SynthParameters::changeVoiceRun>
    VUKmsgChangeVoice;
typedef VUKmsgValue<VUKMSG_CHANGE_VOLUME, SynthParameters, &SynthParameters::changeVolumeRun>
    VUKmsgChangeVolume;
typedef VUKmsgValue<VUKMSG_CHANGE_SPEED, SynthParameters, &SynthParameters::changeSpeedRun>
    VUKmsgChangeSpeed;
typedef VUKmsgValue<VUKMSG_CHANGE_PITCH, SynthParameters, &SynthParameters::changePitchRun>
    VUKmsgChangePitch;
typedef VUKmsgValue<VUKMSG_CHANGE_FLUCTUATION, SynthParameters,
                    &SynthParameters::changeFluctuationRun>
    VUKmsgChangeFluctuation;
typedef VUKmsgOwnedText<VUKMSG_CHANGE_SPEED, SynthParameters,
                        &SynthParameters::changeSpeedStringRun>
    VUKmsgChangeSpeedString;
typedef VUKmsgOwnedText<VUKMSG_CHANGE_SPEED, SynthParameters,
                        &SynthParameters::changePitchStringRun>
    VUKmsgChangePitchBaselineString;
typedef VUKmsgOwnedText<VUKMSG_CHANGE_FLUCTUATION, SynthParameters,
                        &SynthParameters::changeFluctuationStringRun>
    VUKmsgChangeFluctuationString;

class VUKmsgInsertStringIndex : public VUKmessage {
public:
    // kind: VUKMSG_INSERT_STRING_INDEX or VUKMSG_INSERT_AUDIO_INDEX.
    VUKmsgInsertStringIndex(SynthThread *thread, const char *text, int32_t number,
                            uint32_t kind = VUKMSG_INSERT_STRING_INDEX);
    ~VUKmsgInsertStringIndex() override;
    int isOk() const { return m_text != nullptr; }
    int32_t run() override;

private:
    SynthThread *m_thread;
    char *m_text;
    int32_t m_number;
};

class VUKmsgBlock : public VUKmessage {
public:
    explicit VUKmsgBlock(SynthThread *thread);
    int32_t run() override;

private:
    SynthThread *m_thread;
};

class VUKmsgSynthesize : public VUKmessage {
public:
    VUKmsgSynthesize(SynthThread *thread, int32_t number);
    int32_t run() override;

private:
    SynthThread *m_thread;
    int32_t m_number;
};

class VUKmsgChangeRomParam : public VUKmessage {
public:
    VUKmsgChangeRomParam(SynthThread *thread, int32_t param, int32_t value, int32_t number);
    int32_t run() override;

private:
    SynthThread *m_thread;
    int32_t m_param;
    int32_t m_value;
    int32_t m_number;
};

class VUKmsgChangeFilter : public VUKmessage {
public:
    VUKmsgChangeFilter(SynthThread *thread, uint32_t param, uint32_t filter, uint32_t on,
                       int32_t number, bool languageIndependent);
    int32_t run() override;

private:
    SynthThread *m_thread;
    uint32_t m_filter;
    uint32_t m_on;
    int32_t m_number;
    bool m_languageIndependent;
};

class VUKmsgChangeEmphasis : public VUKmessage {
public:
    VUKmsgChangeEmphasis(SynthThread *thread, int32_t number);
    int32_t run() override;

private:
    SynthThread *m_thread;
    int32_t m_number;
};

#endif

// Parameter state: changes become annotations or change requests queued to
// the synthesis thread; engine reports come back through paramFromEngine.
#include <ulxsynth/ulxstate.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <ulxsynth/synththread.h>
#include <vukdev/inifile.h>

// Checks parameter changes and passes them on to the synthesis thread, and keeps a table of values
// that can be replayed into an engine. setParam routes by type to setEnvironment, setVoice or
// setTextParam, which queue annotations (a backquote, a code and a value), call the thread's
// parameter requests, or do both. Most values reach m_params through paramFromEngine, not at the
// time of the change, so getParam can still answer the old value after a successful setParam.
// setCurrentState sends the table to an engine. m_lock guards the table and is not held during
// engine calls.
ULXstate::ULXstate() : m_phonemesOn(0), m_initialLanguage(nullptr) {
    memset(m_params, 0, sizeof m_params);
}

ULXstate::~ULXstate() {
    delete m_initialLanguage;
}

// Null means that the number has no annotation: 2, 4, 14, 15 and numbers outside the table.
// paramToEngine takes that as nothing to send.
const char *ULXstate::annotationCode(int32_t param) {
    switch (param) {
    case 0:
        return "ts";
    case 1:
        return "ty";
    case 3:
        return "da";
    case 13:
        return "pp";
    case 16:
        return "v";
    case 5:
        return "vg";
    case 6:
        return "vh";
    case 7:
        return "vb";
    case 8:
        return "vf";
    case 9:
        return "vr";
    case 10:
        return "vy";
    case 11:
        return "vs";
    case 12:
        return "vv";
    default:
        return nullptr;
    }
}

int32_t ULXstate::setInitialState(SynthThread *thread, ULXLanguageDialect language) {
    if (thread == nullptr) return -2;
    delete m_initialLanguage;
    // Cleared at once, because the return with -14 below leaves no new object and the destructor
    // would delete the old one again.
    m_initialLanguage = nullptr;
    if (language != 0) {
        // The packed value holds the first argument in bits 16 to 23, the second in bits 0 to 7
        // and the third in bits 8 to 15: 0x010203 gives 1, 3, 2.
        m_initialLanguage = new LangIdentifier(static_cast<unsigned char>((language >> 16) & 0xff),
                                               static_cast<unsigned char>(language & 0xff),
                                               static_cast<unsigned char>((language >> 8) & 0xff));
    } else {
        IniFileReader config;
        // The reader's section strings are rewritten as it walks: keep a copy.
        std::string lowestName;
        bool found = false;
        // With no language given, the section whose name sorts lowest by strcmp decides, whatever
        // its place in the configuration.
        for (const char *s = config.getFirstSection(); s != nullptr; s = config.getNextSection())
            if (!found || strcmp(s, lowestName.c_str()) < 0) {
                lowestName = s;
                found = true;
            }
        if (!found) return -14;
        const char *lowest = lowestName.c_str();
        // The name without its brackets, at most 12 characters.
        char text[13] = {0};
        size_t n = strlen(lowest);
        // A section "[abc]" has length 5, so 3 characters are copied from the second on. The cap
        // of 12 leaves the last zero of text as terminator; a name shorter than 2 leaves text
        // empty.
        if (n >= 2) {
            size_t inner = n - 2;
            if (inner > 12) inner = 12;
            memcpy(text, lowest + 1, inner);
        }
        m_initialLanguage = new LangIdentifier(text);
    }
    return thread->initialize(m_initialLanguage);
}

// Answers 1 when the engine took the value or there is nothing to send, and 0 when
// processRemaining reports an error, which ends the loop in setCurrentState.
int32_t ULXstate::paramToEngine(int32_t param, EngineWrapper *engine) {
    if (param > 16 || param == 2 || param == 14 || param == 15) return 1;
    int32_t value;
    {
        // The value is copied out so that the lock is free again before the engine is called.
        Mutex::Lock lock(m_lock);
        value = m_params[param];
    }
    if (param == 4) {
        engine->wantPhonemeIndices(value);
        return 1;
    }
    const char *code = annotationCode(param);
    if (code == nullptr) return 1;
    // The table starts zeroed, so a voice that was never set is sent as 1.
    if (param == 16 && value == 0) value = 1;
    char text[40];
    snprintf(text, sizeof text, "`%s%u", code, static_cast<unsigned>(value));
    return engine->processRemaining(text) == 0 ? 1 : 0;
}

// Replays the table in rising order and stops at the first failure. The voice, 16, comes after the
// settings 5 to 12 and is left out without withVoice.
int32_t ULXstate::setCurrentState(EngineWrapper *engine, int withVoice) {
    if (engine == nullptr) return 0;
    int32_t result = 1;
    for (int32_t n = 0; n < ULXSTATE_PARAMS && result == 1; ++n) {
        if (n == 16 && !withVoice) continue;
        result = paramToEngine(n, engine);
    }
    if (result == 1)
        result =
            engine->processRemaining(m_phonemesOn.load() ? "`espr1 `esp0" : "`espr0 `esp1") == 0
                ? 1
                : 0;
    return result;
}

// Does no range check: paramFromEngine tests the number first, and setEnvironment passes the
// constants 14 and 16.
void ULXstate::store(int32_t param, int32_t value) {
    Mutex::Lock lock(m_lock);
    m_params[param] = value;
}

void ULXstate::paramFromEngine(int32_t param, int32_t value) {
    if (param < 0 || param >= ULXSTATE_PARAMS) return;
    store(param, value);
}

int32_t ULXstate::getParam(int32_t type, int32_t param, int32_t *value) {
    if (value == nullptr) return -3;
    *value = -1;
    // Each number is readable under one type: 0 to 4 and 13 to 16 as environment, 5 to 12 as
    // voice. On a mismatch the caller gets -6 and finds -1 in value.
    bool ok = (type == ULXSTATE_ENVIRONMENT &&
               ((param >= 0 && param <= 4) || (param >= 13 && param <= 16))) ||
              (type == ULXSTATE_VOICE && param >= 5 && param <= 12);
    if (!ok) return -6;
    Mutex::Lock lock(m_lock);
    *value = m_params[param];
    return 0;
}

int32_t ULXstate::sendAnnotation(const char *code, int32_t value, SynthThread *thread) {
    // 32 is ample for the backquote, up to 10 digits and the terminator.
    size_t room = strlen(code) + 32;
    char *text = static_cast<char *>(malloc(room));
    if (text == nullptr) return -2;
    int n = snprintf(text, room, "`%s%u", code, static_cast<unsigned>(value));
    int32_t result = thread->requests().addParam(text, static_cast<uint32_t>(n));
    free(text);
    return result;
}

int32_t ULXstate::sendAnnotation(const char *code, const char *value, SynthThread *thread) {
    // The 2 extra bytes are the backquote and the terminator: "vs" with "50" needs 6, and the
    // length passed on is 5.
    size_t room = strlen(code) + strlen(value) + 2;
    char *text = static_cast<char *>(malloc(room));
    if (text == nullptr) return -2;
    int n = snprintf(text, room, "`%s%s", code, value);
    int32_t result = thread->requests().addParam(text, static_cast<uint32_t>(n));
    free(text);
    return result;
}

// Queues just the annotation; the path through parameter 16 also calls changeVoice and stores the
// value.
int32_t ULXstate::setStandardVoice(int32_t voice, SynthThread *thread) {
    return sendAnnotation("v", voice, thread);
}

int32_t ULXstate::setParam(int32_t type, int32_t param, intptr_t value, SynthThread *thread,
                           int32_t extra) {
    // Tested before the thread is, because setTextParam owns the text and must free it even when
    // there is no thread.
    if (type == ULXSTATE_VOICE && param >= 30 && param <= 32)
        return setTextParam(param, value, thread);
    if (thread == nullptr) return -2;
    if (type == ULXSTATE_ENVIRONMENT) return setEnvironment(param, value, thread, extra);
    if (type == ULXSTATE_VOICE) return setVoice(param, value, thread);
    return -6;
}

int32_t ULXstate::setEnvironment(int32_t param, intptr_t wide, SynthThread *thread, int32_t extra) {
    int32_t value = static_cast<int32_t>(wide);
    int32_t r;
    switch (param) {
    case 0:
        if (value < 0 || value > 3) return -6;
        r = sendAnnotation("ts", value, thread);
        thread->parameters().changeRomParam(0, value);
        return r;
    case 1:
        if (value < 0 || value > 1) return -6;
        return sendAnnotation("ty", value, thread);
    case 2: {
        // Same byte order as in setInitialState.
        LangIdentifier language(static_cast<unsigned char>((value >> 16) & 0xff),
                                static_cast<unsigned char>(value & 0xff),
                                static_cast<unsigned char>((value >> 8) & 0xff));
        return thread->requests().changeLanguage(&language);
    }
    case 3:
        if (value < 0 || value > 1) return -6;
        thread->parameters().changeRomParam(3, value);
        return sendAnnotation("da", value, thread);
    case 4:
        if (value < 0 || value > 1) return -6;
        return thread->parameters().setPhonemeIndicies(value);
    case 13:
        if (value < 0 || value > 1) return -6;
        return sendAnnotation("pp", value, thread);
    case 14:
        // Stored here because 14 has no annotation; getParam can then answer it at once.
        store(14, value);
        return thread->parameters().changeRomParam(14, value);
    case 15:
        return thread->parameters().changeRomParam(15, value);
    case 16:
        // A voice beyond the standard ones is ignored.
        if (value > 8) return 0;
        // The annotation follows only if the voice change was accepted.
        r = thread->parameters().changeVoice(value);
        if (r != 0) return r;
        r = sendAnnotation("v", value, thread);
        store(16, value);
        return r;
    case 19:
        return thread->parameters().changeFilter(19, value, extra, false);
    case 20: {
        // An extra of 1 loads and then activates the filter; other values deactivate it. Loading
        // is judged by the handle, and without one activation is skipped.
        if (extra != 1) return thread->getFilterMngr()->deactivateFilter(value, true);
        void *handle = nullptr;
        thread->getFilterMngr()->loadFilter(0, value, &handle);
        if (handle == nullptr) return 0;
        return thread->getFilterMngr()->activateFilter(value, true);
    }
    default:
        return -6;
    }
}

int32_t ULXstate::setVoice(int32_t param, intptr_t wide, SynthThread *thread) {
    int32_t value = static_cast<int32_t>(wide);
    int32_t r;
    switch (param) {
    case 5:
        if (value < 0 || value > 1) return -6;
        return sendAnnotation("vg", value, thread);
    case 6:
        return sendAnnotation("vh", value, thread);
    case 7:
        // Pitch, fluctuation and speed share this pattern: the request goes first, and if it
        // answers nonzero that result is returned and no annotation is queued.
        r = thread->parameters().changePitch(7, value);
        return r != 0 ? r : sendAnnotation("vb", value, thread);
    case 8:
        r = thread->parameters().changeFluctuation(8, value);
        return r != 0 ? r : sendAnnotation("vf", value, thread);
    case 9:
        return sendAnnotation("vr", value, thread);
    case 10:
        return sendAnnotation("vy", value, thread);
    case 11:
        r = thread->parameters().changeSpeed(11, value);
        return r != 0 ? r : sendAnnotation("vs", value, thread);
    case 12:
        // With corpora version 0 the volume follows the same pattern as pitch, request first.
        if (thread->GetCorporaVersion() == 0) {
            r = thread->parameters().changeVolume(12, value);
            return r != 0 ? r : sendAnnotation("vv", value, thread);
        }
        r = sendAnnotation("vv", value, thread);
        return thread->parameters().changeVolume(12, value);
    case 13:
        return thread->parameters().changeVUKEmphasis();
    default:
        return -6;
    }
}

// The value is the address of a malloc'd text that this call owns: the
// annotation gets a copy made before the request is queued, because the
// synthesis thread may free the original as soon as it runs the request.
int32_t ULXstate::setTextParam(int32_t param, intptr_t value, SynthThread *thread) {
    char *text = reinterpret_cast<char *>(value);
    if (text == nullptr) return -6;
    if (thread == nullptr) {
        free(text);
        return -2;
    }
    char *copy = strdup(text);
    if (copy == nullptr) {
        free(text);
        return -2;
    }
    const char *code;
    int32_t r;
    if (param == 30) {
        code = "vs";
        // From this call on the text is the request's, so neither this path nor the other two
        // touch it again.
        r = thread->parameters().changeSpeedString(param, value);
    } else if (param == 31) {
        code = "vb";
        r = thread->parameters().changePitchString(param, value);
    } else {
        code = "vf";
        r = thread->parameters().changeFluctuationString(param, value);
    }
    // Uses the copy, and is skipped when the request was refused; the copy is freed either way.
    if (r == 0) r = sendAnnotation(code, copy, thread);
    free(copy);
    return r;
}

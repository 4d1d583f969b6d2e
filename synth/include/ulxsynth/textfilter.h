// TextFilter: the first stop of an application's text.  On the
// application's thread it runs the language-independent filters, acts on
// the annotations that belong to libulx rather than to the engine (voice
// and prosody changes, voice, language, filter switches, string and audio
// indices) and queues the text between them as text requests.  It works on
// copies: the caller's text is only read.
#ifndef ULXSYNTH_TEXTFILTER_H
#define ULXSYNTH_TEXTFILTER_H

#include <stdint.h>

#include <ulxsynth/langidentifier.h>

class SynthThread;
class ULXstate;

class TextFilter {
public:
    TextFilter();
    ~TextFilter();

    // Text, its length in bytes (the walk also ends at a NUL), code set
    // (not used), annotations in text, synthesis mode.  -8 for a mode other
    // than 0; else the result of the last parameter change or index request,
    // or of the last text request when that failed.
    long addText(void *text, long length, long codeSet, long annotations, long mode,
                 ULXstate *state, SynthThread *thread);

    long processGlobalFilters(char *text, long length, long annotations);
    long processText(char *text, unsigned long length, long annotations);

    // The annotation at the backquote text[0]: its length, kind, value and
    // extra (all 0 first).  -1 for a malformed filter switch or volume.
    // Kinds 30 to 32 give the address of a malloc'd copy of the word.
    static int processAnnotations(const char *text, int *length, unsigned long *kind,
                                  unsigned long *value, unsigned long *extra);
    // A language annotation and its length; the caller deletes the result.
    static LangIdentifier *processLanguageAnnotation(const char *text, int *length);
    // 0 when a complete string-index (audio-index) annotation is there:
    // its length and a malloc'd copy of its text.
    static int processStringCallbackAnnotation(const char *text, int *length, char **string);
    static int processAudioCallbackAnnotation(const char *text, int *length, char **string);

private:
    TextFilter(const TextFilter &) = delete;
    TextFilter &operator=(const TextFilter &) = delete;

    bool doubleByte();
    long filterAndProcess(const char *piece, long length, long annotations, bool *done);

    SynthThread *m_pThread;
    ULXstate *m_pState;
};

#endif

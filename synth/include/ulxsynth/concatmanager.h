// The concatenative manager of a synthesis thread.  The concatenative
// library is not there yet: no engine supports concatenative voices, none
// is in use, and parameters go nowhere.
#ifndef ULXSYNTH_CONCATMANAGER_H
#define ULXSYNTH_CONCATMANAGER_H

#include <stdint.h>

#include <vukdev/vukthread.h>

class SynthThread;

class ConcatenationManager {
public:
    explicit ConcatenationManager(SynthThread *owner);
    ~ConcatenationManager();

    int engineSupportsConcatenative(unsigned char language, unsigned char dialect);
    int usingConcatenativeEngine();
    int voiceIsConcatenative(int32_t voice);
    int voiceNeedsUpsampled();
    int32_t getActiveSampleRate();
    // Callback kinds: 1 word, 2 word index, 3 phoneme, 4 user index, 5 break.
    void registerCallback(int kind, void *callback, void *data);
    void registerSampleCallback(void *callback, void *data);
    // 0; -1 when the library cannot be loaded or refuses.
    int setParam(int32_t id, int32_t value, int load);
    void setZembrelParam(int32_t id, double value);
    void setZembrelParam(int32_t id, int32_t value);
    // A text parameter: the text stays the caller's.
    void setZembrelParam(int32_t id, const char *text);
    int processStarCommand(const char *text);

    static Mutex m_protectConcatenationEngineLoad;

    SynthThread *getOwner() const { return m_owner; }

private:
    SynthThread *m_owner;
};

#endif

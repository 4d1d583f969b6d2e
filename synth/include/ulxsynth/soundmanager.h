// Audio formats and the process-wide sound manager.  An AudioFormat holds
// one ULXaudioFormat and owns the SoundThread that drives that output; the
// SoundManager fills missing values from its default format, creates and
// registers formats, removes them again, and owns the timer thread.
#ifndef ULXSYNTH_SOUNDMANAGER_H
#define ULXSYNTH_SOUNDMANAGER_H

#include <stdint.h>

#include <ulxsynth/soundthread.h>
#include <ulxsynth/timerthread.h>
#include <vukdev/vukthread.h>

enum {
    OUTPUTFORMAT_DEFAULT = 0,
    OUTPUTFORMAT_LINEAR = 2,
    OUTPUTFORMAT_MULAW = 3,
    OUTPUTFORMAT_ALAW = 4
};

// Passed in by the caller and updated in place by a successful request.
struct ULXaudioFormat {
    int32_t encoding;       // 0 the chosen format's default, 2 linear, 3 mu-law, 4 A-law
    int32_t sampleRate;     // 0 takes the format's default
    int32_t bitsPerSample;  // 8 or 16; 0 takes the format's default
    // A device number in decimal, or a file name whose extension selects
    // wav, au, snd, ral or rau.
    const char *outputName;
    int32_t numDeviceBlocks;
    int32_t sizeDeviceBlocks;
    int32_t numPrerollDeviceBlocks;
    int32_t sizePrerollDeviceBlocks;
};

class AudioFormat {
public:
    // Copies the format and its name and creates the sound thread (which
    // starts at once); without a name copy there is no sound thread.
    AudioFormat(uint32_t index, const ULXaudioFormat *format, TimerThread *timer);
    // Destroys the sound thread (stopped and joined), then the name copy.
    ~AudioFormat();

    // 1 when the sound thread's setup accepted the values; the effective
    // encoding, rate and width are written into the format's copy.
    int isSupported();
    int32_t addRef();
    // At 0: closes the output and destroys the format.
    int32_t release();
    // Same name (both null, or equal text) and the same seven values.
    int equals(const ULXaudioFormat *format) const;
    SoundThread *getSoundThread() { return m_soundThread; }
    ULXaudioFormat *getULXaudioFormat() { return &m_format; }

    uint32_t getIndex() const { return m_index; }
    void setIndex(uint32_t index) { m_index = index; }

private:
    AudioFormat(const AudioFormat &) = delete;
    AudioFormat &operator=(const AudioFormat &) = delete;

    // Not locked: the manager's lock covers its own addRef and release,
    // and a format is used by one synthesis thread.
    int32_t m_refCount;
    SoundThread *m_soundThread;
    uint32_t m_index;
    ULXaudioFormat m_format;
    char *m_name;  // m_format.outputName points here
};

class SoundManager {
public:
    SoundManager();
    // Destroys formats still registered (their outputs closed, their
    // threads stopped) before the timer thread goes.
    ~SoundManager();

    // 0 with the new registered format stored; -2 out of memory; -3 no
    // result place; -4 the sound-file library refused the values.  A null
    // request takes the default format and writes nothing back; otherwise
    // the effective encoding, rate, width and the four block values are
    // written back and the name is left as given.
    int32_t requestAudioFormat(ULXaudioFormat *format, AudioFormat **result);
    // Releases the manager's reference; the last one takes the format out
    // of the array (the last format moves into its slot).
    void removeAudioFormat(AudioFormat *format);
    // One more reference to a registered format, given back with
    // removeAudioFormat.
    void holdAudioFormat(AudioFormat *format);
    // Zero encoding, rate or width take the default's; a null or empty
    // name becomes "audio.au"; the block values are never touched.
    void replaceDefaultFieldsWithValues(ULXaudioFormat *format);
    int ensureArraySize();

    uint32_t formatCount();
    AudioFormat *formatAt(uint32_t index);
    TimerThread *timerThread() { return &m_timerThread; }
    static const ULXaudioFormat &defaultFormat();

private:
    SoundManager(const SoundManager &) = delete;
    SoundManager &operator=(const SoundManager &) = delete;

    Mutex m_lock;
    AudioFormat **m_formats;
    uint32_t m_count;
    uint32_t m_capacity;
    TimerThread m_timerThread;
};

#endif

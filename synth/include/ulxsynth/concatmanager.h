// The concatenative manager of a synthesis thread: the bridge to the
// concatenative synthesis library. It loads the library named in the
// configuration (process-wide, once per library version), finds and opens
// the dataset of the current language, voice and sample rate (and for
// languages 6 and 11 a dual-language dataset beside it), collects the
// engine's enhanced phonetic text phrase by phrase and hands each phrase
// to the library, forwards callbacks and parameters, keeps the voices an
// application registers, and writes a scrambled dump of every phrase when
// "eXsXpXr.dbg" existed in the working directory at construction.
#ifndef ULXSYNTH_CONCATMANAGER_H
#define ULXSYNTH_CONCATMANAGER_H

#include <stdint.h>
#include <stdio.h>

#include <ulxmodule.h>
#include <vukdev/inifile.h>
#include <vukdev/libloader.h>
#include <vukdev/vukthread.h>

class SynthThread;

class ConcatenationManager : public IniFileReader {
public:
    explicit ConcatenationManager(SynthThread *owner);
    ~ConcatenationManager();

    int engineSupportsConcatenative(unsigned char language, unsigned char dialect);
    int engineSupportsConcatenative(const char *section);
    int usingConcatenativeEngine();
    // Switches to the voice (current language and rate): 1 when that
    // leaves a dataset open.
    int voiceIsConcatenative(int32_t voice);
    int voiceNeedsUpsampled() const { return m_upsampling; }
    int32_t getActiveSampleRate() const { return m_sampleRate; }
    ZembrelWrap *getEngine(uint32_t) const { return m_activeDataset; }
    int16_t getSpeed() const { return static_cast<int16_t>(m_speed); }
    int16_t getPitchBaseline() const { return static_cast<int16_t>(m_pitchBaseline); }
    int16_t getPitchFluctuation() const { return static_cast<int16_t>(m_pitchFluctuation); }
    int16_t getVolume() const { return static_cast<int16_t>(m_volume); }

    // Callback kinds: 0 samples (a ZembrelWrap::SampleCallback, as
    // registerSampleCallback), 1 word, 2 word index, 3 phoneme, 5 break (each a
    // ZembrelWrap::IntCallback), 4 user index (a DataCallback, also kept
    // for the "ui" marks of phrases without phonetic text).
    void registerCallback(int kind, void *callback, void *data);
    void registerSampleCallback(void *callback, void *data);
    // 2 language (packed), 16 voice, 17 sample rate; 0.
    int setParam(int32_t id, int32_t value, int load);
    int setZembrelParam(int32_t id, double value);
    // Only 18 (pause factor, in tenths) is kept; nothing reaches the
    // library. -1.
    int setZembrelParam(int32_t id, int32_t value);
    // Ids 17, 21 to 23: the text's address travels in the double through
    // uintptr_t (exact for user addresses on x86_64); the text stays the
    // caller's and the library copies it.
    int setZembrelParam(int32_t id, const char *text);
    int processStarCommand(const char *text);

    // A piece of enhanced phonetic text (length > 0), or the end of the
    // phrase (length <= 0), which speaks what was collected.
    void bufferSPR(const char *text, int length);

    int registerVoice(int voice, ULXVoiceAttrib *attributes, void *voiceData);
    int unregisterVoice(int voice, ULXVoiceAttrib *attributes, void **voiceData);
    void getVoiceAttribs(ULXVoiceAttrib *attributes, void *voiceData);

    ZembrelWrap *setActiveLanguage(unsigned char language, unsigned char dialect,
                                   unsigned char voice, unsigned int rate);
    // The dataset path of an entry "Voice%dDataset%d.%d.%d" of the section
    // (malloc'd), loading the library version it names; null when there is
    // no usable entry.
    char *getDataSetName(const char *section, unsigned char voice, unsigned int rate,
                         unsigned char dualLanguage, unsigned char dualDialect, int dual);

    // For tests and the fuzz target: phrases are spoken by these objects
    // (not owned) as if they were the open datasets of a library of that
    // version.
    void useDatasets(ZembrelWrap *active, ZembrelWrap *dual, unsigned libraryVersion) {
        m_activeDataset = active;
        m_dualDataset = dual;
        m_libraryVersion = libraryVersion;
    }

    static int mapSampleRate(unsigned int rate);
    static char *constructVoiceDescriptor(int voice, int rateCode, ULXLanguageDialect language);

    // Serialises library loading and dataset switching across instances.
    static Mutex m_protectConcatenationEngineLoad;

    SynthThread *getOwner() const { return m_owner; }

private:
    struct VoiceRecord {
        char *name;
        void *data;
    };
    struct LibraryRecord {
        LibraryLoader *loader;
        unsigned version;
    };

    ConcatenationManager(const ConcatenationManager &) = delete;
    ConcatenationManager &operator=(const ConcatenationManager &) = delete;

    void initializeConcatenationManager();
    bool loadZembrelVersion(unsigned version, int dual);
    static bool isEngineInTable(unsigned version, unsigned *index);
    bool isVoiceInTable(const char *descriptor, unsigned *index) const;
    void releaseObjects();
    void modifyPauseValueAndSynthesize(ZembrelWrap *dataset);
    void speak(ZembrelWrap *dataset, const char *text);
    void enableAudioCaching(ZembrelWrap *object, int dual);
    void setAudioCacheFile(ZembrelWrap *object, unsigned char voice, unsigned int rate, int dual);
    int32_t getAudioCacheSize(ZembrelWrap *object, int dual);
    void encryptSPR(const char *text);
    void languageSection(char *out, size_t size) const;

    FILE *m_dumpFile;
    ZembrelGetObjectFn m_objectEntry;
    SynthThread *m_owner;
    int m_language;
    int m_dialect;
    int m_voice;
    int m_sampleRate;
    char *m_datasetPath;
    char *m_sprBuffer;
    size_t m_sprLength;
    size_t m_sprCapacity;
    int m_pauseFactor;
    LibraryLoader *m_loader;
    ZembrelWrap *m_activeDataset;
    ZembrelWrap *m_dualDataset;
    char *m_datasetNames[8][3];
    ZembrelWrap *m_libraryObject;
    ZembrelWrap *m_dualLibraryObject;
    VoiceRecord **m_voices;
    unsigned m_voiceCount;
    unsigned m_libraryVersion;
    int m_cacheUnit;
    ZembrelWrap::DataCallback m_userIndexCallback;
    void *m_userIndexData;
    int m_upsampling;
    int m_speed;
    int m_pitchBaseline;
    int m_pitchFluctuation;
    int m_volume;

    static LibraryRecord **m_ZembrelLibTable;
    static unsigned m_iZembrelLibCount;
};

// Enhanced phonetic text helpers, functions of the text alone (the manager
// and its fuzz target share them).
struct EnhancedSPR {
    // Sum of the "c<n>" counts before the first '{' (or in the whole text
    // when it has none), read inside text[0, length).
    static long charsConsumed(const char *text, size_t length);
    // The phrase with its last pause item "#(p<d>)" scaled by factor/10
    // (a whole number, rounded to nearest, kept within int range), as a
    // malloc'd text; null when the phrase has no well-formed pause item at
    // its last '#' (it is then spoken unchanged).
    static char *scalePause(const char *text, int factor);
};

#endif

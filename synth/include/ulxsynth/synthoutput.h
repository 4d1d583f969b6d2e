// The output of one instance: a device or file (an AudioFormat of the
// process-wide sound manager, with its sound thread), the application's
// sample buffer, or its phoneme buffer; what the engine makes is gathered,
// converted and handed to it.
//
// Lock: m_outputLock, never held while waiting, guards the format and the
// sound thread (written also under the instance's m_mutex, under which
// the application's output calls run); stop and pause take their counted
// reference there. The buffers belong to the synthesis thread while it
// speaks and to m_mutex otherwise.
#ifndef ULXSYNTH_SYNTHOUTPUT_H
#define ULXSYNTH_SYNTHOUTPUT_H

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <ulxsynth/samplegatherer.h>

class AudioFormat;
struct ULXaudioFormat;
class SoundThread;
class SynthThread;

// The format of the application's sample buffer.
struct ULXsampleFormat {
    int32_t encoding;  // 2 linear
    int32_t sampleRate;
    int32_t bitsPerSample;
};

class SynthOutput {
public:
    explicit SynthOutput(SynthThread &thread);

    // Application thread, under the instance's m_mutex.
    // Output (application thread, under m_mutex).
    int32_t registerSampleBuffer(short *buffer, int32_t size, ULXsampleFormat *format);
    // 0; -9 synthesizing, -10 an output format is held, -11 a sample buffer,
    // -12 a phoneme buffer, -2/-4 the sound manager's, -15 rate refused.
    int32_t newAudioFormat(ULXaudioFormat *format);
    int32_t deleteAudioFormat();
    int32_t registerPhonemeBuffer(void *buffer, int32_t size);
    // Opens a closed device or file output; *opened tells whether it did.
    int32_t startUpSound(int *opened);
    int32_t createAudioConverter(int32_t from, int32_t to);
    int32_t setEngineSampleRate(int32_t rate);

    // Synthesis thread (and stop).
    // The held format with a reference of the caller's (given back with the
    // sound manager's removeAudioFormat), or null.
    AudioFormat *holdOutput();
    void deleteConverter();
    // Converts the gathered samples and hands them to the sound thread or
    // the sample buffer.
    void writeGathered();
    // One block to the sound thread and the sample buffer.
    void deliverBlock(int32_t *samples, int32_t count);
    // A marker after the samples before it: true when the sound thread took
    // it (it reports it once played or written); otherwise the sample and
    // phoneme buffers first hand over what they hold.
    bool markerAfterSamples(int index);
    // What the sample and phoneme buffers hold, to the application.
    void sendRemaining();
    void sendSamplesToUser(int count, const int32_t *samples);
    void sendRemainingSamplesToUser();
    void postStaged();
    void sendPhonemesToUser();
    void sendRemainingPhonemesToUser();
    void copyPhonemes(int32_t limit);
    int32_t phonemeReadLimit() const;

    // What the rest of the instance reads of the output (unlocked, as the
    // synthesis thread and the holders of m_mutex read it).
    SoundThread *soundThread() const { return m_pSoundThread; }
    AudioFormat *audioFormat() const { return m_pAudioFormat; }
    bool hasSampleBuffer() const { return m_pSampleBuffer != nullptr; }
    bool hasPhonemeBuffer() const { return m_pPhonemeBuffer != nullptr; }
    int32_t sampleBufferRate() const { return m_sampleFormat.sampleRate; }
    int32_t gathered() const { return m_gatherer.gathered(); }
    // Synthesis thread: one frame of the engine into the gathered block,
    // delivered (deliverBlock) when full.
    void gather(int count, const int32_t *samples) {
        m_gatherer.add(
            count, samples, [this](int32_t *block, int32_t n) { deliverBlock(block, n); });
    }
    // Stop: the gathered samples, the staged block and the phonemes go
    // unwritten.
    void dropStaged() {
        m_gatherer.drop();
        m_samplesInBuffer = 0;
        m_phonemeCount = 0;
    }
    // Instance end: the format given back, the converter and the sample
    // and phoneme buffers forgotten.
    void closeAll();

    // A sound error (any thread, taking the request lock): the application
    // hears it once, the output closes, and the device or file is written
    // no more until the errors are cleared (clearSoundError, or a new
    // output format).
    void postSoundError();
    int soundError() const { return m_soundError.load(); }
    void clearSoundError() { m_soundError = 0; }

private:
    SynthOutput(const SynthOutput &) = delete;
    SynthOutput &operator=(const SynthOutput &) = delete;

    void setOutput(AudioFormat *format, bool thread = true);
    void forgetBuffers();

    SynthThread &m_thread;
    std::mutex m_outputLock;
    AudioFormat *m_pAudioFormat;
    ULXsampleFormat m_sampleFormat;
    SoundThread *m_pSoundThread;
    short *m_pSampleBuffer;
    int32_t m_sampleBufferSize;
    int32_t m_samplesInBuffer;  // staged in m_stage
    // The block on its way to the application's buffer (its size).
    std::vector<short> m_stage;
    void *m_pPhonemeBuffer;
    char *m_pPhonemeText;
    int32_t m_phonemeLimit;
    int32_t m_phonemeCount;
    // The engine's samples gathered into one block for conversion, the
    // sound thread and the sample buffer (synthesis thread).
    SampleGatherer m_gatherer;
    std::atomic<int> m_soundError{0};
};

#endif

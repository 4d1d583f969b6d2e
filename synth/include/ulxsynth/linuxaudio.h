// The output device: the sound format "dev".  Its operations hand every
// call to a LinuxAudio object, which writes to /dev/dsp, /dev/dsp1 or
// /dev/dsp2 through the device seam (dspdevice.h).  Samples are kept in a
// ring of ten blocks so that a held output can give the device up and
// later play again what had not been played; indices are reported through
// the sound file's index callback once the bytes before them are played.
#ifndef ULXSYNTH_LINUXAUDIO_H
#define ULXSYNTH_LINUXAUDIO_H

#include <stdint.h>

#include <ulxsynth/soundfile.h>
#include <vukdev/collections.h>

extern SoundFormatStruct LinuxOssSoundFormat;  // "dev"

class LinuxAudio {
public:
    enum { NUM_BLOCKS = 10, FIRST_RUN_BLOCKS = 7, BLOCK_QUEUED = 0x10 };

    LinuxAudio(SoundFormatStruct *format, SoundFile *file);
    // Frees the buffers and the index queue; the device is given up by
    // reset() or endFile() before.
    ~LinuxAudio();

    int checkInit() const { return m_initResult; }
    int endFile();
    void sampleFormat(SampleFormatStruct *range) const;
    // 1 written, 2 full (held, more than ten blocks at once, or a stop or
    // hold came while it waited for the device: written again later), 0
    // failed.
    int addSamples(const SampleFormatStruct *range, const int32_t *samples, unsigned int count);
    // 1 done, 2 the last partial block is still playing (or a stop or hold
    // came while it waited for the device), 0 failed.
    int flush();
    int hold(int flag);
    int PollforIndexes();
    int samplesUncommitted();
    int reset();
    int insertIndex(int index);
    void setIndexCallback(SoundIndexCallback callback, void *data);

    // State for tests and traces.
    uint32_t blockSize() const { return m_blockSize; }
    uint32_t ringSize() const { return m_ringSize; }
    int isFirstRun() const { return m_firstRun; }
    uint32_t pendingBytes() const { return m_pendingBytes; }
    int channels() const { return m_channels; }
    int isHeld() const { return m_held; }
    int queuedIndices() const { return !m_indexQueue.isEmpty(); }

private:
    LinuxAudio(const LinuxAudio &) = delete;
    LinuxAudio &operator=(const LinuxAudio &) = delete;

    struct BlockHeader {
        int32_t flags;
        unsigned char *data;
        int32_t length;
        uint32_t spare;  // partial block: played position at which it is done
    };
    // A piece handed to the device since it was opened: a ring block
    // (block >= 0) or the partial buffer (-1), at a device position.
    struct Chunk {
        int block;
        uint64_t start;  // bytes per channel
        uint32_t length;
    };
    enum { MAX_CHUNKS = 2 * NUM_BLOCKS + 2 };

    int initHeaders();
    int openDSP();
    int claimAudioDevice();
    int releaseAudioDevice();
    int setFormat();
    int setNumberChannels();
    int setSampleRate();
    int getCountInBytes(uint64_t *played);
    int sendExistingUncommittedData(uint32_t needed);
    int enoughSpace(uint64_t total) const;
    int commitToAudio(uint32_t needed);
    int copyIntoPartialBuffer();
    void writeSamplesToBuffer(const SampleFormatStruct *range, const int32_t *samples,
                              unsigned int count);
    int isWriteBlocking(uint32_t bytes);
    int writeToAudioDev(const unsigned char *data, uint32_t length);
    void sendAllIndices();

    // 1 room, 2 a stop or hold came, 0 the device stopped playing.
    int waitForRingRoom(uint32_t firstBlock, uint32_t blocks);
    // A stop or hold waits for this output, and a write or flush is the
    // one waiting: it leaves (a hold's own replay waits as long as it must).
    bool interrupted() const;
    int writeChunk(int block);
    void forgetPlayedChunks(uint64_t played);
    int replayPending();
    int resumeDevice();
    void failClaim();

    uint32_t m_blockSize;
    uint32_t m_ringSize;
    BlockHeader *m_headers;
    unsigned char *m_ring;
    unsigned char *m_partialBuffer;
    int32_t m_ringCount;
    BlockHeader m_partialHeader;
    int m_firstRun;
    int32_t m_nextBlock;
    uint32_t m_writeOffset;
    int32_t m_partialBytes;
    int32_t m_heldBackBlocks;
    int32_t m_writtenInFailedCommit;
    uint32_t m_failedCommitBytes;  // bytes of the failed write already on the device
    uint32_t m_pendingBytes;
    IndexQueue m_indexQueue;
    uint64_t m_playedPosition;
    int32_t m_deviceNumber;
    int m_descriptor;
    int m_claimed;
    int m_held;
    int m_initResult;
    SoundFile *m_soundFile;
    int m_deviceBlockSize;
    int32_t m_holdPlayBlock;
    int32_t m_holdWriteBlock;
    int m_channels;
    int m_leaveOnInterrupt;  // inside addSamples or flush

    // Device bookkeeping since the last open.
    Chunk m_chunks[MAX_CHUNKS];
    int m_chunkCount;
    uint64_t m_deviceWritten;  // bytes per channel handed to the device
    uint32_t m_pointerRaw;     // last answer of the output pointer
    uint64_t m_pointerTotal;   // that answer without wrapping (all channels)
    // What a hold took off the device, to be written again at its end.
    Chunk m_replay[MAX_CHUNKS];
    int m_replayCount;
    uint32_t m_replayAgain;         // bytes of the first piece that were played once
    unsigned char *m_spreadBuffer;  // samples repeated for a device without mono
};

#endif

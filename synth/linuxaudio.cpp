// Device output over the OSS interface, through the device seam.
#include <ulxsynth/linuxaudio.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include <ulxsynth/dspdevice.h>
#include <vukdev/ulxlog.h>

#define SOUND_ERROR(...) ULX_LOG(UlxLog::LOG_ERROR, "sound", __func__, 1, __VA_ARGS__)
#define SOUND_WARNING(...) ULX_LOG(UlxLog::LOG_WARNING, "sound", __func__, 1, __VA_ARGS__)
#define SOUND_DEBUG(...) ULX_LOG(UlxLog::LOG_DEBUG, "sound", __func__, 1, __VA_ARGS__)

namespace {

const char *const kDeviceNames[3] = {"/dev/dsp", "/dev/dsp1", "/dev/dsp2"};

// Waits are taken in steps of this many microseconds.
const long kWaitStep = 500;
// A device whose free space (or played count) has not grown for this many
// steps (two seconds) has stopped playing: the wait fails.
const int kStalledSteps = 4000;

// Block size for 8000 Hz with 8-bit samples, where the rate formula gives
// 0: 1000 bytes, the 125 ms block that 8000 Hz 16-bit has as well.
const uint32_t kSmallestBlock = 1000;

}  // namespace

LinuxAudio::LinuxAudio(SoundFormatStruct *format, SoundFile *file)
    : m_blockSize(0),
      m_ringSize(0),
      m_headers(nullptr),
      m_ring(nullptr),
      m_partialBuffer(nullptr),
      m_ringCount(7),
      m_partialHeader(),
      m_firstRun(1),
      m_nextBlock(0),
      m_writeOffset(0),
      m_partialBytes(0),
      m_heldBackBlocks(0),
      m_writtenInFailedCommit(0),
      m_failedCommitBytes(0),
      m_pendingBytes(0),
      m_playedPosition(0),
      m_deviceNumber(0),
      m_descriptor(-1),
      m_claimed(0),
      m_held(0),
      m_initResult(0),
      m_soundFile(file),
      m_deviceBlockSize(0),
      m_holdPlayBlock(0),
      m_holdWriteBlock(0),
      m_channels(1),
      m_leaveOnInterrupt(0),
      m_chunks(),
      m_chunkCount(0),
      m_deviceWritten(0),
      m_pointerRaw(0),
      m_pointerTotal(0),
      m_replay(),
      m_replayCount(0),
      m_replayAgain(0),
      m_spreadBuffer(nullptr) {
    uint32_t rate = file->rate > 0 ? (uint32_t)file->rate : 0;
    uint32_t bytes = file->width > 0 ? (uint32_t)file->width / 8 : 0;
    uint32_t b = rate * bytes / 10000;
    m_blockSize = rate > 11024 ? b * 1000 : b * 2000;
    if (m_blockSize == 0) m_blockSize = kSmallestBlock;
    m_ringSize = NUM_BLOCKS * m_blockSize;

    m_headers = new (std::nothrow) BlockHeader[NUM_BLOCKS]();
    m_ring = static_cast<unsigned char *>(calloc(m_ringSize, 1));
    m_partialBuffer = static_cast<unsigned char *>(calloc(m_blockSize, 1));
    file->format = format;
    m_deviceNumber = file->device;
    if (m_headers == nullptr || m_ring == nullptr || m_partialBuffer == nullptr) {
        SOUND_ERROR("out of memory");
        return;
    }
    m_initResult = initHeaders();
}

LinuxAudio::~LinuxAudio() {
    delete[] m_headers;
    free(m_ring);
    free(m_partialBuffer);
    free(m_spreadBuffer);
    m_indexQueue.reset();
}

int LinuxAudio::initHeaders() {
    int r = claimAudioDevice();
    if (r != 1) return r;
    for (int i = 0; i < NUM_BLOCKS; i++) {
        m_headers[i].flags = 0;
        m_headers[i].data = m_ring + i * m_blockSize;
        m_headers[i].length = (int32_t)m_blockSize;
        m_headers[i].spare = 0;
    }
    // A hold whose end could not claim the device left its pieces to play
    // again; the partial block among them still needs its header.
    if (m_replayCount == 0) m_partialHeader = BlockHeader();
    if (m_replayCount > 0 && !replayPending()) return 0;
    return 1;
}

// Before new output: a device given up by a hold whose end failed is
// claimed again, and what that hold took off the device is written first.
int LinuxAudio::resumeDevice() {
    if (m_descriptor == -1) return initHeaders();
    if (m_replayCount > 0 && !replayPending()) return 0;
    return 1;
}

int LinuxAudio::openDSP() {
    int n = m_deviceNumber < 0 ? 0 : m_deviceNumber > 2 ? 2 : m_deviceNumber;
    int fd = dspOpen(kDeviceNames[n], O_WRONLY);
    if (fd != -1) return fd;
    SOUND_ERROR("cannot open %s, errno = %d", kDeviceNames[n], errno);
    for (int i = 0; i < 3; i++) {
        fd = dspOpen(kDeviceNames[i], O_WRONLY);
        if (fd != -1) return fd;
        SOUND_ERROR("cannot open %s, errno = %d", kDeviceNames[i], errno);
    }
    return -1;
}

void LinuxAudio::failClaim() {
    dspIoctl(m_descriptor, DSP_RESET, nullptr);
    dspClose(m_descriptor);
    m_descriptor = -1;
    m_claimed = 0;
}

int LinuxAudio::claimAudioDevice() {
    if (m_claimed) return 1;
    m_descriptor = openDSP();
    m_claimed = m_descriptor != -1;
    if (!m_claimed) {
        SOUND_DEBUG("returning failedSF.  Device not claimed.");
        return 0;
    }
    m_deviceWritten = 0;
    m_playedPosition = 0;
    m_pointerRaw = 0;
    m_pointerTotal = 0;
    m_chunkCount = 0;

    int n = 0;
    while (n < 30 && (2L << n) <= m_soundFile->sizeDeviceBlocks) n++;
    int fragment = (0x7FFF << 16) + n;
    if (dspIoctl(m_descriptor, DSP_SETFRAGMENT, &fragment) == -1) {
        SOUND_ERROR("ioctl error executing SNDCTL_DSP_SETFRAGMENT");
        failClaim();
        return 0;
    }
    int32_t encoding = m_soundFile->encoding;
    if (encoding == SOUND_ENCODING_MULAW || encoding == SOUND_ENCODING_ALAW) {
        // Only proves that the device knows the format: it plays linear.
        int wanted = encoding == SOUND_ENCODING_MULAW ? DSP_FMT_MU_LAW : DSP_FMT_A_LAW;
        int fmt = wanted;
        if (dspIoctl(m_descriptor, DSP_SETFMT, &fmt) == -1 || (fmt & wanted) == 0) {
            SOUND_ERROR("device does not support the sample format %d", wanted);
            failClaim();
            return 0;
        }
    }
    if (!setFormat() || !setNumberChannels() || !setSampleRate()) {
        failClaim();
        return 0;
    }
    int blockSize = 0;
    if (dspIoctl(m_descriptor, DSP_GETBLKSIZE, &blockSize) != -1) m_deviceBlockSize = blockSize;
    if (m_channels > 1) {
        // Sized for this claim: a device claimed again may answer more
        // channels than the last one.
        free(m_spreadBuffer);
        m_spreadBuffer = static_cast<unsigned char *>(malloc((size_t)m_channels * m_blockSize));
        if (m_spreadBuffer == nullptr) {
            SOUND_ERROR("Error allocating %d", (int)(m_channels * m_blockSize));
            failClaim();
            return 0;
        }
    }
    SOUND_DEBUG("returning successSF");
    return 1;
}

int LinuxAudio::setFormat() {
    int fmt = m_soundFile->width;  // 8 is unsigned 8-bit, 16 signed little-endian
    if (dspIoctl(m_descriptor, DSP_SETFMT, &fmt) == -1) {
        SOUND_ERROR("Error ioctl SNDCTL_DSP_SETFMT");
        return 0;
    }
    // Any other answer would leave samples the ring cannot hold.
    if (fmt != DSP_FMT_U8 && fmt != DSP_FMT_S16_LE) {
        SOUND_ERROR("device answered the sample format %d", fmt);
        return 0;
    }
    m_soundFile->width = fmt;
    return 1;
}

int LinuxAudio::setNumberChannels() {
    int channels = 1;
    if (dspIoctl(m_descriptor, DSP_CHANNELS, &channels) == -1 || channels < 1) {
        SOUND_ERROR("Error ioctl SNDCTL_DSP_CHANNELS");
        SOUND_ERROR("Error setting number of channels");
        return 0;
    }
    if (channels != 1)
        SOUND_WARNING("Sound card does not support mono output. Doing %d channels", channels);
    m_channels = channels;
    return 1;
}

int LinuxAudio::setSampleRate() {
    int rate = m_soundFile->rate;
    if (dspIoctl(m_descriptor, DSP_SPEED, &rate) == -1) {
        SOUND_ERROR("Error ioctl SNDCTL_DSP_SPEED");
        return 0;
    }
    if (rate != m_soundFile->rate) {
        SOUND_ERROR("ioctl SNDCTL_DSP_SPEED could not set rate to %d, card may be locked at %d",
                    (int)m_soundFile->rate,
                    rate);
        return 0;
    }
    return 1;
}

int LinuxAudio::releaseAudioDevice() {
    if (m_descriptor == -1) {
        SOUND_DEBUG("No device to release.");
        return 1;
    }
    if (dspIoctl(m_descriptor, DSP_RESET, nullptr) == -1) {
        SOUND_ERROR("ioctl failed SNDCTL_DSP_RESET.  errno = %d", errno);
        return 0;
    }
    int ok = dspClose(m_descriptor) == 0;
    m_descriptor = -1;
    m_claimed = 0;
    // What the device held is gone; nothing of the ring is on it now.
    for (int i = 0; i < m_chunkCount; i++) {
        if (m_chunks[i].block >= 0) m_headers[m_chunks[i].block].flags = 0;
    }
    m_chunkCount = 0;
    m_deviceWritten = 0;
    m_playedPosition = 0;
    m_pointerRaw = 0;
    m_pointerTotal = 0;
    return ok;
}

// Bytes per channel the device has played since it was opened.
int LinuxAudio::getCountInBytes(uint64_t *played) {
    DspCountInfo info;
    if (dspIoctl(m_descriptor, DSP_GETOPTR, &info) == -1) return 0;
    uint32_t raw = (uint32_t)info.bytes;
    m_pointerTotal += (uint32_t)(raw - m_pointerRaw);
    m_pointerRaw = raw;
    *played = m_pointerTotal / (uint32_t)m_channels;
    return 1;
}

void LinuxAudio::sampleFormat(SampleFormatStruct *range) const {
    if (m_soundFile->width == 8) {
        range->zero = 128;
        range->peak = 127;
    } else {
        range->zero = 0;
        range->peak = 32767;
    }
}

namespace {
// Sets a flag for the length of a scope.
struct Raised {
    int &flag;
    const int was;
    explicit Raised(int &f) : flag(f), was(f) { flag = 1; }
    ~Raised() { flag = was; }
};
}  // namespace

bool LinuxAudio::interrupted() const {
    return m_leaveOnInterrupt && m_soundFile->interrupt != nullptr &&
           m_soundFile->interrupt->load() != 0;
}

int LinuxAudio::addSamples(const SampleFormatStruct *range, const int32_t *samples,
                           unsigned int count) {
    if (m_held) return 2;
    Raised writing(m_leaveOnInterrupt);
    int r = resumeDevice();
    if (r != 1) return r;
    uint64_t bytes = (uint64_t)count * (uint32_t)(m_soundFile->width / 8);
    uint64_t total = bytes + (uint32_t)m_partialBytes;
    if (total / m_blockSize > NUM_BLOCKS) return 2;
    uint32_t needed = (uint32_t)(total / m_blockSize);
    if (!sendExistingUncommittedData(needed)) return interrupted() ? 2 : 0;
    if (!enoughSpace(total)) return 2;
    // The blocks these samples go into must not still be on the device;
    // those that a failed commit of the same samples already wrote are.
    uint32_t touched = (uint32_t)((total + m_blockSize - 1) / m_blockSize);
    uint32_t already = m_firstRun ? 0 : (uint32_t)m_writtenInFailedCommit;
    if (already > touched) already = touched;
    r = waitForRingRoom(m_writeOffset / m_blockSize + already, touched - already);
    if (r != 1) return r;

    uint32_t keptOffset = m_writeOffset;
    uint32_t keptPartial = (uint32_t)m_partialBytes;
    writeSamplesToBuffer(range, samples, count);
    // Bytes of these samples that a failed commit put on the device are
    // counted as pending already.
    uint64_t counted = m_failedCommitBytes < bytes ? m_failedCommitBytes : bytes;
    m_pendingBytes += (uint32_t)(bytes - counted);
    if (!commitToAudio(needed)) {
        // The caller writes these samples again: the ring takes them at the
        // same place, and the commit resumes after the blocks it wrote.
        // Those blocks are on the device and stay pending; the rest is not.
        m_writeOffset = keptOffset;
        m_partialBytes = (int32_t)(m_writeOffset % m_blockSize);
        uint64_t sent = (uint64_t)m_writtenInFailedCommit * m_blockSize;
        sent = sent > keptPartial ? sent - keptPartial : 0;
        if (sent > bytes) sent = bytes;
        m_pendingBytes -= (uint32_t)(bytes - sent);
        m_failedCommitBytes = (uint32_t)sent;
        return interrupted() ? 2 : 0;
    }
    m_failedCommitBytes = 0;
    return 1;
}

int LinuxAudio::sendExistingUncommittedData(uint32_t needed) {
    if (!m_firstRun) return 1;
    if ((uint32_t)m_heldBackBlocks + needed <= FIRST_RUN_BLOCKS) {
        m_heldBackBlocks += (int32_t)needed;
        return 1;
    }
    m_firstRun = 0;
    int r = commitToAudio((uint32_t)m_heldBackBlocks);
    if (r)
        m_heldBackBlocks = 0;
    else
        m_firstRun = 1;
    return r;
}

int LinuxAudio::enoughSpace(uint64_t total) const {
    // During the first run the held-back count already includes this
    // write's complete blocks.
    uint64_t k = m_heldBackBlocks != 0 ? (uint64_t)m_heldBackBlocks : total / m_blockSize;
    if (total % m_blockSize != 0) k++;
    if (k > NUM_BLOCKS) {
        SOUND_DEBUG("returning false, iNumHeadersToCheck > NUMHEADERS");
        return 0;
    }
    return 1;
}

int LinuxAudio::waitForRingRoom(uint32_t firstBlock, uint32_t blocks) {
    if (m_descriptor == -1 || m_chunkCount == 0 || blocks == 0) return 1;
    uint32_t touched = 0;
    for (uint32_t j = 0; j < blocks && j < NUM_BLOCKS; j++)
        touched |= 1u << ((firstBlock + j) % NUM_BLOCKS);
    uint64_t lastPlayed = 0;
    int still = 0;
    for (;;) {
        if (interrupted()) return 2;
        uint64_t played = m_playedPosition;
        if (!getCountInBytes(&played)) played = m_playedPosition;
        uint32_t busy = 0;
        for (int i = 0; i < m_chunkCount; i++) {
            const Chunk &c = m_chunks[i];
            if (c.block >= 0 && c.start + c.length > played) busy |= 1u << c.block;
        }
        if ((busy & touched) == 0) return 1;
        if (played > lastPlayed) {
            lastPlayed = played;
            still = 0;
        } else if (++still > kStalledSteps) {
            SOUND_ERROR("device stopped playing");
            return 0;
        }
        dspWait(kWaitStep);
    }
}

void LinuxAudio::writeSamplesToBuffer(const SampleFormatStruct *range, const int32_t *samples,
                                      unsigned int count) {
    SampleFormatStruct device;
    sampleFormat(&device);
    bool wide = m_soundFile->width == 16;
    for (unsigned int i = 0; i < count; i++) {
        int64_t v = samples[i];
        if (device.peak == range->peak || range->peak <= 0)
            v = v + (device.zero - range->zero);
        else if (device.peak > range->peak)
            v = (v - range->zero) * (device.peak / range->peak) + device.zero;
        else
            v = (v - range->zero) / (range->peak / device.peak) + device.zero;
        m_ring[m_writeOffset++] = (unsigned char)v;
        if (wide) m_ring[m_writeOffset++] = (unsigned char)(v >> 8);
        if (m_writeOffset >= m_ringSize) m_writeOffset = 0;
    }
    m_partialBytes = (int32_t)(m_writeOffset % m_blockSize);
}

int LinuxAudio::commitToAudio(uint32_t needed) {
    if (m_firstRun) return 1;
    // A commit that failed part way wrote its first blocks already: only
    // the rest is written, so no block goes out twice and no block beyond
    // the written samples goes out at all.
    uint32_t done = (uint32_t)m_writtenInFailedCommit;
    if (done > needed) done = needed;
    int32_t i = (int32_t)((m_nextBlock + done) % NUM_BLOCKS);
    for (uint32_t j = done; j < needed; j++) {
        if (!writeChunk(i)) {
            m_writtenInFailedCommit = (int32_t)j;
            return 0;
        }
        i = (i + 1) % NUM_BLOCKS;
    }
    m_writtenInFailedCommit = 0;
    m_nextBlock = i;
    return 1;
}

// Writes a ring block (or the partial buffer, -1) and notes it as on the
// device.
int LinuxAudio::writeChunk(int block) {
    const unsigned char *data;
    uint32_t length;
    BlockHeader *header;
    if (block >= 0) {
        header = &m_headers[block];
        data = m_ring + block * m_blockSize;
        length = m_blockSize;
    } else {
        header = &m_partialHeader;
        data = m_partialBuffer;
        length = (uint32_t)m_partialHeader.length;
    }
    if (!isWriteBlocking((uint32_t)m_channels * length)) {
        if (writeToAudioDev(data, length) == -1) {
            SOUND_ERROR("write failed.  errno = %d", errno);
            return 0;
        }
    } else {
        return 0;
    }
    header->flags = BLOCK_QUEUED;
    if (m_chunkCount == MAX_CHUNKS) {
        // Without polls the list keeps pieces already played: drop them.
        uint64_t now;
        if (getCountInBytes(&now)) forgetPlayedChunks(now);
        if (m_chunkCount == MAX_CHUNKS) forgetPlayedChunks(m_chunks[0].start + m_chunks[0].length);
    }
    m_chunks[m_chunkCount++] = Chunk{block, m_deviceWritten, length};
    m_deviceWritten += length;
    return 1;
}

// 0 when the device has room for the bytes; 1 when it cannot be asked, is
// too small for them or has stopped playing.
int LinuxAudio::isWriteBlocking(uint32_t bytes) {
    int lastFree = -1, still = 0;
    for (;;) {
        if (interrupted()) return 1;
        DspBufInfo info;
        if (dspIoctl(m_descriptor, DSP_GETOSPACE, &info) == -1) {
            SOUND_WARNING("ioctl SNDCTL_DSP_GETOSPACE failed");
            return 1;
        }
        if (info.bytes >= 0 && (uint32_t)info.bytes >= bytes) return 0;
        if (info.fragstotal > 0 && info.fragsize > 0 &&
            (uint64_t)info.fragstotal * (uint32_t)info.fragsize < bytes) {
            SOUND_ERROR(
                "device buffer of %d bytes cannot take %u", info.fragstotal * info.fragsize, bytes);
            return 1;
        }
        if (info.bytes > lastFree) {
            lastFree = info.bytes;
            still = 0;
        } else if (++still > kStalledSteps) {
            SOUND_ERROR("device stopped playing");
            return 1;
        }
        dspWait(kWaitStep);
    }
}

int LinuxAudio::writeToAudioDev(const unsigned char *data, uint32_t length) {
    const unsigned char *out = data;
    size_t total = length;
    if (m_channels > 1) {
        // Each sample of the device's width is repeated for every channel.
        uint32_t size = m_soundFile->width == 16 ? 2 : 1;
        unsigned char *p = m_spreadBuffer;
        for (uint32_t i = 0; i + size <= length; i += size)
            for (int c = 0; c < m_channels; c++) {
                memcpy(p, data + i, size);
                p += size;
            }
        out = m_spreadBuffer;
        total = (size_t)m_channels * length;
    }
    size_t done = 0;
    while (done < total) {
        ssize_t n = dspWrite(m_descriptor, out + done, total - done);
        // A signal that came before anything was written: write again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += (size_t)n;
    }
    return 0;
}

int LinuxAudio::copyIntoPartialBuffer() {
    if (m_partialBytes == 0) return 1;
    uint32_t start = m_writeOffset - (uint32_t)m_partialBytes;
    memcpy(m_partialBuffer, m_ring + start, (size_t)m_partialBytes);
    m_writeOffset = start;
    m_partialHeader.flags = BLOCK_QUEUED;
    m_partialHeader.data = m_partialBuffer;
    m_partialHeader.length = m_partialBytes;
    m_partialHeader.spare = (uint32_t)(m_playedPosition + (uint32_t)m_partialBytes);
    m_partialBytes = 0;
    return 1;
}

int LinuxAudio::flush() {
    // Held: as for a write, the caller tries again once the hold ends; a
    // flush answered done here would leave the samples of the first run
    // uncommitted for ever, and their indices unreported.
    if (m_held) return 2;
    Raised writing(m_leaveOnInterrupt);
    // Without a device there is nothing to send, unless samples wait in the
    // ring (a hold ended while the device was taken): then the device is
    // claimed, or the flush fails, rather than leave them unplayed.
    if (m_descriptor == -1 && m_replayCount == 0 && m_partialBytes == 0 && m_heldBackBlocks == 0) {
        SOUND_DEBUG("returning successSF - audioDev not initialized");
        return 1;
    }
    if (resumeDevice() != 1) return 0;
    if (!sendExistingUncommittedData(11)) return interrupted() ? 2 : 0;
    if (m_partialHeader.flags & BLOCK_QUEUED) return 2;
    if (m_partialBytes == 0) return 1;
    copyIntoPartialBuffer();
    m_partialHeader.flags = 0;
    if (writeChunk(-1)) return 1;
    // The bytes are still in the ring: a later flush can try again.
    m_partialBytes = m_partialHeader.length;
    m_writeOffset += (uint32_t)m_partialBytes;
    return interrupted() ? 2 : 0;
}

int LinuxAudio::hold(int flag) {
    flag = flag != 0;
    // A release that found the device taken left samples (pieces to play
    // again, or the first run's, still in the ring) without a device: a
    // later release claims it again, or fails again, instead of answering
    // done while nothing can play.
    const bool unclaimed = !flag && !m_held && m_descriptor == -1 &&
                           (m_replayCount > 0 || m_partialBytes > 0 || m_heldBackBlocks > 0);
    if (flag == m_held && !unclaimed) return 1;
    if (flag) {
        // Bring the played position up to date, then keep what the device
        // has not finished: it is written again when the hold ends.
        PollforIndexes();
        uint64_t played = m_playedPosition;
        // Pieces of an earlier hold that were not written again yet come
        // after what the device still holds (it played them before).
        Chunk earlier[MAX_CHUNKS];
        int earlierCount = m_replayCount;
        memcpy(earlier, m_replay, sizeof(Chunk) * (size_t)earlierCount);
        m_replayCount = 0;
        bool first = true;
        for (int i = 0; i < m_chunkCount && m_replayCount < MAX_CHUNKS; i++) {
            const Chunk &c = m_chunks[i];
            if (c.start + c.length <= played) continue;
            if (first) m_replayAgain = played > c.start ? (uint32_t)(played - c.start) : 0;
            first = false;
            m_replay[m_replayCount++] = c;
        }
        for (int i = 0; i < earlierCount && m_replayCount < MAX_CHUNKS; i++)
            m_replay[m_replayCount++] = earlier[i];
        m_holdPlayBlock = m_replayCount > 0 && m_replay[0].block >= 0 ? m_replay[0].block : 0;
        m_holdWriteBlock = (int32_t)(m_writeOffset / m_blockSize);
        SOUND_DEBUG("hold: play block %d, write block %d, %d pieces to play again",
                    (int)m_holdPlayBlock,
                    (int)m_holdWriteBlock,
                    m_replayCount);
        m_held = 1;
        if (!releaseAudioDevice()) {
            // The device keeps what it holds: nothing is to be written again.
            SOUND_ERROR("Error releasing the audio device");
            m_replayCount = earlierCount;
            memcpy(m_replay, earlier, sizeof(Chunk) * (size_t)earlierCount);
            if (earlierCount == 0) m_replayAgain = 0;
            return 0;
        }
        return 1;
    }
    m_held = 0;
    if (!claimAudioDevice()) {
        SOUND_ERROR("Error claiming an audio device");
        return 0;
    }
    for (int i = 0; i < NUM_BLOCKS; i++) m_headers[i].flags = 0;
    return replayPending();
}

// Writes again, from its start, the piece that was playing when the hold
// began and everything after it; nothing else.
int LinuxAudio::replayPending() {
    int count = m_replayCount;
    for (int i = 0; i < count; i++) {
        if (!writeChunk(m_replay[i].block)) {
            SOUND_ERROR("write() returned unsucessfully errno=%d", errno);
            // What is not written yet is kept for the next attempt.
            memmove(m_replay, m_replay + i, sizeof(Chunk) * (size_t)(count - i));
            m_replayCount = count - i;
            return 0;
        }
        if (i == 0) {
            // The bytes of the first piece that had been played are heard
            // again: everything queued is that much further away.
            m_pendingBytes += m_replayAgain;
            if (!m_indexQueue.isEmpty()) m_indexQueue.increaseLeadTime(m_replayAgain);
            m_replayAgain = 0;
        }
    }
    m_replayCount = 0;
    bool partialOnDevice = false;
    for (int i = 0; i < m_chunkCount; i++) partialOnDevice |= m_chunks[i].block < 0;
    if (!partialOnDevice) m_partialHeader.flags = 0;
    return 1;
}

void LinuxAudio::forgetPlayedChunks(uint64_t played) {
    int kept = 0;
    for (int i = 0; i < m_chunkCount; i++) {
        const Chunk &c = m_chunks[i];
        if (c.start + c.length <= played) {
            if (c.block >= 0)
                m_headers[c.block].flags = 0;
            else
                m_partialHeader.flags = 0;
        } else {
            m_chunks[kept++] = c;
        }
    }
    m_chunkCount = kept;
}

int LinuxAudio::PollforIndexes() {
    if (m_firstRun || m_descriptor == -1 || m_held) return 1;
    uint64_t now;
    if (!getCountInBytes(&now)) {
        SOUND_ERROR("ioctl error executing SNDCTL_DSP_GETOPTR");
        return 0;
    }
    uint64_t played = now > m_playedPosition ? now : m_playedPosition;
    if (played == m_playedPosition && m_deviceWritten > played) {
        // Some devices never count their last bytes: an empty device has
        // played everything it was given.
        int delay = -1;
        if (dspIoctl(m_descriptor, DSP_GETODELAY, &delay) != -1 && delay == 0)
            played = m_deviceWritten;
    }
    uint64_t advance64 = played - m_playedPosition;
    m_playedPosition = played;
    forgetPlayedChunks(played);
    uint32_t advance = advance64 > m_pendingBytes ? m_pendingBytes : (uint32_t)advance64;
    m_pendingBytes -= advance;

    if (advance == 0 && m_chunkCount == 0) {
        // Idle device: send an unfinished block; when nothing at all is left
        // to play, every queued index is out.
        flush();
        if (m_chunkCount == 0 && m_partialBytes == 0 && m_heldBackBlocks == 0 &&
            m_writtenInFailedCommit == 0 && m_replayCount == 0) {
            sendAllIndices();
            m_pendingBytes = 0;
        }
    }
    while (advance > 0 && !m_indexQueue.isEmpty()) {
        uint32_t t = m_indexQueue.reduceLeadTime(advance);
        while (m_indexQueue.indexDue()) {
            int index = m_indexQueue.remove();
            if (m_soundFile->indexCallback != nullptr)
                m_soundFile->indexCallback(index, m_soundFile->callbackData);
        }
        advance -= t;
    }
    while (m_indexQueue.indexDue()) {
        int index = m_indexQueue.remove();
        if (m_soundFile->indexCallback != nullptr)
            m_soundFile->indexCallback(index, m_soundFile->callbackData);
    }
    return 1;
}

void LinuxAudio::sendAllIndices() {
    while (!m_indexQueue.isEmpty()) {
        int index = m_indexQueue.remove();
        if (m_soundFile->indexCallback != nullptr)
            m_soundFile->indexCallback(index, m_soundFile->callbackData);
    }
    m_indexQueue.reset();
}

int LinuxAudio::insertIndex(int index) {
    PollforIndexes();
    uint32_t total = m_indexQueue.getTotalLeadTime();
    uint32_t lead = m_pendingBytes > total ? m_pendingBytes - total : 0;
    if (!m_indexQueue.addOffsetFromLast(index, lead)) {
        SOUND_ERROR("out of memory");
        return 0;
    }
    PollforIndexes();
    return 1;
}

void LinuxAudio::setIndexCallback(SoundIndexCallback callback, void *data) {
    m_soundFile->indexCallback = callback;
    m_soundFile->callbackData = data;
}

int LinuxAudio::samplesUncommitted() {
    if (m_descriptor == -1) return 0;
    uint64_t now;
    if (!getCountInBytes(&now)) return 0;
    // Looks only: the poll keeps its own count of what was played.
    uint64_t ahead = now > m_playedPosition ? now - m_playedPosition : 0;
    uint32_t pending = ahead >= m_pendingBytes ? 0 : m_pendingBytes - (uint32_t)ahead;
    if (m_soundFile->width == 8) return (int)pending;
    if (m_soundFile->width == 16) return (int)(pending / 2);
    return 0;
}

int LinuxAudio::reset() {
    if (m_claimed) {
        for (int i = 0; i < NUM_BLOCKS; i++) m_headers[i].flags = 0;
        m_partialHeader.flags = 0;
        if (!releaseAudioDevice()) {
            // The device is given up all the same: the object goes next.
            dspClose(m_descriptor);
            m_descriptor = -1;
            m_claimed = 0;
        }
    }
    m_soundFile->status = SOUND_STATUS_CLOSED;
    m_indexQueue.reset();
    m_nextBlock = 0;
    m_writeOffset = 0;
    m_partialBytes = 0;
    m_heldBackBlocks = 0;
    m_writtenInFailedCommit = 0;
    m_failedCommitBytes = 0;
    m_pendingBytes = 0;
    m_playedPosition = 0;
    m_chunkCount = 0;
    m_replayCount = 0;
    m_replayAgain = 0;
    m_held = 0;
    m_firstRun = 1;
    return 1;
}

int LinuxAudio::endFile() {
    return reset();
}

// ---- the "dev" format -------------------------------------------------------

namespace {

LinuxAudio *audioOf(SoundFile *file) {
    return static_cast<LinuxAudio *>(file->formatState);
}

int devCheckFormat(SoundFile *file) {
    if (file->rate == 0) file->rate = 11025;
    if (file->width == 0) file->width = 16;
    if (file->encoding == 0) file->encoding = SOUND_ENCODING_LINEAR;
    bool rateOk = file->rate == 8000 || file->rate == 11025;
    if (file->encoding == SOUND_ENCODING_LINEAR)
        return rateOk && (file->width == 8 || file->width == 16);
    if (file->encoding == SOUND_ENCODING_MULAW || file->encoding == SOUND_ENCODING_ALAW)
        return rateOk && file->width == 8;
    return 0;
}

int devCheckFile(SoundFormatStruct *format, SoundFile *file) {
    if (file->status != SOUND_STATUS_OUTPUT && file->status != SOUND_STATUS_APPEND) return 0;
    LinuxAudio *audio = new (std::nothrow) LinuxAudio(format, file);
    if (audio == nullptr) return 0;
    int r = audio->checkInit();
    if (r == 0) {
        delete audio;
        file->formatState = nullptr;
        return 0;
    }
    file->formatState = audio;
    return r;
}

int devEndFile(SoundFile *file) {
    LinuxAudio *audio = audioOf(file);
    if (audio == nullptr) return 1;
    int r = audio->endFile();
    if (r) {
        delete audio;
        file->formatState = nullptr;
    }
    return r;
}

void devSampleFormat(SoundFile *file, SampleFormatStruct *range) {
    if (file->width == 8) {
        range->zero = 128;
        range->peak = 127;
    } else {
        range->zero = 0;
        range->peak = 32767;
    }
}

int devAddSamples(SoundFile *file, const SampleFormatStruct *range, const int32_t *samples,
                  unsigned int count) {
    LinuxAudio *audio = audioOf(file);
    return audio != nullptr ? audio->addSamples(range, samples, count) : 0;
}

int devGetSamples(SoundFile *, const SampleFormatStruct *, int32_t *, unsigned int) {
    return 0;
}

int devFlush(SoundFile *file) {
    LinuxAudio *audio = audioOf(file);
    if (audio == nullptr ||
        (file->status != SOUND_STATUS_OUTPUT && file->status != SOUND_STATUS_APPEND))
        return 0;
    return audio->flush();
}

int32_t devSetPosition(SoundFile *, int32_t) {
    return 0;
}

int devHold(SoundFile *file, int flag) {
    LinuxAudio *audio = audioOf(file);
    return audio != nullptr ? audio->hold(flag) : 1;
}

int devReset(SoundFile *file) {
    LinuxAudio *audio = audioOf(file);
    if (audio == nullptr) return 1;
    int r = audio->reset();
    if (r) {
        delete audio;
        file->formatState = nullptr;
    }
    return r;
}

int devSamplesUncommitted(SoundFile *file) {
    LinuxAudio *audio = audioOf(file);
    return audio != nullptr ? audio->samplesUncommitted() : 0;
}

void devSetIndexCallback(SoundFile *file, SoundIndexCallback callback, void *data) {
    file->indexCallback = callback;
    file->callbackData = data;
}

int devInsertIndex(SoundFile *file, int index) {
    LinuxAudio *audio = audioOf(file);
    return audio != nullptr ? audio->insertIndex(index) : 0;
}

int devPoll(SoundFile *file) {
    LinuxAudio *audio = audioOf(file);
    return audio != nullptr ? audio->PollforIndexes() : 0;
}

}  // namespace

SoundFormatStruct LinuxOssSoundFormat = {"dev",
                                         0,
                                         8000,
                                         8,
                                         devCheckFormat,
                                         devCheckFile,
                                         devEndFile,
                                         devSampleFormat,
                                         devAddSamples,
                                         devGetSamples,
                                         devFlush,
                                         devSetPosition,
                                         defaultSetDuration,
                                         defaultGetDuration,
                                         devHold,
                                         devReset,
                                         devSamplesUncommitted,
                                         devSetIndexCallback,
                                         devInsertIndex,
                                         devPoll};

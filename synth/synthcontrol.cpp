// Control of a synthesis: its end with the drain of the device or file
// output, and what ends or holds one from another thread (stop, reset,
// pause) and the application's waits.
#include <ulxsynth/synthcontrol.h>

#include <ulxsynth/soundmanager.h>
#include <ulxsynth/soundthread.h>
#include <ulxsynth/synththread.h>

namespace {
// An output written to (a device or a file, new or appended to); 4 and 5
// mean the sound thread refused or could not be reached.
bool isOpenStatus(int32_t status) {
    return status == SOUND_STATUS_INPUT || status == SOUND_STATUS_OUTPUT ||
           status == SOUND_STATUS_APPEND;
}
}  // namespace

void SynthControl::shutDown() {
    bool drain;
    {
        SynthRequests::Lock lock(m_thread.requests());
        if (m_thread.requests().queuedUnits() != 0) return;
        m_thread.indices().clearCharsInEngine();
        m_thread.indices().clearCharCount();
        drain = m_thread.output().soundThread() != nullptr && !m_thread.output().soundError();
        if (drain) {
            // Front methods wait meanwhile (post), without m_mutex
            // being held through the wait for the end marker.
            m_drain.begin();
        }
    }
    if (drain) {
        shutDownSound();
        SynthRequests::Lock lock(m_thread.requests());
        m_drain.end();
    }
    m_thread.output().sendRemaining();
}

void SynthControl::shutDownSound() {
    // A file takes status, marker, silence, flush and close as one message
    // (it reports the marker as it is inserted); a device, whose writes may
    // have to wait for room and whose marker comes once played, one by one.
    // Samples still gathered go out first, only to an output found open.
    const bool oneMessage = m_thread.output().gathered() == 0 && !m_thread.output().soundError() &&
                            m_thread.output().soundThread()->writesFile();
    uint32_t h = 0;
    int32_t failed = 0;
    int32_t status;
    if (oneMessage) {
        h = m_thread.indices().newIndex(INDEX_END_OF_SYNTHESIS, 0);
        status = m_thread.output().soundThread()->drainFile(
            static_cast<int32_t>(h), m_thread.requests().queuedUnits() == 0, &failed);
        if (!isOpenStatus(status) && h != 0) {
            m_thread.indices().discard(h);
            h = 0;
        }
    } else {
        status = m_thread.output().soundThread()->getStatus();
    }
    if (isOpenStatus(status)) {
        if (!oneMessage) {
            m_thread.output().writeGathered();
            h = m_thread.indices().newIndex(INDEX_END_OF_SYNTHESIS, 0);
        }
        if (h == 0) {
            m_thread.tellApplication(ULXMSG_NO_RESOURCES, 0);
        } else if (!oneMessage &&
                   (m_thread.output().soundError() ||
                    m_thread.output().soundThread()->insertIndex(static_cast<int32_t>(h)) == 0)) {
            m_thread.indices().discard(h);
            m_thread.output().postSoundError();
        } else {
            static const int32_t kSilence[1] = {0};
            if (oneMessage ? failed == 2
                           : m_thread.output().soundThread()->write(kSilence, 1) == 0 ||
                                 m_thread.output().soundThread()->flush() == 0) {
                // The close of the sound error delivers or drops the marker.
                m_thread.output().postSoundError();
            } else {
                // Signalled when the marker has been played or written, or by
                // stop; a device that stops playing (not held) is a sound
                // error, whose close delivers or drops the marker.
                if (!m_drain.awaitMarker(m_paused)) m_thread.output().postSoundError();
            }
            m_drain.forgetMarker();
        }
        // The drain closed the file itself when it had a marker to write.
        const bool closedByDrain = oneMessage && h != 0;
        SynthRequests::Lock lock(m_thread.requests());
        if (m_thread.requests().queuedUnits() == 0 && !m_thread.output().soundError() &&
            (closedByDrain ? failed == 3 : m_thread.output().soundThread()->close() == 0))
            m_thread.output().postSoundError();
    } else if (status == 5) {
        m_thread.output().postSoundError();
    }
}

void SynthControl::stopSynthesis(int32_t number) {
    SynthRequests::Lock lock(m_thread.requests());
    if (m_thread.requests().queuedUnits() == 0)
        m_thread.appQueue()->postUser(ULXMSG_SYNTH_DONE, number);
}

int SynthControl::stop() {
    std::lock_guard<std::mutex> serial(m_stopLock);
    StopState state;
    int result = stopHolding(&state);
    resumeAfterStop(state);
    return result;
}

int32_t SynthControl::reset(const std::function<int32_t()> &restart) {
    std::lock_guard<std::mutex> serial(m_stopLock);
    StopState state;
    int32_t result = stopHolding(&state);
    // The synthesis thread runs nothing until the engine is ready again:
    // what other threads add meanwhile is dropped, as during a stop.
    if (result == 0) result = restart();
    resumeAfterStop(state);
    return result;
}

int SynthControl::stopHolding(StopState *state) {
    int result = 0;
    // A counted reference: an output change the next text makes meanwhile
    // never frees the sound thread used here.
    state->format = m_thread.output().holdOutput();
    SoundThread *sound = state->format != nullptr ? state->format->getSoundThread() : nullptr;
    state->sound = sound;
    if (sound != nullptr) {
        sound->suspend();
        if (m_stopHook) m_stopHook();
        int32_t status = sound->getStatusDirect();
        if (isOpenStatus(status)) {
            if (sound->resetDirect() == 0 || sound->closeDirect() == 0) result = -16;
        }
        sound->dropHoldDirect();
    }
    // Releases a synthesis thread waiting for the end marker before m_mutex.
    m_drain.markerArrived();
    {
        SynthRequests::Lock lock(m_thread.requests());
        EngineWrapper *engine = m_thread.getCurrentEngine();
        // The abort only raises the engine's interrupt; what it answers is
        // the engine's shared error, which the synthesis thread may have set
        // already on meeting that same interrupt: never an error of the stop.
        if (engine != nullptr) engine->flush(1);
        // Before m_mutex is let go: the aborted synthesis, which goes on
        // without waiting for the application, finds the queue refusing
        // its code 7.
        m_thread.appQueue()->suspend();
    }
    // (A thread whose construction ran out of memory has no managers.)
    if (m_thread.getRomMngr() != nullptr) m_thread.getRomMngr()->stop();
    m_thread.requests().releaseRunningBlock();
    // Waits for the request now running; the engine answers at once.
    m_thread.suspend();
    m_thread.requests().forgetBlocks();
    {
        SynthRequests::Lock lock(m_thread.requests());
        EngineWrapper *engine = m_thread.getCurrentEngine();
        if (engine != nullptr && engine->flush(0) != 0) result = -15;
        m_thread.indices().dropPending();
        // No handle is held any more once the engine restarted, the device
        // was reset and the sound queue emptied: the records can go.
        if (result == 0) m_thread.indices().reclaimAll();
        m_thread.output().dropStaged();
        m_thread.indices().clearCharsInEngine();
        m_thread.requests().forgetQueued();
    }
    m_drain.forgetMarker();
    return result;
}

void SynthControl::resumeAfterStop(const StopState &state) {
    if (state.sound != nullptr) state.sound->resume();
    if (state.format != nullptr) m_thread.soundManager()->removeAudioFormat(state.format);
    // The romanizer before the own queue, so that no request runs while its
    // stop flag is still up.
    if (m_thread.getRomMngr() != nullptr) m_thread.getRomMngr()->resume();
    // Under m_mutex, which every front method posts under: a number handed
    // out from here on counts from 0, and the application queue takes the
    // message that answers it (a request accepted between the two resumes
    // would otherwise be answered into a suspended queue, or against a
    // target reset after it, and its wait would never end).
    SynthRequests::Lock lock(m_thread.requests());
    m_thread.appQueue()->resetSynthNumber();
    m_paused = 0;
    m_thread.appQueue()->pauseMessageQueue(0);
    m_thread.appQueue()->resume();
    m_thread.resume();
}

int SynthControl::pause(int on) {
    std::lock_guard<std::mutex> serial(m_stopLock);
    m_paused = on ? 1 : 0;
    m_thread.appQueue()->pauseMessageQueue(on);
    AudioFormat *format = m_thread.output().holdOutput();
    int result = 0;
    if (format != nullptr) {
        if (format->getSoundThread()->hold(on) == 0) {
            result = -16;
            // A device given up by the hold and taken meanwhile: the writes
            // held for it and the drain would wait for ever. The synthesis
            // ends with a sound error instead: its close ends the hold, and
            // a drain under way has no marker left to wait for (one not yet
            // begun finds the error and skips it).
            if (!on) {
                SynthRequests::Lock lock(m_thread.requests());
                m_thread.output().postSoundError();
                if (m_drain.active()) m_drain.markerArrived();
            }
        }
        m_thread.soundManager()->removeAudioFormat(format);
    }
    return result;
}

int32_t SynthControl::synchronize() {
    int32_t r = m_thread.appQueue()->synchronize();
    if (r == 4) m_thread.requests().synthesisHeard();
    return r;
}

int32_t SynthControl::poll() {
    int32_t r = m_thread.appQueue()->poll();
    if (r == 4) m_thread.requests().synthesisHeard();
    return r;
}

int32_t SynthControl::pollWait(long ms) {
    int32_t r = m_thread.appQueue()->pollWait(ms);
    if (r == 4) m_thread.requests().synthesisHeard();
    return r;
}

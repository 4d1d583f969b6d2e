// A synthesis thread with its application queue and parameter state, as an
// instance holds them, and a callback that records what the application
// hears (codes, values, and the samples of every code 1).
#ifndef ULX_SYNTH_TESTDATA_SYNTHRIG_H
#define ULX_SYNTH_TESTDATA_SYNTHRIG_H

#include <stdint.h>
#include <stdlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <ulxsynth/synththread.h>

#include "fakeengine/fakecontrol.h"

inline std::string fakeSection(const std::string &name, const std::string &more = "") {
    return "[" + name + "]\nPath=" + fakeEnginePath() + "\n" + more + "\n";
}

// An application queue that also notes every user message it accepted
// (code 7 never reaches the callback).
class NotingQueue : public VUKappMessageQueue {
public:
    // Noted before the message can be consumed (synchronize may return as
    // soon as it is in), and only when the queue accepts it.
    int32_t postMessage(VUKmessage *message, int32_t a, void *b, void *c) override {
        VUKmsgUser *user = dynamic_cast<VUKmsgUser *>(message);
        if (user == nullptr) return VUKappMessageQueue::postMessage(message, a, b, c);
        if (onPost) onPost(user->getCode());
        std::lock_guard<std::mutex> hold(m_lock);
        m_posted.push_back({user->getCode(), user->getValue()});
        int32_t r = VUKappMessageQueue::postMessage(message, a, b, c);
        if (r != 1) m_posted.pop_back();
        return r;
    }
    // Called on the posting thread with each user message's code (set it
    // before the synthesis starts).
    std::function<void(int32_t)> onPost;
    std::vector<std::pair<int32_t, intptr_t>> posted(int32_t code) {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<std::pair<int32_t, intptr_t>> out;
        for (auto &p : m_posted)
            if (p.first == code) out.push_back(p);
        return out;
    }
    void forget() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_posted.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<int32_t, intptr_t>> m_posted;
};

struct SynthRig {
    // Declared before the thread, so that they outlive it: the synthesis
    // thread writes the buffer until its destructor has stopped it.
    std::vector<short> buffer;
    std::mutex lock;
    std::vector<std::pair<int32_t, intptr_t>> heard;  // guarded by lock
    std::vector<short> samples;                       // guarded by lock
    std::vector<std::string> strings;                 // of codes 13 and 14, guarded by lock
    // What the callback answers to code 1 (0 takes, -1 declines).
    std::atomic<int32_t> sampleAnswer{0};

    NotingQueue app;
    ULXstate state;
    std::unique_ptr<SynthThread> owned{new SynthThread(&app, &state)};
    SynthThread &thread = *owned;

    SynthRig() { thread.registerCallback(this, &SynthRig::callback, this, 0, nullptr); }

    static int32_t callback(void *, int32_t code, intptr_t value, void *data) {
        SynthRig *rig = static_cast<SynthRig *>(data);
        if (code == ULXMSG_SAMPLES && rig->sampleAnswer.load() != 0) return rig->sampleAnswer;
        std::lock_guard<std::mutex> hold(rig->lock);
        rig->heard.push_back({code, value});
        // Answering 0 to a string or audio index takes its string over.
        if (code == ULXMSG_STRING_INDEX || code == ULXMSG_AUDIO_INDEX) {
            rig->strings.push_back(reinterpret_cast<const char *>(value));
            free(reinterpret_cast<void *>(value));
        }
        if (code == ULXMSG_SAMPLES)
            rig->samples.insert(
                rig->samples.end(), rig->buffer.begin(), rig->buffer.begin() + value / 2);
        return 0;
    }

    // Deletes the synthesis thread alone (the queue and state stay for an
    // application thread that may still be inside synchronize).
    void dropThread() { owned.reset(); }

    // A sample buffer of size bytes at rate: registerSampleBuffer's result.
    int32_t useBuffer(int32_t size, int32_t rate = 11025) {
        buffer.assign(static_cast<size_t>(size / 2), 0);
        ULXsampleFormat format = {2, rate, 16};
        return thread.output().registerSampleBuffer(buffer.data(), size, &format);
    }

    int32_t say(const std::string &text) {
        return thread.requests().addText(text.data(), static_cast<uint32_t>(text.size()), 1);
    }

    std::vector<std::pair<int32_t, intptr_t>> heardCodes() {
        std::lock_guard<std::mutex> hold(lock);
        return heard;
    }
    std::vector<short> heardSamples() {
        std::lock_guard<std::mutex> hold(lock);
        return samples;
    }
    int count(int32_t code) {
        if (code == ULXMSG_SYNTH_DONE) return static_cast<int>(app.posted(code).size());
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (auto &h : heard) n += h.first == code;
        return n;
    }
    void forget() {
        std::lock_guard<std::mutex> hold(lock);
        heard.clear();
        samples.clear();
        strings.clear();
        app.forget();
    }
};

// The samples the fake engine makes for a text of characters without
// blanks or annotations, at frames of frame samples.
inline std::vector<short> fakeSpeech(const std::string &characters, int frame) {
    std::vector<short> out;
    for (unsigned char c : characters)
        for (int i = 0; i < frame * kFakeFramesPerCharacter; ++i)
            out.push_back(static_cast<short>(fakeSample(c, i)));
    return out;
}

#endif

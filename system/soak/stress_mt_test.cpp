// Eight instances of the real system on eight threads, each speaking,
// stopping, pausing, resuming, changing voices and being deleted at
// random for a bounded time. Every synthesis ends with its done message
// (ulxSynchronize returns true) or a stop that was reported (ulxStop
// returns true); no thread stays stuck in a call. ULX_STRESS_SECONDS sets
// the time (default 3), ULX_STRESS_THREADS the threads (default 8).
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "system_speaker.h"

namespace {

using Clock = std::chrono::steady_clock;
using system_speaker::Speaker;

double stressSeconds() {
    const char *v = getenv("ULX_STRESS_SECONDS");
    double s = v ? atof(v) : 0;
    return s > 0 ? s : 3;
}

const char *const kTexts[] = {
    "你好，世界。",
    "今天是2026年12月17日，星期四。",
    "我们一起去公园散步，好不好？",
    "`vs70 这句话说得快一点。",
    "价格是35.50元，电话是010-12345678。",
    "他用iPhone给我发了一个email。",
    "<speak>欢迎<break time=\"100ms\"/>使用语音合成。</speak>",
};

constexpr int kTextCount = sizeof kTexts / sizeof *kTexts;

// Faults that must never come out of these calls (a stop or a pause is
// not one).
constexpr int32_t kFaults = ULX_SYSTEMERROR | ULX_NORESOURCES | ULX_ENGINEERROR | ULX_AUDIOERROR |
                            ULX_ROMANIZERERROR | ULX_PARAMETERERROR;

struct Worker {
    std::atomic<int> ops{0};
    std::atomic<int> phase{0};  // what the thread is doing: see kPhases
    std::atomic<bool> finished{false};
    int syntheses = 0, stops = 0, pauses = 0, voices = 0, deletes = 0;
    std::vector<std::string> faults;
    std::string said;  // the text spoken last
    int before = 0;    // the phase before this one
};

const char *const kPhases[] = {"idle", "new", "speak", "stop", "pause", "voice", "delete"};

void fault(Worker &w, const std::string &what, Speaker &s) {
    if (w.faults.size() < 5) {
        std::ostringstream o;
        o << what << " (\"" << w.said << "\" after " << kPhases[w.before] << "): status 0x"
          << std::hex << s.status();
        w.faults.push_back(o.str());
    }
    ulxClearErrors(s.handle());
}

void work(Worker &w, unsigned seed, Clock::time_point until) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto text = [&] { return w.said = kTexts[pick(kTextCount)]; };
    w.phase = 1;
    auto s = std::make_unique<Speaker>(system_speaker::kCharacters);
    while (Clock::now() < until && w.faults.size() < 5) {
        if (!s->ok()) {
            fault(w, "new instance", *s);
            break;
        }
        ulxSetParam(s->handle(), ulxAnnotationsInText, 1);
        switch (pick(6)) {
        case 0:
        case 1:  // speak to the end
            w.phase = 2;
            if (!s->add(text()) || !ulxSynthesize(s->handle()) || !ulxSynchronize(s->handle()) ||
                (s->status() & kFaults))
                fault(w, "speaking", *s);
            w.syntheses++;
            break;
        case 2:  // stop part way
            w.phase = 3;
            if (!s->add(text()) || !ulxSynthesize(s->handle()))
                fault(w, "speaking before a stop", *s);
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(30)));
            if (!ulxStop(s->handle())) fault(w, "stop", *s);
            if (ulxSpeaking(s->handle())) fault(w, "still speaking after a stop", *s);
            w.stops++;
            break;
        case 3:  // pause, resume, finish
            w.phase = 4;
            if (!s->add(text()) || !ulxSynthesize(s->handle()))
                fault(w, "speaking before a pause", *s);
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(10)));
            ulxPause(s->handle(), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(20)));
            ulxPause(s->handle(), 0);
            if (!ulxSynchronize(s->handle()) || (s->status() & kFaults))
                fault(w, "resumed speech", *s);
            ulxClearErrors(s->handle());
            w.pauses++;
            break;
        case 4:  // another standard voice
            w.phase = 5;
            if (!ulxCopyVoice(s->handle(), 1 + pick(8), 0)) fault(w, "voice", *s);
            w.voices++;
            break;
        default:  // delete, perhaps while speaking, and start again
            w.phase = 6;
            if (pick(2)) {
                s->add(text());
                ulxSynthesize(s->handle());
                std::this_thread::sleep_for(std::chrono::milliseconds(pick(20)));
            }
            s.reset();
            w.phase = 1;
            s = std::make_unique<Speaker>(system_speaker::kCharacters);
            w.deletes++;
            break;
        }
        w.before = w.phase;
        w.phase = 0;
        ++w.ops;
    }
    w.finished = true;
}

TEST(Stress, EightInstancesOnEightThreads) {
    const double seconds = stressSeconds();
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(seconds));
    // A call still running this long after the end is taken as stuck.
    const auto stuck = until + std::chrono::seconds(120);
    const char *t = getenv("ULX_STRESS_THREADS");
    std::vector<Worker> workers(t && atoi(t) > 0 ? static_cast<size_t>(atoi(t)) : 8);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers.size(); i++)
        threads.emplace_back(work, std::ref(workers[i]), 1000 + i, until);
    bool allDone = false;
    while (!allDone && Clock::now() < stuck) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        allDone = true;
        for (auto &w : workers) allDone = allDone && w.finished;
    }
    if (!allDone) {
        std::ostringstream o;
        for (size_t i = 0; i < workers.size(); i++)
            if (!workers[i].finished) o << " thread " << i << " in " << kPhases[workers[i].phase];
        // The threads cannot be joined: report and end the process so
        // the run does not hang.
        fprintf(stderr, "stress: stuck:%s\n", o.str().c_str());
        abort();
    }
    for (auto &t : threads) t.join();
    int ops = 0;
    for (size_t i = 0; i < workers.size(); i++) {
        const Worker &w = workers[i];
        ops += w.ops;
        for (const std::string &f : w.faults) ADD_FAILURE() << "thread " << i << ": " << f;
        printf("thread %zu: %d syntheses, %d stops, %d pauses, %d voices, %d deletes\n",
               i,
               w.syntheses,
               w.stops,
               w.pauses,
               w.voices,
               w.deletes);
    }
    EXPECT_GT(ops, static_cast<int>(workers.size()));
}

}  // namespace

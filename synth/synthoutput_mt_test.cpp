// Several instances on several threads speak to wav files, the emulated
// device and sample buffers, and are stopped, paused and deleted at random,
// each by the thread that owns it.  Run under the sanitizers: no race, no
// deadlock, no leak.  Two seconds; ULX_STRESS_SECONDS runs it longer.
#include <ulxsynth/synththread.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/soundmanager.h>
#include <ulxsynth/textfilter.h>

#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

using Clock = std::chrono::steady_clock;

double stressSeconds() {
    const char *s = getenv("ULX_STRESS_SECONDS");
    double v = s != nullptr ? atof(s) : 0;
    return v > 0 ? v : 2.0;
}

const std::string kIni = fakeSection("1.0") + fakeSection("3.0", "CallbackFlag=0x33f\n");

struct Owner {
    std::string dir;
    std::mt19937 random;
    std::unique_ptr<SynthRig> rig;
    std::string output;  // kept alive while a format names it
    int syntheses = 0;

    Owner(const std::string &d, unsigned seed) : dir(d), random(seed) {}

    unsigned pick(unsigned n) { return random() % n; }

    void fresh() {
        rig = std::make_unique<SynthRig>();
        rig->state.setInitialState(&rig->thread, pick(2) ? 0x10000 : 0x30000);
        switch (pick(3)) {
        case 0: {
            output = dir + "/out" + std::to_string(pick(2)) + ".wav";
            ULXaudioFormat f = {2, pick(2) ? 11025 : 22050, 16, output.c_str(), 10, 2200, 0, 2200};
            rig->thread.output().newAudioFormat(&f);
            break;
        }
        case 1: {
            output = std::to_string(pick(3));
            ULXaudioFormat f = {2, 11025, 16, output.c_str(), 10, 2200, 0, 2200};
            rig->thread.output().newAudioFormat(&f);
            break;
        }
        default:
            rig->useBuffer(2 * (1 + static_cast<int32_t>(pick(3000))), pick(2) ? 11025 : 22050);
            break;
        }
    }

    void round() {
        if (!rig || pick(10) == 0) {
            rig.reset();  // deleted while it may still speak
            fresh();
        }
        SynthThread &t = rig->thread;
        TextFilter filter;
        std::string text = "ab `vs250 cd `ui\"m\" ef. gh ij";
        filter.addText(&text[0], static_cast<long>(text.size()), 0, 1, 0, &rig->state, &t);
        t.requests().insertIndex(static_cast<int32_t>(pick(100)));
        t.requests().insertIndex("mark");
        rig->say("klmno pq");
        t.requests().synthesize();
        switch (pick(4)) {
        case 0:
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(5)));
            t.control().stop();
            break;
        case 1:
            t.control().pause(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(5)));
            // A device that another instance took meanwhile cannot be had
            // back (-16): try again for a while, as an application would,
            // then give the speech up.
            for (int tries = 0; t.control().pause(0) != 0; ++tries) {
                if (tries == 50) {
                    t.control().stop();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            t.control().synchronize();
            break;
        case 2:
            std::this_thread::sleep_for(std::chrono::milliseconds(pick(3)));
            rig.reset();
            return;
        default:
            t.control().synchronize();
            break;
        }
        ++syntheses;
    }
};

TEST(SynthOutputStress, InstancesSpeakStopPauseAndGo) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    // The devices play 50 times faster than real time.
    ASSERT_EQ(dspEmuConfigure("speed=50"), 1);
    char tmpl[] = "/tmp/synthstress_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const auto end = Clock::now() + std::chrono::duration<double>(stressSeconds());
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < 4; ++n) {
        threads.emplace_back([&, n] {
            Owner owner(std::string(tmpl) + "/" + std::to_string(n), 1234 + n);
            mkdir(owner.dir.c_str(), 0700);
            while (Clock::now() < end) owner.round();
            owner.rig.reset();
            total += owner.syntheses;
            std::string cmd = "rm -rf '" + owner.dir + "'";
            EXPECT_EQ(system(cmd.c_str()), 0);
        });
    }
    for (auto &t : threads) t.join();
    rmdir(tmpl);
    EXPECT_GT(total.load(), 0);
}

}  // namespace

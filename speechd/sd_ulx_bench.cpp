// Latency of output modules through the protocol, as the server sees it:
// STOP to 703 (and no audio after it), KEY and CHAR to the first 705.
// sd_ulx beside Debian's espeak-ng module, the same harness and the same
// commands, 50 rounds each; prints median and worst in milliseconds.
//
//   sd_ulx_bench [ROUNDS]
//
// sd_ulx runs over the build's system ini (ULXINI unless set); the
// espeak-ng module is /usr/lib/speech-dispatcher-modules/sd_espeak-ng with
// its configuration from /etc/speech-dispatcher/modules.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modulechild.h"

using namespace sdulx;

namespace {

struct Figures {
    std::vector<double> stop, key, character;
    int audioAfterStop = 0, failures = 0;
};

std::string statistics(std::vector<double> v) {
    if (v.empty()) return "      -        -";
    std::sort(v.begin(), v.end());
    char out[64];
    snprintf(out, sizeof out, "%7.2f  %7.2f", v[v.size() / 2], v.back());
    return out;
}

// Reads to the message's final event; false on a timeout.
bool drain(ModuleChild &m, int *audioAfter = nullptr, bool *sawFinal = nullptr) {
    for (;;) {
        Reply r = m.reply(20000);
        if (r.timedOut) return false;
        const std::string code = r.code();
        if (code == "705" && audioAfter && sawFinal && *sawFinal) ++*audioAfter;
        if (code == "702" || code == "703" || code == "704") return true;
    }
}

// Sends a one-line message; the time from its closing dot to the first
// 705, then reads to its end.
bool firstAudio(ModuleChild &m, const char *command, const char *data, std::vector<double> *out) {
    m.send(std::string(command) + "\n");
    if (m.reply().code() != "202") return false;
    m.send(std::string(data) + "\n.\n");
    const double t = nowMs();
    for (;;) {
        Reply r = m.reply(20000);
        if (r.timedOut) return false;
        if (r.code() == "705") {
            out->push_back(nowMs() - t);
            return drain(m);
        }
        if (r.code() == "702" || r.code() == "703") return false;
    }
}

Figures measure(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                const std::string &settings, const std::string &longText, int rounds) {
    Figures f;
    ModuleChild m(argv, env);
    if (!m.started()) {
        ++f.failures;
        return f;
    }
    m.send("INIT\n");
    if (m.reply(30000).code() != "299") {
        ++f.failures;
        return f;
    }
    m.send("AUDIO\naudio_output_method=server\n.\n");
    m.reply();
    m.reply();
    m.send("SET\n" + settings + ".\n");
    m.reply();
    m.reply();
    for (int i = 0; i < rounds; ++i) {
        if (!firstAudio(m, "KEY", "space", &f.key)) ++f.failures;
        if (!firstAudio(m, "CHAR", "中", &f.character)) ++f.failures;
        // STOP while the audio flows: time to 703, then nothing more.
        m.send("SPEAK\n");
        m.reply();
        m.send(longText + "\n.\n");
        bool started = false;
        for (;;) {
            Reply r = m.reply(20000);
            if (r.timedOut || r.code() == "702") break;
            if (r.code() == "705") {
                started = true;
                break;
            }
        }
        if (!started) {
            ++f.failures;
            continue;
        }
        m.send("STOP\n");
        const double t = nowMs();
        bool stopped = false;
        for (;;) {
            Reply r = m.reply(20000);
            if (r.timedOut) break;
            if (r.code() == "703" || r.code() == "702") {
                f.stop.push_back(nowMs() - t);
                stopped = true;
                break;
            }
        }
        if (!stopped) ++f.failures;
        // Nothing after the final event: the next reply is LIST VOICES's.
        m.send("LIST VOICES\n");
        for (;;) {
            Reply r = m.reply(20000);
            if (r.timedOut) break;
            if (r.code() == "705") ++f.audioAfterStop;
            if (r.code() == "200") break;
        }
    }
    m.send("QUIT\n");
    m.reply();
    return f;
}

}  // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? atoi(argv[1]) : 50;
    std::string text = "<speak>";
    for (int i = 0; i < 40; ++i) text += "今天天气很好，我们去公园散步吧。This is a sentence. ";
    text += "</speak>";
    const std::string ini = getenv("ULXINI") ? getenv("ULXINI") : ULX_SYSTEM_INI;
    const std::string base =
        "rate=0\npitch=0\npitch_range=0\nvolume=0\npunctuation_mode=none\n"
        "spelling_mode=off\ncap_let_recogn=none\nvoice=male1\nsynthesis_voice=NULL\n";
    struct Row {
        const char *name;
        Figures f;
    } rows[] = {
        {"sd_ulx",
         measure({SD_ULX},
                 {"ULXINI=" + ini, "ULX_AUDIO_EMULATION=1"},
                 base + "language=zh\n",
                 text,
                 rounds)},
        {"sd_espeak-ng",
         measure({"/usr/lib/speech-dispatcher-modules/sd_espeak-ng",
                  "/etc/speech-dispatcher/modules/espeak-ng.conf"},
                 {},
                 base + "language=zh\n",
                 text,
                 rounds)},
    };
    printf("%d rounds, milliseconds        median    worst\n", rounds);
    for (const Row &r : rows) {
        printf("%-13s STOP to 703      %s   (audio after it: %d, failures: %d)\n",
               r.name,
               statistics(r.f.stop).c_str(),
               r.f.audioAfterStop,
               r.f.failures);
        printf("%-13s KEY to 705       %s\n", r.name, statistics(r.f.key).c_str());
        printf("%-13s CHAR to 705      %s\n", r.name, statistics(r.f.character).c_str());
    }
    printf("targets: STOP 10 ms, KEY/CHAR 15 ms\n");
    return 0;
}

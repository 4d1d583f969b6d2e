// klatt_vowels: fills the parameter tracks for a short vowel sequence given
// as text and synthesizes it through the synthesis driver into a wav file.
//
// Description, one statement a line ('#' starts a comment):
//   rate 8000|11025|22050     sample rate (default 11025)
//   f0 N                      fundamental in tenths of Hz (default 1000)
//   av N                      voicing amplitude, dB (default 60)
//   gain N                    overall gain, dB (default 0)
//   formants N                cascade formants, 3 to 5 (default 5)
//   pause MS                  silence
//   vowel NAME MS F1 F2 [F3 [B1 B2 B3]]
//   fric NAME MS AF            frication noise through the parallel branch
// Usage: klatt_vowels description.txt out.wav
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <klatt/synth_driver.h>

namespace {

// Turns a line-based description into segments, lays these out as breakpoints on the synthesis
// tracks, renders them range by range and stores the samples as a 16-bit wav. parse() fills a
// Script; main() writes the breakpoints of all segments first and only then synthesizes, while
// collect() gathers the samples for writeWav(). The Track values are the track numbers passed to
// addStreamArrayPtVal, so their order counts; T_F1 + k and T_B1 + k also need the first three
// formants and bandwidths to be consecutive.
enum Track {
    T_F0 = 0,
    T_F1,
    T_F2,
    T_F3,
    T_F4,
    T_F5,
    T_B1,
    T_B2,
    T_B3,
    T_B4,
    T_B5,
    T_FNP,
    T_FNZ,
    T_FTP,
    T_FTZ,
    T_TL,
    T_OQ,
    T_FL,
    T_DI,
    T_AV,
    T_AH,
    T_AF,
    T_A1F,
    T_A2F,
    T_A3F,
    T_A4F,
    T_A5F,
    T_AB
};

// The defaults stand for whatever a line leaves out. A pause keeps the default formants and clears
// only voiced, so main() writes zero for all its amplitudes.
struct Segment {
    bool voiced = true;
    bool fric = false;
    int ms = 0;
    int f[3] = {500, 1500, 2500};
    int b[3] = {60, 90, 150};
    int af = 0;
};

// The settings hold for the whole run: main() reads them after parsing, so a later av line also
// changes the segments listed before it.
struct Script {
    int rate = 11025;
    int f0 = 1000;
    int av = 60;
    int gain = 0;
    int formants = 5;
    std::vector<Segment> segs;
};

// Stops at the first line it cannot read and names it in err, counting lines from 1; sc may then
// be partly filled. A line has to fit the buffer, since fgets hands over the rest as a further
// line.
bool parse(FILE *in, Script &sc, std::string &err) {
    char line[512];
    int n = 0;
    while (std::fgets(line, sizeof line, in)) {
        ++n;
        // Cutting the comment first turns a line holding nothing else into a blank one, which the
        // next sscanf skips.
        char *hash = std::strchr(line, '#');
        if (hash) *hash = 0;
        char word[32], name[32];
        if (std::sscanf(line, "%31s", word) != 1) continue;
        int v[8];
        bool ok = true;
        if (!std::strcmp(word, "rate")) {
            // %*s steps over the statement word without being counted, so a result of 1 means that
            // the number was read.
            ok = std::sscanf(line, "%*s %d", &sc.rate) == 1 &&
                 (sc.rate == 8000 || sc.rate == 11025 || sc.rate == 22050);
        } else if (!std::strcmp(word, "f0")) {
            ok = std::sscanf(line, "%*s %d", &sc.f0) == 1 && sc.f0 >= 0 && sc.f0 < 32768;
        } else if (!std::strcmp(word, "av")) {
            ok = std::sscanf(line, "%*s %d", &sc.av) == 1;
        } else if (!std::strcmp(word, "formants")) {
            ok = std::sscanf(line, "%*s %d", &sc.formants) == 1 && sc.formants >= 3 &&
                 sc.formants <= 5;
        } else if (!std::strcmp(word, "gain")) {
            ok = std::sscanf(line, "%*s %d", &sc.gain) == 1;
        } else if (!std::strcmp(word, "pause")) {
            Segment s;
            s.voiced = false;
            ok = std::sscanf(line, "%*s %d", &s.ms) == 1 && s.ms > 0;
            // Added even when the number was bad; ok then ends parse() below and main() drops the
            // whole script.
            sc.segs.push_back(s);
        } else if (!std::strcmp(word, "vowel")) {
            // k counts the name too: "vowel a 250 700 1220" gives 4, the least accepted, and F3
            // stays 2500. 5 adds F3 and 8 all three bandwidths; with 6 or 7 the set of bandwidths
            // is incomplete and the defaults stay.
            int k = std::sscanf(line,
                                "%*s %31s %d %d %d %d %d %d %d",
                                name,
                                &v[0],
                                &v[1],
                                &v[2],
                                &v[3],
                                &v[4],
                                &v[5],
                                &v[6]);
            Segment s;
            ok = k >= 4 && v[0] > 0;
            if (ok) {
                s.ms = v[0];
                s.f[0] = v[1];
                s.f[1] = v[2];
                if (k >= 5) s.f[2] = v[3];
                if (k >= 8) {
                    s.b[0] = v[4];
                    s.b[1] = v[5];
                    s.b[2] = v[6];
                }
                sc.segs.push_back(s);
            }
        } else if (!std::strcmp(word, "fric")) {
            Segment s;
            s.voiced = false;
            s.fric = true;
            ok = std::sscanf(line, "%*s %31s %d %d", name, &s.ms, &s.af) == 3 && s.ms > 0;
            // Every fricative gets the same formants whatever its name, which is read only to get
            // past it. The bandwidths keep their defaults.
            s.f[0] = 400;
            s.f[1] = 1600;
            s.f[2] = 2600;
            sc.segs.push_back(s);
        } else {
            ok = false;
        }
        if (!ok) {
            err = "line " + std::to_string(n) + ": cannot read \"" + std::string(word) + "\"";
            return false;
        }
    }
    if (sc.segs.empty()) {
        err = "no segments";
        return false;
    }
    return true;
}

struct Out {
    std::vector<int16_t> samples;
};

// data is the Out registered in main(). Samples are appended, so the ranges join up in the order
// they are synthesized.
int collect(int count, int32_t *s, void *data) {
    Out *o = static_cast<Out *>(data);
    for (int i = 0; i < count; ++i) o->samples.push_back((int16_t)s[i]);
    return 0;
}

// Low byte first, as a wav file needs, whatever the byte order of the machine.
void put16(FILE *f, uint32_t v) {
    std::fputc((int)(v & 0xFF), f);
    std::fputc((int)((v >> 8) & 0xFF), f);
}
void put32(FILE *f, uint32_t v) {
    put16(f, v & 0xFFFF);
    put16(f, v >> 16);
}

// The header takes 44 bytes, and its first size field counts the file without the leading 8. For
// 100 samples, bytes is 200, that field 236 and the file 244 bytes long.
bool writeWav(const char *path, int rate, const std::vector<int16_t> &s) {
    FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    uint32_t bytes = (uint32_t)(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, (uint32_t)rate);
    // Bytes per second: one channel of two bytes a sample, so 22050 at a rate of 11025.
    put32(f, (uint32_t)rate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (int16_t v : s) put16(f, (uint16_t)v);
    // Buffered bytes may be written only here, so a full disk can show up as a failure of fclose.
    return std::fclose(f) == 0;
}

void add(DlangState *st, int track, int value, int time) {
    addStreamArrayPtVal(st, track, value, time);
}

}  // namespace

// Tracks every segment holds at one value, in the order they are written;
// the parallel amplitudes only in a fricative (0 elsewhere).
struct Held {
    int track;
    int value;
};
const Held kHeld[] = {{T_F4, 3300},
                      {T_B4, 250},
                      {T_F5, 3750},
                      {T_B5, 200},
                      {T_FNP, 280},
                      {T_FNZ, 280},
                      {T_FTP, 250},
                      {T_FTZ, 250},
                      {T_OQ, 50},
                      {T_TL, 0},
                      {T_FL, 0},
                      {T_DI, 0},
                      {T_A1F, 0}};
const Held kFricationHeld[] = {{T_A2F, 50}, {T_A3F, 55}, {T_A4F, 60}, {T_A5F, 60}};

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s description.txt out.wav\n", argv[0]);
        return 2;
    }
    FILE *in = std::fopen(argv[1], "r");
    if (!in) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    Script sc;
    std::string err;
    bool ok = parse(in, sc, err);
    std::fclose(in);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
        return 1;
    }

    DlangState *st = nullptr;
    // initStreamArrays runs only if dlang_new succeeded, as it needs the state made there.
    if (dlang_new(&st, nullptr) != 0 || initStreamArrays(st) != 0) {
        std::fprintf(stderr, "out of memory\n");
        return 1;
    }
    Out out;
    setSynthToCallback(st, collect, &out);
    turnLazyWriteOn(st);

    // Breakpoints: each segment holds its targets from 25 ms after its
    // start (or from its start when it is the first) to its end; the
    // tracks glide linearly between neighbours.
    int t = 0;
    for (size_t i = 0; i < sc.segs.size(); ++i) {
        const Segment &s = sc.segs[i];
        // A 250 ms vowel after a 30 ms pause has t = 30, so it holds from 55 to 280 and the glide
        // fills 30 to 55. Up to 60 ms the glide takes a third of the segment instead, 10 ms of 30,
        // so that from stays before to.
        int from = i == 0 ? 0 : t + (s.ms > 60 ? 25 : s.ms / 3);
        int to = t + s.ms;
        // The same values at both times make the flat stretch; a single point would let the tracks
        // glide on at once towards the next segment.
        for (int at : {from, to}) {
            add(st, T_F0, s.voiced ? sc.f0 : 0, at);
            add(st, T_AV, s.voiced ? sc.av : 0, at);
            add(st, T_AF, s.fric ? s.af : 0, at);
            add(st, T_AH, 0, at);
            for (int k = 0; k < 3; ++k) {
                add(st, T_F1 + k, s.f[k], at);
                add(st, T_B1 + k, s.b[k], at);
            }
            for (const Held &h : kHeld) add(st, h.track, h.value, at);
            // The zeros are needed as well: without them no point would bring these amplitudes
            // down after a fricative.
            for (const Held &h : kFricationHeld) add(st, h.track, s.fric ? h.value : 0, at);
            add(st, T_AB, 0, at);
        }
        t = to;
    }
    // One range per segment; every one but the last is held open.
    int total = t;
    t = 0;
    int failures = 0;
    for (size_t i = 0; i < sc.segs.size(); ++i) {
        int end = t + sc.segs[i].ms;
        bool last = i + 1 == sc.segs.size();
        // The order of the values is what callSynthesizeArray goes by. For segments of 30 and 250
        // ms the first range runs from 0 to 30 with 280, the total, in fourth place; the last runs
        // from 30 to 280 with 0 there.
        std::vector<SynthArg> args = {{-4, 0},
                                      {-5, (double)t},
                                      {-5, (double)end},
                                      {-5, last ? 0.0 : (double)total},
                                      {-5, 0.0},
                                      {-4, (double)sc.rate},
                                      {-4, 5},
                                      {-4, (double)sc.formants},
                                      {-5, (double)sc.gain},
                                      {-5, 0.0},
                                      {-5, 0.0},
                                      {-5, 0.0},
                                      {-5, 1.0},
                                      {-4, 0}};
        // A failed range does not stop the others, so the message gives the full number; no wav is
        // written then.
        if (callSynthesizeArray(st, args.data(), (int)args.size()) != 0) ++failures;
        t = end;
    }
    // Deleted before the results are looked at, so both exits below release the state. The samples
    // live in out and are not affected.
    dlang_delete(&st);
    if (failures) {
        std::fprintf(stderr, "%d ranges failed\n", failures);
        return 1;
    }
    if (!writeWav(argv[2], sc.rate, out.samples)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

// Sound files: format choice, headers byte for byte, appending, refusals,
// and (when sox is installed) what another reader makes of the files.
#include <gtest/gtest.h>

#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <ulxsynth/g711.h>
#include <ulxsynth/linuxaudio.h>
#include <ulxsynth/soundfile.h>
#include <ulxsynth/soundformats.h>

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/ulxsoundXXXXXX";
        const char *p = mkdtemp(t);
        path = p != nullptr ? p : "";
    }
    ~TempDir() {
        if (!path.empty()) system(("rm -rf '" + path + "'").c_str());
    }
    std::string file(const std::string &name) const { return path + "/" + name; }
};

std::vector<unsigned char> readAll(const std::string &path) {
    std::vector<unsigned char> out;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back((unsigned char)c);
    fclose(f);
    return out;
}

void writeAll(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

uint32_t le32(const std::vector<unsigned char> &b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}
uint16_t le16(const std::vector<unsigned char> &b, size_t at) {
    return (uint16_t)(b[at] | (b[at + 1] << 8));
}
uint32_t be32(const std::vector<unsigned char> &b, size_t at) {
    return ((uint32_t)b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::string tag(const std::vector<unsigned char> &b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

std::vector<int32_t> tone(size_t n, int rate, int amplitude = 12000) {
    std::vector<int32_t> s(n);
    for (size_t i = 0; i < n; i++)
        s[i] = (int32_t)lround(amplitude * sin(2 * M_PI * 440.0 * (double)i / rate));
    return s;
}

// A file of a type, written in an encoding at a rate and width.
struct FileCase {
    const char *file;
    int encoding, rate, width;
};

// Chooses the output the way the sound output does (rate, width, then the
// file with its encoding) and writes the samples in one open-write-close.
struct Writer {
    SoundFile f;
    std::string name;
    int setup = 0, open = 0, write = 0, close = 0;
    Writer(const std::string &path, int encoding, int rate, int width,
           const std::vector<int32_t> &samples)
        : name(path) {
        constructSoundFile(&f);
        soundFileRate(&f, rate);
        soundFileWidth(&f, width);
        setup = soundFileSetFile(&f, &name[0], encoding);
        if (!setup) return;
        open = soundFileOpenAppend(&f);
        if (!open) return;
        write =
            soundFileWrite(&f, &linear16SampleFormat, samples.data(), (unsigned int)samples.size());
        close = soundFileClose(&f);
    }
    bool ok() const { return setup == 1 && open == 1 && write == 1 && close == 1; }
};

bool haveSox() {
    return system("command -v soxi >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") == 0;
}

std::string run(const std::string &cmd) {
    std::string out;
    FILE *p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Samples sox decodes from a file, as 16-bit values.
std::vector<int16_t> soxDecode(const std::string &input, const TempDir &dir) {
    std::string out = dir.file("decoded.s16");
    run("sox " + input + " -t raw -e signed-integer -b 16 -L " + out);
    std::vector<unsigned char> b = readAll(out);
    std::vector<int16_t> s(b.size() / 2);
    for (size_t i = 0; i < s.size(); i++) s[i] = (int16_t)(b[2 * i] | (b[2 * i + 1] << 8));
    return s;
}

}  // namespace

// ---- choosing a format -------------------------------------------------------

TEST(SoundFileChoice, ExtensionPicksTheFormat) {
    struct Case {
        const char *name;
        SoundFormatStruct *format;
    } cases[] = {
        {"x.wav", &waveSoundFormat},
        {"x.WAV", &waveSoundFormat},
        {"x.out", &waveSoundFormat},
        {"noextension", &waveSoundFormat},
        {"x.wav.tmp", &waveSoundFormat},
        {"a.b/c", &waveSoundFormat},
        {"x.au", &sunSoundFormat},
        {"x.AU", &sunSoundFormat},
        {"x.snd", &nextSoundFormat},
        {"x.ral", &rawALawSoundFormat},
        {"x.rau", &rawmuSoundFormat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SoundFile f;
        constructSoundFile(&f);
        std::string name = c.name;
        EXPECT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
        EXPECT_EQ(f.format, c.format);
        EXPECT_EQ(f.name, &name[0]);
    }
    EXPECT_STREQ(soundFileExtension("a.b/c"), "b/c");
    EXPECT_STREQ(soundFileExtension("plain"), "");
    EXPECT_EQ(soundFormatNamed("DEV"), &LinuxOssSoundFormat);
}

TEST(SoundFileChoice, DefaultsAndRefusals) {
    struct Case {
        const char *name;
        int encoding, rate, width;
        int accepted, wantEncoding, wantRate, wantWidth;
    } cases[] = {
        {"a.wav", 0, 0, 0, 1, 2, 11025, 16},
        {"a.wav", 3, 0, 0, 1, 3, 11025, 8},
        {"a.wav", 2, 22050, 8, 1, 2, 22050, 8},
        {"a.wav", 3, 22050, 8, 0, 3, 22050, 8},
        {"a.wav", 4, 8000, 16, 0, 4, 8000, 16},
        {"a.wav", 1, 8000, 16, 0, 1, 8000, 16},
        {"a.au", 0, 0, 0, 1, 3, 8000, 8},
        {"a.au", 4, 8000, 8, 0, 4, 8000, 8},
        {"a.snd", 2, 0, 0, 1, 2, 8000, 16},
        {"a.au", 2, 22050, 16, 0, 2, 22050, 16},
        {"a.ral", 0, 0, 0, 1, 4, 8000, 8},
        {"a.ral", 3, 8000, 8, 0, 3, 8000, 8},
        {"a.rau", 0, 11025, 0, 1, 3, 11025, 8},
        {"a.rau", 3, 8000, 16, 0, 3, 8000, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " enc " + std::to_string(c.encoding));
        SoundFile f;
        constructSoundFile(&f);
        std::string name = c.name;
        soundFileRate(&f, c.rate);
        soundFileWidth(&f, c.width);
        EXPECT_EQ(soundFileSetFile(&f, &name[0], c.encoding), c.accepted);
        EXPECT_EQ(f.encoding, c.wantEncoding);
        EXPECT_EQ(f.rate, c.wantRate);
        EXPECT_EQ(f.width, c.wantWidth);
    }
}

TEST(SoundFileCore, RegistryAndConversion) {
    EXPECT_EQ(initializeSoundFormats(), 1);
    EXPECT_EQ(defaultSoundFormat(), &waveSoundFormat);
    SampleFormatStruct lin = {0, 32767}, u8 = {128, 127}, s8 = {0, 127};
    EXPECT_EQ(convertSample(&lin, &lin, 1234), 1234);
    EXPECT_EQ(convertSample(&lin, &u8, -32768), 1);
    EXPECT_EQ(convertSample(&lin, &u8, 32767), 255);
    EXPECT_EQ(convertSample(&lin, &u8, 0), 128);
    EXPECT_EQ(convertSample(&lin, &s8, -1000), -3);
    EXPECT_EQ(convertSample(&u8, &lin, 130), 516);
    // The lowest 8-bit values (one past the peak below zero) stay within 16 bits.
    EXPECT_EQ(convertSample(&u8, &lin, 0), -32768);
    EXPECT_EQ(convertSample(&s8, &lin, -128), -32768);
    EXPECT_EQ(convertSample(&u8, &lin, 255), 32766);
    SampleFormatStruct zeroPeak = {0, 0};
    EXPECT_EQ(convertSample(&lin, &zeroPeak, 77), 77);  // no division by 0

    SoundFile f;
    constructSoundFile(&f);
    EXPECT_EQ(soundFileClose(&f), 1);       // closed already
    EXPECT_EQ(soundFileOpenAppend(&f), 0);  // no format chosen
    EXPECT_EQ(soundFileClose(nullptr), 0);
    EXPECT_EQ(soundFileWrite(nullptr, &lin, nullptr, 0), 0);
}

TEST(SoundFileCore, SetUpIsFixedWhileOpen) {
    TempDir dir;
    std::string name = dir.file("open.wav");
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
    ASSERT_EQ(soundFileOpenAppend(&f), 1);
    EXPECT_EQ(soundFileGetStatus(&f), SOUND_STATUS_APPEND);
    EXPECT_EQ(soundFileRate(&f, 8000), 0);
    EXPECT_EQ(f.rate, 11025);
    std::string other = dir.file("other.au");
    EXPECT_EQ(soundFileSetFile(&f, &other[0], 0), 0);
    EXPECT_EQ(f.format, &waveSoundFormat);
    EXPECT_EQ(soundFileOpenAppend(&f), 0);
    EXPECT_EQ(soundFileClose(&f), 1);
    EXPECT_EQ(soundFileGetStatus(&f), SOUND_STATUS_CLOSED);
    EXPECT_EQ(f.formatState, nullptr);
}

TEST(SoundFileCore, FileThatCannotBeOpened) {
    std::string name = "/nonexistent-dir-for-ulx/x.wav";
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
    EXPECT_EQ(soundFileOpenAppend(&f), 0);
    EXPECT_EQ(soundFileGetStatus(&f), SOUND_STATUS_CLOSED);
    EXPECT_EQ(f.stream, nullptr);
    EXPECT_EQ(soundFileFlush(&f), 0);  // a file flush without a stream
}

// Values the format refused stay stored, but the file does not open.
TEST(SoundFileCore, RefusedSetUpDoesNotOpen) {
    TempDir dir;
    std::string name = dir.file("odd.wav");
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
    EXPECT_EQ(soundFileRate(&f, 12345), 0);
    EXPECT_EQ(f.rate, 12345);
    EXPECT_EQ(soundFileOpenAppend(&f), 0);
    EXPECT_EQ(soundFileCreateOutput(&f), 0);
    EXPECT_EQ(fopen(name.c_str(), "rb"), nullptr);
}

// Files report an index the moment it is inserted.
TEST(SoundFileCore, FileIndicesAreReportedAtOnce) {
    TempDir dir;
    std::string name = dir.file("i.wav");
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
    ASSERT_EQ(soundFileOpenAppend(&f), 1);
    std::vector<int> seen;
    soundFileSetIndexCallback(
        &f, [](int i, void *d) { static_cast<std::vector<int> *>(d)->push_back(i); }, &seen);
    EXPECT_EQ(soundFileInsertIndex(&f, 7), 1);
    EXPECT_EQ(soundFilePoll(&f), 1);
    EXPECT_EQ(seen, std::vector<int>{7});
    EXPECT_EQ(soundFileHold(&f, 1), 1);
    EXPECT_EQ(soundFileReset(&f), 1);
    EXPECT_EQ(soundFileSamplesUncommitted(&f), 0);
    soundFileClose(&f);
}

// ---- headers byte for byte ----------------------------------------------------

TEST(SoundFileHeaders, WaveLinear16) {
    TempDir dir;
    std::vector<int32_t> s = tone(1000, 11025);
    Writer w(dir.file("t.wav"), 0, 11025, 16, s);
    ASSERT_TRUE(w.ok());
    std::vector<unsigned char> b = readAll(w.name);
    ASSERT_EQ(b.size(), 44u + 2 * 1000);
    const unsigned char header[44] = {'R', 'I', 'F',  'F',  0xF4, 0x07, 0,    0,    'W',  'A', 'V',
                                      'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                      1,   0,   0x11, 0x2B, 0,    0,    0x22, 0x56, 0,    0,   2,
                                      0,   16,  0,    'd',  'a',  't',  'a',  0xD0, 0x07, 0,   0};
    EXPECT_EQ(memcmp(b.data(), header, 44), 0);
    for (size_t i = 0; i < s.size(); i++) ASSERT_EQ((int16_t)le16(b, 44 + 2 * i), s[i]) << i;
}

TEST(SoundFileHeaders, WaveEightBitMuLawAndALaw) {
    TempDir dir;
    std::vector<int32_t> s = tone(800, 8000);
    struct Case {
        int encoding;
        const char *file;
        uint16_t formatTag;
        size_t dataAt;
    } cases[] = {{2, "u8.wav", 1, 44}, {3, "mu.wav", 7, 46}, {4, "a.wav", 6, 46}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Writer w(dir.file(c.file), c.encoding, 8000, 8, s);
        ASSERT_TRUE(w.ok());
        std::vector<unsigned char> b = readAll(w.name);
        ASSERT_EQ(b.size(), c.dataAt + 800);
        bool g711 = c.dataAt == 46;
        EXPECT_EQ(tag(b, 0), "RIFF");
        EXPECT_EQ(le32(b, 4), 800u + (g711 ? 38 : 36));
        EXPECT_EQ(tag(b, 8), "WAVE");
        EXPECT_EQ(tag(b, 12), "fmt ");
        EXPECT_EQ(le32(b, 16), g711 ? 18u : 16u);
        EXPECT_EQ(le16(b, 20), c.formatTag);
        EXPECT_EQ(le16(b, 22), 1);
        EXPECT_EQ(le32(b, 24), 8000u);
        EXPECT_EQ(le32(b, 28), 8000u);
        EXPECT_EQ(le16(b, 32), 1);
        EXPECT_EQ(le16(b, 34), 8);
        if (g711) {
            EXPECT_EQ(le16(b, 36), 0);
        }
        EXPECT_EQ(tag(b, c.dataAt - 8), "data");
        EXPECT_EQ(le32(b, c.dataAt - 4), 800u);
        for (size_t i = 0; i < s.size(); i++) {
            int want = c.encoding == 2   ? s[i] / 258 + 128
                       : c.encoding == 3 ? lin16ToMu(s[i])
                                         : lin16ToALaw(s[i]);
            ASSERT_EQ(b[c.dataAt + i], want) << i;
        }
    }
}

// Samples beyond the 16-bit range are written as its nearer end, in every
// file type and encoding: the same bytes as the range's ends themselves,
// never their low bits (a sign flip).
TEST(SoundFileHeaders, SamplesBeyondTheRangeSaturate) {
    TempDir dir;
    const std::vector<int32_t> beyond = {40000, -40000, 70000, -70000, 32768, -32769, 1000, 0};
    const std::vector<int32_t> ends = {32767, -32768, 32767, -32768, 32767, -32768, 1000, 0};
    const FileCase cases[] = {{"l16.wav", 2, 11025, 16},
                              {"l8.wav", 2, 11025, 8},
                              {"mu.wav", 3, 8000, 8},
                              {"a.wav", 4, 8000, 8},
                              {"mu.au", 3, 8000, 8},
                              {"l8.au", 2, 8000, 8},
                              {"l16.snd", 2, 11025, 16},
                              {"a.ral", 4, 8000, 8},
                              {"mu.rau", 3, 8000, 8}};
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.file);
        Writer a(dir.file(std::string("beyond-") + c.file), c.encoding, c.rate, c.width, beyond);
        Writer b(dir.file(std::string("ends-") + c.file), c.encoding, c.rate, c.width, ends);
        ASSERT_TRUE(a.ok());
        ASSERT_TRUE(b.ok());
        EXPECT_EQ(readAll(a.name), readAll(b.name));
    }
}

TEST(SoundFileHeaders, SunAuAndNext) {
    TempDir dir;
    std::vector<int32_t> s = tone(500, 8000);
    // .au with the defaults: mu-law at 8000.
    Writer au(dir.file("t.au"), 0, 0, 0, s);
    ASSERT_TRUE(au.ok());
    EXPECT_EQ(au.f.rate, 8000);
    EXPECT_EQ(au.f.encoding, 3);
    std::vector<unsigned char> b = readAll(au.name);
    ASSERT_EQ(b.size(), 24u + 500);
    const unsigned char auHeader[24] = {'.', 's', 'n', 'd', 0, 0, 0,    24,   0, 0, 0x01, 0xF4,
                                        0,   0,   0,   1,   0, 0, 0x1F, 0x40, 0, 0, 0,    1};
    EXPECT_EQ(memcmp(b.data(), auHeader, 24), 0);
    for (size_t i = 0; i < s.size(); i++) ASSERT_EQ(b[24 + i], lin16ToMu(s[i])) << i;

    // .snd linear with width 0: 16-bit big-endian.
    Writer snd(dir.file("t.snd"), 2, 11025, 0, s);
    ASSERT_TRUE(snd.ok());
    b = readAll(snd.name);
    ASSERT_EQ(b.size(), 24u + 1000);
    EXPECT_EQ(tag(b, 0), ".snd");
    EXPECT_EQ(be32(b, 4), 24u);
    EXPECT_EQ(be32(b, 8), 1000u);
    EXPECT_EQ(be32(b, 12), 3u);
    EXPECT_EQ(be32(b, 16), 11025u);
    EXPECT_EQ(be32(b, 20), 1u);
    for (size_t i = 0; i < s.size(); i++)
        ASSERT_EQ((int16_t)((b[24 + 2 * i] << 8) | b[25 + 2 * i]), s[i]) << i;

    // .au linear 8-bit: signed bytes.
    Writer au8(dir.file("t8.au"), 2, 8000, 8, s);
    ASSERT_TRUE(au8.ok());
    b = readAll(au8.name);
    ASSERT_EQ(b.size(), 24u + 500);
    EXPECT_EQ(be32(b, 8), 500u);
    EXPECT_EQ(be32(b, 12), 2u);
    for (size_t i = 0; i < s.size(); i++) ASSERT_EQ((int8_t)b[24 + i], s[i] / 258) << i;
}

TEST(SoundFileHeaders, RawALawAndMuLaw) {
    TempDir dir;
    std::vector<int32_t> s = tone(640, 8000);
    Writer ral(dir.file("t.ral"), 0, 0, 0, s);
    Writer rau(dir.file("t.rau"), 0, 0, 0, s);
    ASSERT_TRUE(ral.ok());
    ASSERT_TRUE(rau.ok());
    std::vector<unsigned char> a = readAll(ral.name), m = readAll(rau.name);
    ASSERT_EQ(a.size(), 640u);
    ASSERT_EQ(m.size(), 640u);
    for (size_t i = 0; i < s.size(); i++) {
        ASSERT_EQ(a[i], lin16ToALaw(s[i])) << i;
        ASSERT_EQ(m[i], lin16ToMu(s[i])) << i;
    }
}

// ---- appending ------------------------------------------------------------------

TEST(SoundFileAppend, SecondWriteContinuesTheFile) {
    TempDir dir;
    std::vector<int32_t> first = tone(300, 11025), second = tone(200, 11025, 5000);
    struct Case {
        const char *file;
        int encoding, rate, width;
        size_t header;
        int bytes;
    } cases[] = {{"t.wav", 0, 11025, 16, 44, 2},
                 {"m.wav", 3, 8000, 8, 46, 1},
                 {"t.au", 0, 8000, 0, 24, 1},
                 {"t.snd", 2, 11025, 16, 24, 2},
                 {"t.ral", 0, 8000, 0, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::string name = dir.file(c.file);
        ASSERT_TRUE(Writer(name, c.encoding, c.rate, c.width, first).ok());
        std::vector<unsigned char> one = readAll(name);
        ASSERT_TRUE(Writer(name, c.encoding, c.rate, c.width, second).ok());
        std::vector<unsigned char> both = readAll(name);
        size_t total = 500 * c.bytes;
        ASSERT_EQ(both.size(), c.header + total);
        // The first samples are untouched, the new ones follow them.
        EXPECT_TRUE(std::equal(one.begin() + c.header, one.end(), both.begin() + c.header));
        if (c.header == 44 || c.header == 46) {
            EXPECT_EQ(le32(both, c.header - 4), total);
            EXPECT_EQ(le32(both, 4), total + c.header - 8);
        } else if (c.header == 24) {
            EXPECT_EQ(be32(both, 8), total);
        }
    }
}

// A flush in the middle of an output does not make later samples overwrite
// the first ones.
TEST(SoundFileAppend, FlushKeepsTheWritePosition) {
    TempDir dir;
    std::string name = dir.file("f.wav");
    std::vector<int32_t> s = tone(100, 11025);
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
    ASSERT_EQ(soundFileOpenAppend(&f), 1);
    ASSERT_EQ(soundFileWrite(&f, &linear16SampleFormat, s.data(), 100), 1);
    ASSERT_EQ(soundFileFlush(&f), 1);
    ASSERT_EQ(soundFileWrite(&f, &linear16SampleFormat, s.data(), 100), 1);
    ASSERT_EQ(soundFileClose(&f), 1);
    std::vector<unsigned char> b = readAll(name);
    ASSERT_EQ(b.size(), 44u + 400);
    EXPECT_EQ(le32(b, 40), 400u);
    for (size_t i = 0; i < 200; i++) ASSERT_EQ((int16_t)le16(b, 44 + 2 * i), s[i % 100]) << i;
}

// Appending under another format, rate, width or encoding than the file's
// own is refused and leaves the file as it was.
TEST(SoundFileAppend, MismatchIsRefusedAndFileUntouched) {
    TempDir dir;
    std::vector<int32_t> s = tone(100, 8000);
    std::string wav = dir.file("lin.wav"), au = dir.file("mu.au"), muwav = dir.file("mu.wav");
    ASSERT_TRUE(Writer(wav, 2, 11025, 16, s).ok());
    ASSERT_TRUE(Writer(au, 3, 8000, 8, s).ok());
    ASSERT_TRUE(Writer(muwav, 3, 8000, 8, s).ok());
    // An au file under a wav name.
    std::string auAsWav = dir.file("au-inside.wav");
    ASSERT_EQ(system(("cp '" + au + "' '" + auAsWav + "'").c_str()), 0);
    struct Case {
        std::string file;
        int encoding, rate, width;
    } cases[] = {
        {wav, 2, 8000, 16},
        {wav, 2, 11025, 8},
        {wav, 3, 11025, 8},
        {muwav, 4, 8000, 8},
        {muwav, 2, 8000, 8},
        {muwav, 3, 11025, 8},
        {au, 2, 8000, 8},
        {au, 2, 8000, 16},
        {au, 3, 11025, 8},
        {auAsWav, 0, 8000, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + " enc " + std::to_string(c.encoding) + " rate " +
                     std::to_string(c.rate) + " width " + std::to_string(c.width));
        std::vector<unsigned char> before = readAll(c.file);
        Writer w(c.file, c.encoding, c.rate, c.width, s);
        EXPECT_EQ(w.setup, 1);
        EXPECT_EQ(w.open, 0);
        EXPECT_EQ(soundFileGetStatus(&w.f), SOUND_STATUS_CLOSED);
        EXPECT_EQ(readAll(c.file), before);
    }
}

// Headers that do not describe their file are refused untouched, rather
// than appended to somewhere past the real end.
TEST(SoundFileAppend, BadHeadersAreRefused) {
    TempDir dir;
    std::vector<int32_t> s = tone(100, 11025);
    std::string good = dir.file("good.wav");
    ASSERT_TRUE(Writer(good, 0, 11025, 16, s).ok());
    std::vector<unsigned char> base = readAll(good);

    std::vector<std::vector<unsigned char>> bad;
    // A "fact" chunk between fmt and data.
    std::vector<unsigned char> fact(base.begin(), base.begin() + 36);
    const unsigned char factChunk[12] = {'f', 'a', 'c', 't', 4, 0, 0, 0, 100, 0, 0, 0};
    fact.insert(fact.end(), factChunk, factChunk + 12);
    fact.insert(fact.end(), base.begin() + 36, base.end());
    fact[4] += 12;
    bad.push_back(fact);
    // A chunk after the data (RIFF length larger than data + 36).
    std::vector<unsigned char> trailing = base;
    const unsigned char list[12] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    trailing.insert(trailing.end(), list, list + 12);
    trailing[4] += 12;
    bad.push_back(trailing);
    // A data length far beyond the file.
    std::vector<unsigned char> huge = base;
    huge[40] = 0x00;
    huge[41] = 0x00;
    huge[42] = 0x00;
    huge[43] = 0x40;
    huge[4] = 0x24;
    huge[5] = 0x00;
    huge[6] = 0x00;
    huge[7] = 0x40;
    bad.push_back(huge);
    // A truncated file.
    bad.push_back(std::vector<unsigned char>(base.begin(), base.begin() + 30));
    // Two channels.
    std::vector<unsigned char> stereo = base;
    stereo[22] = 2;
    bad.push_back(stereo);

    for (size_t i = 0; i < bad.size(); i++) {
        SCOPED_TRACE(i);
        std::string name = dir.file("bad" + std::to_string(i) + ".wav");
        writeAll(name, bad[i]);
        Writer w(name, 0, 11025, 16, s);
        EXPECT_EQ(w.open, 0);
        EXPECT_EQ(readAll(name), bad[i]);
    }

    // Sun files: a data size beyond the file (which must not wrap around).
    std::string au = dir.file("good.au");
    ASSERT_TRUE(Writer(au, 3, 8000, 8, tone(100, 8000)).ok());
    std::vector<unsigned char> sun = readAll(au);
    std::vector<unsigned char> sunHuge = sun;
    sunHuge[8] = 0x7F;
    std::vector<unsigned char> sunOffset = sun;
    sunOffset[4] = 0x10;  // data offset beyond the file
    std::vector<unsigned char> sunShort = sun;
    sunShort[11] = 50;  // size smaller than the data present
    int n = 0;
    for (const auto &b : {sunHuge, sunOffset, sunShort}) {
        std::string name = dir.file("bad" + std::to_string(n++) + ".au");
        writeAll(name, b);
        Writer w(name, 3, 8000, 8, tone(10, 8000));
        EXPECT_EQ(w.open, 0) << name;
        EXPECT_EQ(readAll(name), b) << name;
    }
}

// An open-ended Sun size: the append continues at the real end of the data
// and the header keeps its open size.
TEST(SoundFileAppend, OpenEndedSunSize) {
    TempDir dir;
    std::string name = dir.file("open.au");
    ASSERT_TRUE(Writer(name, 3, 8000, 8, tone(100, 8000)).ok());
    std::vector<unsigned char> b = readAll(name);
    b[8] = b[9] = b[10] = b[11] = 0xFF;
    writeAll(name, b);
    std::vector<int32_t> more = tone(60, 8000, 3000);
    ASSERT_TRUE(Writer(name, 3, 8000, 8, more).ok());
    std::vector<unsigned char> after = readAll(name);
    ASSERT_EQ(after.size(), 24u + 160);
    EXPECT_EQ(be32(after, 8), 0xFFFFFFFFu);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), after.begin()));
    EXPECT_EQ(after[24 + 100], lin16ToMu(more[0]));
}

// A write that fails part-way counts only what reached the file, so the
// header never claims samples the file lacks.
TEST(SoundFileAppend, FailedWriteCountsOnlyWhatWasWritten) {
    TempDir dir;
    std::string name = dir.file("limited.wav");
    SoundFile f;
    constructSoundFile(&f);
    soundFileRate(&f, 11025);
    soundFileWidth(&f, 16);
    ASSERT_EQ(soundFileSetFile(&f, &name[0], 2), 1);
    ASSERT_EQ(soundFileOpenAppend(&f), 1);
    std::vector<int32_t> s = tone(20000, 11025);

    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 44 + 10000;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int wrote = soundFileWrite(&f, &linear16SampleFormat, s.data(), (unsigned int)s.size());
    int closed = soundFileClose(&f);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    // Reported by the write, or by the close once the stream's buffer goes out.
    EXPECT_EQ(wrote && closed, 0);
    std::vector<unsigned char> b = readAll(name);
    ASSERT_GE(b.size(), 44u);
    EXPECT_LE(le32(b, 40), b.size() - 44);
    EXPECT_EQ(le32(b, 40) % 2, 0u);
    EXPECT_EQ(le32(b, 4), le32(b, 40) + 36);
}

// ---- reading back ----------------------------------------------------------------

TEST(SoundFileRead, InputTakesTheHeadersValues) {
    TempDir dir;
    std::vector<int32_t> s = tone(300, 8000);
    const FileCase cases[] = {{"r.wav", 2, 22050, 16},
                              {"r8.wav", 2, 8000, 8},
                              {"rm.wav", 3, 8000, 8},
                              {"r.au", 3, 8000, 8},
                              {"r.snd", 2, 11025, 16}};
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.file);
        std::string name = dir.file(c.file);
        ASSERT_TRUE(Writer(name, c.encoding, c.rate, c.width, s).ok());
        SoundFile f;
        constructSoundFile(&f);
        ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
        f.rate = 0;
        f.width = 0;
        ASSERT_EQ(soundFileOpenInput(&f), 1);
        EXPECT_EQ(f.rate, c.rate);
        EXPECT_EQ(f.width, c.width == 16 || c.encoding == 2 ? c.width : 8);
        if (f.format == &waveSoundFormat) {
            EXPECT_EQ(soundFileGetDuration(&f), 300);
        }
        std::vector<int32_t> back(400);
        ASSERT_EQ(soundFileRead(&f, &linear16SampleFormat, back.data(), 400), 300);
        for (size_t i = 0; i < 300; i++) {
            int tolerance = c.width == 16 ? 0 : c.encoding == 3 ? 1100 : 258;
            ASSERT_NEAR(back[i], s[i], tolerance) << i;
        }
        EXPECT_EQ(soundFileClose(&f), 1);
    }
}

// Bytes after the wav data chunk (outside the RIFF length) are not samples,
// and a Sun file reports the encoding its header names.
TEST(SoundFileRead, ReadsOnlyTheDataAndReportsTheEncoding) {
    TempDir dir;
    std::string wav = dir.file("tail.wav");
    ASSERT_TRUE(Writer(wav, 2, 11025, 16, tone(10, 11025)).ok());
    std::vector<unsigned char> b = readAll(wav);
    b.insert(b.end(), 100, 0x55);
    writeAll(wav, b);
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &wav[0], 0), 1);
    ASSERT_EQ(soundFileOpenInput(&f), 1);
    ASSERT_EQ(f.format, &waveSoundFormat);
    std::vector<int32_t> back(100);
    EXPECT_EQ(soundFileRead(&f, &linear16SampleFormat, back.data(), 100), 10);
    EXPECT_EQ(soundFileRead(&f, &linear16SampleFormat, back.data(), 100), 0);
    EXPECT_EQ(soundFileClose(&f), 1);

    for (const char *name : {"lin.snd", "lin.au"}) {
        SCOPED_TRACE(name);
        std::string path = dir.file(name);
        ASSERT_TRUE(Writer(path, 2, 8000, 16, tone(10, 8000)).ok());
        SoundFile g;
        constructSoundFile(&g);
        ASSERT_EQ(soundFileSetFile(&g, &path[0], 0), 1);
        ASSERT_EQ(soundFileOpenInput(&g), 1);
        EXPECT_EQ(g.width, 16);
        EXPECT_EQ(g.encoding, SOUND_ENCODING_LINEAR);
        EXPECT_EQ(soundFileClose(&g), 1);
    }
}

// A Sun header may carry an annotation: the samples start at its data
// offset, for reading as for appending.
TEST(SoundFileRead, SunSamplesStartAtTheDataOffset) {
    TempDir dir;
    for (uint32_t size : {20u, 0xFFFFFFFFu}) {  // stated, and open-ended
        SCOPED_TRACE(size);
        std::vector<unsigned char> b = {'.', 's', 'n', 'd', 0, 0, 0, 32};
        for (uint32_t v : {size, 3u, 8000u, 1u})
            for (int sh = 24; sh >= 0; sh -= 8) b.push_back((unsigned char)(v >> sh));
        const char note[8] = {'a', 'n', 'n', 'o', 't', 'e', 0, 0};
        b.insert(b.end(), note, note + 8);
        for (int i = 0; i < 10; i++) {
            b.push_back(0);
            b.push_back((unsigned char)(i + 1));
        }
        std::string name = dir.file("note.au");
        writeAll(name, b);
        SoundFile f;
        constructSoundFile(&f);
        ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
        ASSERT_EQ(soundFileOpenInput(&f), 1);
        std::vector<int32_t> back(20);
        ASSERT_EQ(soundFileRead(&f, &linear16SampleFormat, back.data(), 20), 10);
        for (int i = 0; i < 10; i++) EXPECT_EQ(back[i], i + 1) << i;
        EXPECT_EQ(soundFileClose(&f), 1);

        ASSERT_TRUE(Writer(name, 2, 8000, 16, tone(5, 8000)).ok());
        constructSoundFile(&f);
        ASSERT_EQ(soundFileSetFile(&f, &name[0], 0), 1);
        ASSERT_EQ(soundFileOpenInput(&f), 1);
        EXPECT_EQ(soundFileRead(&f, &linear16SampleFormat, back.data(), 20), 15);
        EXPECT_EQ(back[0], 1);
        EXPECT_EQ(soundFileClose(&f), 1);
    }
}

// G.711 samples are bytes: a wav header that names A-law or mu-law with
// 16-bit samples does not describe its data and is no wav file.
// A file set up for reading, rate and width to come from its header.
static void prepareInput(SoundFile *f, std::string &path) {
    constructSoundFile(f);
    ASSERT_EQ(soundFileSetFile(f, &path[0], 0), 1);
    f->rate = 0;
    f->width = 0;
}

TEST(SoundFileRead, G711WaveWithSixteenBitSamplesIsRefused) {
    TempDir dir;
    std::string wav = dir.file("g711x16.wav");
    ASSERT_TRUE(Writer(wav, 2, 8000, 16, tone(10, 8000)).ok());
    std::vector<unsigned char> b = readAll(wav);
    for (unsigned char tag : {6, 7}) {
        SCOPED_TRACE(tag);
        b[20] = tag;
        writeAll(wav, b);
        SoundFile f;
        ASSERT_NO_FATAL_FAILURE(prepareInput(&f, wav));
        if (soundFileOpenInput(&f) == 1) {
            // Only a headerless format may take such bytes.
            EXPECT_NE(f.format, &waveSoundFormat);
            EXPECT_EQ(f.width, 8);
            EXPECT_EQ(soundFileClose(&f), 1);
        }
    }
}

// A rate the 32-bit signed rate cannot hold is no rate: such a header is
// refused, for reading and for appending, never taken as a negative rate.
TEST(SoundFileRead, WaveRateBeyondTheSignedRangeIsRefused) {
    TempDir dir;
    std::string wav = dir.file("rate.wav");
    ASSERT_TRUE(Writer(wav, 2, 8000, 8, tone(10, 8000)).ok());
    const std::vector<unsigned char> good = readAll(wav);
    for (uint32_t rate : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        SCOPED_TRACE(rate);
        std::vector<unsigned char> b = good;
        for (int k = 0; k < 4; ++k) {
            b[24 + k] = (unsigned char)(rate >> 8 * k);  // samples a second
            b[28 + k] = (unsigned char)(rate >> 8 * k);  // bytes a second, one a sample
        }
        writeAll(wav, b);
        SoundFile f;
        ASSERT_NO_FATAL_FAILURE(prepareInput(&f, wav));
        int opened = soundFileOpenInput(&f);
        if (rate <= 0x7FFFFFFFu) {
            // The largest rate that fits is a rate.
            ASSERT_EQ(opened, 1);
            EXPECT_EQ(f.rate, (int32_t)rate);
            EXPECT_EQ(soundFileClose(&f), 1);
            continue;
        }
        if (opened == 1) {
            EXPECT_NE(f.format, &waveSoundFormat) << "rate " << f.rate;
            EXPECT_GT(f.rate, 0);
            EXPECT_EQ(soundFileClose(&f), 1);
        }
        Writer w(wav, 2, 8000, 8, tone(10, 8000));
        EXPECT_EQ(w.open, 0);
        EXPECT_EQ(readAll(wav), b);
    }
}

// A file whose data is near the 4 GiB a 32-bit length can count: an append
// that would wrap the length fails and the header stays consistent.  The
// files are sparse, so they take no real space.
TEST(SoundFileAppend, LengthFieldsNeverWrap) {
    TempDir dir;
    std::vector<int32_t> s = tone(200, 8000);

    std::string wav = dir.file("big.wav");
    ASSERT_TRUE(Writer(wav, 2, 8000, 16, {}).ok());
    std::vector<unsigned char> h = readAll(wav);
    ASSERT_EQ(h.size(), 44u);
    const uint32_t dataBytes = 0xFFFFFFD0u;
    for (int i = 0; i < 4; i++) {
        h[40 + i] = (unsigned char)(dataBytes >> (8 * i));
        h[4 + i] = (unsigned char)((dataBytes + 36) >> (8 * i));
    }
    writeAll(wav, h);
    if (truncate(wav.c_str(), 44 + (off_t)dataBytes) != 0) GTEST_SKIP() << "no large files";
    Writer w(wav, 2, 8000, 16, s);
    EXPECT_EQ(w.open, 1);
    EXPECT_EQ(w.write, 0);
    FILE *in = fopen(wav.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    unsigned char head[44];
    ASSERT_EQ(fread(head, 1, 44, in), 44u);
    fclose(in);
    std::vector<unsigned char> hv(head, head + 44);
    EXPECT_GE(le32(hv, 40), dataBytes);
    EXPECT_EQ((uint64_t)le32(hv, 4), (uint64_t)le32(hv, 40) + 36);
    unlink(wav.c_str());

    // 16-bit: the byte size stops short of the open-size mark.  8-bit:
    // more samples than a position can name, so the end cannot be found
    // and the append is refused, file untouched.
    struct Case {
        int width;
        int open, write;
    } cases[] = {{16, 1, 0}, {8, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        std::string au = dir.file("big.au");
        ASSERT_TRUE(Writer(au, 2, 8000, c.width, {}).ok());
        std::vector<unsigned char> a = readAll(au);
        ASSERT_EQ(a.size(), 24u);
        const uint32_t sunBytes = 0xFFFFFFF0u;
        for (int i = 0; i < 4; i++) a[8 + i] = (unsigned char)(sunBytes >> (24 - 8 * i));
        writeAll(au, a);
        ASSERT_EQ(truncate(au.c_str(), 24 + (off_t)sunBytes), 0);
        Writer v(au, 2, 8000, c.width, s);
        EXPECT_EQ(v.open, c.open);
        EXPECT_EQ(v.write, c.write);
        in = fopen(au.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(fread(head, 1, 24, in), 24u);
        EXPECT_EQ(fseeko(in, 0, SEEK_END), 0);
        off_t size = ftello(in);
        fclose(in);
        std::vector<unsigned char> av(head, head + 24);
        if (c.open) {
            EXPECT_GE(be32(av, 8), sunBytes);
            EXPECT_LT(be32(av, 8), 0xFFFFFFFFu);  // never the open-size mark
            EXPECT_EQ((uint64_t)size, 24 + (uint64_t)be32(av, 8));
        } else {
            EXPECT_EQ(av, a);
            EXPECT_EQ((uint64_t)size, 24 + (uint64_t)sunBytes);
        }
        unlink(au.c_str());
    }

    // Headerless: the count stops where a position can still name it, so
    // a flush and a later write never land at the start of the file.
    std::string raw = dir.file("big.rau");
    ASSERT_TRUE(Writer(raw, 3, 8000, 8, {}).ok());
    ASSERT_EQ(truncate(raw.c_str(), 0x7FFFFFF0), 0);
    SoundFile f;
    constructSoundFile(&f);
    ASSERT_EQ(soundFileSetFile(&f, &raw[0], 3), 1);
    ASSERT_EQ(soundFileOpenAppend(&f), 1);
    EXPECT_EQ(soundFileWrite(&f, &linear16SampleFormat, s.data(), (unsigned int)s.size()), 0);
    EXPECT_EQ(soundFileFlush(&f), 1);
    EXPECT_EQ(soundFileWrite(&f, &linear16SampleFormat, s.data(), 10), 0);
    EXPECT_EQ(soundFileClose(&f), 1);
    in = fopen(raw.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(fread(head, 1, 16, in), 16u);
    fclose(in);
    EXPECT_EQ(std::vector<unsigned char>(head, head + 16), std::vector<unsigned char>(16, 0));
    unlink(raw.c_str());
}

// ---- another reader ----------------------------------------------------------------

TEST(SoundFileSox, ReadsRateEncodingAndLength) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    struct Case {
        const char *file;
        int encoding, rate, width;
        const char *soxEncoding;
        int bits;
    } cases[] = {
        {"l16.wav", 2, 11025, 16, "Signed Integer PCM", 16},
        {"l8.wav", 2, 22050, 8, "Unsigned Integer PCM", 8},
        {"mu.wav", 3, 8000, 8, "u-law", 8},
        {"al.wav", 4, 11025, 8, "A-law", 8},
        {"mu.au", 0, 8000, 0, "u-law", 8},
        {"l16.snd", 2, 11025, 16, "Signed Integer PCM", 16},
        {"l8.au", 2, 8000, 8, "Signed Integer PCM", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        int rate = c.rate ? c.rate : 8000;
        std::vector<int32_t> s = tone(rate / 4, rate);
        std::string name = dir.file(c.file);
        ASSERT_TRUE(Writer(name, c.encoding, c.rate, c.width, s).ok());
        EXPECT_EQ(run("soxi -r " + name), std::to_string(rate));
        EXPECT_EQ(run("soxi -s " + name), std::to_string(s.size()));
        EXPECT_EQ(run("soxi -e " + name), c.soxEncoding);
        EXPECT_EQ(run("soxi -c " + name), "1");
        // The samples sox decodes are the ones written, within the
        // encoding's precision.
        std::vector<int16_t> d = soxDecode(name, dir);
        ASSERT_EQ(d.size(), s.size());
        int tolerance = c.bits == 16 ? 0 : (c.encoding == 2 ? 2 * 258 : 1100);
        for (size_t i = 0; i < s.size(); i++) ASSERT_NEAR(d[i], s[i], tolerance) << i;
    }
}

TEST(SoundFileSox, RawFilesWithAnExplicitType) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    std::vector<int32_t> s = tone(2000, 8000);
    std::string ral = dir.file("x.ral"), rau = dir.file("x.rau");
    ASSERT_TRUE(Writer(ral, 0, 8000, 0, s).ok());
    ASSERT_TRUE(Writer(rau, 0, 8000, 0, s).ok());
    std::vector<unsigned char> a = readAll(ral), m = readAll(rau);
    std::vector<int16_t> da = soxDecode("-t al -r 8000 -c 1 " + ral, dir);
    ASSERT_EQ(da.size(), a.size());
    for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(da[i], aLawToLin16(a[i])) << i;
    std::vector<int16_t> dm = soxDecode("-t ul -r 8000 -c 1 " + rau, dir);
    ASSERT_EQ(dm.size(), m.size());
    for (size_t i = 0; i < m.size(); i++) ASSERT_EQ(dm[i], muToLin16(m[i])) << i;
}

/*
 * Tests the generator, the byte scramblers and the scrambled stdio layer, mostly by round trips.
 * Small helpers scramble or unscramble a whole string with a fresh object, so each use starts at
 * the first byte of a stream. The file tests write through the slot table in a temporary folder,
 * then compare the lines read back, the raw bytes on disk or the results of plain stdio.
 */
#include <vukdev/scrambler.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string scramble(const std::string &in, int seed) {
    std::string out = in;
    DataEncryption enc(seed);
    enc.Encrypt(&out[0], out.size());
    return out;
}

std::string unscramble(const std::string &in, int seed) {
    std::string out = in;
    DataDecryption dec(seed);
    dec.Decrypt(&out[0], out.size());
    return out;
}

// Repeatable filler: the start value is fixed, so each run sees the same bytes. The caller picks
// the first byte because one of 128 or more would not survive a round trip. n must be at least 1.
std::string pseudoRandomBytes(size_t n, unsigned first) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 69069u + 1;
        s[i] = static_cast<char>(x >> 24);
    }
    s[0] = static_cast<char>(first);
    return s;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/vukscr_XXXXXX";
        const char *d = mkdtemp(tmpl);
        path_ = d != nullptr ? d : "";
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char *name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Reads the raw bytes without unscrambling. A file that cannot be opened looks like an empty one.
std::string readAll(const std::string &path) {
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) return s;
    int c;
    while ((c = fgetc(f)) != EOF) s += static_cast<char>(c);
    fclose(f);
    return s;
}

}  // namespace

TEST(Scrambler, GeneratorIsSeededAnd15Bits) {
    EncryptionRandom a(77), b(77), c(78);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int ra = a.GetRandom();
        ASSERT_GE(ra, 0);
        ASSERT_LE(ra, 0x7FFF);
        ASSERT_EQ(ra, b.GetRandom());
        differs |= ra != c.GetRandom();
    }
    EXPECT_TRUE(differs);
    // a has made 1000 draws by now, so matching a fresh generator shows that SetSeed replaces the
    // whole state.
    a.SetSeed(77);
    EncryptionRandom fresh(77);
    EXPECT_EQ(fresh.GetRandom(), a.GetRandom());
}

TEST(Scrambler, RoundTripTable) {
    std::string allBytes;
    // Holds each byte value once, starting at 32 and wrapping to 0 at i = 224, so that the first
    // byte is below 128.
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>((i + 32) & 0xFF);
    const struct {
        std::string text;
        int seed;
    } cases[] = {
        {"Hello, world", 0},
        {"A", 12345},
        {std::string("x\0y\0z", 5), 7},
        {allBytes, 0x5A5A},
        {pseudoRandomBytes(5000, 0x41), -1},
        {pseudoRandomBytes(777, 0x00), 31337},
    };
    for (const auto &c : cases) {
        std::string s = scramble(c.text, c.seed);
        ASSERT_EQ(c.text.size(), s.size());
        EXPECT_GE(static_cast<unsigned char>(s[0]), 128u);
        EXPECT_NE(c.text, s);
        EXPECT_EQ(c.text, unscramble(s, c.seed)) << "seed " << c.seed;
        // A single byte may come back right under the wrong seed by chance, so only longer texts
        // are checked.
        if (c.text.size() > 1) {
            EXPECT_NE(c.text, unscramble(s, c.seed + 1)) << "seed " << c.seed;
        }
    }
}

TEST(Scrambler, FirstScrambledByteIsAlwaysHigh) {
    // Covers 64 * 256 = 16384 pairs, including input bytes that are already high, for which
    // mixFirst needs a draw with a clear high bit.
    for (int seed = 0; seed < 64; ++seed)
        for (int c = 0; c < 256; ++c) {
            unsigned char b = static_cast<unsigned char>(c);
            DataEncryption enc(seed);
            enc.Encrypt(&b, 1);
            ASSERT_GE(b, 128u) << "seed " << seed << " byte " << c;
        }
}

TEST(Scrambler, StreamsContinueAcrossCalls) {
    std::string text = pseudoRandomBytes(300, 'T');
    std::string chunked = text;
    DataEncryption enc(99);
    // The pieces 1 + 100 + 199 make up the 300 bytes. The first cut falls right after the
    // specially treated first byte, and decryption below cuts elsewhere, so piece sizes must not
    // matter.
    enc.Encrypt(&chunked[0], 1);
    enc.Encrypt(&chunked[1], 100);
    enc.Encrypt(&chunked[101], 199);
    EXPECT_EQ(scramble(text, 99), chunked);

    DataDecryption dec(99);
    dec.Decrypt(&chunked[0], 150);
    dec.Decrypt(&chunked[150], 150);
    EXPECT_EQ(text, chunked);
}

TEST(Scrambler, HighFirstByteDoesNotSurviveAndPlainPassesThrough) {
    std::string high = "\xE4rest of text";
    // Unscrambling draws until the first byte is below 128, so 0xE4 cannot return.
    EXPECT_NE(high, unscramble(scramble(high, 5), 5));

    std::string plain = "plain text\n\x80\xFF after";
    // The leading 'p' settles the stream as plain, and the later 0x80 and 0xFF must not reopen the
    // question.
    EXPECT_EQ(plain, unscramble(plain, 5));
}

TEST(CCryptStdio, ScrambledFileLinesComeBack) {
    TempDir tmp;
    const std::string path = tmp.file("dump.dbg");
    CCryptStdio io(4321);
    FILE *w = io.cfopen(path.c_str(), "w");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(10, io.cfputs("line one\r\n", w));
    EXPECT_EQ('l', io.cfputc('l', w));
    // Two items of 10 bytes, so the answer is 2 and not 20.
    EXPECT_EQ(2, io.cfwrite("ine two\nCR\rkept\nlast", 10, 2, w));
    char buf[64];
    EXPECT_EQ(nullptr, io.cfgets(buf, sizeof buf, w));  // not for reading
    EXPECT_EQ(0, io.cfclose(w));

    std::string raw = readAll(path);
    // 10 bytes from cfputs, 1 from cfputc and 20 from cfwrite. The CR is on disk too; it is
    // dropped only on reading.
    ASSERT_EQ(31u, raw.size());
    EXPECT_GE(static_cast<unsigned char>(raw[0]), 128u);
    EXPECT_EQ(std::string::npos, raw.find("line"));

    FILE *r = io.cfopen(path.c_str(), "r");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(-1, io.cfputc('x', r));
    const char *want[] = {"line one\n", "line two\n", "CR\rkept\n", "last"};
    for (const char *line : want) {
        ASSERT_EQ(buf, io.cfgets(buf, sizeof buf, r));
        EXPECT_STREQ(line, buf);
    }
    EXPECT_EQ(nullptr, io.cfgets(buf, sizeof buf, r));
    EXPECT_TRUE(io.cfeof(r));

    // Reading from the start works only if the unscrambler restarts along with the file position.
    io.crewind(r);
    // Size 5 leaves room for four characters and the terminator; the next call goes on in the same
    // line.
    ASSERT_EQ(buf, io.cfgets(buf, 5, r));  // a full buffer stops the line
    EXPECT_STREQ("line", buf);
    ASSERT_EQ(buf, io.cfgets(buf, sizeof buf, r));
    EXPECT_STREQ(" one\n", buf);
    EXPECT_EQ(0, io.cfclose(r));
    EXPECT_EQ(EOF, io.cfclose(r));  // no longer known
}

TEST(CCryptStdio, PlainFileReadsLikeFgets) {
    TempDir tmp;
    const std::string path = tmp.file("plain.txt");
    const char *text = "first line\r\nsecond, a rather long line\nend";
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs(text, f);
    fclose(f);

    CCryptStdio io(1);
    FILE *r = io.cfopen(path.c_str(), "r");
    ASSERT_NE(nullptr, r);
    FILE *ref = fopen(path.c_str(), "r");
    // Twelve bytes hold eleven characters, so the first piece is "first line" with its CR and the
    // LF comes alone in the next. Plain files go straight to fgets, so the CR is kept.
    char a[12], b[12];
    for (;;) {
        char *ra = io.cfgets(a, sizeof a, r);
        char *rb = fgets(b, sizeof b, ref);
        // Both readers must reach the end on the same call.
        ASSERT_EQ(rb == nullptr, ra == nullptr);
        if (rb == nullptr) break;
        EXPECT_STREQ(b, a);
    }
    fclose(ref);
    io.cfclose(r);
}

TEST(CCryptStdio, EmptyFileModesAndSlots) {
    // Declared before io, so it is destroyed after it: the files still open are closed before the
    // folder is removed.
    TempDir tmp;
    const std::string empty = tmp.file("empty");
    fclose(fopen(empty.c_str(), "w"));
    CCryptStdio io(3);
    FILE *r = io.cfopen(empty.c_str(), "r");
    ASSERT_NE(nullptr, r);
    char buf[8];
    // An empty file opens normally and reports its end at the first read.
    EXPECT_EQ(nullptr, io.cfgets(buf, sizeof buf, r));
    io.cfclose(r);

    EXPECT_EQ(nullptr, io.cfopen(empty.c_str(), "a"));
    EXPECT_EQ(nullptr, io.cfopen(tmp.file("missing").c_str(), "r"));
    EXPECT_EQ(nullptr, io.cfopen(nullptr, "r"));
    // A stream opened elsewhere is in no slot, so the call is refused without reading from it.
    EXPECT_EQ(nullptr, io.cfgets(buf, sizeof buf, stdin));  // not ours
    EXPECT_EQ(-1, io.cfputs("x", stdout));

    // 256 slots; the next open fails, and a closed slot is reused.
    std::vector<FILE *> open;
    // The slot used for the empty file was freed by cfclose, so all 256 are available here.
    for (int i = 0; i < 256; ++i) {
        FILE *f = io.cfopen(tmp.file(("f" + std::to_string(i)).c_str()).c_str(), "w");
        ASSERT_NE(nullptr, f) << i;
        open.push_back(f);
    }
    EXPECT_EQ(nullptr, io.cfopen(tmp.file("extra").c_str(), "w"));
    EXPECT_EQ(0, io.cfclose(open[17]));
    open[17] = io.cfopen(tmp.file("extra").c_str(), "w");
    EXPECT_NE(nullptr, open[17]);
    // Leaves 56 files open on purpose.
    for (int i = 0; i < 200; ++i) io.cfclose(open[i]);
    // The destructor closes the rest.
}

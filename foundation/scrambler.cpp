/*
 * Scrambles byte streams by XOR with a seeded generator, and wraps stdio so that files can be
 * written scrambled and read back line by line. The byte classes keep their state between calls,
 * and both sides reseed from the scrambled byte, the value they have in common, so they stay in
 * step only if the bytes pass once and in order. The high bit of the first byte tells a scrambled
 * stream from a plain one, which passes through unchanged. The file class ties one FILE to its
 * scrambler or unscrambler, and the slot table finds that object again from the FILE pointer and
 * forwards the call.
 */
#include <vukdev/scrambler.h>

#include <string.h>
#include <new>

namespace {

// Generator constants and reseed rule. Both sides use the same ones; any
// change makes existing scrambled files unreadable.
const uint32_t kMultiplier = 1103515245u;
const uint32_t kIncrement = 12345u;
const int kReseedOffset = 5;

// Runs after a byte is mixed, so a reseed first affects the next byte. The countdown starts at 0,
// which makes the second byte of a stream reseed at once.
void countdownStep(EncryptionRandom &random, int &countdown, unsigned char b) {
    if (countdown > 0) {
        --countdown;
    } else {
        random.SetSeed(b);
        // The low six bits plus 5 give 5 to 68. For b = 0xC3 that is 3 + 5 = 8: the next eight
        // bytes only count down and the ninth reseeds.
        countdown = (b & 0x3F) + kReseedOffset;
    }
}

unsigned char mix(unsigned char c, EncryptionRandom &random) {
    // The cast keeps the low eight bits of the draw. XOR undoes itself, so the same draw restores
    // the byte.
    return static_cast<unsigned char>(c ^ random.GetRandom());
}

// First byte of a stream: draw until the high bit of the result is as
// wanted (set when scrambling, clear when unscrambling).
unsigned char mixFirst(unsigned char c, EncryptionRandom &random, bool highBit) {
    unsigned char b;
    // For a first byte below 128 both sides reject the same draws. With low bytes 0x12 then 0x9A,
    // 0x41 gives 0x53 (rejected), then 0xDB; going back, 0xDB gives 0xC9 (rejected), then 0x41. A
    // first byte of 128 or more stops on a different kind of draw and does not come back.
    do b = mix(c, random);
    while (((b & 0x80) != 0) != highBit);
    return b;
}

// Applies one byte transformation to n bytes in place.
template <class Cryption, class Step>
void inPlace(Cryption &cryption, Step step, void *data, size_t n) {
    unsigned char *p = static_cast<unsigned char *>(data);
    // Null data leaves the stream state untouched, as does n == 0.
    for (size_t i = 0; p != nullptr && i < n; ++i) p[i] = (cryption.*step)(p[i]);
}

}  // namespace

EncryptionRandom::EncryptionRandom(int seed) : m_state(static_cast<uint32_t>(seed)) {}

void EncryptionRandom::SetSeed(int seed) {
    m_state = static_cast<uint32_t>(seed);
}

int EncryptionRandom::GetRandom() {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. Seed 1 gives the state
    // 1103527590, and its bits 16 to 30 are 16838.
    m_state = m_state * kMultiplier + kIncrement;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
}

DataCryption::~DataCryption() {}

DataEncryption::DataEncryption(int seed) : m_firstByte(1), m_countdown(0), m_random(seed) {}

DataEncryption::~DataEncryption() {}

unsigned char DataEncryption::encryptByte(unsigned char c) {
    if (m_firstByte) {
        // A scrambled stream always starts with a byte of 128 or more.
        m_firstByte = 0;
        // Returns without touching the countdown; decryptByte must skip it for its first byte too.
        return mixFirst(c, m_random, true);
    }
    unsigned char b = mix(c, m_random);
    countdownStep(m_random, m_countdown, b);
    return b;
}

void DataEncryption::Encrypt(void *data, size_t n) {
    inPlace(*this, &DataEncryption::encryptByte, data, n);
}

DataDecryption::DataDecryption(int seed) : m_mode(1), m_countdown(0), m_random(seed) {}

DataDecryption::~DataDecryption() {}

// m_mode is 1 before the first byte, 0 while unscrambling and -1 once the stream has proved plain.
// Neither of the last two changes again, so later high bytes in plain text stay as they are.
unsigned char DataDecryption::decryptByte(unsigned char c) {
    if (m_mode < 0) return c;
    if (m_mode == 1) {
        if ((c & 0x80) == 0) {
            m_mode = -1;
            return c;
        }
        m_mode = 0;
        return mixFirst(c, m_random, false);
    }
    unsigned char b = mix(c, m_random);
    // Passes the input c, not the result b: c is what encryptByte passed as its output.
    countdownStep(m_random, m_countdown, c);
    return b;
}

void DataDecryption::Decrypt(void *data, size_t n) {
    inPlace(*this, &DataDecryption::decryptByte, data, n);
}

// -------------------------------------------------------- CCryptStdioFile

CCryptStdioFile::CCryptStdioFile(int seed)
    : m_decrypt(nullptr),
      m_encrypt(nullptr),
      m_file(nullptr),
      m_plain(0),
      m_seed(seed),
      m_pending(-1) {}

CCryptStdioFile::~CCryptStdioFile() {
    cfclose();
}

// Takes exactly "r" or "w", and only while no file is open here. Null means nothing was opened and
// no scrambler is left behind.
FILE *CCryptStdioFile::cfopen(const char *path, const char *mode) {
    if (path == nullptr || mode == nullptr || m_file != nullptr) return nullptr;
    if (strcmp(mode, "r") == 0) {
        FILE *f = fopen(path, "rb");
        if (f == nullptr) return nullptr;
        int first = fgetc(f);
        if (first != EOF && (first & 0x80) == 0) {
            fclose(f);
            f = fopen(path, "r");
            if (f == nullptr) return nullptr;
            m_plain = 1;
        } else {
            // The probe consumed a byte that the unscrambler must see first. An empty file also
            // comes this way; rewind clears its end-of-file mark and the next read sets it again.
            rewind(f);
            m_decrypt = new (std::nothrow) DataDecryption(m_seed);
            if (m_decrypt == nullptr) {
                fclose(f);
                return nullptr;
            }
            m_plain = 0;
        }
        m_file = f;
    } else if (strcmp(mode, "w") == 0) {
        // Allocated before fopen, so a failed allocation does not truncate an existing file.
        m_encrypt = new (std::nothrow) DataEncryption(m_seed);
        if (m_encrypt == nullptr) return nullptr;
        m_file = fopen(path, "wb");
        if (m_file == nullptr) {
            delete m_encrypt;
            m_encrypt = nullptr;
            return nullptr;
        }
        m_plain = 0;
    } else {
        return nullptr;
    }
    m_pending = -1;
    return m_file;
}

// May be called again, as the destructor does: with no file open it answers EOF and the deletes
// act on null.
int CCryptStdioFile::cfclose() {
    int result = EOF;
    if (m_file != nullptr) result = fclose(m_file);
    m_file = nullptr;
    delete m_decrypt;
    m_decrypt = nullptr;
    delete m_encrypt;
    m_encrypt = nullptr;
    m_pending = -1;
    return result;
}

int CCryptStdioFile::cfeof() {
    if (m_file == nullptr) return 1;
    // A byte held back in m_pending is still to be delivered, so the end is not reached yet.
    return m_pending < 0 && feof(m_file);
}

int CCryptStdioFile::cferror() {
    return m_file == nullptr || ferror(m_file);
}

int CCryptStdioFile::cfflush() {
    return m_file != nullptr ? fflush(m_file) : EOF;
}

void CCryptStdioFile::cclearerr() {
    if (m_file != nullptr) clearerr(m_file);
}

void CCryptStdioFile::crewind() {
    if (m_file == nullptr) return;
    rewind(m_file);
    m_pending = -1;
    if (m_decrypt != nullptr) *m_decrypt = DataDecryption(m_seed);  // unscrambling restarts too
}

// Needs an open file and an unscrambler; cfgets checks both. The pending byte is already
// unscrambled and must not pass through decryptByte twice, which would put the generator out of
// step.
int CCryptStdioFile::readByte() {
    if (m_pending >= 0) {
        int c = m_pending;
        m_pending = -1;
        return c;
    }
    int c = fgetc(m_file);
    if (c == EOF) return EOF;
    return m_decrypt->decryptByte(static_cast<unsigned char>(c));
}

// Like fgets, but CR LF in a scrambled file becomes a single LF and takes one place in the buffer.
// With n == 1 it reads nothing and returns an empty string.
char *CCryptStdioFile::cfgets(char *buf, int n) {
    if (m_file == nullptr || buf == nullptr || n <= 0) return nullptr;
    if (m_plain) return fgets(buf, n, m_file);
    if (m_decrypt == nullptr) return nullptr;  // opened for writing
    int k = 0;
    while (k < n - 1) {
        int c = readByte();
        if (c == EOF) {
            // A last line without a newline is still returned; a read error drops what was
            // gathered.
            if (ferror(m_file) || k == 0) return nullptr;
            break;
        }
        if (c == '\r') {
            // Looks one byte ahead. For CR CR LF the second CR goes to m_pending, is read again on
            // the next round and then pairs with the LF, leaving CR LF.
            int d = readByte();
            if (d == '\n')
                c = '\n';
            else if (d != EOF)
                m_pending = d;  // a lone CR is kept
        }
        buf[k++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[k] = '\0';
    return buf;
}

int CCryptStdioFile::cfputc(int c) {
    if (m_file == nullptr || m_encrypt == nullptr) return -1;
    unsigned char b = m_encrypt->encryptByte(static_cast<unsigned char>(c));
    if (fputc(b, m_file) == EOF) return -1;
    return static_cast<unsigned char>(c);
}

// Returns the number of bytes written without the terminator, or -1 at the first failure, when
// earlier bytes may already be out.
int CCryptStdioFile::cfputs(const char *s) {
    if (s == nullptr) return -1;
    int n = 0;
    for (; s[n] != '\0'; ++n)
        if (cfputc(static_cast<unsigned char>(s[n])) < 0) return -1;
    return n;
}

int CCryptStdioFile::cfwrite(const void *data, unsigned int size, unsigned int count) {
    if (m_file == nullptr || m_encrypt == nullptr) return -1;
    if (data == nullptr || size == 0) return 0;
    const unsigned char *p = static_cast<const unsigned char *>(data);
    // Returns whole items, not bytes, and -1 rather than a partial count on failure. The index is
    // widened first, since 70000 items of 70000 bytes would overflow 32 bits.
    for (unsigned int item = 0; item < count; ++item)
        for (unsigned int i = 0; i < size; ++i)
            if (cfputc(p[static_cast<size_t>(item) * size + i]) < 0) return -1;
    return static_cast<int>(count);
}

// ------------------------------------------------------------ CCryptStdio

CCryptStdio::CCryptStdio(int seed) : m_seed(seed), m_current(nullptr), m_currentIndex(-1) {
    for (int i = 0; i < kSlots; ++i) m_files[i] = nullptr;
}

CCryptStdio::~CCryptStdio() {
    for (int i = 0; i < kSlots; ++i) delete m_files[i];
}

// Sets m_current as a side effect, and the forwarding methods use it right after a successful
// search. A stream not opened here clears it and gives -1.
int CCryptStdio::findFile(FILE *f) {
    m_current = nullptr;
    m_currentIndex = -1;
    if (f == nullptr) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (m_files[i] != nullptr && m_files[i]->stream() == f) {
            m_current = m_files[i];
            m_currentIndex = i;
            return i;
        }
    return -1;
}

FILE *CCryptStdio::cfopen(const char *path, const char *mode) {
    int slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if (m_files[i] == nullptr) slot = i;
    // Checked before the file is opened, so a full table neither creates nor truncates anything.
    if (slot < 0) return nullptr;
    CCryptStdioFile *file = new (std::nothrow) CCryptStdioFile(m_seed);
    if (file == nullptr) return nullptr;
    FILE *f = file->cfopen(path, mode);
    if (f == nullptr) {
        delete file;
        return nullptr;
    }
    m_files[slot] = file;
    m_current = file;
    m_currentIndex = slot;
    return f;
}

int CCryptStdio::cfclose(FILE *f) {
    int slot = findFile(f);
    if (slot < 0) return EOF;
    // Keeps the fclose result before the object goes. The slot is freed even if closing failed,
    // and f is unknown from then on.
    int result = m_files[slot]->cfclose();
    delete m_files[slot];
    m_files[slot] = nullptr;
    m_current = nullptr;
    m_currentIndex = -1;
    return result;
}

int CCryptStdio::cfeof(FILE *f) {
    // An unknown stream counts as ended, so a loop that reads until cfeof stops.
    return findFile(f) < 0 ? 1 : m_current->cfeof();
}

int CCryptStdio::cferror(FILE *f) {
    return findFile(f) < 0 ? 1 : m_current->cferror();
}

int CCryptStdio::cfflush(FILE *f) {
    return findFile(f) < 0 ? EOF : m_current->cfflush();
}

void CCryptStdio::cclearerr(FILE *f) {
    if (findFile(f) >= 0) m_current->cclearerr();
}

void CCryptStdio::crewind(FILE *f) {
    if (findFile(f) >= 0) m_current->crewind();
}

char *CCryptStdio::cfgets(char *buf, int n, FILE *f) {
    return findFile(f) < 0 ? nullptr : m_current->cfgets(buf, n);
}

int CCryptStdio::cfputc(int c, FILE *f) {
    return findFile(f) < 0 ? -1 : m_current->cfputc(c);
}

int CCryptStdio::cfputs(const char *s, FILE *f) {
    return findFile(f) < 0 ? -1 : m_current->cfputs(s);
}

int CCryptStdio::cfwrite(const void *data, unsigned int size, unsigned int count, FILE *f) {
    return findFile(f) < 0 ? -1 : m_current->cfwrite(data, size, count);
}

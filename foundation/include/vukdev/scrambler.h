// Symmetric byte scrambler driven by a seeded generator, and a small
// stdio-like layer over scrambled files. Not a cipher: it only keeps dumps
// from being read at a glance.
#ifndef VUKDEV_SCRAMBLER_H
#define VUKDEV_SCRAMBLER_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <vukdev/vukexport.h>

class VUK_EXPORT EncryptionRandom {
public:
    explicit EncryptionRandom(int seed);
    void SetSeed(int seed);
    // One generator step; 15 bits (bits 16 to 30 of the new state).
    int GetRandom();

private:
    uint32_t m_state;
};

class VUK_EXPORT DataCryption {
public:
    virtual ~DataCryption();
};

class VUK_EXPORT DataEncryption : public DataCryption {
public:
    explicit DataEncryption(int seed);
    ~DataEncryption() override;
    // Scrambles n bytes in place, continuing the stream of earlier calls.
    void Encrypt(void *data, size_t n);
    unsigned char encryptByte(unsigned char c);

private:
    int m_firstByte;
    int m_countdown;
    EncryptionRandom m_random;
};

class VUK_EXPORT DataDecryption : public DataCryption {
public:
    explicit DataDecryption(int seed);
    ~DataDecryption() override;
    // Unscrambles n bytes in place; a stream whose first byte is below 128
    // was never scrambled and passes unchanged.
    void Decrypt(void *data, size_t n);
    unsigned char decryptByte(unsigned char c);

private:
    int m_mode;  // 1 before the first byte, 0 scrambled, -1 plain
    int m_countdown;
    EncryptionRandom m_random;
};

// One scrambled (or, when read, possibly plain) file.
class VUK_EXPORT CCryptStdioFile {
public:
    explicit CCryptStdioFile(int seed);
    ~CCryptStdioFile();
    CCryptStdioFile(const CCryptStdioFile &) = delete;
    CCryptStdioFile &operator=(const CCryptStdioFile &) = delete;

    // Mode "r" or "w"; null for any other mode or when the file does not
    // open.
    FILE *cfopen(const char *path, const char *mode);
    int cfclose();
    int cfeof();
    int cferror();
    int cfflush();
    void cclearerr();
    void crewind();
    char *cfgets(char *buf, int n);
    int cfputc(int c);
    int cfputs(const char *s);
    int cfwrite(const void *data, unsigned int size, unsigned int count);
    FILE *stream() const { return m_file; }

private:
    int readByte();

    DataDecryption *m_decrypt;
    DataEncryption *m_encrypt;
    FILE *m_file;
    int m_plain;
    int m_seed;
    int m_pending;  // byte read ahead by cfgets, -1 for none
};

// Up to 256 open scrambled files, found by their stream.
class VUK_EXPORT CCryptStdio {
public:
    explicit CCryptStdio(int seed);
    ~CCryptStdio();
    CCryptStdio(const CCryptStdio &) = delete;
    CCryptStdio &operator=(const CCryptStdio &) = delete;

    FILE *cfopen(const char *path, const char *mode);
    int cfclose(FILE *f);
    int cfeof(FILE *f);
    int cferror(FILE *f);
    int cfflush(FILE *f);
    void cclearerr(FILE *f);
    void crewind(FILE *f);
    char *cfgets(char *buf, int n, FILE *f);
    int cfputc(int c, FILE *f);
    int cfputs(const char *s, FILE *f);
    int cfwrite(const void *data, unsigned int size, unsigned int count, FILE *f);

private:
    enum { kSlots = 256 };
    // Slot of the stream (made current), or -1.
    int findFile(FILE *f);

    int m_seed;
    CCryptStdioFile *m_files[kSlots];
    CCryptStdioFile *m_current;
    int m_currentIndex;
};

#endif

// G.711 codecs.  The mu-law encoder is a table over the 14-bit values the
// standard encodes; the A-law encoder and both decoders follow the
// reference algorithm.
#include <ulxsynth/g711.h>

#include <stdint.h>

namespace {

// Standard mu-law encoding of a 14-bit value (bias 33, clip at 8159).
constexpr unsigned char muEncode14(int v) {
    // The mask inverts the finished code, and its top bit carries the sign: 0xFF for zero and up,
    // 0x7F for negatives.
    int mask = 0xFF;
    if (v < 0) {
        v = -v;
        mask = 0x7F;
    }
    if (v > 8159) v = 8159;
    v += 33;
    int seg = 0;
    const int ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    while (seg < 8 && v > ends[seg]) seg++;
    // Only a clipped magnitude gets here: 8159 + 33 is 8192, one past the last end, and yields 128
    // or, for negatives, 0.
    if (seg >= 8) return (unsigned char)(0x7F ^ mask);
    return (unsigned char)(((seg << 4) | ((v >> (seg + 1)) & 0xF)) ^ mask);
}

struct MuTable {
    unsigned char code[16384];
    constexpr MuTable() : code() {
        for (int i = 0; i < 16384; i++) {
            // Index i stands for the 16-bit value i * 4.
            int v = (int)(int16_t)(uint16_t)(i * 4) >> 2;
            // Indexes from 8192 up are the negatives: 16383 becomes 65532, which is -4 as 16 bits,
            // so v is -1 and the code 126.
            code[i] = muEncode14(v);
        }
    }
};

constexpr MuTable kMuTable;

struct MuDecodeTable {
    int16_t value[256];
    constexpr MuDecodeTable() : value() {
        for (int c = 0; c < 256; c++) {
            int u = ~c & 0xFF;
            // 0x84 is the encoder's bias of 33 at 16-bit scale. Code 0 gives 252, shifted by 7 to
            // 32256, less 132: -32124.
            int t = ((u & 0x0F) << 3) + 0x84;
            t <<= (u & 0x70) >> 4;
            value[c] = (int16_t)((u & 0x80) ? (0x84 - t) : (t - 0x84));
        }
    }
};

constexpr MuDecodeTable kMuDecode;

}  // namespace

int lin16ToMu(int sample) {
    // The cast keeps the index within 0 to 16383 for any int.
    return kMuTable.code[(uint16_t)sample >> 2];
}

int muToLin16(int code) {
    return kMuDecode.value[code & 0xFF];
}

int lin8ToMu(int sample) {
    return lin16ToMu((int)(int8_t)sample * 256);
}

int muToLin8(int code) {
    // The shift rounds down, so -32124 becomes -126.
    return (int)(int8_t)(muToLin16(code) >> 8);
}

int lin16ToALaw(int sample) {
    int pcm = (int)(int16_t)sample >> 3;
    int mask = 0xD5;
    if (pcm < 0) {
        mask = 0x55;
        // The complement, unlike negation, maps -4096 to 4095, still inside the last segment.
        pcm = ~pcm;
    }
    const int ends[8] = {31, 63, 127, 255, 511, 1023, 2047, 4095};
    int seg = 0;
    while (seg < 8 && pcm > ends[seg]) seg++;
    if (seg >= 8) return 0x7F ^ mask;
    int aval = seg << 4;
    aval |= (seg < 2 ? (pcm >> 1) : (pcm >> seg)) & 0x0F;
    return aval ^ mask;
}

int aLawToLin16(int code) {
    int a = (code & 0xFF) ^ 0x55;
    int t = (a & 0x0F) << 4;
    int seg = (a & 0x70) >> 4;
    switch (seg) {
    case 0:
        t += 8;
        break;
    case 1:
        t += 0x108;
        break;
    default:
        // 0x108 is the implicit leading bit plus half a step, so decoding lands mid-interval: 0xAA
        // gives 504, shifted by 6 to 32256.
        t += 0x108;
        t <<= seg - 1;
    }
    return (a & 0x80) ? t : -t;
}

int lin8ToALaw(int sample) {
    return lin16ToALaw((int)(int8_t)sample * 256) & 0xFF;
}

int aLawToLin8(int code) {
    return (int)(int8_t)(aLawToLin16(code) >> 8);
}

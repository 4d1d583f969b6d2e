// Fuzz target: arbitrary bytes as romanizer text through the table look-ups
// and the in-place simplification, and as pinyin codes and stress codes.
#include <stdint.h>
#include <string.h>
#include <algorithm>

#include <string>
#include <vector>

#include <romtables/chdict.h>
#include <ulxfuzz.h>

namespace {

int countChars(const char *t) {
    int n = 0;
    for (int b; (b = CHDict::charBytes(t)) > 0; t += b) ++n;
    return n;
}

void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail("chdict", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static CHDict dict(nullptr, 0);
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the operations take NUL-terminated text
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);

    // Look-ups at every character start: readings are one coded syllable,
    // categories come with a stress code inside the table.
    for (const char *p = buf.data(); *p; p += CHDict::charBytes(p)) {
        char out[16];
        int len = dict.getPinyinFromKey(p, out);
        check(len == 0 || (len <= 7 && out[len - 1] >= '0' && out[len - 1] <= '4' && out[len] == 0),
              "default reading not one syllable");
        for (int n = 1; n <= 8; ++n) {
            uint8_t stress = 255;
            uint8_t cat = dict.getWordGcat(p, n, &stress);
            check(cat == 0 || stress < CHDict::stressTableSize(), "stress code past the table");
            if (cat && n > 1) check(countChars(p) >= n, "word longer than its text");
        }
        dict.wordLookup(CHIDICT_HOMOGRAPH, p, 2);
        for (int bytes = 1; bytes <= 13; ++bytes) {
            const char *fixed = dict.getFixedReading(p, bytes);
            check(!fixed || (bytes <= 12 && fixed[0] >= 'a' && fixed[0] <= 'z'),
                  "fixed reading for a bad length or not pinyin");
        }
        if (const uint8_t *s = dict.wordLookup(CHIDICT_SYMBOL, p, 1))
            check(memcmp(s, p, 2) == 0 && memchr(s + 3, 0, 14), "symbol entry mismatch");
    }

    // Simplification replaces characters one for one and never lengthens.
    int before = countChars(buf.data());
    size_t bytes = strlen(buf.data());
    int replaced = CHDict::FanJianConvert(buf.data());
    check(strlen(buf.data()) <= bytes, "simplified text grew");
    check(countChars(buf.data()) == before, "character count changed");
    check(replaced >= 0 && replaced <= before, "replacement count");

    // The bytes as pinyin codes: bounded output per syllable.
    std::vector<uint8_t> codes(data, data + size);
    codes.push_back(0);
    codes.push_back(0);
    int syllables = static_cast<int>(size / 2) + 1;
    std::vector<char> out(8 * syllables + 1);
    int len = PinYin::Code2Pinyin(codes.data(), out.data(), 0);
    check(len <= 7 * syllables && out[len] == 0, "pinyin text past its bound");

    if (size >= 2) {
        char pattern[16];
        CHDict::recoverStress(pattern, data[0], static_cast<int8_t>(data[1]));
        check(strlen(pattern) <= 8, "stress pattern too long");
        std::string tones(reinterpret_cast<const char *>(data + 1), std::min<size_t>(size - 1, 12));
        CHDict::groupStress(pattern, data[0], tones.c_str());
        check(strlen(pattern) <= 8, "stress pattern too long");
    }
    return 0;
}

// Text through the whole sentence road. The first two bytes choose the code
// set (GB18030, UCS-2 through UCS2ToMBCS, or pinyin), flush, annotations in
// text (which turns the normaliser on), the erhua parameter and where the text is cut into two
// addText pieces; the rest is the text. Every piece is
// converted until processSentence answers 0: each call consumes input, so
// more calls than the piece has bytes is a hang.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <ulxfuzz.h>

#include "rominstance.h"
#include "rommodule.h"

namespace {

const char kTarget[] = "rom_convert_fuzz";

void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

void convert(RomInstance *rom, const char *text, int length, int flush, int annotations) {
    if (length <= 0) return;
    bool control = false;
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20) control = true;
    check(rom->addText(text, length, annotations) == 1, "addText refused a text");
    // The normaliser writes at most 8 bytes per byte read, and 16 more.
    const int limit = annotations ? 8 * length + 16 : length;
    int calls = 0;
    for (;;) {
        char *out = nullptr;
        int rc = rom->processSentence(&out, flush);
        if (rc == 0) break;
        check(rc == 2, "a result other than 0 or 2");
        check(out != nullptr, "result 2 without text");
        // Codes are expanded: no control byte is left that the text did not hold.
        for (const char *p = out; *p && !control; ++p)
            check(static_cast<unsigned char>(*p) >= 0x20, "a control byte in the output");
        check(++calls <= limit + 2, "more sentences than bytes: the input does not advance");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static RomInstance *rom = [] {
        RomInstance *r = nullptr;
        check(romGetObject(2, &r, nullptr, nullptr) == 1, "no instance");
        return r;
    }();
    if (size < 2 || size > 1 << 16) return 0;
    int mode = data[0] % 3;
    int flush = (data[0] >> 2) & 1;
    int annotations = (data[0] >> 3) & 1;
    rom->setParam(15, (data[0] >> 4) & 1);  // erhua syllables
    size_t cut = data[1];
    const uint8_t *body = data + 2;
    size_t n = size - 2;
    static const int kCodeSets[] = {0x60000, 0x60800, 0x60100};
    rom->setParam(2, kCodeSets[mode]);
    std::string text;
    if (mode == 1) {
        // UCS-2 units (lone surrogates included), converted first.
        std::vector<unsigned short> wide;
        for (size_t i = 0; i + 1 < n; i += 2) {
            unsigned short u = static_cast<unsigned short>(body[i] | body[i + 1] << 8);
            if (u) wide.push_back(u);
        }
        wide.push_back(0);
        char *gb = nullptr;
        int rc = rom->UCS2ToMBCS(wide.data(), &gb, 0);
        if (rc != 0 || !gb) return 0;
        text = gb;
    } else {
        text.assign(reinterpret_cast<const char *>(body), n);
    }
    size_t at = text.empty() ? 0 : cut * text.size() / 256;
    convert(rom, text.data(), static_cast<int>(at), flush, annotations);
    convert(rom, text.data() + at, static_cast<int>(text.size() - at), flush, annotations);
    rom->setParam(2, 0x60000);
    return 0;
}

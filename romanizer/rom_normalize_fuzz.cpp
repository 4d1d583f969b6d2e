// The normaliser on its own. The first byte cuts the input into two texts
// read by one normaliser, so that modes carry from the first to the second.
// Checks: every text is read to its end, the output stays within a fixed
// number of bytes per input byte, and a text of digits and spaces alone
// leaves no digit unread. With the low bit of the first byte set, the two
// texts also go through an instance with annotations on, which must consume
// them.
#include <stdint.h>
#include <string.h>

#include <string>

#include <ulxfuzz.h>

#include "rominstance.h"
#include "rommodule.h"
#include "textprocess.h"

namespace {

const char kTarget[] = "rom_normalize_fuzz";

void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

void normalise(TextProcess &tp, const char *text, size_t n) {
    if (n == 0) return;
    std::string out;
    check(tp.processText(text, static_cast<int>(n), out) == 0, "a text refused");
    check(tp.readToEnd(), "the text was not read to its end");
    // The longest reading per byte is the lone euro sign's eight bytes.
    check(out.size() <= 8 * n + 16, "the output outgrew its bound");
    bool digitsOnly = true;
    for (size_t i = 0; i < n; ++i)
        if (!(text[i] == ' ' || (text[i] >= '0' && text[i] <= '9'))) digitsOnly = false;
    if (digitsOnly && !(tp.modeWord() & TpModeLiteral))
        for (char c : out) check(!(c >= '0' && c <= '9'), "a digit left unread");
}

void convert(RomInstance *rom, const char *text, size_t n) {
    if (n == 0) return;
    check(rom->addText(text, static_cast<int>(n), 1) == 1, "addText refused a text");
    for (size_t calls = 0;; ++calls) {
        char *out = nullptr;
        int rc = rom->processSentence(&out, 1);
        if (rc == 0) break;
        check(rc == 2 && out, "a result other than 0 or 2");
        // The normalised text may be longer than the input, by a bounded factor.
        check(calls <= 8 * n + 16, "the input does not advance");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    size_t n = size - 1;
    size_t cut = (data[0] >> 1) * n / 128;
    TextProcess tp(0x60000);
    normalise(tp, text, cut);
    normalise(tp, text + cut, n - cut);
    if (data[0] & 1) {
        static RomInstance *rom = [] {
            RomInstance *r = nullptr;
            check(romGetObject(2, &r, nullptr, nullptr) == 1, "no instance");
            return r;
        }();
        convert(rom, text, cut);
        convert(rom, text + cut, n - cut);
        convert(rom, "`ts0 `ty0", 9);
    }
    return 0;
}

// English sentences built of text forms: money, times, dates, ordinals,
// codes, units, signs and abbreviations among English words, with a few
// raw bytes mixed in. Each byte picks a piece (or stands for itself) and
// the blank or mark after it; the first byte chooses plain text or the
// form the romanizer hands an English sentence over in (each word after
// its category mark, a number now and then as a numeral). Whatever the
// sentence, no call may raise a rule error, the chart stays sound, and the
// instance reads the text after it: its words are in the phonetic output.
#include <cstddef>
#include <cstdint>
#include <string>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin_module/tables.h>
#include <ulxfuzz.h>

#include "../../frontend/fuzz_output.h"
#include "rule_support.h"

namespace {

const char *const kTarget = "english_forms";

// Windows-1252, as the engine reads text: the euro sign is 0x80, the pound
// 0xA3, the degree 0xB0, one half 0xBD.
const char *const kPieces[] = {
    "$13.99",
    "$5.05",
    "$5",
    "$0.50",
    "$1,000",
    "$5m",
    "$3bn",
    "$-5",
    "$.50",
    "\x80"
    "20",
    "\xa3"
    "3",
    "\xa3"
    "3.50",
    "13.99$",
    "1st",
    "2nd",
    "3rd",
    "21st",
    "5th",
    "1990s",
    "'90s",
    "80s",
    "1/2",
    "3/4",
    "3-2",
    "5-7",
    "10:30",
    "9:05",
    "14:00",
    "am",
    "pm",
    "a.m.",
    "p.m.",
    "VIII",
    "XIV",
    "72\xb0"
    "F",
    "20\xb0"
    "C",
    "\xb0",
    "+",
    "-",
    "*",
    "/",
    "=",
    "%",
    "50%",
    "#1",
    "@",
    "&",
    "Mr.",
    "Dr.",
    "St.",
    "Mt.",
    "Mrs.",
    "UN",
    "USA",
    "U.S.",
    "e-mail",
    "well-known",
    "x-ray",
    "mother-in-law",
    "-5",
    "555-1234",
    "1-800-555-0123",
    "123-45-6789",
    "02115",
    "12/25/2020",
    "2004-12-25",
    "3.14",
    "0.5",
    "007",
    "1990",
    "2005",
    "(800)",
    "km",
    "kg",
    "lbs.",
    "YouTube",
    "iPhone",
    "WiFi",
    "It's",
    "don't",
    "3\xbd",
    "1,000,000",
    "12:345",
    "Jan.",
    "Mon.",
    "No.",
    "vs.",
    "etc.",
    "i.e.",
    "Inc.",
    "MA",
    "CA",
    "Boston,",
    "This",
    "is",
    "the",
    "cat",
    "it",
    "costs",
    "Hello",
    "world",
    "we",
    "met",
    "and",
    "a",
    "on",
    "at",
    "in",
    "place",
    "time",
    "score",
    "was",
    "Henry",
    "degrees",
    "Main",
    "Paul",
    "Fuji",
    "Smith",
    "Jones",
    "Hi",
    "Yeah",
    "how",
    "are",
    "you",
    "ni3",
    "hao3",
    "zhong1guo2",
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
const char *const kAfter[] = {" ", " ", " ", ", ", ". ", ": ", "  ", "? ", "! ", "; "};

// A piece that is all digits, signs and points: the romanizer may hand it
// over as a numeral.
bool numeral(const std::string &w) {
    for (char c : w)
        if ((c < '0' || c > '9') && c != '.' && c != ',' && c != '$') return false;
    return !w.empty();
}

// The sentence as the romanizer hands an English one over: each word after
// "`gFu.N_" (N its characters), a numeral after "`gMm.N_" when asked, the
// sentence closed by "`##.".
std::string annotated(const std::string &text, bool numerals) {
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        const char *cat = numerals && numeral(word) ? "Mm" : "Fu";
        out += " `g" + std::string(cat) + "." + std::to_string(word.size()) + "_" + word + "  ";
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flush();
        else
            word += c;
    }
    flush();
    return out + " `##.";
}

void check(Rulix_This_Struct *rx, const char *what) {
    int32_t s = 0, e = 0;
    if (engsynGetLastError(rx, &s, &e) != 0) ulxfuzz::fail(kTarget, what);
    char msg[200];
    if (!chart_check(rx, msg, sizeof msg)) ulxfuzz::fail(kTarget, msg);
}

std::string phonemes(Rulix_This_Struct *rx) {
    std::string all;
    char buf[512];
    for (int round = 0; round < 4096; round++) {
        int count = 0;
        if (engsynReadPhonemes(rx, buf, static_cast<int>(sizeof buf) - 1, &count) != 0 ||
            count <= 0)
            break;
        all.append(buf, static_cast<size_t>(count));
    }
    return all;
}

Rulix_This_Struct *started() {
    Rulix_This_Struct *rx = rulix_new();
    if (!rx) ulxfuzz::fail(kTarget, "no instance");
    rx->link->procs = moduleEntryProcs();
    static fuzz_output::Samples samples{kTarget};
    fuzz_output::toCallback(rx, samples);
    if (engsynStart(rx) != 0) ulxfuzz::fail(kTarget, "start failed");
    return rx;
}

}  // namespace

ULXFUZZ_RULE_TARGET_FLAGS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Rulix_This_Struct *const rx = started();
    if (size == 0 || size > 256) return 0;
    fuzz_output::restart(rx, kTarget);
    // The phonetic notation, as mandarin_say -p asks for it.
    engsynProcessRemaining(rx, "`v1 `ts0 `da1 `ty1 `pp1 `espr1 `esp0");
    check(rx, "rule error in the start annotations");
    phonemes(rx);
    std::string text;
    for (size_t i = 1; i < size; i++) {
        const uint8_t b = data[i];
        if (b >= 0xF0 && i + 1 < size) {
            // A raw character, printable ASCII or a Windows-1252 sign.
            const uint8_t c = data[++i];
            text += static_cast<char>(c < 0x20 || c == '`' || c == 0x7F ? '?' : c);
        } else {
            text += kPieces[b % kPieceCount];
        }
        text += kAfter[(b >> 4) % (sizeof kAfter / sizeof kAfter[0])];
    }
    const uint8_t mode = data[0];
    const std::string sentence = mode & 1 ? annotated(text, mode & 2) : text;
    engsynProcessRemaining(rx, sentence.c_str());
    check(rx, "rule error in an English sentence");
    phonemes(rx);
    // The instance goes on: the next text is read.
    engsynProcessRemaining(rx, "yes.");
    check(rx, "rule error in the text after an English sentence");
    if (phonemes(rx).find("yEs") == std::string::npos)
        ulxfuzz::fail(kTarget, "the text after an English sentence was not read");
    return 0;
}

// The property check over random mixes of Chinese, English, digits and
// signs through the whole system (libulx, the romanizer, the engine): each
// input byte picks a piece of text, and the text is spoken with
// annotations in text off or on (the first byte's low bit). Checks: no
// engine error, an English group in the notation for every English word
// put in, and the instance speaks the next text.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include <ulxfuzz.h>

#include "english_fidelity/fidelity.h"
#include "system_speaker.h"

namespace {

const char kTarget[] = "english_text_fuzz";

// English words of the lexicon (one English group each); hi, hello and
// yeah, Chinese words in a sentence with Chinese, are left out.
const char *const kWords[] = {"the",
                              "cat",
                              "sat",
                              "place",
                              "well-known",
                              "costs",
                              "today",
                              "It's",
                              "fact:",
                              "Smith",
                              "Jones",
                              "apple",
                              "iPhone",
                              "degrees",
                              "score",
                              "was",
                              "and",
                              "friend"};
const char *const kOthers[] = {"我们",
                               "有",
                               "三个",
                               "中国",
                               "，",
                               "。",
                               "1st",
                               "$13.99",
                               "72°F",
                               "€20",
                               "£3",
                               "3:2",
                               "3-2",
                               "1/2",
                               "10:30",
                               "am",
                               " + ",
                               "-5",
                               "Mr.",
                               "Dr.",
                               "St.",
                               "2004",
                               "1,000",
                               "50%",
                               "“",
                               "”",
                               "…",
                               "9:05 PM",
                               ".",
                               ", ",
                               "!",
                               "?",
                               "(",
                               ")",
                               "'",
                               "1990s",
                               "UN",
                               "VIII",
                               // A terminal's colour sequences, a bell and a
                               // backquote (annotations off): none may cost a
                               // word.
                               "\x1b[37;1m",
                               "\x1b[;m",
                               "\x07",
                               "`"};

void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > 64) return 0;
    std::string text;
    size_t words = 0;
    const size_t nWords = sizeof kWords / sizeof kWords[0];
    const size_t nOthers = sizeof kOthers / sizeof kOthers[0];
    for (size_t i = 1; i < size; ++i) {
        const size_t pick = data[i] % (nWords + nOthers);
        if (pick < nWords) {
            text += " ";
            text += kWords[pick];
            text += " ";
            ++words;
        } else if (data[0] & 1 && kOthers[pick - nWords][0] == '`') {
            // With annotations in text on a backquote is the user's markup,
            // which may change how later text reads: an apostrophe there.
            text += "'";
        } else {
            text += kOthers[pick - nWords];
        }
    }
    system_speaker::Setup setup = system_speaker::recordingSetup();
    system_speaker::Speaker s(setup);
    check(s.h != NULL_ULX_HAND && s.useBuffer(), "no instance");
    check(ulxSetParam(s.h, ulxAnnotationsInText, data[0] & 1) >= 0, "annotations refused");
    const std::string notation = s.phonemes(text, 1 << 16);
    check(s.status() == 0, "an engine error");
    ulxClearErrors(s.h);
    check(english_fidelity::englishGroups(notation).size() >= words, "an English word lost");
    const std::string next = s.phonemes("The cat sat.");
    check(s.status() == 0 && english_fidelity::englishGroups(next).size() == 3,
          "the next text not spoken");
    return 0;
}

// Enhanced phonetic text as the stand-in concatenative library reads it.
//
// Byte 0: the dataset's rate (value % 3: 8000, 11025, 22050). Then one
// text for synthesizeText (up to a NUL byte), at most 1024 bytes.
//
// What must hold: every sample lies within the library's amplitude; there
// are no more samples than the timed items allow (each has a '(' and lasts
// at most 10 seconds), and no more user indices than
// "ui" items; a star command makes nothing.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <ulxfuzz.h>
#include <ulxmodule.h>

#include "concatlib.h"

extern "C" int getObject(unsigned long id, ZembrelWrap **out);

namespace {

const char kTarget[] = "concatlib_fuzz";

struct Heard {
    long samples = 0;
    long indices = 0;
};

void takeSamples(int count, int32_t *samples, void *data) {
    auto *h = static_cast<Heard *>(data);
    for (int i = 0; i < count; ++i)
        if (samples[i] > kConcatAmplitude || samples[i] < -kConcatAmplitude)
            ulxfuzz::fail(kTarget, "a sample beyond the amplitude");
    h->samples += count;
}

void takeIndex(void *data) {
    static_cast<Heard *>(data)->indices++;
}

long occurrences(const std::string &text, const char *what) {
    long n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1025) return 0;
    const int32_t rates[3] = {8000, 11025, 22050};
    ConcatVoiceData voice = {0x60000, rates[data[0] % 3]};
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    text = text.substr(0, text.find('\0'));

    ZembrelWrap *library = nullptr;
    if (getObject(5, &library) != 1 || library == nullptr) ulxfuzz::fail(kTarget, "no object");
    Heard heard;
    library->setSampleCallback(&takeSamples, &heard);
    library->setUserIndexCallback(&takeIndex, &heard);
    if (library->zembrelDSInit(nullptr, 0, &voice, 0) != 0)
        ulxfuzz::fail(kTarget, "a registered voice's dataset refused");
    if (library->synthesizeText(text.c_str()) != 0) ulxfuzz::fail(kTarget, "the text refused");
    library->release();

    const long items = occurrences(text, "(");
    const long bound = items * 10000L * voice.sampleRate / 1000;
    if (heard.samples > bound) ulxfuzz::fail(kTarget, "more samples than the items allow");
    if (heard.indices > occurrences(text, "ui"))
        ulxfuzz::fail(kTarget, "more user indices than items");
    if (!text.empty() && text[0] == '*' && (heard.samples != 0 || heard.indices != 0))
        ulxfuzz::fail(kTarget, "a star command spoken");
    return 0;
}
